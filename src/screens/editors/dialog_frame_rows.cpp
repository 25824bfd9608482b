/*
 * Provides the shared start of dialog frames: SetUpDialogFrame creates the column, and
 * AddTitleAndDoneRow puts the title and button into it. The widgets are children of the frame,
 * which deletes them.
 */
#include "screens/editors/dialog_frame_rows.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

QVBoxLayout *SetUpDialogFrame(QFrame *frame, const QString &name, TAlphaColor background)
{
    frame->setObjectName(name);
    // The selector names this one frame. A bare QFrame rule would also colour the labels inside,
    // since QLabel derives from QFrame.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(name, StyleSheetColor(background)));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 10, 16, 10);
    return column;
}

QLabel *NewDialogTitle(QFrame *frame, const QString &text)
{
    auto *title = new QLabel(text, frame);
    title->setObjectName(QStringLiteral("lblTitle"));
    // Changes a copy of the label's own font, so family and weight stay as they were.
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    title->setFont(titleFont);
    return title;
}

void AddTitleAndDoneRow(
    QFrame *frame, QVBoxLayout *column, const QString &title, QLabel *&lblTitle, TVeltrinButton *&btnDone)
{
    auto *top = new QHBoxLayout;
    lblTitle = NewDialogTitle(frame, title);
    // The stretch gives the title all spare width and so keeps the button at the right edge.
    top->addWidget(lblTitle, 1);
    btnDone = new TVeltrinButton(frame);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->SetBackgroundColor(kLightGrey);
    btnDone->SetShowFill(true);
    btnDone->setFixedSize(64, 40);
    top->addWidget(btnDone);
    column->addLayout(top);
}

} // namespace kirn
