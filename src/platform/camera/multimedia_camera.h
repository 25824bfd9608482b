// The device's cameras through QtMultimedia: a capture session feeding a video sink, whose frames
// (delivered on a thread of the media backend) are offered to the main thread.
#pragma once

#include "platform/camera/camera.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace kirn::camera {

class MultimediaCamera : public Camera {
    Q_OBJECT
public:
    explicit MultimediaCamera(QObject *parent = nullptr);
    ~MultimediaCamera() override;

    QStringList DeviceNames() const override;
    bool Start(int index) override;
    void Stop() override;
    bool IsRunning() const override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
};

} // namespace kirn::camera
