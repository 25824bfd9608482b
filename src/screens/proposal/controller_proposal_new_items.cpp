// The proposal screen's item costs: the flat and by-area rows built from the engine, the item grid's
// values, colours and clicks, usage with its write-back, allocations (funding-source prices and the
// allocation incentive), margin and tax, and the item-cost dialog.
#include "screens/proposal/controller_proposal_new.h"

#include "app/area_visibility.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/comma_text.h"
#include "helpers/format.h"
#include "helpers/guid_text.h"
#include "helpers/money_text.h"
#include "helpers/single_float.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"
#include "model/json/funding_sources.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/proposals.h"
#include "model/json/transformation.h"
#include "proposal/document_items.h"
#include "proposal/file_items_and_options.h"
#include "proposal/funding_source_helper.h"
#include "proposal/items_and_options.h"
#include "proposal/measures_engine.h"
#include "screens/proposal/proposal_grid.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"
#include "webservices/rest_service_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace kirn {

namespace {

// imageCell names these two because the value getter picks them from a row's usage; the remove and
// add glyphs are chosen by plain index.
constexpr int kUsedImage = 2;
constexpr int kPartlyUsedImage = 5;

// The glyphs of the grids' image indexes: 0 remove, 1 add, 2 used, 5 partly used.
TGridCell imageCell(int index)
{
    TGridCell cell;
    switch (index) {
    case 0:
        cell.glyph = QStringLiteral("$");
        cell.glyphColor = QColor(0xCC, 0x00, 0x00);
        break;
    case 1:
        cell.glyph = QStringLiteral("c");
        cell.glyphColor = QColor(0x00, 0x99, 0x00);
        break;
    case kUsedImage:
        cell.glyph = QStringLiteral("U");
        cell.glyphColor = QColor(0x00, 0x99, 0x00);
        break;
    case kPartlyUsedImage:
        cell.glyph = QStringLiteral("#");
        cell.glyphColor = QColor(0xE0, 0x8A, 0x00);
        break;
    // An index without a case, such as the -1 passed for an unused row, leaves the cell as
    // constructed, so no glyph is drawn.
    default:
        break;
    }
    return cell;
}

QColor withOpacity(QRgb rgb, double opacity)
{
    // fromRgb ignores the alpha bits of its argument and makes the colour opaque, so a plain
    // 0xRRGGBB value works here and the opacity has to be set afterwards.
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(NearestFiniteSingle(opacity));
    return color;
}

TGridCell moneyCell(double value)
{
    TGridCell cell;
    cell.text = MoneyToString(value);
    cell.alignment = Qt::AlignVCenter | Qt::AlignRight;
    return cell;
}

// The quantity and money columns (2 to 9) of a proposed item, in the flat list and by area alike.
struct ItemCostAmounts {
    qint32 quantity;
    double priceMaterial;
    double priceLabor;
    // Material and installation tax, already added together by whoever fills the struct; the grid
    // has one tax column for both.
    double tax;
    double costMaterial;
    double costLabor;
};

// Columns 6 and 9 are worked out here and stored nowhere. With prices 100 and 50 and a tax of 15,
// column 6 shows 165; with costs 80 and 40, column 9 shows 120, without tax. Nothing is multiplied
// by the quantity. Columns 0 and 1 are the caller's and give an empty cell.
TGridCell amountCell(const ItemCostAmounts &a, int column)
{
    switch (column) {
    case 2: {
        TGridCell cell;
        cell.text = QString::number(a.quantity);
        cell.alignment = Qt::AlignCenter;
        return cell;
    }
    case 3:
        return moneyCell(a.priceMaterial);
    case 4:
        return moneyCell(a.priceLabor);
    case 5:
        return moneyCell(a.tax);
    case 6:
        return moneyCell(a.priceMaterial + a.priceLabor + a.tax);
    case 7:
        return moneyCell(a.costMaterial);
    case 8:
        return moneyCell(a.costLabor);
    case 9:
        return moneyCell(a.costMaterial + a.costLabor);
    default:
        return {};
    }
}

// Columns 3, 4, 7 and 8 hold the prices and costs whose 0 is shown red.
bool isZeroAmount(const ItemCostAmounts &a, int column)
{
    // The test is on the exact value, not on the text shown, so an amount that only rounds to zero
    // is not marked. Tax and the two totals may be 0 without a mark.
    switch (column) {
    case 3:
        return a.priceMaterial == 0;
    case 4:
        return a.priceLabor == 0;
    case 7:
        return a.costMaterial == 0;
    case 8:
        return a.costLabor == 0;
    default:
        return false;
    }
}

const QColor kZeroRed = withOpacity(0xCC0000, 0.3);

} // namespace

// ---- Building the rows --------------------------------------------------------------------------

