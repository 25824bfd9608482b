// The proposal screen's additional costs and savings: the two grids with their add row, the
// incentive dialog, and the deferred refresh after an add or a delete. Every edit finds its item by
// the row's itemID under the report lock, since the report page adds and deletes items meanwhile:
// an item that is gone is ignored and the rows are rebuilt.
#include "screens/proposal/controller_proposal_new.h"

#include "app/vo_application.h"
#include "helpers/comma_text.h"
#include "helpers/money_text.h"
#include "model/json/proposals.h"
#include "proposal/measures_engine.h"
#include "screens/proposal/proposal_grid.h"
#include "screens/proposal/sub_controller_proposal_filter.h"
#include "screens/proposal/sub_controller_proposal_incentive.h"
#include "webservices/rest_service_model.h"

#include <QLineEdit>
#include <QTimer>

namespace kirn {

namespace {

// Both grids share this cell lookup. The row just past the last item is the add row: with 3 items,
// rows 0 to 2 show items, row 3 shows the add glyph alone, and row 4 or a negative row gives an
// empty cell.
TGridCell additionalCell(const std::vector<TAdditionalCostDTO> &rows, int row, int column)
{
    TGridCell cell;
    if (row < 0 || size_t(row) > rows.size())
        return cell;
    const bool isAddRow = size_t(row) == rows.size();
    switch (column) {
    case 0:
        cell.glyph = isAddRow ? QStringLiteral("c") : QStringLiteral("$");
        cell.glyphColor = isAddRow ? QColor(0x00, 0x99, 0x00) : QColor(0xCC, 0x00, 0x00);
        break;
    case 1:
        if (!isAddRow)
            cell.text = rows[size_t(row)].costTypeName;
        break;
    case 2:
        if (!isAddRow) {
            cell.text = MoneyToString(rows[size_t(row)].cost);
            cell.alignment = Qt::AlignVCenter | Qt::AlignRight;
        }
        break;
    default:
        break;
    }
    return cell;
}

} // namespace

// Rebuilds both row lists from the shown proposal. The rows are copies that carry the proposal's
// and the item's id, so a later edit can look its item up again instead of keeping a pointer into
// the engine. Without a current proposal both lists stay empty. References to the former rows are
// invalid after this call.
void TControllerProposalNew::InitializeViewModelAdditionalIncentivesAndCosts()
{
    m_proposalDTOs->additionalCostDTO.clear();
    m_proposalDTOs->additionalIncentiveDTO.clear();
    ReportLockHolder hold;
    if (!m_currentProposal)
        return;
    for (const auto &item : m_currentProposal->additionalCosts)
        m_proposalDTOs->additionalCostDTO.push_back({ item->title, item->cost, m_currentProposal->id, item->id });
    for (const auto &item : m_currentProposal->additionalProposalIncentives)
        m_proposalDTOs->additionalIncentiveDTO.push_back(
            { item->title, item->amount, m_currentProposal->id, item->id });
}

// The extra row is the add row, so an empty list still gives a grid of one row and two items give
// three. The row lists have to be rebuilt before this runs, since the counts are taken from them.
void TControllerProposalNew::FillAdditionalIncentivesAndCosts()
{
    if (!m_proposalDTOs)
        return;
    view.sgAdditionalCosts->GridModel()->SetRowCount(int(m_proposalDTOs->additionalCostDTO.size()) + 1);
    view.sgAdditionalSavings->GridModel()->SetRowCount(int(m_proposalDTOs->additionalIncentiveDTO.size()) + 1);
}

TGridCell TControllerProposalNew::GridAddtionalCostsGetValue(int row, int column) const
{
    return m_proposalDTOs ? additionalCell(m_proposalDTOs->additionalCostDTO, row, column) : TGridCell();
}

TGridCell TControllerProposalNew::GridAddtionalIncentivesGetValue(int row, int column) const
{
    return m_proposalDTOs ? additionalCell(m_proposalDTOs->additionalIncentiveDTO, row, column) : TGridCell();
}

void TControllerProposalNew::GridAddtionalCostsCellClick(int row, int column)
{
    // An open dialog blocks clicks, so no item is deleted or added from the grid and no second
    // dialog replaces the one m_tempSubController points to.
    if (!m_proposalDTOs || m_tempSubController)
        return;
    // Only a delete or an add is a change; a row opened to look at, or a tap on the empty row's
    // text, is none.
    const int items = int(m_proposalDTOs->additionalCostDTO.size());
    // With 2 items, a click on row 1, column 0 deletes the second item, row 1 in another column
    // opens it in the dialog, row 2, column 0 adds an item, and row 2 elsewhere does nothing.
    if (row < items && column == 0) {
        m_isModified = true;
        DeleteAdditionalItem(false, row);
    } else if (row < items) {
        OpenIncentiveDialog(false, row);
    } else if (row == items && column == 0) {
        m_isModified = true;
        AddAdditionalItem(false);
    }
}

void TControllerProposalNew::GridAddtionalIncentivesCellClick(int row, int column)
{
    if (!m_proposalDTOs || m_tempSubController)
        return;
    // Only a delete or an add is a change; a row opened to look at, or a tap on the empty row's
    // text, is none.
    const int items = int(m_proposalDTOs->additionalIncentiveDTO.size());
    if (row < items && column == 0) {
        m_isModified = true;
        DeleteAdditionalItem(true, row);
    } else if (row < items) {
        OpenIncentiveDialog(true, row);
    } else if (row == items && column == 0) {
        m_isModified = true;
        AddAdditionalItem(true);
    }
}

// Removes the item from the engine by id and leaves the row lists alone, so the reference into
// them stays valid to the end. The row disappears when the deferred refresh rebuilds the lists.
void TControllerProposalNew::DeleteAdditionalItem(bool isSaving, int row)
{
    const TAdditionalCostDTO &item = isSaving ? m_proposalDTOs->additionalIncentiveDTO[size_t(row)]
                                              : m_proposalDTOs->additionalCostDTO[size_t(row)];
    {
        ReportLockHolder hold;
        if (isSaving)
            m_measureEngine->DeleteAdditionalProposalIncentive(item.proposalID, item.itemID);
        else
            m_measureEngine->DeleteAddtionalProposalItem(item.proposalID, item.itemID);
        m_measureEngine->UpdateLastChanged(item.proposalID);
    }
    Defer(DeferredAction::UpdateAdditionalCosts);
}

// Creates the item in the engine with a placeholder title and an amount of zero. It neither
// rebuilds the rows nor calls UpdateFile; callers that already have a value fill it in afterwards
// through SetAdditionalItem.
void TControllerProposalNew::AddAdditionalItem(bool isSaving)
{
    {
        ReportLockHolder hold;
        // Copied once, so that the new item and the time of change go to the same proposal.
        const QString proposalID = m_application.currentProposalID;
        if (isSaving) {
            // The engine may return null; then nothing is filled in, but the time of change is
            // still set and the refresh still runs.
            if (ManualIncentive *incentive = m_measureEngine->AddAdditionalProposalIncentive(proposalID)) {
                incentive->title = QStringLiteral("New Savings Item");
                incentive->amount = 0;
            }
        } else if (AdditionalCostItem *cost = m_measureEngine->AddAddtionalProposalItem(proposalID)) {
            cost->title = QStringLiteral("New Cost Item");
            cost->cost = 0;
            cost->marginPercent = 0;
        }
        m_measureEngine->UpdateLastChanged(proposalID);
    }
    Defer(DeferredAction::UpdateAdditionalCosts);
}

void TControllerProposalNew::DoDeferredUpdateAdditionalCosts()
{
    // The row lists come first, because the row counts set below are read from them.
    InitializeViewModelAdditionalIncentivesAndCosts();
    CalculateCostAndSavings();
    FillAdditionalIncentivesAndCosts();
    // Rows may have moved up or down, so a kept selection could mark a different item than before.
    view.sgAdditionalCosts->clearSelection();
    view.sgAdditionalSavings->clearSelection();
}

// Writes title and amount together, so a caller that changes one has to pass the current value of
// the other. The lock is held from the lookup to the last write, which keeps the found pointer
// valid while it is used. If the id is not found, nothing is written to an item, but the time of
// change and the file's text are still updated.
void TControllerProposalNew::SetAdditionalItem(
    bool isSaving, const QString &itemID, const QString &title, double amount)
{
    ReportLockHolder hold;
    const QString proposalID = m_application.currentProposalID;
    if (isSaving) {
        if (ManualIncentive *incentive = m_measureEngine->GetAdditionalProposalIncentive(proposalID, itemID)) {
            incentive->title = title;
            incentive->amount = amount;
        }
    } else if (AdditionalCostItem *cost = m_measureEngine->GetAddtionalProposalItem(proposalID, itemID)) {
        cost->title = title;
        cost->cost = amount;
    }
    m_measureEngine->UpdateLastChanged(proposalID);
    m_measureEngine->UpdateFile();
}

// Hands the dialog copies of the row's values. The engine is not touched until the dialog closes
// and DoProposalIncentiveClose finds a difference.
void TControllerProposalNew::OpenIncentiveDialog(bool isSaving, int row)
{
    const TAdditionalCostDTO &item = isSaving ? m_proposalDTOs->additionalIncentiveDTO[size_t(row)]
                                              : m_proposalDTOs->additionalCostDTO[size_t(row)];
    auto *dialog = new TSubControllerProposalIncentive(this);
    dialog->dto.title = item.costTypeName;
    dialog->dto.cost = item.cost;
    dialog->dto.isSaving = isSaving;
    // The id is kept rather than the row number, since a number could mean another item once the
    // rows are rebuilt.
    m_dialogItemID = item.itemID;
    PresentDialog(dialog, [this] { DoProposalIncentiveClose(); });
}

// Compares with the row the dialog was filled from. The amounts are compared exactly, which suits
// a value handed through unchanged.
bool TControllerProposalNew::AdditionalItemDiffers(const TSubControllerProposalIncentiveDTO &d) const
{
    const auto differs = [&](const auto &items) {
        for (const auto &item : items)
            if (item.itemID == m_dialogItemID)
                return item.costTypeName != d.title || item.cost != d.cost;
        // An id without a row counts as different, so the close handler goes on to rebuild the
        // rows.
        return true;
    };
    return d.isSaving ? differs(m_proposalDTOs->additionalIncentiveDTO) : differs(m_proposalDTOs->additionalCostDTO);
}

void TControllerProposalNew::DoProposalIncentiveClose()
{
    // A dialog left with the item's own title and amount (looked at, or cancelled) changes nothing,
    // not even the proposal's time of change.
    if (auto *dialog = qobject_cast<TSubControllerProposalIncentive *>(m_tempSubController.data());
        dialog && m_proposalDTOs && AdditionalItemDiffers(dialog->dto)) {
        m_isModified = true;
        SetAdditionalItem(dialog->dto.isSaving, m_dialogItemID, dialog->dto.title, dialog->dto.cost);
        InitializeViewModelAdditionalIncentivesAndCosts();
        CalculateCostAndSavings();
        FillAdditionalIncentivesAndCosts();
        view.sgAdditionalCosts->clearSelection();
        view.sgAdditionalSavings->clearSelection();
    }
    // Cleared after the write, because AdditionalItemDiffers and SetAdditionalItem both read this
    // member.
    m_dialogItemID.clear();
    CloseTempSubController();
}

// An edit in an item's row changes that row and writes it through. An edit in the add row creates
// an item first and then gives it the value. Text typed into column 1 below two items arrives as
// row 2, so a third item is made and its placeholder title is replaced while its cost stays 0.
void TControllerProposalNew::GridAddtionalCostsSetValue(int row, int column, const QString &value)
{
    if (!m_proposalDTOs)
        return;
    m_isModified = true;
    const int items = int(m_proposalDTOs->additionalCostDTO.size());
    if (row < items) {
        TAdditionalCostDTO &item = m_proposalDTOs->additionalCostDTO[size_t(row)];
        if (column == 1)
            item.costTypeName = value;
        else if (column == 2)
            item.cost = StringToMoney(value);
        SetAdditionalItem(false, item.itemID, item.costTypeName, item.cost);
        return;
    }
    if (value.isEmpty())
        return;
    AddAdditionalItem(false);
    // AddAdditionalItem has just scheduled the deferred refresh; the same work is done right here,
    // so the timer is stopped to avoid a second run.
    m_deferTimer->stop();
    InitializeViewModelAdditionalIncentivesAndCosts();
    // Still empty when there is no current proposal or the engine added nothing.
    if (m_proposalDTOs->additionalCostDTO.empty())
        return;
    // Takes the last row as the new item, which relies on the engine appending additions at the
    // end.
    TAdditionalCostDTO &added = m_proposalDTOs->additionalCostDTO.back();
    if (column == 1)
        added.costTypeName = value;
    else if (column == 2)
        added.cost = StringToMoney(value);
    SetAdditionalItem(false, added.itemID, added.costTypeName, added.cost);
    CalculateCostAndSavings();
    FillAdditionalIncentivesAndCosts();
}

// Follows the same two paths as the cost grid, with isSaving true, so the value typed into column
// 2 ends up as the incentive's amount.
void TControllerProposalNew::GridAddtionalIncentivesSetValue(int row, int column, const QString &value)
{
    if (!m_proposalDTOs)
        return;
    m_isModified = true;
    const int items = int(m_proposalDTOs->additionalIncentiveDTO.size());
    if (row < items) {
        TAdditionalIncentiveDTO &item = m_proposalDTOs->additionalIncentiveDTO[size_t(row)];
        if (column == 1)
            item.costTypeName = value;
        else if (column == 2)
            item.cost = StringToMoney(value);
        SetAdditionalItem(true, item.itemID, item.costTypeName, item.cost);
        return;
    }
    if (value.isEmpty())
        return;
    AddAdditionalItem(true);
    m_deferTimer->stop();
    // The new item's id is known only from the rebuilt rows, so this has to come before the value
    // is stored.
    InitializeViewModelAdditionalIncentivesAndCosts();
    if (m_proposalDTOs->additionalIncentiveDTO.empty())
        return;
    TAdditionalIncentiveDTO &added = m_proposalDTOs->additionalIncentiveDTO.back();
    if (column == 1)
        added.costTypeName = value;
    else if (column == 2)
        added.cost = StringToMoney(value);
    SetAdditionalItem(true, added.itemID, added.costTypeName, added.cost);
    CalculateCostAndSavings();
    FillAdditionalIncentivesAndCosts();
}

// Carries the chosen classes to the filter box, the proposal and the view model. The dialog is
// closed and the grid refilled even when no filter dialog was found.
void TControllerProposalNew::DoProposalFilterClose()
{
    if (auto *dialog = qobject_cast<TSubControllerProposalFilter *>(m_tempSubController.data());
        dialog && m_proposalDTOs) {
        view.edtFilterClassType->setText(dialog->dto.filterString);
        m_filterItems = FromCommaText(dialog->dto.filterString);
        {
            ReportLockHolder hold;
            // The same classes in another spelling are no change: the stored text stays.
            if (m_currentProposal && FromCommaText(m_currentProposal->classIdentifierFilter) != m_filterItems)
                m_currentProposal->classIdentifierFilter = ToCommaText(m_filterItems);
        }
        // Both filters are passed together, so the search filter stays in force when the classes
        // change.
        m_proposalDTOs->SetFilters(m_filterItems, m_searchFilterItems);
    }
    CloseTempSubController();
    FillProposedItemCosts();
}

} // namespace kirn
