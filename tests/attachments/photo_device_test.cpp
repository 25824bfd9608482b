// The photo device and note-photo screens, reached through the program's composition, with a
// still-picture camera: the live picture, "Add Photo" handing a copy to the application, the camera
// stopping when the program leaves the foreground, and the image-manager factory's empty services.
#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "attachments/image_manager.h"
#include "attachments/notes_fixture.h"
#include "attachments/photo_device.h"
#include "attachments/photo_display.h"
#include "composition/program_composition.h"
#include "fixtures/frame_switcher.h"
#include "fixtures/tap.h"
#include "platform/camera/still_image_camera.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>

using namespace kirn;

namespace {

// The frames come from the makers the composition registered, not from constructors called here,
// so a screen that is not wired into the program fails in the fixture itself.
class PhotoDeviceTest : public NotesCase {
protected:
    PhotoDeviceTest()
    {
        RegisterIconFont();
        // The maker captures this fixture, so the destructor has to put an empty one in its place
        // before the fixture goes.
        camera::InstallCameraFactory([this] {
            QImage image(200, 150, QImage::Format_RGB32);
            // One flat colour lets a test recognise the picture after it was copied, by its size
            // and a single pixel.
            image.fill(QColor(200, 80, 40));
            auto made = std::make_unique<camera::StillImageCamera>(image, QStringList({ QStringLiteral("Front") }));
            cameras << made.get();
            return made;
        });
        // A bare controller stands for Home, which gives the screens under test a view to go back
        // to.
        presentation.RegisterViewController(TViewEnum::Home, &home);
        device = static_cast<TPhotoDevice *>(ScreenFrameMakers().at(TViewEnum::PhotoDevice)(&host, presentation));
        notePhoto = static_cast<TNotePhoto *>(ScreenFrameMakers().at(TViewEnum::NotePhoto)(&host, presentation));
        switcher.add(TViewEnum::PhotoDevice, device);
        switcher.add(TViewEnum::NotePhoto, notePhoto);
        for (QWidget *frame : std::initializer_list<QWidget *> { device, notePhoto })
            frame->resize(768, 1024);
        // Comes after Home is registered and both frames are in the switcher; each test then
        // starts with Home as the current view.
        presentation.InitializeControllers();
        presentation.PresentView(TViewEnum::Home);
    }
    ~PhotoDeviceTest() override
    {
        // The destructor's body runs before the members are destroyed, so the composition and the
        // switcher still exist while the frames are cleared.
        ClearScreenFrames();
        camera::InstallCameraFactory({});
    }

    camera::Camera &liveCamera() { return device->Controller().CameraComponent(); }

    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    // Initialised from the presentation reference, so it must stay declared below it.
    FrameSwitcher switcher { presentation };
    QList<camera::StillImageCamera *> cameras;
    TViewControllerBaseImpl home;
    TPhotoDevice *device = nullptr;
    TNotePhoto *notePhoto = nullptr;
};

TEST_F(PhotoDeviceTest, AddPhotoHandsACopyOfTheLivePictureToTheApplication)
{
    ASSERT_TRUE(presentation.PresentView(TViewEnum::PhotoDevice));
    EXPECT_TRUE(liveCamera().IsRunning());
    // The first picture arrives through the event loop; without this turn the label would still be
    // empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(device->imgPhoto->Picture().size(), QSize(200, 150));
    EXPECT_EQ(device->btnClose->text(), QStringLiteral("Add Photo"));
    picture(device, "photo_device_screen");
    Tap(device->btnClose);

    EXPECT_EQ(app.currentPhoto.size(), QSize(200, 150));
    // The picture goes over in memory without lossy encoding, so the colour can be compared
    // exactly.
    EXPECT_EQ(app.currentPhoto.pixelColor(10, 10), QColor(200, 80, 40));
    EXPECT_FALSE(liveCamera().IsRunning());
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
    EXPECT_TRUE(device->imgPhoto->Picture().isNull()); // left: the picture is cleared

    // Before the first picture arrives, an empty one. The click goes to the button itself: a tap
    // through the window turns the event loop, which delivers the first picture before the tap.
    ASSERT_TRUE(presentation.PresentView(TViewEnum::PhotoDevice));
    QTest::mouseClick(device->btnClose, Qt::LeftButton);
    // The first half left a 200 by 150 picture here, so a null one proves that this click replaced
    // it.
    EXPECT_TRUE(app.currentPhoto.isNull());
}

TEST_F(PhotoDeviceTest, TheCameraStopsWhenTheProgramLeavesTheForeground)
{
    const Qt::ApplicationState states[] = { Qt::ApplicationInactive, Qt::ApplicationSuspended, Qt::ApplicationHidden };
    for (Qt::ApplicationState state : states) {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::PhotoDevice));
        ASSERT_TRUE(liveCamera().IsRunning());
        // Invoking the signal by name emits it without changing the program's real state. The
        // connected slots run in this thread before the call returns, so the camera can be checked
        // on the next line.
        QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, state));
        EXPECT_FALSE(liveCamera().IsRunning()) << int(state);
        // Becoming active again does not restart it.
        QMetaObject::invokeMethod(
            qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
        EXPECT_FALSE(liveCamera().IsRunning());
        // Back to Home, so that the next state again starts from a freshly presented screen with a
        // running camera.
        presentation.PresentView(TViewEnum::Home);
    }
}

TEST_F(PhotoDeviceTest, TheNotePhotoScreenGoesBackOnClose)
{
    ASSERT_TRUE(presentation.PresentView(TViewEnum::NotePhoto));
    EXPECT_EQ(notePhoto->lblAddACaption->text(), QStringLiteral("Add a caption to this photo (optional)."));
    EXPECT_EQ(notePhoto->btnClose->text(), QStringLiteral("Close"));
    // Only the prefix is compared, because the rest differs from build to build.
    EXPECT_TRUE(notePhoto->lblBuildNumber->text().startsWith(QStringLiteral("Build: ")));
    picture(notePhoto, "note_photo_screen");
    kirn::Tap(notePhoto->btnClose);
    // The way back may end after the tap has returned, so the view is polled for up to 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }, 5000));
}

// Both getters give null, so whoever asks the factory for a service has to check the pointer
// before using it.
TEST(ImageManagerFactoryTest, HandsOutNoServices)
{
    EXPECT_EQ(TImageManagerFactory::GetPhotoManger(), nullptr);
    EXPECT_EQ(TImageManagerFactory::GetPhotoLibraryManger(), nullptr);
}

} // namespace