void TControllerProposalNew::InitializeViewModelProposedItemCost()
{
    // Rebuilds the flat list and the area collections together from the engine, so switching the
    // grouping finds both filled. m_proposalDTOs must exist before the call. All rows are made
    // anew, which invalidates every row pointer kept from an earlier build.
    const QString proposalID = m_application.currentProposalID;
    {
        // The lock is held for the engine call alone; the rows below are built from the returned
        // collection after it is released.
        ReportLockHolder hold;
        m_proposalOptionItems = m_measureEngine->CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
    }
    TProposalDTOs &dtos = *m_proposalDTOs;
    // The flat rows keep raw pointers to the instance items under m_proposalOptionItems, so that
    // collection has to stay in place for as long as these rows are in use.
    dtos.proposedItemCostOptionsDTO.clear();
    dtos.isAmbiguous = false;
    for (const auto &file : m_proposalOptionItems->itemsAndOptions) {
        auto group = std::make_unique<TProposedItemCostOptionsDTO>();
        std::vector<std::unique_ptr<TProposedItemCostOptionsDTO>> associatedGroups;
        const auto &options = file->similarityGroup->items;
        // Only exchanged items count as alternatives of each other. One exchanged and one
        // associated item give a count of 1, so neither row is marked as having options; two
        // exchanged items give 2 and mark every row of the group.
        qsizetype exchanged = 0;
        for (const auto &option : options)
            exchanged += option->itemType == TProposalViewItemType::exchanged ? 1 : 0;
        for (qsizetype j = 0; j < qsizetype(options.size()); ++j) {
            const TOptionalFileReplacementSimilarityItem &option = *options[size_t(j)];
            auto row = std::make_unique<TProposalItemCostDTO>();
            row->proposedItemName = option.title;
            row->classIdentifier = option.classIdentifier;
            row->costMaterial = option.costMaterial;
            row->costLabor = option.costLabor;
            row->priceMaterial = option.priceMaterial;
            row->priceLabor = option.priceLabor;
            row->materialTax = option.taxMaterial;
            row->installationTax = option.taxInstallation;
            row->hasOptions = exchanged > 1;
            // The first row of a group with options is the one the grid names without the
            // "(optional)" prefix.
            row->isFirstOption = row->hasOptions && j == 0;
            row->fundingSourceName = option.fundingSourceName;
            row->isAssociatedToExisting = option.itemType == TProposalViewItemType::associated;
            // Usage is gathered over all instances, so both flags can end up true. An option used
            // in one instance and not in another sets both and is drawn as partly used; an option
            // found in no instance leaves both false.
            bool used = false;
            bool notUsed = false;
            for (const auto &instance : file->similarityInstances) {
                // Option j sits at position j in each instance's items. An instance with a shorter
                // list does not have the option and counts neither as used nor as unused.
                if (j >= qsizetype(instance->items.size()))
                    continue;
                TOptionalFileReplacementSimilarityInstanceItem *item = instance->items[size_t(j)].get();
                row->instances << item;
                used = used || item->usedInProposal;
                notUsed = notUsed || !item->usedInProposal;
            }
            // AddUsage and RemoveUsage change only use and useNot, so wasUsed and wasNotUsed go on
            // holding the state found at this build.
            row->use = row->wasUsed = used;
            row->useNot = row->wasNotUsed = notUsed;
            // One mixed row is enough to make the whole flat list ambiguous, which stops its
            // clicks until the next build.
            dtos.isAmbiguous = dtos.isAmbiguous || (used && notUsed);
            // This has to follow the loop over the instances, because the count is asked for with
            // the knowledge of whether usage is mixed.
            row->quantity = file->GetTotalInstanceCount(j, used && notUsed);

            // Each associated item gets a group of its own with a single row. It is therefore not
            // an alternative to the option it belongs to, and choosing another option in AddUsage
            // does not reach it.
            for (const auto &associated : option.associatedItems) {
                auto associatedRow = std::make_unique<TProposalItemCostDTO>();
                associatedRow->isAssociatedItem = true;
                associatedRow->quantity
                    = file->GetAssociateTotalInstanceCount(j, associated->measureID, associated->transformationID);
                associatedRow->proposedItemName = associated->title;
                associatedRow->classIdentifier = associated->classIdentifier;
                associatedRow->priceMaterial = associated->priceMaterial;
                associatedRow->priceLabor = associated->priceLabor;
                associatedRow->costMaterial = associated->costMaterial;
                associatedRow->costLabor = associated->costLabor;
                associatedRow->materialTax = associated->taxMaterial;
                associatedRow->installationTax = associated->taxInstallation;
                associatedRow->fundingSourceName = associated->fundingSourceName;
                bool associatedUsed = false;
                bool associatedNotUsed = false;
                for (const auto &instance : file->similarityInstances) {
                    if (j >= qsizetype(instance->items.size()))
                        continue;
                    for (const auto &candidate : instance->items[size_t(j)]->associatedItems) {
                        // The associated item's measureID is compared with the candidate's
                        // responsibleMeasureID; together with the transformation this identifies
                        // the same item in another instance. The break takes at most one match per
                        // instance, so no instance is counted twice.
                        if (candidate->responsibleMeasureID == associated->measureID
                            && candidate->transformationID == associated->transformationID) {
                            associatedRow->associatedInstances << candidate.get();
                            associatedUsed = associatedUsed || candidate->usedInProposal;
                            associatedNotUsed = associatedNotUsed || !candidate->usedInProposal;
                            break;
                        }
                    }
                }
                associatedRow->use = associatedRow->wasUsed = associatedUsed;
                associatedRow->useNot = associatedRow->wasNotUsed = associatedNotUsed;
                dtos.isAmbiguous = dtos.isAmbiguous || (associatedUsed && associatedNotUsed);
                auto associatedGroup = std::make_unique<TProposedItemCostOptionsDTO>();
                associatedGroup->options.push_back(std::move(associatedRow));
                associatedGroups.push_back(std::move(associatedGroup));
            }
            group->options.push_back(std::move(row));
        }
        // The associated groups were held back so that they follow the complete group. Options A
        // and B with associated items a and b come out as A, B, a, b rather than A, a, B, b.
        dtos.proposedItemCostOptionsDTO.push_back(std::move(group));
        for (auto &associatedGroup : associatedGroups)
            dtos.proposedItemCostOptionsDTO.push_back(std::move(associatedGroup));
    }

    dtos.areaCollections.clear();
    TIBF_File *file = m_application.CurrentFile();
    {
        // Here the lock spans the whole walk over the areas, so all the collections are gathered
        // under one hold.
        ReportLockHolder hold;
        for (const TIBF_Area *area : file->Areas()) {
            if (IsAreaVisible(area))
                dtos.areaCollections.push_back(m_measureEngine->CollectItemsAndReplacementOptionsForArea(
                    GuidToText(area->CompareID().valueOr(QUuid())), true, proposalID, QString()));
        }
    }
    // Items without a replacement go first and empty areas second. In the other order, an area
    // whose last item is removed here would stay in the list with nothing under it.
    for (auto area = dtos.areaCollections.rbegin(); area != dtos.areaCollections.rend(); ++area)
        std::erase_if((*area)->itemsAndOptions, [](const auto &item) { return item->optionalReplacements.empty(); });
    std::erase_if(dtos.areaCollections, [](const auto &area) { return area->itemsAndOptions.empty(); });
    // Turns an area's ID text back into its name. It builds the text exactly as the collection
    // call above does, null ID included, so the two can be compared; an ID that matches no area
    // gives an empty name.
    dtos.CreateAreaCollectionByRow([file](const QString &areaID) {
        for (const TIBF_Area *area : file->Areas()) {
            if (GuidToText(area->CompareID().valueOr(QUuid())) == areaID)
                return area->Name();
        }
        return QString();
    });
    dtos.SetFilters(m_filterItems, m_searchFilterItems);
    // An open item-cost dialog remembers the generation it was opened in. Every rebuild must raise
    // the number, or the closing dialog would write through a pointer to a row that is gone.
    ++m_viewModelGeneration;
}

