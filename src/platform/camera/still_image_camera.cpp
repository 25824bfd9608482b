/*
 * Start sends the fixed picture through the same queued hand-over as live frames, so it becomes
 * current only once the event loop runs.
 */
#include "platform/camera/still_image_camera.h"

namespace kirn::camera {

StillImageCamera::StillImageCamera(const QImage &picture, const QStringList &deviceNames, QObject *parent)
    : Camera(parent)
    , m_picture(picture)
    , m_deviceNames(deviceNames)
{
}

bool StillImageCamera::Start(int index)
{
    // Comes before the checks, so a refused start also ends the running one.
    Stop();
    if (m_startFails || index < 0 || index >= m_deviceNames.size())
        return false;
    m_running = true;
    m_startedIndex = index;
    OfferFrame(m_picture);
    return true;
}

void StillImageCamera::Stop()
{
    m_running = false;
    ClearFrame();
}

} // namespace kirn::camera
