// The camera interface: frames reach the main thread one at a time and are dropped while one is on
// its way, a paused camera keeps its picture, the still-picture camera's devices, and the
// QtMultimedia camera asked for a device it does not have.
#include "platform/camera/multimedia_camera.h"
#include "platform/camera/still_image_camera.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace kirn::camera;

namespace {

QImage filled(QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A running camera whose frames the test offers.
class OfferingCamera : public Camera {
public:
    QStringList DeviceNames() const override { return { QStringLiteral("test") }; }
    bool Start(int) override { return m_running = true; }
    void Stop() override
    {
        m_running = false;
        ClearFrame();
    }
    bool IsRunning() const override { return m_running; }
    using Camera::OfferFrame;

private:
    bool m_running = false;
};

TEST(CameraTest, FramesReachTheMainThreadOneAtATime)
{
    OfferingCamera camera;
    camera.Start(0);
    QList<QThread *> deliveredOn;
    QObject::connect(&camera, &Camera::NewFrame, [&] { deliveredOn << QThread::currentThread(); });

    // Offered from another thread while the main thread is busy: the first is handed over, the
    // others are dropped.
    std::thread worker([&] {
        camera.OfferFrame(filled(Qt::red));
        camera.OfferFrame(filled(Qt::green));
        camera.OfferFrame(filled(Qt::blue));
    });
    worker.join();
    EXPECT_TRUE(camera.CurrentFrame().isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(camera.CurrentFrame(), filled(Qt::red));
    EXPECT_EQ(camera.SkippedFrames(), 2);
    EXPECT_EQ(deliveredOn, QList<QThread *>({ QCoreApplication::instance()->thread() }));

    // Once handed over, the next frame is taken again.
    camera.OfferFrame(filled(Qt::yellow));
    QCoreApplication::processEvents();
    EXPECT_EQ(camera.CurrentFrame(), filled(Qt::yellow));

    // Paused: the picture stays.
    camera.Pause();
    camera.OfferFrame(filled(Qt::cyan));
    QCoreApplication::processEvents();
    EXPECT_EQ(camera.CurrentFrame(), filled(Qt::yellow));
    camera.Resume();
    camera.OfferFrame(filled(Qt::cyan));
    QCoreApplication::processEvents();
    EXPECT_EQ(camera.CurrentFrame(), filled(Qt::cyan));

    // A frame still on its way when the camera stops is not taken.
    camera.OfferFrame(filled(Qt::magenta));
    camera.Stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(camera.CurrentFrame().isNull());
    EXPECT_EQ(deliveredOn.size(), 3);
}

TEST(CameraTest, TheStillPictureCameraStartsItsDevicesByIndex)
{
    StillImageCamera camera(filled(Qt::darkGreen), { QStringLiteral("Front"), QStringLiteral("Back") });
    EXPECT_EQ(camera.DeviceNames(), QStringList({ "Front", "Back" }));
    for (int index : { -1, 2 }) {
        EXPECT_FALSE(camera.Start(index)) << index;
        EXPECT_FALSE(camera.IsRunning());
    }
    ASSERT_TRUE(camera.Start(1));
    EXPECT_TRUE(camera.IsRunning());
    EXPECT_EQ(camera.StartedIndex(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(camera.CurrentFrame(), filled(Qt::darkGreen));
    camera.SetStartFails(true);
    EXPECT_FALSE(camera.Start(0));
    EXPECT_FALSE(camera.IsRunning());
    EXPECT_TRUE(camera.CurrentFrame().isNull());

    // No factory installed: a camera without devices.
    InstallCameraFactory({});
    EXPECT_TRUE(CreateCamera()->DeviceNames().isEmpty());
}

TEST(CameraTest, TheMultimediaCameraStartsNoDeviceItDoesNotHave)
{
    MultimediaCamera camera;
    // Past the last device (these machines have none) nothing starts.
    EXPECT_FALSE(camera.Start(int(camera.DeviceNames().size())));
    EXPECT_FALSE(camera.IsRunning());
    camera.Stop();
}

} // namespace