// Sets only the number of rows and the hint; the cell contents come from
// GridProposedItemCostGetValue. Call it after the rows are rebuilt or the grouping changes, so
// that the row count fits the list being shown.
void TControllerProposalNew::FillProposedItemCosts()
{
    if (!m_proposalDTOs)
        return;
    view.sgProposedItems->clearSelection();
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        view.sgProposedItems->GridModel()->SetRowCount(m_proposalDTOs->GetAreaCollectionItemCount());
        // By area, each row has a usage flag of its own, so mixed usage is no obstacle there and
        // the hint is cleared.
        view.lblAmbiguous->setText(QString());
    } else {
        view.sgProposedItems->GridModel()->SetRowCount(m_proposalDTOs->GetTotalItemCostOptionsCount());
        view.lblAmbiguous->setText(
            m_proposalDTOs->isAmbiguous ? QStringLiteral("Grid disabled. Use Grouped by Area.") : QString());
    }
    // New amounts may be wider than the columns were made for.
    ScaleColumnSizes();
    PositionHeadlineLabels();
}

// ---- Grid values, colours and clicks -------------------------------------------------------------

TGridCell TControllerProposalNew::GridProposedItemCostGetValue(int row, int column) const
{
    if (!m_proposalDTOs)
        return {};
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        // Area rows are numbered from 1 and grid rows from 0, so grid row 0 is area row 1. The
        // flat list below takes the grid row as it is.
        const TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(row + 1);
        if (!b || !b->isValidRow)
            return {};
        TGridCell cell;
        // An area header carries only its name, in column 1, and keeps its grey in every column;
        // it returns before any amount is looked at, so it never shows the red of a zero.
        if (b->isArea) {
            if (column == 1)
                cell.text = Format(QStringLiteral("Area: %s"), { b->areaName });
            cell.background = QColor(0xEE, 0xEE, 0xEE);
            return cell;
        }
        // The struct is filled by position. Five of its members are doubles, so exchanging two of
        // them here would still compile and put amounts under the wrong headline.
        const ItemCostAmounts amounts { b->count, b->priceMaterial, b->priceLabor, b->taxMaterial + b->taxInstallation,
            b->costMaterial, b->costLabor };
        // A row by area is either used or not, so the partly used glyph does not occur here.
        if (column == 0)
            cell = imageCell(b->usedInProposal ? kUsedImage : -1);
        else if (column == 1)
            cell.text = b->itemName;
        else
            cell = amountCell(amounts, column);
        cell.background = isZeroAmount(amounts, column) ? kZeroRed : QColor(0xFF, 0xFF, 0xFF);
        return cell;
    }

    const TProposalItemCostDTO *r = m_proposalDTOs->GetProposalItemCostDTOByRow(row);
    if (!r)
        return {};
    const ItemCostAmounts amounts { r->quantity, r->priceMaterial, r->priceLabor, r->materialTax + r->installationTax,
        r->costMaterial, r->costLabor };
    TGridCell cell;
    if (column == 0) {
        // Mixed usage is tested first, since use is true in that case as well.
        cell = imageCell(r->use && r->useNot ? kPartlyUsedImage : (r->use ? kUsedImage : -1));
    } else if (column == 1) {
        if (r->isAssociatedItem)
            cell.text = Format(QStringLiteral("   (associated) %s"), { r->proposedItemName });
        else if (r->hasOptions && !r->isFirstOption)
            cell.text = Format(QStringLiteral("(optional) %s"), { r->proposedItemName });
        else
            cell.text = r->proposedItemName;
    } else {
        cell = amountCell(amounts, column);
    }
    // The order sets the precedence: a zero amount outranks the associated tint, which outranks
    // the option tint. An associated row with a labor price of 0 is red in column 4 and tinted in
    // the others.
    if (isZeroAmount(amounts, column))
        cell.background = kZeroRed;
    else if (r->isAssociatedItem)
        cell.background = withOpacity(0xFFF7CC, 0.3);
    else if (r->hasOptions)
        cell.background = withOpacity(0xEEEEEE, 0.3);
    return cell;
}

