// The all-items list: the lookups of the three switches' modes and the rows of each mode.
#include "screens/inventory/controller_list_view_display.h"

#include "app/area_stages.h"
#include "app/area_visibility.h"
#include "app/controls/palette.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_edit.h"
#include "app/count_weight.h"
#include "app/list_view_setup.h"
#include "app/unique_area_items.h"
#include "app/vo_application.h"
#include "components/list_value.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/transformation.h"
#include "proposal/file_items_and_options.h"
#include "proposal/items_and_options.h"
#include "proposal/measures_engine.h"
#include "screens/inventory/inventory_switch.h"
#include "screens/inventory/list_view_display.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace kirn {

namespace {
// Associated rows get this prefix on both the name and the second detail line, so the two stay
// aligned with each other while standing in from the row above.
const QString kIndent = QStringLiteral("      ");

// Every row button shares the same background glyph; only visibility, texts and colours vary. The
// caller owns the result and hands it on to a row through ListValue. An invisible button still
// gets full data, so its slot on the row is filled either way.
std::unique_ptr<TVOActionButtonInstanceData> button(bool visible, const QString &text, TAlphaColor backgroundColor,
    const QString &foregroundGlyph, TAlphaColor foregroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = QStringLiteral("C");
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyph = foregroundGlyph;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

// The data every row of every mode carries.
void setCommonRowData(TVOListViewItem *row, TAlphaColor color, qint32 count)
{
    // A new object is made for each row because ListValue takes it over by move; one background
    // cannot be shared between rows.
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = color;
    background->SelectedColor = kSelected;
    background->borderColor = kMidGrey;
    background->borderSelectedColor = kFrameGrey;
    background->borderSides = SideBottom;
    row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
    // The count takes the place of the foreground glyph, so a row with 12 items shows "12" on the
    // button beside the text "Items".
    row->SetData(QStringLiteral("ButtonMiddleLeft"),
        ListValue(button(true, QStringLiteral("Items"), kFrameGrey, QString::number(count), kBlack)));
    row->SetData(QStringLiteral("ButtonMiddleRight"),
        ListValue(button(true, QStringLiteral("More..."), kFrameGrey, QStringLiteral("#"), kBlack)));
}

// The data is stored with Visible false, so the button starts hidden. The area and recommended
// modes do not call this; they put hidden data without a text into the same slot.
void setItemButtonRight(TVOListViewItem *row)
{
    row->SetData(QStringLiteral("ButtonRight"),
        ListValue(button(false, QStringLiteral("Replace"), kGreen, QStringLiteral("Z"), kWhite)));
}

} // namespace

// The area switch wins over the other two, whatever their states. Without it, both on gives the
// combined mode and recommended alone gives the recommended mode. FillAllItems asks again on each
// fill, so the mode is not stored anywhere.
TAllItemsMode TControllerListViewDisplay::AllItemsMode() const
{
    if (view.swAllShowArea->IsChecked())
        return TAllItemsMode::Area;
    const bool existing = view.swAllShowExisting->IsChecked();
    const bool recommended = view.swAllShowRecommended->IsChecked();
    if (existing && recommended)
        return TAllItemsMode::ExistingAndRecommended;
    if (!existing && recommended)
        return TAllItemsMode::Recommended;
    // Reached with only the existing switch on, but also with both off. SetupAllItems has the same
    // fallback, and the two must agree, or the fill would read a lookup that was not set up.
    return TAllItemsMode::Existing;
}

// Full reload: drops the cached collections, counts the progress of the file, rebuilds both the
// item and the area lookups and then fills the rows. The resets have to come before SetupAllItems,
// which collects only what is null.
void TControllerListViewDisplay::DoUpdateView()
{
    if (!entered)
        return;
    TIBF_File *file = m_application.CurrentFile();
    // What the rows are made of is collected here once; switches, typing and the hide check box
    // only refill the rows from it.
    existingAndRecommendedDTOs.reset();
    // The lookups may still hold raw pointers to entries freed here and on the neighbouring lines.
    // Nothing may read them until SetupAllItems has cleared them further down.
    fileOptionItems.reset();
    fileTransformationItems.reset();
    uniqueFileItems = std::make_unique<TUniqueFileItems>(file, true);
    // The zeros remain when neither branch below applies, for instance under transformation
    // tracking with unreadable measures. The progress text then works from 0 of 0.
    fileProgress = {};
    if (kind.historyTracking) {
        progressByHash = GetInstallationProgressByHashNoTransformations(file);
        GetInstallationProgressNoTransformations(file, fileProgress.installed, fileProgress.total);
    } else if (kind.transformationTracking && measuresReadable) {
        measureEngine->CollectInstallationProgressForFile(
            false, QString(), fileProgress.installed, fileProgress.total, file->FileType());
    }
    // Items and areas are both set up here whatever the mode, whereas DoAllItemsSwitch rebuilds
    // just the side that the new mode reads.
    SetupAllItems(view.swAllShowExisting->IsChecked(), view.swAllShowRecommended->IsChecked());
    SetupAllAreas();
    // The keys are raw area pointers, so entries from an earlier load must not survive into this
    // one.
    areaProgress.clear();
    if (kind.transformationTracking || kind.historyTracking) {
        // Counting runs over the unfiltered list, so areas that a search hides now already have
        // their numbers when the search text changes. FillAllModeArea counts an area itself if it
        // finds no entry.
        for (const TItemLookupEntry<TIBF_Area> &entry : itemLookupAllAreas.GetUnFilteredList())
            areaProgress.insert(entry.object, CountAreaProgress(entry.object));
    }
    FillAllItems();
}

// Reacts to a changed switch by rebuilding one lookup and refilling the rows. The progress numbers
// and the collections already made are kept, which makes this much lighter than DoUpdateView.
void TControllerListViewDisplay::DoAllItemsSwitch()
{
    if (!entered)
        return;
    const bool areaMode = view.swAllShowArea->IsChecked();
    // In area mode the other two switches have no effect on the mode, so they are disabled. Their
    // checked states stay as they were and apply again once the area switch is turned off.
    view.swAllShowExisting->setEnabled(!areaMode);
    view.swAllShowRecommended->setEnabled(!areaMode);
    if (areaMode)
        SetupAllAreas();
    else
        SetupAllItems(view.swAllShowExisting->IsChecked(), view.swAllShowRecommended->IsChecked());
    FillAllItems();
    CloseItemCount();
}

// Lists the visible areas of the current file. Without a file the lookup gets an empty list, and
// FillAllModeArea then shows its empty text and never reaches the code that uses the file.
void TControllerListViewDisplay::SetupAllAreas()
{
    QList<TIBF_Area *> areas;
    if (TIBF_File *file = m_application.CurrentFile()) {
        for (TIBF_Area *area : file->Areas()) {
            if (IsAreaVisible(area))
                areas.append(area);
        }
    }
    itemLookupAllAreas.SetItems(areas, false);
}

// The two kinds of tracking count in different units: one per item under transformation tracking,
// weighted pieces under history tracking. With neither, the result is 0 of 0.
TInstallationProgress TControllerListViewDisplay::CountAreaProgress(const TIBF_Area *area) const
{
    // total: the pieces (or, under transformation tracking, the items with a recommendation) to be
    // installed; installed: those done.
    TInstallationProgress progress;
    const TIBF_File *file = m_application.CurrentFile();
    if (kind.transformationTracking && measuresReadable) {
        // An area without a CompareID is looked up under the text of the null UUID.
        const QString areaID = GuidToText(area->CompareID().valueOr(QUuid()));
        const std::unique_ptr<TAreaItemsAndOptions> collection
            = measureEngine->CollectItemsAndReplacementOptionsForArea(areaID, false, QString(), QString());
        for (const auto &item : collection->itemsAndOptions) {
            // Items without a replacement have nothing to be installed and stay out of the total;
            // the front() call below also relies on this check.
            if (item->optionalReplacements.empty())
                continue;
            ++progress.total;
            const TOptionalReplacement &first = *item->optionalReplacements.front();
            TransformationV1 *transformation
                = measureEngine->GetTransformation(first.responsibleMeasureID, first.transformationID);
            // The item has already been added to the total, so one whose transformation or action
            // is missing counts as open. With two such items, one of them installed and the other
            // without a transformation, the area stands at 1 of 2.
            if (!transformation || !transformation->actionV1)
                continue;
            // The targets of a transformation can lie in several areas, and only the one for this
            // area counts here. The loop does not stop at a match, so the last matching target
            // decides.
            const AreaTarget *target = nullptr;
            for (const auto &candidate : transformation->actionV1->targets) {
                if (candidate->areaCompareID == collection->areaID)
                    target = candidate.get();
            }
            if (target && targetCountsInstalled(*target))
                ++progress.installed;
        }
    } else if (kind.historyTracking) {
        // The area's visible items, as its items-and-options collection lists them.
        const qint32 areaWeight = CountWeight(area->AreaCount());
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            if (!IsAreaItemVisible(item, file->FileType(), lastStageID))
                continue;
            // Both weights multiply: an area weight of 3 and an item weight of 4 add 12 to the
            // total, and the same 12 to the installed pieces if the item is done.
            const qint32 weight = areaWeight * CountWeight(item->ItemCount());
            progress.total += weight;
            // States 1 and 2 both count as installed; any other value leaves the pieces open.
            const int state = SafeAreaItemInstallationState(item);
            if (state == 1 || state == 2)
                progress.installed += weight;
        }
    }
    return progress;
}

