// The timer service on Qt timers and a monotonic clock.
#pragma once

#include "components/timer_service.h"

#include <QElapsedTimer>

#include <map>
#include <memory>

class QTimer;

namespace kirn {

class QtTimerService : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;

    Handle CreateTimer(int intervalMs, std::function<void()> callback) override;
    bool DestroyTimer(Handle handle) override;
    double GetTick() const override;

private:
    QElapsedTimer m_clock;
    Handle m_nextHandle = 1;
    std::map<Handle, std::unique_ptr<QTimer>> m_timers;
};

} // namespace kirn
