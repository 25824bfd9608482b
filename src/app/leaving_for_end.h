// How the device's back key, the window's close and the program's end leave what the window shows:
// the open dialogs first, as their Done leaves them, then the screen under them. One path each,
// shared by the main window, the running program and the tests that drive a screen through them.
#pragma once

class QWidget;

namespace kirn {

class TPresentationController;

// The back key: the dialog on top is left by the way that keeps what is typed (one waiting for the
// answer to its question is left by that answer); false when no dialog is open, and the screen goes
// back instead.
bool LeaveTopDialogForBackKey(QWidget *window);
// The window's close: the screen is then left as back leaves it (a screen left already for the end
// of the program is not entered again).
void LeaveForWindowClose(QWidget *window, TPresentationController &presentation);
// The program's end: the screen is left as closing the window leaves it, but no other screen is
// entered (one could start new work, the welcome screen a synchronisation, that the end would cut).
void LeaveForProgramEnd(QWidget *window, TPresentationController &presentation);

} // namespace kirn