// Column 0 switches usage and any other column opens the item-cost dialog. While a sub controller
// is open nothing reacts, so the row under an open dialog cannot be changed from the grid.
void TControllerProposalNew::GridProposedItemCostCellClick(int row, int column)
{
    if (!m_proposalDTOs || m_tempSubController)
        return;
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(row + 1);
        if (column != 0) {
            if (b && b->isValidRow && !b->isArea)
                OpenItemCostDialog(row);
            return;
        }
        m_isModified = true;
        if (b && b->isValidRow && !b->isArea) {
            b->usedInProposal = !b->usedInProposal;
            // The row's new flag is passed on to the item behind it, so that the row and its
            // replacement or associated item agree. Which pointer is used depends on the kind of
            // row, and a missing one is passed over.
            if (b->isReplaced || b->isAdded) {
                if (b->replacementItem)
                    b->replacementItem->usedInProposal = b->usedInProposal;
            } else if (b->isAssociated && b->associatedItem) {
                b->associatedItem->usedInProposal = b->usedInProposal;
            }
        }
        view.sgProposedItems->GridModel()->RedrawColumns({ 0 });
        StampProposal();
        return;
    }
    // In an ambiguous flat list every click is ignored, the dialog included, and for rows with
    // clear usage too. One flag per row cannot say which of its instances are meant.
    if (m_proposalDTOs->isAmbiguous)
        return;
    TProposalItemCostDTO *r = m_proposalDTOs->GetProposalItemCostDTOByRow(row);
    if (!r)
        return;
    if (column != 0) {
        OpenItemCostDialog(row);
        return;
    }
    m_isModified = true;
    // Testing use alone is enough: a row with both flags set would have made the list ambiguous
    // and ended the method above.
    if (r->use)
        RemoveUsage(r);
    else
        AddUsage(r);
    StampProposal();
}

void TControllerProposalNew::AddUsage(TProposalItemCostDTO *data)
{
    // Of an item's several options at most one is used.
    if (TProposedItemCostOptionsDTO *group = m_proposalDTOs->GetOptionsGroupByOption(data)) {
        for (const auto &option : group->options) {
            if (!option->isAssociatedItem && option->hasOptions)
                option->use = false;
        }
    }
    // This must come after the loop, which also clears the clicked row when it is itself one of
    // the options.
    data->use = true;
    data->useNot = false;
    view.sgProposedItems->GridModel()->RedrawColumns({ 0 });
}

void TControllerProposalNew::RemoveUsage(TProposalItemCostDTO *data)
{
    data->use = false;
    data->useNot = true;
    view.sgProposedItems->GridModel()->RedrawColumns({ 0 });
}

// Writes a flat row's usage back to the engine. For each instance the responsible measure and
// transformation are looked up, and only targets in that instance's area are set: with targets in
// areas A and B and an instance in A alone, B keeps its flag. Instances without a transformation
// or action are skipped.
void TControllerProposalNew::UpdateUsageFlags(const TProposalItemCostDTO &option, bool value)
{
    for (const TOptionalFileReplacementSimilarityInstanceItem *item : option.instances) {
        TransformationV1 *transformation
            = m_measureEngine->GetTransformation(item->responsibleMeasureID, item->transformationID);
        if (!transformation || !transformation->actionV1)
            continue;
        for (AreaTarget *target : Items(transformation->actionV1->targets)) {
            if (target->areaCompareID == item->areaID)
                target->usedInProposal = value;
        }
    }
}

