// One event of the person that runs a program's scripts (the case dashboard filled, a step's button
// tapped, an item added or edited): its scripts share one time budget, so the screen is held at most
// that long however many scripts run, and the scripts that a bound of the sandbox stopped (time,
// memory, depth) are said to the person once, in words, when the outermost event ends. Events nest:
// an inner one shares the outer one's budget and leaves the telling to it. Main thread only.
#pragma once

#include "platform/script/event_budget.h"
#include "platform/script/sandbox.h"

#include <QString>

#include <exception>
#include <vector>

namespace kirn {

class ScriptEvent {
public:
    ScriptEvent();
    ~ScriptEvent();
    ScriptEvent(const ScriptEvent &) = delete;
    ScriptEvent &operator=(const ScriptEvent &) = delete;

    // Notes a script that a bound stopped, named as the person knows it (a step's title, the item
    // whose rules ran). Outside any event it is said at once.
    static void NoteStopped(const QString &scriptName, script::LimitKind limit);

    // The budget of one event: a script's own limit, shared. Tests shorten it.
    static qint64 BudgetMilliseconds();
    static void SetBudgetMilliseconds(qint64 milliseconds);

private:
    struct Stop {
        QString scriptName;
        script::LimitKind limit;
    };
    static void Tell(const std::vector<Stop> &stops, qint64 budgetMilliseconds);

    script::EventBudget m_budget;
    ScriptEvent *m_outer;
    std::vector<Stop> m_stops;
};

// Notes the error for the event when a bound of the sandbox stopped the script (a script's own
// fault is no stop); true when it did.
bool NoteIfStopped(const std::exception &error, const QString &scriptName);

} // namespace kirn
