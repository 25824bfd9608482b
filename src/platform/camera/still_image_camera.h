// A camera whose every device shows one still picture: for tests and for machines where no real
// camera is wanted. Each start hands the picture over once as the current frame.
#pragma once

#include "platform/camera/camera.h"

namespace kirn::camera {

class StillImageCamera : public Camera {
    Q_OBJECT
public:
    StillImageCamera(const QImage &picture, const QStringList &deviceNames, QObject *parent = nullptr);

    QStringList DeviceNames() const override { return m_deviceNames; }
    bool Start(int index) override;
    void Stop() override;
    bool IsRunning() const override { return m_running; }

    // The device index of the last start; -1 before one.
    int StartedIndex() const { return m_startedIndex; }
    // Devices that refuse to start, as a camera in use by another program does.
    void SetStartFails(bool fails) { m_startFails = fails; }
    // Offers the picture again, as a live camera offers its next frame.
    void OfferPicture() { OfferFrame(m_picture); }

private:
    QImage m_picture;
    QStringList m_deviceNames;
    bool m_running = false;
    bool m_startFails = false;
    int m_startedIndex = -1;
};

} // namespace kirn::camera
