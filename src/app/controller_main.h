// The controller of the main window: the one place where a screen value turns into something
// visible. It brings the screen's tab to the front or shows one of the two pop-over screens above
// the current screen, shows and hides the wait message, and owns the control mover that keeps the
// focused control above an on-screen keyboard.
#pragma once

#include "app/screen_switcher.h"

#include <QWidget>

namespace kirn {

class TControlMover;
class TViewMain;

class TControllerMain : public ScreenSwitcher {
public:
    explicit TControllerMain(TViewMain *view);

    void GotoView(TViewEnum view) override;
    void ShowWaitMessage(const QString &message) override;
    void HideWaitMessage() override;
    void ResetControlMover() override;
    bool KeyboardVisible() const;
    // The control to move for a focused control: its nearest enclosing vertical scroll area, else
    // the main window's scaling layout.
    void GetMoveControl(QObject *sender, QWidget *control, QWidget *&moveControl) const;

    TControlMover *ControlMover() const { return FControlMover; }

private:
    // Cancels, after the change, each dialog still open on the main tab that went out of view.
    void CancelDialogsLeftOn(QWidget *tab);

    TViewMain *m_view;
    // A child of the main window, which frees it.
    TControlMover *FControlMover;
};

} // namespace kirn
