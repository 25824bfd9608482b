/*
 * Lays out the common dialog frame as one outer column: the title, a stretching body and, once
 * AddButtons has run, the button row. Derived frames fill the body through Body() or AddNumberRow.
 * The button pointers stay null until AddButtons is called, so clicks can be connected only after
 * that.
 */
#include "screens/proposal/proposal_dialog_frame.h"

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_number_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

TProposalDialogFrame::TProposalDialogFrame(const QString &name, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    // The selector names this one frame. A plain QFrame rule would also colour the labels inside,
    // since QLabel derives from QFrame.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(name, StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPointSize(18);
    lblTitle->setFont(font);
    lblTitle->setMinimumHeight(50);
    column->addWidget(lblTitle);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body, 1);
}

void TProposalDialogFrame::AddButtons()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->addStretch(1);
    btnCancel = new TVeltrinButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnCancel->setFixedSize(90, 40);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(90, 40);
    row->addWidget(btnCancel);
    row->addSpacing(10);
    row->addWidget(btnDone);
    // The row goes into the outer column, not the body, so it stays below the stretching body. The
    // cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

TVeltrinNumberBox *TProposalDialogFrame::AddNumberRow(const char *name, const QString &caption, double maximum)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, this);
    label->setMinimumWidth(140);
    auto *box = new TVeltrinNumberBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setMinimumHeight(32);
    row->addWidget(label);
    row->addWidget(box, 1);
    m_body->addLayout(row);
    return box;
}

} // namespace kirn
