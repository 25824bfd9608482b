/*
 * Collects the scripts that a sandbox limit stopped during an event and turns them into one
 * message. A new event becomes the current one and remembers the one before it; NoteIfStopped
 * picks the limit out of an exception and NoteStopped files it under the current event. On
 * destruction an inner event hands its stops outwards, while the outermost passes them to Tell,
 * which logs the text and shows it unless a message is already open. The current event, the budget
 * and the message flag are globals without a lock.
 */
#include "rules/script_event.h"

#include "app/dialog_service.h"
#include "helpers/log.h"
#include "platform/script/script_error.h"

#include <QLocale>

namespace kirn {

namespace {

// The innermost live event. The events form a chain through m_outer, so they must end in the
// reverse order of their creation.
ScriptEvent *g_current = nullptr; // main thread only, like the engine
qint64 g_budgetMilliseconds = script::ExecutionLimits().maxMilliseconds;
// A message about stopped scripts is on the screen: later stops are logged, not stacked on it.
bool g_telling = false;

// Names beyond these are counted, not listed.
constexpr int kNamesListed = 3;

// Gives at most three significant digits: 1500 becomes "1.5 seconds" and 1000 becomes "1 second".
QString secondsText(qint64 milliseconds)
{
    const double value = double(milliseconds) / 1000.0;
    return QLocale::c().toString(value, 'g', 3)
        + (value == 1.0 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

// Why a script was stopped, in the person's words, completing "… because it …".
QString stopReason(script::LimitKind limit, qint64 budgetMilliseconds)
{
    switch (limit) {
    case script::LimitKind::Time:
        return QStringLiteral("took longer than %1").arg(secondsText(budgetMilliseconds));
    case script::LimitKind::Steps:
        return QStringLiteral("ran too many steps");
    case script::LimitKind::Memory:
    case script::LimitKind::TextLength:
    case script::LimitKind::ArrayLength:
        return QStringLiteral("needed more memory than a script may use");
    case script::LimitKind::CallDepth:
    case script::LimitKind::Stack:
        return QStringLiteral("called itself too many times");
    case script::LimitKind::Regex:
        return QStringLiteral("searched a text for too long");
    }
    return QStringLiteral("went beyond what a script may do");
}

QString scriptTitle(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("an untitled step") : QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

ScriptEvent::ScriptEvent()
    : m_budget(g_budgetMilliseconds)
    , m_outer(g_current)
{
    g_current = this;
}

ScriptEvent::~ScriptEvent()
{
    // Unlinked before anything is told, so a stop noted from here on cannot land in the event that
    // is ending.
    g_current = m_outer;
    if (m_stops.empty())
        return;
    if (m_outer) {
        // Appended behind the stops the outer event already has, since Tell takes its reason from
        // the first one.
        m_outer->m_stops.insert(m_outer->m_stops.end(), m_stops.begin(), m_stops.end());
        return;
    }
    try {
        Tell(m_stops, m_budget.milliseconds());
    } catch (const std::exception &error) {
        // Nothing leaves a destructor; the stops are in the log already.
        Log(ltExcept,
            QStringLiteral("ScriptEvent: the stopped scripts could not be said: ") + QString::fromUtf8(error.what()));
    }
}

void ScriptEvent::NoteStopped(const QString &scriptName, script::LimitKind limit)
{
    if (g_current)
        g_current->m_stops.push_back({ scriptName, limit });
    else
        Tell({ { scriptName, limit } }, g_budgetMilliseconds);
}

qint64 ScriptEvent::BudgetMilliseconds()
{
    return g_budgetMilliseconds;
}

void ScriptEvent::SetBudgetMilliseconds(qint64 milliseconds)
{
    g_budgetMilliseconds = milliseconds;
}

// The list must not be empty, because the first stop is read unchecked; both callers see to that.
void ScriptEvent::Tell(const std::vector<Stop> &stops, qint64 budgetMilliseconds)
{
    // The first stop says why; the others, stopped by the same spent budget as a rule, are named.
    const Stop &first = stops.front();
    QStringList others;
    // Each name is kept once: stops of A, B, A and B give A as the first and only B as another.
    for (const Stop &stop : stops) {
        if (stop.scriptName != first.scriptName && !others.contains(stop.scriptName))
            others << stop.scriptName;
    }
    // Both values go in through one arg call, so a "%2" inside a script's title is not taken for a
    // place marker.
    QString text = QStringLiteral("The program's script for %1 was stopped because it %2.")
                       .arg(scriptTitle(first.scriptName), stopReason(first.limit, budgetMilliseconds));
    if (!others.isEmpty()) {
        QStringList listed;
        for (qsizetype i = 0; i < others.size() && i < kNamesListed; ++i)
            listed << scriptTitle(others.at(i));
        QString names = listed.join(QStringLiteral(", "));
        // With five other names, three are listed and " and 2 more" follows.
        if (others.size() > kNamesListed)
            names += QStringLiteral(" and %1 more").arg(others.size() - kNamesListed);
        text += QStringLiteral(" The scripts for %1 did not finish either.").arg(names);
    }
    text += others.isEmpty() ? QStringLiteral(" What it shows may be missing or out of date;")
                             : QStringLiteral(" What they show may be missing or out of date;");
    text += QStringLiteral(" please tell the program's administrator.");
    Log(ltScriptError, QStringLiteral("Scripts stopped: ") + text);
    if (g_telling)
        return;
    // Set before the call, because the callback that clears it may run before ShowMessage returns.
    g_telling = true;
    try {
        GDialogService().ShowMessage(text, [] { g_telling = false; });
    } catch (...) {
        // After a failed call the callback may never come, and a flag left set would keep every
        // later message off the screen.
        g_telling = false;
        throw;
    }
}

bool NoteIfStopped(const std::exception &error, const QString &scriptName)
{
    // Stays empty for a script error without a limit and for unrelated exceptions, which are then
    // left to the caller.
    std::optional<script::LimitKind> limit;
    if (const auto *scriptError = dynamic_cast<const script::ScriptError *>(&error))
        limit = scriptError->limit();
    else if (const auto *limitError = dynamic_cast<const script::LimitError *>(&error))
        limit = limitError->kind();
    if (!limit)
        return false;
    ScriptEvent::NoteStopped(scriptName, *limit);
    return true;
}

} // namespace kirn