// Fills one of the two item lookups and leaves the other empty: itemLookupRecommended for
// recommended items alone, itemLookupAllItems for the rest. The lookups hold raw pointers, so the
// collections kept in the members must live as long as the lookups use them.
void TControllerListViewDisplay::SetupAllItems(bool addExistingItems, bool addRecommendedItems)
{
    itemLookupAllItems.Clear();
    itemLookupRecommended.Clear();
    if (!addExistingItems && !addRecommendedItems)
        addExistingItems = true;
    if (addRecommendedItems && !addExistingItems) {
        QList<TFileTransformationItem *> rows;
        if (measuresReadable) {
            // The collection is made on first use and kept until DoUpdateView resets it, so
            // switching back and forth does not run the measure engine again.
            if (!fileTransformationItems)
                fileTransformationItems = measureEngine->CollectTransformationItemsForFile(false, QString());
            for (const auto &item : fileTransformationItems->items)
                rows.append(item.get());
        }
        itemLookupRecommended.SetItems(rows, false);
        return;
    }
    // The rows point into the file's items and options: the old rows go before the collection.
    existingAndRecommendedDTOs.reset();
    // With unreadable measures fileOptionItems stays null, and a null pointer is what
    // BuildExistingAndRecommended receives below.
    if (measuresReadable && !fileOptionItems)
        fileOptionItems = measureEngine->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    if (!uniqueFileItems)
        uniqueFileItems = std::make_unique<TUniqueFileItems>(m_application.CurrentFile(), true);
    // addExistingItems is always true by this point, since the case of recommended items alone has
    // returned and both off was turned into existing. The last argument therefore amounts to
    // whether the recommended switch is on.
    existingAndRecommendedDTOs
        = BuildExistingAndRecommended(fileOptionItems.get(), *uniqueFileItems, addExistingItems && addRecommendedItems);
    QList<TExistingAndRecommendedDTO *> rows;
    for (const auto &entry : existingAndRecommendedDTOs->items)
        rows.append(entry.get());
    itemLookupAllItems.SetItems(rows, false);
}

