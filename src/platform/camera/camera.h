// A camera of the device as the photo dialogs use it: the names of its devices, one device started
// by index, a frozen picture while paused, and the current frame. Frames reach the main thread one
// at a time; a frame that arrives while the previous one is still being handed over is dropped.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace kirn::camera {

class Camera : public QObject {
    Q_OBJECT
public:
    explicit Camera(QObject *parent = nullptr);

    virtual QStringList DeviceNames() const = 0;
    // Starts the device of that index (a running one is stopped first); false when it does not
    // start.
    virtual bool Start(int index) = 0;
    // Stops and forgets the current frame.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;

    // While paused the current frame stays as it is and new frames are dropped.
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

    // The last frame taken over on the main thread; empty before the first.
    QImage CurrentFrame() const { return m_frame; }
    // Frames dropped because the previous one was still being handed over.
    int SkippedFrames() const { return m_skipped.load(); }

signals:
    // A new current frame, on the main thread.
    void NewFrame();

protected:
    // From any thread: hands the frame to the main thread unless one is on its way.
    void OfferFrame(const QImage &frame);
    void ClearFrame();

private:
    void TakeFrame(const QImage &frame);

    QImage m_frame;
    bool m_paused = false;
    std::atomic<bool> m_handingOver { false };
    std::atomic<int> m_skipped { 0 };
};

using CameraFactory = std::function<std::unique_ptr<Camera>()>;

// The program's composition installs the factory; none installed gives a camera without devices.
void InstallCameraFactory(CameraFactory factory);
std::unique_ptr<Camera> CreateCamera();

} // namespace kirn::camera