// The same write-back for an associated row, over the instances collected in associatedInstances
// when the row was built. Its own transformation is addressed, not that of the option it belongs
// to.
void TControllerProposalNew::UpdateAssociatedUsageFlags(const TProposalItemCostDTO &option, bool value)
{
    for (const TAssociationSimilarityInstance *item : option.associatedInstances) {
        TransformationV1 *transformation
            = m_measureEngine->GetTransformation(item->responsibleMeasureID, item->transformationID);
        if (!transformation || !transformation->actionV1)
            continue;
        for (AreaTarget *target : Items(transformation->actionV1->targets)) {
            if (target->areaCompareID == item->areaID)
                target->usedInProposal = value;
        }
    }
}

void TControllerProposalNew::RedrawPriceColumns()
{
    // Columns 6 and 9 are sums of the others and have to be redrawn with them; usage, name and
    // quantity do not depend on prices and are left out.
    view.sgProposedItems->GridModel()->RedrawColumns({ 3, 4, 6, 5, 7, 8, 9 });
    ScaleColumnSizes();
    PositionHeadlineLabels();
}

// ---- Item-cost dialog ----------------------------------------------------------------------------

void TControllerProposalNew::OpenItemCostDialog(int row)
{
    // The row must exist and must not be an area header: the pointers below are used without a
    // test, and GridProposedItemCostCellClick checks them before calling. The dialog gets copies,
    // so the row itself stays unchanged until DoProposalItemCostClose.
    auto *dialog = new TSubControllerProposalItemCost(this);
    TSubControllerProposalItemCostDTO &d = dialog->dto;
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        const TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(row + 1);
        d.title = b->itemName;
        d.priceMaterial = b->priceMaterial;
        d.priceLabor = b->priceLabor;
        d.costMaterial = b->costMaterial;
        d.costLabor = b->costLabor;
        d.taxMaterial = b->taxMaterial;
        d.taxInstallation = b->taxInstallation;
        // Exactly one of the two references is set: a row number counted from 1 by area, or a
        // pointer in the flat list. ItemCostsDiffer and DoProposalItemCostClose look at the
        // pointer first, so it must be null for an area row.
        m_dialogAreaRow = row + 1;
        m_dialogItemRow = nullptr;
    } else {
        TProposalItemCostDTO *r = m_proposalDTOs->GetProposalItemCostDTOByRow(row);
        d.title = r->proposedItemName;
        d.priceMaterial = r->priceMaterial;
        d.priceLabor = r->priceLabor;
        d.costMaterial = r->costMaterial;
        d.costLabor = r->costLabor;
        d.taxMaterial = r->materialTax;
        d.taxInstallation = r->installationTax;
        m_dialogItemRow = r;
        m_dialogAreaRow = 0;
    }
    m_dialogGeneration = m_viewModelGeneration;
    PresentDialog(dialog, [this] { DoProposalItemCostClose(); });
}

// The dialog's values began as copies of the row's, so an exact comparison of doubles holds for a
// field left alone. An area row that can no longer be found counts as no difference, and nothing
// is written.
bool TControllerProposalNew::ItemCostsDiffer(const TSubControllerProposalItemCostDTO &d) const
{
    if (const TProposalItemCostDTO *r = m_dialogItemRow)
        return d.priceMaterial != r->priceMaterial || d.priceLabor != r->priceLabor || d.costMaterial != r->costMaterial
            || d.costLabor != r->costLabor || d.taxMaterial != r->materialTax
            || d.taxInstallation != r->installationTax;
    const TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(m_dialogAreaRow);
    return b
        && (d.priceMaterial != b->priceMaterial || d.priceLabor != b->priceLabor || d.costMaterial != b->costMaterial
            || d.costLabor != b->costLabor || d.taxMaterial != b->taxMaterial
            || d.taxInstallation != b->taxInstallation);
}

