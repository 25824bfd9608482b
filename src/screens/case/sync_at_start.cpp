/*
 * Turns the command line's word into a run kind and drives the synchronisation screen without a
 * user. ArrangeSyncAtStart only stores two callbacks in the application; the start's outcome
 * decides whether SyncAtStart runs or onEnd gets false at once. SyncAtStart then presents the
 * screen, hooks the run's end and presses the button, in that order.
 */
#include "screens/case/sync_at_start.h"

#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "helpers/log.h"

namespace kirn {

// The comparison is exact and case-sensitive: "files" gives Files, while "Files" or an empty text
// gives no kind.
std::optional<TSyncRunKind> SyncRunKindOfOption(const QString &text)
{
    if (text == QLatin1String("all"))
        return TSyncRunKind::All;
    if (text == QLatin1String("files"))
        return TSyncRunKind::Files;
    if (text == QLatin1String("programs"))
        return TSyncRunKind::Programs;
    return std::nullopt;
}

void SyncAtStart(TPresentationController &presentation, TSyncRunKind kind, std::function<void(bool success)> onEnd)
{
    // The cast gives null when no controller of this type is registered, and then PresentView is
    // not called at all.
    auto *screen = dynamic_cast<TControllerSynchronize *>(presentation.GetViewController(TViewEnum::Synchronize));
    if (screen == nullptr || !presentation.PresentView(TViewEnum::Synchronize)) {
        Log(ltInfo, QStringLiteral("The synchronisation screen could not be opened"));
        if (onEnd)
            onEnd(false);
        return;
    }
    // Set before the button is pressed, so that a run ending during the press is reported too.
    screen->SetOnRunDone([screen, onEnd](bool success) {
        screen->SetOnRunDone({});
        if (onEnd)
            onEnd(success);
    });
    if (!screen->PressRunButton(kind)) {
        Log(ltInfo, QStringLiteral("The synchronisation could not start"));
        // Without this, a run the user starts later would still call onEnd.
        screen->SetOnRunDone({});
        if (onEnd)
            onEnd(false);
    }
}

void ArrangeSyncAtStart(TVOApplication &application, TSyncRunKind kind, std::function<void(bool success)> onEnd)
{
    // Set now rather than in onStarted, because the start-up itself has to see it.
    application.StartupObject().syncRequestedAtStart = true;
    // A start that could not be made runs nothing: the run counts as failed.
    application.onStartFailed = [onEnd] {
        if (onEnd)
            onEnd(false);
    };
    // This callback is set up last because it moves onEnd away; the failure callback above needed
    // its own copy first.
    application.onStarted = [&application, kind, onEnd = std::move(onEnd)] {
        SyncAtStart(application.PresentationController(), kind, onEnd);
        // Once the synchronisation screen was asked for, a later welcome screen acts as always.
        application.StartupObject().syncRequestedAtStart = false;
    };
}

} // namespace kirn
