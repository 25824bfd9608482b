// The opening that several dialog frames build alike: the frame's name and background with the
// column of its rows, the title in the dialogs' type, and the title row with Done on its right.
#pragma once

#include "app/controls/alpha_color.h"

class QFrame;
class QLabel;
class QString;
class QVBoxLayout;

namespace kirn {

class TVeltrinButton;

// Names the frame, gives it the background and returns the column of its rows (the dialogs'
// margins).
QVBoxLayout *SetUpDialogFrame(QFrame *frame, const QString &name, TAlphaColor background);

// The title "lblTitle" in the dialogs' 18-pixel type.
QLabel *NewDialogTitle(QFrame *frame, const QString &text);

// The title and, on its right, the Done button "btnDone" (light grey, 64 × 40), as the next row of
// the column.
void AddTitleAndDoneRow(
    QFrame *frame, QVBoxLayout *column, const QString &title, QLabel *&lblTitle, TVeltrinButton *&btnDone);

} // namespace kirn
