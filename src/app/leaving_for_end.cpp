/*
 * Leaves open dialogs before the screen beneath them, for three ways out.
 */
#include "app/leaving_for_end.h"

#include "app/controls/sub_dialog.h"
#include "app/presentation_controller.h"

namespace kirn {

bool LeaveTopDialogForBackKey(QWidget *window)
{
    const QList<TSubDialog *> open = TSubDialog::OpenDialogsIn(window);
    if (open.isEmpty())
        return false;
    // A dialog waiting for its answer stays open, yet the key counts as used, so the screen does
    // not go back.
    if (!open.first()->IsWaitingForAnswer())
        open.first()->DoLeave();
    return true;
}

void LeaveForWindowClose(QWidget *window, TPresentationController &presentation)
{
    TSubDialog::LeaveOpenDialogsIn(window);
    // With no current view there is nothing to go back from.
    if (presentation.GetCurrentView() != TViewEnum::None)
        presentation.Back();
}

void LeaveForProgramEnd(QWidget *window, TPresentationController &presentation)
{
    TSubDialog::LeaveOpenDialogsIn(window);
    presentation.LeaveForProgramEnd();
}

} // namespace kirn
