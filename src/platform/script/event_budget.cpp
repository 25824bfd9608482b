/*
 * Chains the budgets of a thread: construction links to the current one and takes its place,
 * destruction puts that one back, so budgets must end in reverse order of their creation.
 */
#include "platform/script/event_budget.h"

#include <time.h>

namespace kirn::script {

namespace {

thread_local const EventBudget *t_current = nullptr;

} // namespace

qint64 budgetClockNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

EventBudget::EventBudget(qint64 milliseconds)
    : m_outer(t_current)
    , m_deadline(budgetClockNanoseconds() + milliseconds * 1'000'000)
    , m_milliseconds(milliseconds)
{
    // With 10 ms left of an outer 50 ms budget, an inner 20 ms one takes over both its deadline
    // and its 50.
    if (m_outer && m_outer->m_deadline <= m_deadline) {
        m_deadline = m_outer->m_deadline;
        m_milliseconds = m_outer->m_milliseconds;
    }
    t_current = this;
}

EventBudget::~EventBudget()
{
    t_current = m_outer;
}

const EventBudget *EventBudget::current()
{
    return t_current;
}

} // namespace kirn::script