void TControllerProposalNew::DoProposalItemCostClose()
{
    // The cast gives null when the open sub controller is of another kind or already gone; the
    // method then only clears its references and closes.
    auto *dialog = qobject_cast<TSubControllerProposalItemCost *>(m_tempSubController.data());
    // The dialog acts on the row it was opened for; rows rebuilt meanwhile are left alone. A dialog
    // left with the row's own values (looked at, or cancelled) changes nothing, not even the
    // proposal's time of change.
    if (dialog && m_proposalDTOs && m_dialogGeneration == m_viewModelGeneration && ItemCostsDiffer(dialog->dto)) {
        const TSubControllerProposalItemCostDTO &d = dialog->dto;
        // In the flat list the edit goes into the one row and no further here. The branch by area
        // below also updates matching rows and the engine.
        if (m_dialogItemRow) {
            TProposalItemCostDTO *r = m_dialogItemRow;
            r->priceMaterial = d.priceMaterial;
            r->priceLabor = d.priceLabor;
            r->costMaterial = d.costMaterial;
            r->costLabor = d.costLabor;
            r->materialTax = d.taxMaterial;
            r->installationTax = d.taxInstallation;
        } else if (TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(m_dialogAreaRow)) {
            const TGroupedByAreaItem edited = *b;
            const int rows = m_proposalDTOs->GetAreaCollectionItemCount();
            // Rows of the same measure and transformation share their costs, whichever area they
            // stand in. If one transformation appears in three areas, editing one row sets all
            // three. The edited row is taken without comparing its IDs.
            for (int number = 1; number <= rows; ++number) {
                TGroupedByAreaItem *other = m_proposalDTOs->GetAreaCollectionItemByRow(number);
                if (!other->isValidRow || other->isArea
                    || (other != b
                        && (other->measureID != edited.measureID
                            || other->transformationID != edited.transformationID)))
                    continue;
                other->priceMaterial = d.priceMaterial;
                other->priceLabor = d.priceLabor;
                other->costMaterial = d.costMaterial;
                other->costLabor = d.costLabor;
                other->taxMaterial = d.taxMaterial;
                other->taxInstallation = d.taxInstallation;
            }
            // Taken before the lookup, so that the maintenance costs are read from the
            // transformation and handed back under the same lock.
            ReportLockHolder hold;
            const TransformationV1 *transformation
                = m_measureEngine->GetTransformation(edited.measureID, edited.transformationID);
            const TransformationActionV1 *action = transformation ? transformation->actionV1.get() : nullptr;
            // The engine call takes the maintenance costs along with the prices. They are not
            // edited here, so the present values are passed through; without a transformation or
            // action they are passed as 0.
            m_measureEngine->UpdateItemCosts(edited.transformationID, d.costMaterial, d.costLabor,
                action ? action->unitMaintenanceItemCost : 0, action ? action->unitMaintenanceLaborCost : 0,
                action ? action->unitMaintenanceOtherCost : 0, d.priceMaterial, d.priceLabor, d.taxMaterial,
                d.taxInstallation, edited.measureID, edited.fundingSourceName);
        }
        StampProposal();
        m_isModified = true;
        RedrawPriceColumns();
    }
    // Cleared on every path, also when nothing was written, so that no later close can act on this
    // row.
    m_dialogItemRow = nullptr;
    m_dialogAreaRow = 0;
    CloseTempSubController();
}

// ---- Margin and tax ------------------------------------------------------------------------------

double TControllerProposalNew::ReadPercent(const QString &text, bool mayBeNegative, bool &ok) const
{
    // What is not a number is refused in the words the item editors use; a margin may lower a
    // price below its cost, a tax or an incentive share is never negative.
    const double percent = ReadNumber(text, ok);
    // Infinity and NaN are refused along with unreadable text, since either would spread through
    // every price or tax computed from it. A refusal returns 0, which is also a valid percentage,
    // so callers have to test ok and not the result.
    ok = ok && std::isfinite(percent);
    if (!ok) {
        GDialogService().ShowMessage(text + QStringLiteral(" is not a valid floating point number"));
        return 0;
    }
    if (!mayBeNegative && percent < 0) {
        ok = false;
        GDialogService().ShowMessage(text + QStringLiteral(" is not a valid percentage: it cannot be negative"));
        return 0;
    }
    return percent;
}

// The text is checked before the question is asked, so nobody confirms an unusable number. The
// value read here is dropped; ApplyPercentToShownRows reads the field again after a Yes.
void TControllerProposalNew::DoApplyMargin()
{
    bool ok = false;
    ReadPercent(view.edtMargin->text(), true, ok);
    if (!ok)
        return;
    GDialogService().MessageDialog(QStringLiteral("Applying a margin to the proposal will override any margins "
                                                  "applied to the individual measures. Do you want to continue?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        [this](QMessageBox::StandardButton button) {
            // The answer arrives through a callback, so the view model is tested at that moment
            // and not when the question was put.
            if (button == QMessageBox::Yes && m_proposalDTOs)
                GuardedCall(
                    QStringLiteral("TControllerProposalNew.DoApplyMargin"), [this] { ApplyPercentToShownRows(true); });
        });
}

// Runs like DoApplyMargin, except that a negative percentage is refused.
void TControllerProposalNew::DoApplyTax()
{
    bool ok = false;
    ReadPercent(view.edtTax->text(), false, ok);
    if (!ok)
        return;
    GDialogService().MessageDialog(QStringLiteral("Applying a tax to the proposal will override any taxes applied "
                                                  "to the individual measures. Do you want to continue?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        [this](QMessageBox::StandardButton button) {
            if (button == QMessageBox::Yes && m_proposalDTOs)
                GuardedCall(
                    QStringLiteral("TControllerProposalNew.DoApplyTax"), [this] { ApplyPercentToShownRows(false); });
        });
}

