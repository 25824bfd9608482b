// One time budget for every script that runs during one event of the person (a screen filled, a
// button tapped): however many scripts the event runs, together they end at its deadline, so the
// screen is held at most that long. Budgets nest on their thread; an inner one never outlasts the
// one around it.
#pragma once

#include <QtGlobal>

namespace kirn::script {

// Nanoseconds of the monotonic clock that budgets are measured on: a coarse one (a few
// milliseconds' resolution), which costs next to nothing to read, so that scripts can read it often.
qint64 budgetClockNanoseconds();

class EventBudget {
public:
    explicit EventBudget(qint64 milliseconds);
    ~EventBudget();
    EventBudget(const EventBudget &) = delete;
    EventBudget &operator=(const EventBudget &) = delete;

    // The innermost budget of this thread, or null.
    static const EventBudget *current();

    // On the clock of budgetClockNanoseconds.
    qint64 deadline() const { return m_deadline; }
    // The budget that sets the deadline: this one's, or the outer one's when that ends first.
    qint64 milliseconds() const { return m_milliseconds; }
    bool expired() const { return budgetClockNanoseconds() > m_deadline; }

private:
    const EventBudget *m_outer;
    qint64 m_deadline;
    qint64 m_milliseconds;
};

} // namespace kirn::script