// Common path for every change of mode, search text or hide check box: it prepares the buttons,
// empties the list and lets one method per mode add the rows. The lookup for the mode must have
// been set up before.
void TControllerListViewDisplay::FillAllItems()
{
    if (!entered)
        return;
    using B = TGenericListViewSetupButton;
    const TAllItemsMode mode = AllItemsMode();
    // Area mode is the one setup with a left button, which FillAllModeArea uses for the
    // multiplicity of the area.
    if (mode == TAllItemsMode::Area)
        TGenericListViewSetup(view.lvAllItems, kWhite, kSelected,
            { B::ActionButtonLeft, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false,
            false);
    else if (mode != TAllItemsMode::Recommended)
        TGenericListViewSetup(view.lvAllItems, kWhite, kSelected,
            { B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    TVOListView *list = view.lvAllItems;
    // EndUpdate has to be reached on every path, which is why the cases below break instead of
    // returning.
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    switch (mode) {
    case TAllItemsMode::Area:
        FillAllModeArea();
        break;
    case TAllItemsMode::ExistingAndRecommended:
        FillAllModeExistingAndRecommended();
        break;
    case TAllItemsMode::Existing:
        FillAllModeExisting();
        break;
    case TAllItemsMode::Recommended:
        FillAllModeRecommended();
        break;
    }
    list->EndUpdate();
}

// The count label follows the search, while the empty text depends on the total. A search without
// a match therefore shows "0 Items" but no empty text. The count is taken before the fill methods
// skip rows for the hide check box.
void TControllerListViewDisplay::showEmptyText(int total, int filtered, const QString &emptyText)
{
    view.lblAllItemCount->setText(QStringLiteral("%1 Items").arg(filtered));
    QLabel *empty = view.lblAllItemsNoItems;
    // Leaves 40 pixels free on each side: a list 300 wide gives a label 220 wide. qMax keeps the
    // width from going negative in a list narrower than 80.
    empty->setGeometry(40, 20, qMax(0, view.lvAllItems->width() - 80), 80);
    empty->setText(emptyText);
    empty->setVisible(total == 0);
}

// A ticked check box counts only while it is shown in the header, so a tick left on a hidden box
// does not filter rows. isVisibleTo asks relative to the header, so the answer holds even when the
// header itself is not on screen.
bool TControllerListViewDisplay::hideInstalled() const
{
    const QCheckBox *hide = view.SearchHeader1->chbAdditional;
    return hide->isVisibleTo(view.SearchHeader1) && hide->isChecked();
}

// The file type decides which field of the target is read. For the two inspection types any
// non-empty state counts as done, whatever it says. A current file is required.
bool TControllerListViewDisplay::targetCountsInstalled(const AreaTarget &target) const
{
    const TEnumFileType type = m_application.CurrentFile()->FileType();
    if (type == TEnumFileType::VerificationData)
        return !target.inspectionState.isEmpty();
    if (type == TEnumFileType::MonitorInspection)
        return !target.monitorInspectionState.isEmpty();
    return target.availableIndicator > 0;
}

// Adds to installed and total without resetting them, so callers start from zero. A missing
// transformation or action leaves both unchanged, which lets transformationOf pass on its null
// result directly.
void TControllerListViewDisplay::countTransformation(
    TransformationV1 *transformation, qint32 &installed, qint32 &total) const
{
    if (!transformation || !transformation->actionV1)
        return;
    for (const auto &target : transformation->actionV1->targets) {
        // A removed area's occurrence is no longer to be installed.
        if (target->isDeleted)
            continue;
        // The count of a target is per single area and is scaled by the multiplicity: a count of 4
        // with a multiplicity of 3 adds 12.
        const qint32 m
            = GetAreaMultiplicity(m_application.CurrentFile(), measureEngine->GetAreaForID(target->areaCompareID));
        total += target->count * m;
        if (targetCountsInstalled(*target))
            installed += target->count * m;
    }
}

// Finds the IDs by walking from the row to its option and, for an associated item, on to the
// association inside that option. Existing items have none. When the result is false, both output
// strings are left untouched.
bool TControllerListViewDisplay::transformationIDsOf(
    const TExistingAndRecommendedDTO &entry, QString &measureID, QString &transformationID) const
{
    if (!measuresReadable || entry.isExistingItem || !entry.optionItem)
        return false;
    const auto &options = entry.optionItem->similarityGroup->items;
    // Negative indexes must be rejected before the cast to size_t below, which would turn -1 into
    // a huge position.
    if (entry.optionIndex < 0 || entry.optionIndex >= qint32(options.size()))
        return false;
    const TOptionalFileReplacementSimilarityItem &option = *options.at(size_t(entry.optionIndex));
    // An associated item carries IDs of its own, which may differ from those of the option it
    // hangs on.
    if (entry.isAssociatedItem) {
        if (entry.associationIndex < 0 || entry.associationIndex >= qint32(option.associatedItems.size()))
            return false;
        const TAssociationSimilarityItem &associated = *option.associatedItems.at(size_t(entry.associationIndex));
        measureID = associated.measureID;
        transformationID = associated.transformationID;
        return true;
    }
    measureID = option.measureID;
    transformationID = option.transformationID;
    return true;
}

// Null means that the row has no IDs, as with every existing item, or that the engine returned
// none for them.
TransformationV1 *TControllerListViewDisplay::transformationOf(const TExistingAndRecommendedDTO &entry) const
{
    QString measureID;
    QString transformationID;
    if (!transformationIDsOf(entry, measureID, transformationID))
        return nullptr;
    return measureEngine->GetTransformation(measureID, transformationID);
}

// The numbers are those of the whole file as DoUpdateView counted them, so neither the search nor
// the hide check box changes this text.
void TControllerListViewDisplay::setTransformationProgressText()
{
    view.lblInstallationProgress->setText(ProgressText(fileProgress.installed, fileProgress.total));
}

void TControllerListViewDisplay::setHistoryProgressText()
{
    view.lblInstallationProgress->setText(ProgressText(fileProgress.installed, fileProgress.total));
}

// One row per entry that passes the search. Under history tracking the progress comes from
// progressByHash, which DoUpdateView filled, and gives the row its colour and percentage.
void TControllerListViewDisplay::FillAllModeExisting()
{
    itemLookupAllItems.Filter(view.SearchHeader1->edtSearch->text());
    const TItemLookupEntries<TExistingAndRecommendedDTO> &shown = itemLookupAllItems.GetFilteredList();
    showEmptyText(itemLookupAllItems.GetTotalCount(), int(shown.size()),
        QStringLiteral("No items have been added to this file yet."));
    const bool hide = hideInstalled();
    const bool replaceButton = !kind.IsInstallationFileNoTransformations && !kind.IsInspectionFileNoTransformations
        && kind.EnableRecommendations;
    for (int index = 0; index < shown.size(); ++index) {
        const TExistingAndRecommendedDTO &entry = *shown.at(index).object;
        TAlphaColor color = kWhite;
        QString det1;
        if (kind.historyTracking) {
            // A hash without an entry yields 0 of 0. As the two numbers are equal, the hide check
            // box removes such a row too.
            const TInstallationProgress progress = progressByHash.value(entry.itemHash);
            if (hide && progress.installed == progress.total)
                continue;
            // The test for total > 0 keeps a row of 0 of 0 from being coloured as completely
            // installed.
            color = GetBackgroundColorInstalledItems(!entry.isExistingItem, entry.optionIndex, entry.hasRecommendation,
                progress.installed > 0, progress.installed == progress.total && progress.total > 0, true);
            det1 = QStringLiteral("Recommended item (%1% installed)")
                       .arg(PercentText(GetSavePercentage(progress.installed, progress.total)));
        }
        TVOListViewItem *row = view.lvAllItems->Items().Add();
        // The tag is the position in the filtered list, not the row number. If the first entry is
        // skipped as installed, the first row shown has tag 1, so a tag must be resolved through
        // the same filtered list.
        row->SetTag(index);
        row->SetText(entry.name);
        if (!det1.isEmpty())
            row->SetData(QStringLiteral("det1"), det1);
        row->SetData(QStringLiteral("det2"), entry.mainDetail);
        setCommonRowData(row, color, entry.itemCount);
        if (replaceButton)
            setItemButtonRight(row);
    }
    if (kind.historyTracking)
        setHistoryProgressText();
}

// The plainest mode: it reads itemLookupRecommended and shows neither progress nor detail lines,
// and the hide check box has no influence on it.
void TControllerListViewDisplay::FillAllModeRecommended()
{
    itemLookupRecommended.Filter(view.SearchHeader1->edtSearch->text());
    const TItemLookupEntries<TFileTransformationItem> &shown = itemLookupRecommended.GetFilteredList();
    showEmptyText(itemLookupRecommended.GetTotalCount(), int(shown.size()),
        QStringLiteral("No items have been recommended yet."));
    for (int index = 0; index < shown.size(); ++index) {
        const TFileTransformationItem &entry = *shown.at(index).object;
        TVOListViewItem *row = view.lvAllItems->Items().Add();
        row->SetTag(index);
        row->SetText(entry.title);
        setCommonRowData(row, kWhite, entry.totalCount);
        row->SetData(QStringLiteral("ButtonRight"), ListValue(button(false, QString(), kGreen, QString(), kWhite)));
    }
}

// Mixes existing items, recommended options and associated items in the order of the lookup.
// Transformation tracking decides how a row is coloured, whether it can be hidden and what its
// detail line says.
void TControllerListViewDisplay::FillAllModeExistingAndRecommended()
{
    itemLookupAllItems.Filter(view.SearchHeader1->edtSearch->text());
    const TItemLookupEntries<TExistingAndRecommendedDTO> &shown = itemLookupAllItems.GetFilteredList();
    showEmptyText(itemLookupAllItems.GetTotalCount(), int(shown.size()),
        QStringLiteral("No items have been added to this file yet."));
    const bool hide = hideInstalled();
    const TEnumFileType type = m_application.CurrentFile()->FileType();
    // These are the same two file types for which targetCountsInstalled reads an inspection state,
    // so the word fits what was counted.
    const QString doneWord = type == TEnumFileType::VerificationData || type == TEnumFileType::MonitorInspection
        ? QStringLiteral("Inspected")
        : QStringLiteral("Installed");
    for (int index = 0; index < shown.size(); ++index) {
        const TExistingAndRecommendedDTO &entry = *shown.at(index).object;
        qint32 installed = 0;
        qint32 total = 0;
        TAlphaColor color;
        if (kind.transformationTracking) {
            // For an existing item transformationOf gives null, so both numbers remain 0 here.
            countTransformation(transformationOf(entry), installed, total);
            if (hide) {
                // An existing item without a recommendation has nothing left to install, so it
                // goes when installed rows are hidden.
                if (entry.isExistingItem && !entry.hasRecommendation)
                    continue;
                if (entry.isExistingItem && entry.optionCount >= 1) {
                    // An existing item is judged by the first option of its group. Without options
                    // or readable measures the numbers stay at 0 of 0, which counts as equal and
                    // hides the row.
                    installed = total = 0;
                    const auto &options = entry.optionItem->similarityGroup->items;
                    if (!options.empty() && measuresReadable)
                        countTransformation(measureEngine->GetTransformation(
                                                options.front()->measureID, options.front()->transformationID),
                            installed, total);
                    if (installed == total)
                        continue;
                } else if (!entry.isExistingItem && installed == total) {
                    continue;
                }
            }
            color = GetBackgroundColorInstalledItems(!entry.isExistingItem, entry.optionIndex, entry.hasRecommendation,
                installed > 0, installed == total && total > 0, false);
        } else {
            color = GetBackgroundColorTinted(!entry.isExistingItem, entry.optionIndex, entry.hasRecommendation);
        }
        TVOListViewItem *row = view.lvAllItems->Items().Add();
        row->SetTag(index);
        if (entry.isExistingItem) {
            row->SetText(entry.name);
            row->SetData(QStringLiteral("det1"), QStringLiteral("Existing item"));
            row->SetData(QStringLiteral("det2"), entry.mainDetail);
        } else if (kind.transformationTracking) {
            row->SetText(entry.name);
            row->SetData(QStringLiteral("det1"),
                QStringLiteral("(%1% %2)").arg(PercentText(GetSavePercentage(installed, total)), doneWord));
        } else if (entry.isAddedItem) {
            row->SetText(entry.name);
            row->SetData(QStringLiteral("det2"), entry.mainDetail);
        } else if (entry.isAssociatedItem || entry.isAssociatedToExisting) {
            row->SetText(kIndent + entry.name);
            row->SetData(QStringLiteral("det2"), kIndent + entry.mainDetail);
        } else {
            row->SetText(entry.name);
            // optionIndex starts at 0, so index 1 of 3 options reads "(option 2 of 3)". A single
            // option gets no such line.
            if (entry.optionCount >= 2)
                row->SetData(QStringLiteral("det1"),
                    QStringLiteral("(option %1 of %2)").arg(entry.optionIndex + 1).arg(entry.optionCount));
        }
        setCommonRowData(row, color, entry.itemCount);
        setItemButtonRight(row);
    }
    if (kind.transformationTracking)
        setTransformationProgressText();
}

// One row per visible area that passes the search, with the numbers taken from areaProgress.
// Searching and hiding therefore do not count the areas again.
void TControllerListViewDisplay::FillAllModeArea()
{
    itemLookupAllAreas.Filter(view.SearchHeader1->edtSearch->text());
    const TItemLookupEntries<TIBF_Area> &shown = itemLookupAllAreas.GetFilteredList();
    showEmptyText(itemLookupAllAreas.GetTotalCount(), int(shown.size()),
        QStringLiteral("No areas have been added to this file yet."));
    const bool hide = hideInstalled();
    TIBF_File *file = m_application.CurrentFile();
    for (int index = 0; index < shown.size(); ++index) {
        TIBF_Area *area = shown.at(index).object;
        // DoUpdateView fills the map only when progress is tracked. Otherwise each area is counted
        // on its first appearance here and kept for later fills.
        auto counted = areaProgress.constFind(area);
        if (counted == areaProgress.constEnd())
            counted = areaProgress.insert(area, CountAreaProgress(area));
        const TInstallationProgress progress = *counted;
        const qint32 toBeInstalled = progress.total;
        const qint32 isInstalled = progress.installed;
        TAlphaColor color = kFrameGrey;
        if (kind.transformationTracking || kind.historyTracking) {
            // Areas with nothing to install are hidden along with the finished ones: 0 of 0 and 5
            // of 5 go, 3 of 5 stays.
            if (hide && (toBeInstalled == 0 || toBeInstalled == isInstalled))
                continue;
            color = GetBackgroundColorInstalledItems(
                true, 0, false, isInstalled > 0, toBeInstalled == isInstalled, false);
        }
        TVOListViewItem *row = view.lvAllItems->Items().Add();
        row->SetTag(index);
        row->SetText(area->Name());
        if (kind.historyTracking)
            row->SetData(QStringLiteral("det1"),
                QStringLiteral("Recommended items (%1% installed)")
                    .arg(PercentText(GetSavePercentage(isInstalled, toBeInstalled))));
        setCommonRowData(row, color, GetTotalAreaItemCount(area, file->FileType(), lastStageID));
        // The area standing for the whole building is recognised by its exact name and gets no
        // multiplicity; a different spelling would give it one. Other areas show their weight,
        // such as "3x".
        const QString multiplicity = area->Name() == u"Whole Building (No Area)"
            ? QString()
            : QStringLiteral("%1x").arg(CountWeight(area->AreaCount()));
        row->SetData(QStringLiteral("ButtonLeft"),
            ListValue(button(true, multiplicity, kFrameGrey, QStringLiteral("v"), kBlack)));
        row->SetData(QStringLiteral("ButtonRight"), ListValue(button(false, QString(), kGreen, QString(), kBlack)));
    }
    if (kind.transformationTracking)
        setTransformationProgressText();
    else if (kind.historyTracking)
        setHistoryProgressText();
}

} // namespace kirn
