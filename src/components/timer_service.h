// The timer service of the user interface: repeating timers by interval and callback, and the
// current tick in seconds. The list control and its glyph buttons run their animations on it;
// tests install a fake clock in its place.
#pragma once

#include <QtGlobal>

#include <functional>

namespace kirn {

class TimerService {
public:
    using Handle = quint64;

    virtual ~TimerService() = default;

    // Starts a repeating timer; the callback runs on the main thread. Handles are never 0.
    virtual Handle CreateTimer(int intervalMs, std::function<void()> callback) = 0;
    // Stops and forgets a timer; false for an unknown handle.
    virtual bool DestroyTimer(Handle handle) = 0;
    // Seconds since an arbitrary start.
    virtual double GetTick() const = 0;

    // The service the platform offers (none only where a test removed it).
    static TimerService *Current();
    // Replaces the platform's service (tests); nullptr means the platform offers none.
    static void SetCurrent(TimerService *service);
    // Puts the platform's own service back.
    static void RestoreDefault();
};

} // namespace kirn
