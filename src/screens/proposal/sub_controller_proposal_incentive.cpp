/*
 * Edits the title and amount of one entry, with the same form for costs and savings; only the
 * heading differs. The dto fills the boxes in CreateFrame, and DoOk is the one place that writes
 * the boxes back, so closing in another way leaves the dto as the opener set it.
 */
#include "screens/proposal/sub_controller_proposal_incentive.h"

#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_number_box.h"
#include "app/guarded_call.h"
#include "helpers/money_text.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kirn {

TSubViewFrmProposalIncentive::TSubViewFrmProposalIncentive(QWidget *parent)
    : TProposalDialogFrame(QStringLiteral("TSubViewFrmProposalIncentive"), parent)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Title"), this);
    label->setMinimumWidth(140);
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMinimumHeight(32);
    row->addWidget(label);
    row->addWidget(edtTitle, 1);
    Body()->addLayout(row);
    // The limit equals the amount limit of the item cost dialog.
    edtIncentive = AddNumberRow("edtIncentive", QStringLiteral("Amount"), 100000000);
    Body()->addStretch(1);
    AddButtons();
}

TSubControllerProposalIncentive::TSubControllerProposalIncentive(QObject *parent)
    : TSubDialog(parent)
{
}

QSize TSubControllerProposalIncentive::FrameSize(const QSize &overlay) const
{
    return ProposalDialogSize(overlay);
}

QWidget *TSubControllerProposalIncentive::CreateFrame(QWidget *overlay)
{
    // The frame is a child of the overlay, and the controller keeps only a plain pointer to it.
    view = new TSubViewFrmProposalIncentive(overlay);
    view->lblTitle->setText(dto.isSaving ? QStringLiteral("Additional Saving") : QStringLiteral("Additional Cost"));
    view->edtTitle->setText(dto.title);
    view->edtIncentive->setValue(dto.cost);
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerProposalIncentive.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerProposalIncentive.DoCancel"), [this] { DoCancel(); }); });
    return view;
}

void TSubControllerProposalIncentive::DoOk()
{
    if (IsClosed())
        return;
    // The amount is parsed from the text in the box, while the title is taken exactly as typed,
    // even when empty.
    dto.cost = StringToMoney(view->edtIncentive->text());
    dto.title = view->edtTitle->text();
    Close();
}

} // namespace kirn
