#include "components/qt_timer_service.h"

#include "helpers/log.h"

#include <QTimer>

#include <exception>

namespace kirn {

namespace {

TimerService *&CurrentService()
{
    static TimerService *service = nullptr;
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        TimerService::RestoreDefault();
    }
    return service;
}

} // namespace

TimerService *TimerService::Current()
{
    return CurrentService();
}

void TimerService::SetCurrent(TimerService *service)
{
    CurrentService() = service;
}

void TimerService::RestoreDefault()
{
    static QtTimerService platformService;
    CurrentService() = &platformService;
}

QtTimerService::QtTimerService()
{
    m_clock.start();
}

QtTimerService::~QtTimerService() = default;

TimerService::Handle QtTimerService::CreateTimer(int intervalMs, std::function<void()> callback)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [callback = std::move(callback)] {
        // A timer callback is an entry point: nothing may escape into Qt's event loop.
        try {
            callback();
        } catch (const std::exception &error) {
            Log(ltExcept, QStringLiteral("Timer callback failed: ") + QString::fromUtf8(error.what()));
        }
    });
    timer->start();
    const Handle handle = m_nextHandle++;
    m_timers.emplace(handle, std::move(timer));
    return handle;
}

bool QtTimerService::DestroyTimer(Handle handle)
{
    auto found = m_timers.find(handle);
    if (found == m_timers.end())
        return false;
    // The timer may be destroyed from its own callback: it is stopped now and freed by the event loop.
    found->second->stop();
    found->second.release()->deleteLater();
    m_timers.erase(found);
    return true;
}

double QtTimerService::GetTick() const
{
    return m_clock.nsecsElapsed() / 1e9;
}

} // namespace kirn