// A margin is a markup on cost: 15 percent on 200 gives a price of 230, and -10 gives 180. A tax
// is taken from the price: 20 percent of 230 is 46. As a margin starts from cost and a tax from
// price, applying either twice gives the same result as once. A new margin leaves existing tax
// amounts as they are.
void TControllerProposalNew::ApplyPercentToShownRows(bool isMargin)
{
    bool ok = false;
    const double percent = ReadNumber(isMargin ? view.edtMargin->text() : view.edtTax->text(), ok);
    // The text may have changed since the question was put; if it is no longer a number, this ends
    // without a message.
    if (!ok)
        return;
    const int selector = isMargin ? view.cbMarginSelector->currentIndex() : view.cbTaxSelector->currentIndex();
    // Selector 0 means both parts, 1 material only and 2 labor only. With nothing selected the
    // index is -1 and no amount changes.
    const bool material = selector == 0 || selector == 1;
    const bool labor = selector == 0 || selector == 2;
    // Only the rows the grid currently counts are visited: 1 to rows by area, 0 to rows - 1 in the
    // flat list.
    const int rows = view.sgProposedItems->GridModel()->rowCount();
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        for (int number = 1; number <= rows; ++number) {
            TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(number);
            if (!b || !b->isValidRow || b->isArea)
                continue;
            if (isMargin) {
                if (material)
                    b->priceMaterial = b->costMaterial * (percent / 100 + 1);
                if (labor)
                    b->priceLabor = b->costLabor * (percent / 100 + 1);
            } else {
                if (material)
                    b->taxMaterial = b->priceMaterial * percent / 100;
                if (labor)
                    b->taxInstallation = b->priceLabor * percent / 100;
            }
        }
    } else {
        for (int row = 0; row < rows; ++row) {
            TProposalItemCostDTO *r = m_proposalDTOs->GetProposalItemCostDTOByRow(row);
            if (!r)
                continue;
            if (isMargin) {
                if (material)
                    r->priceMaterial = r->costMaterial * (percent / 100 + 1);
                if (labor)
                    r->priceLabor = r->costLabor * (percent / 100 + 1);
            } else {
                if (material)
                    r->materialTax = r->priceMaterial * percent / 100;
                if (labor)
                    r->installationTax = r->priceLabor * percent / 100;
            }
        }
    }
    RedrawPriceColumns();
    StampProposal();
    m_isModified = true;
}

// ---- Allocations ---------------------------------------------------------------------------------

void TControllerProposalNew::FillAllocationList()
{
    // Clearing, filling and selecting make the combo box report index changes; the flag marks
    // those that do not come from the person. It must be reset after the last of them, the
    // selection below.
    m_fillingLists = true;
    view.cbFundingSource->clear();
    const QString selected = m_application.CurrentFile()->SelectedFundingSources().valueOrDefault();
    // An empty selection in the file means no restriction, so every funding source is offered.
    const QStringList offered = selected.isEmpty() ? QStringList() : FromCommaText(selected);
    if (const TFundingSources *sources = m_fundingSourceHelper->fundingSources()) {
        for (const FundingSource *source : Items(sources->fundingSources)) {
            if (offered.isEmpty() || offered.contains(source->name, Qt::CaseInsensitive))
                view.cbFundingSource->addItem(source->name);
        }
    }
    // MatchFixedString ignores case. A name that is not in the list gives -1, which leaves the box
    // without a selection and makes the prompt visible.
    view.cbFundingSource->setCurrentIndex(
        view.cbFundingSource->findText(m_proposalDTOs->fundingSourceName, Qt::MatchFixedString));
    m_fillingLists = false;
    view.lblFundingSourcePrompt->setVisible(view.cbFundingSource->currentIndex() < 0);
}

// The chosen allocation's cost item of an item name; none without a chosen allocation.
static const FundingSourceCost *costItemFor(
    const TFundingSourceHelper &helper, const QComboBox &combo, const QString &itemName)
{
    // The combo box's own index cannot be used, because the list may hold only some of the
    // sources. With sources A, B and C and only C offered, C is index 0 in the box but 2 in the
    // full list, and the helper is given the full list's index. Names compare exactly, as the
    // entries were added from them.
    if (combo.currentIndex() < 0 || !helper.fundingSources())
        return nullptr;
    const QString name = combo.currentText();
    const auto &sources = helper.fundingSources()->fundingSources;
    for (qsizetype i = 0; i < sources.count(); ++i) {
        if (sources.at(i)->name == name)
            return helper.GetCostItemsForCatalogIDAndFundingSource(itemName, int(i));
    }
    return nullptr;
}

void TControllerProposalNew::DoFundingSourceChange()
{
    if (!m_proposalDTOs)
        return;
    m_isModified = true;
    // This comes first because it stores the chosen name in the view model, and the default
    // incentive below is looked up by that name.
    InitializeViewModelProposedItemPriceFromFundingSource();
    StampProposal();
    view.sgProposedItems->GridModel()->RedrawColumns({ 3, 4, 6, 5 });
    // A suggestion: stored only once the person applies it (or types a percentage of their own).
    ShowFundingSourceIncentivePercentage(
        m_fundingSourceHelper->GetFundingSourceDefaultIncentive(m_proposalDTOs->fundingSourceName));
    view.lblFundingSourcePrompt->setVisible(false);
}

