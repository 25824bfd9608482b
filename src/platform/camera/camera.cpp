/*
 * Moves frames from the thread that offers them to the camera object's own thread by a queued
 * call, with one atomic flag keeping at most one hand-over waiting.
 */
#include "platform/camera/camera.h"

#include "platform/camera/still_image_camera.h"

#include <QMetaObject>

namespace kirn::camera {

namespace {

CameraFactory &installedFactory()
{
    static CameraFactory factory;
    return factory;
}

} // namespace

Camera::Camera(QObject *parent)
    : QObject(parent)
{
}

void Camera::OfferFrame(const QImage &frame)
{
    bool idle = false;
    if (!m_handingOver.compare_exchange_strong(idle, true)) {
        ++m_skipped;
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, frame] { TakeFrame(frame); }, Qt::QueuedConnection);
}

void Camera::TakeFrame(const QImage &frame)
{
    // Released before the checks below, so a frame dropped there does not block the next one.
    m_handingOver.store(false);
    // A frame queued before a stop can arrive after it.
    if (m_paused || !IsRunning())
        return;
    m_frame = frame;
    emit NewFrame();
}

void Camera::ClearFrame()
{
    m_frame = QImage();
    m_paused = false;
}

void InstallCameraFactory(CameraFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<Camera> CreateCamera()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<StillImageCamera>(QImage(), QStringList());
}

} // namespace kirn::camera
