/*
 * Lets the user tick item classes and turns the ticks into a comma-text filter. The dto carries
 * the filter both ways: CreateFrame parses it to set the ticks, and DoOk writes it back when the
 * ticks have changed. CreateFrame has to run before DoOk, which reads the rows of the view made
 * there.
 */
#include "screens/proposal/sub_controller_proposal_filter.h"

#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/comma_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kirn {

// A null file gives an empty list, and so a dialog without rows. Identifiers met in the order
// "Pump", "Fan", "PUMP" come back as "Fan", "Pump".
QStringList ProposalFilterClasses(const TIBF_File *file)
{
    QStringList classes;
    if (file == nullptr)
        return classes;
    for (const TIBF_Area *area : file->Areas()) {
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            const QString identifier = item->GetClassIdentifier();
            if (!classes.contains(identifier, Qt::CaseInsensitive))
                classes.append(identifier);
        }
    }
    std::stable_sort(classes.begin(), classes.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return classes;
}

TSubViewFrmProposalFilter::TSubViewFrmProposalFilter(QWidget *parent)
    : TProposalDialogFrame(QStringLiteral("TSubViewFrmProposalFilter"), parent)
{
    lblTitle->setText(QStringLiteral("Select Class Type Filter"));
    Body()->addWidget(new QLabel(QStringLiteral("Unselect all to stop filtering."), this));
    lbCheckListBox = new QListWidget(this);
    lbCheckListBox->setObjectName(QStringLiteral("lbCheckListBox"));
    lbCheckListBox->setAlternatingRowColors(true);
    lbCheckListBox->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; }"));
    Body()->addWidget(lbCheckListBox, 1);
    AddButtons();
}

TSubControllerProposalFilter::TSubControllerProposalFilter(QObject *parent)
    : TSubDialog(parent)
{
}

QSize TSubControllerProposalFilter::FrameSize(const QSize &overlay) const
{
    return ProposalDialogSize(overlay);
}

QWidget *TSubControllerProposalFilter::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmProposalFilter(overlay);
    const QStringList chosen = FromCommaText(dto.filterString);
    for (const QString &identifier : ProposalFilterClasses(GApplication->CurrentFile())) {
        // Passing the list as the parent appends the row to it.
        auto *row = new QListWidgetItem(identifier, view->lbCheckListBox);
        // These flags replace the defaults, so a row can be ticked but neither selected nor
        // edited.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(chosen.contains(identifier, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        // Collected in row order, the order DoOk uses too, so the two lists can be compared
        // directly.
        if (row->checkState() == Qt::Checked)
            checkedShown.append(identifier);
    }
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerProposalFilter.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerProposalFilter.DoCancel"), [this] { DoCancel(); }); });
    return view;
}

void TSubControllerProposalFilter::DoOk()
{
    if (IsClosed())
        return;
    QStringList checked;
    for (int i = 0; i < view->lbCheckListBox->count(); ++i) {
        if (view->lbCheckListBox->item(i)->checkState() == Qt::Checked)
            checked.append(view->lbCheckListBox->item(i)->text());
    }
    // With the filter "Fan,Pump,Boiler" and a file that has only Fan and Pump, leaving the ticks
    // alone keeps Boiler in the filter. Unticking Pump writes "Fan", and Boiler is dropped as
    // well.
    if (checked != checkedShown)
        dto.filterString = checked.isEmpty() ? QString() : ToCommaText(checked);
    Close();
}

} // namespace kirn