// An allocation changes only the prices: a tax is an amount worked out when it was applied (a new
// Apply taxes the new prices), and the costs are the installer's own.
void TControllerProposalNew::InitializeViewModelProposedItemPriceFromFundingSource()
{
    if (view.cbFundingSource->currentIndex() < 0)
        return;
    const QString name = view.cbFundingSource->currentText();
    m_proposalDTOs->fundingSourceName = name;
    // By area, only the rows in the grid are repriced, and one without a cost item keeps both its
    // prices and its funding source name. In the flat list all rows are visited and take the new
    // name even when no cost item is found; their prices then stay.
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        const int rows = view.sgProposedItems->GridModel()->rowCount();
        for (int number = 1; number <= rows; ++number) {
            TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(number);
            if (!b || !b->isValidRow || b->isArea)
                continue;
            if (const FundingSourceCost *cost
                = costItemFor(*m_fundingSourceHelper, *view.cbFundingSource, b->itemName)) {
                b->priceMaterial = cost->materialPrice;
                b->priceLabor = cost->installationPrice;
                b->fundingSourceName = name;
            }
        }
        return;
    }
    for (TProposalItemCostDTO *r : m_proposalDTOs->AllItemCostRows()) {
        r->fundingSourceItem = costItemFor(*m_fundingSourceHelper, *view.cbFundingSource, r->proposedItemName);
        r->fundingSourceName = name;
        if (r->fundingSourceItem) {
            r->priceMaterial = r->fundingSourceItem->materialPrice;
            r->priceLabor = r->fundingSourceItem->installationPrice;
        }
    }
}

// Fills in only rows that do not yet carry the view model's allocation, so prices edited on the
// others survive. The cost item is looked up again for every row all the same. The lookup goes by
// the combo box, which must therefore already show the allocation named in the view model.
void TControllerProposalNew::UpdateMissingCostItemsWithFundingSource()
{
    const QString name = m_proposalDTOs->fundingSourceName;
    if (name.isEmpty())
        return;
    for (TProposalItemCostDTO *r : m_proposalDTOs->AllItemCostRows()) {
        r->fundingSourceItem = costItemFor(*m_fundingSourceHelper, *view.cbFundingSource, r->proposedItemName);
        if (r->fundingSourceName == name)
            continue;
        r->fundingSourceName = name;
        if (r->fundingSourceItem) {
            r->priceMaterial = r->fundingSourceItem->materialPrice;
            r->priceLabor = r->fundingSourceItem->installationPrice;
        }
    }
}

void TControllerProposalNew::UpdateProposalFundingSourceIncentives()
{
    if (!m_currentProposal)
        return;
    ShowFundingSourceIncentivePercentage(m_currentProposal->fundingSourceIncentivePercentage);
    // Stays 0 when there is no projection, or when it has no incentive amount, so the label never
    // keeps an old figure.
    double amount = 0;
    {
        ReportLockHolder hold;
        const auto projection = m_measureEngine->ResultProjection();
        if (projection && projection->fileProjection
            && projection->fileProjection->proposalFundingSourceIncentiveAmount)
            amount = projection->fileProjection->proposalFundingSourceIncentiveAmount->totalCost;
    }
    view.lblFundingSourceIncentiveAmkount->setText(MoneyToString(amount));
}

void TControllerProposalNew::ShowFundingSourceIncentivePercentage(double percent)
{
    // Kept beside the text so that IsFundingSourceIncentivePercentageTyped can tell typing from
    // display. Setting the edit field without this value would make a shown percentage look typed.
    m_fundingSourceIncentiveShown = percent;
    view.edtFundingSourceIncentivePercentage->setText(FormatNumber(percent));
}

bool TControllerProposalNew::IsFundingSourceIncentivePercentageTyped() const
{
    // By value: the shown percentage typed again in another spelling is a look.
    bool ok = false;
    const double typed = ReadNumber(view.edtFundingSourceIncentivePercentage->text(), ok);
    // Text that is not a number counts as typed, which lets it reach ReadPercent and be refused
    // there with a message.
    return !ok || typed != m_fundingSourceIncentiveShown;
}

void TControllerProposalNew::DoApplyFundingSourceIncentivePercentage()
{
    applyFundingSourceIncentivePercentage();
}

// Returns true only when a percentage was stored. False covers both nothing typed and a refused
// text, so it does not tell a caller which of the two happened.
bool TControllerProposalNew::ApplyTypedFundingSourceIncentivePercentage()
{
    // A way out that is not Cancel keeps what is being typed; a text Apply refuses is refused with
    // its message and not stored.
    if (!m_measureEngine || !m_currentProposal || !IsFundingSourceIncentivePercentageTyped())
        return false;
    return applyFundingSourceIncentivePercentage();
}

bool TControllerProposalNew::applyFundingSourceIncentivePercentage()
{
    bool ok = false;
    const double percent = ReadPercent(view.edtFundingSourceIncentivePercentage->text(), false, ok);
    if (!ok || !m_currentProposal)
        return false;
    {
        // The percentage and the proposal's time of change are set under one hold, and the lock is
        // released before the engine is updated.
        ReportLockHolder hold;
        m_currentProposal->fundingSourceIncentivePercentage = percent;
        m_measureEngine->UpdateLastChanged(m_currentProposal->id);
    }
    UpdateMeasureEngine();
    CompleteProposalUpdate();
    return true;
}

} // namespace kirn
