/*
 * Start links the chosen device to a sink through a capture session, and each frame the sink
 * reports is converted to an image and passed to OfferFrame. Stop takes this chain down again; it
 * also runs first in Start and in the destructor, so one object holds one session at a time.
 */
#include "platform/camera/multimedia_camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace kirn::camera {

MultimediaCamera::MultimediaCamera(QObject *parent)
    : Camera(parent)
{
}

MultimediaCamera::~MultimediaCamera()
{
    Stop();
}

QStringList MultimediaCamera::DeviceNames() const
{
    QStringList names;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

bool MultimediaCamera::Start(int index)
{
    Stop();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // The device list is read afresh here, so an index from an earlier DeviceNames call can be out
    // of range by now.
    if (index < 0 || index >= devices.size())
        return false;
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_camera = std::make_unique<QCamera>(devices.at(index));
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // The sink reports on the backend's thread; the frame is converted there and offered.
    connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame &frame) { OfferFrame(frame.toImage()); }, Qt::DirectConnection);
    m_camera->start();
    return m_camera->error() == QCamera::NoError;
}

void MultimediaCamera::Stop()
{
    if (m_camera)
        m_camera->stop();
    if (m_sink)
        disconnect(m_sink.get(), nullptr, this, nullptr);
    m_camera.reset();
    m_sink.reset();
    m_session.reset();
    ClearFrame();
}

bool MultimediaCamera::IsRunning() const
{
    // A device that reports an error after starting counts as not running, and TakeFrame then
    // drops its frames.
    return m_camera != nullptr && m_camera->error() == QCamera::NoError;
}

} // namespace kirn::camera
