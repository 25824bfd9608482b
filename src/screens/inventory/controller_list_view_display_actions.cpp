// The all-items list's row buttons, the actions of its "more" menu and the close handlers of the
// dialogs they open. Every row's Tag holds the index of its entry in the filtered list, so that a
// list with rows left out by "Hide Installed Items" still acts on the entry shown.
#include "screens/inventory/controller_list_view_display.h"

#include "app/area_item_lookup.h"
#include "app/area_visibility.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/dialog_service.h"
#include "app/vo_application.h"
#include "attachments/sub_controller_area_item_photos.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/transformation.h"
#include "proposal/file_items_and_options.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_all_items_existing_areas.h"
#include "screens/editors/sub_controller_all_items_existing_recommend.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/editors/sub_controller_recommended_info.h"
#include "screens/inventory/item_count.h"
#include "screens/inventory/list_view_display.h"

#include <QMessageBox>

namespace kirn {

namespace {

// The existing-item schedule dialog shows this text or the one below it. Both speak of all areas
// because Done writes to the item in the areas its entry lists, whichever area's value the dialog
// showed.
const QString kItemComment = QStringLiteral("If you click Done, this item will be set to the new value in all areas.");
const QString kItemCommentDiffers = QStringLiteral(
    "This item has different operating schedules in different areas.\r\nIf you click Done, this item will be set "
    "to the new value in all areas.");
// The counterpart pair for a recommendation, where Done writes to the targets of its
// transformation instead of to items in the file.
const QString kRecommendationComment
    = QStringLiteral("If you click Done, this recommendation will be set to the new value in all areas.");
const QString kRecommendationCommentDiffers = QStringLiteral(
    "This recommendation has different operating schedules in different areas.\r\nIf you click Done, this "
    "recommendation will be set to the new value in all areas.");
// Shown when the transformation behind a row cannot be found, has no action, or cannot be looked
// up because the measures did not read.
const QString kNoRecommendedItem = QStringLiteral("The recommended item could not be found.");
const QString kMeasuresNotRead
    = QStringLiteral("The measures of this file could not be read, so no recommendation can be made here.");

// Accepts a null area and returns null for it, so that callers can pass the result of GetArea
// straight in. The match is on the hash alone: visibility is not tested here, unlike in
// DoAllItemsRemoveItem.
TIBF_AreaItem *firstItemWithHash(TIBF_Area *area, const QString &hash)
{
    if (!area)
        return nullptr;
    for (TIBF_AreaItem *item : area->AreaItems()) {
        if (item->AreaItemHashID() == hash)
            return item;
    }
    return nullptr;
}

// Yearly hours and the hours in peak, compared as a pair: 4000/500 and 4000/300 count as different
// although the hours agree. The comparison is exact, with no tolerance.
struct ScheduleValues {
    double hours = 0;
    double inPeak = 0;
    bool operator!=(const ScheduleValues &other) const { return hours != other.hours || inPeak != other.inPeak; }
};

// An unset value reads as 0, so an item without a schedule and one set to 0 compare as equal.
ScheduleValues valuesOf(const TIBF_AreaItem &item)
{
    return { item.Operating_Schedule().valueOr(0), item.Operating_ScheduleInPeak().valueOr(0) };
}

} // namespace

// A null row gives index -1, which fails the range test just as a Tag past the end does: with
// three areas shown, Tag 2 finds the last one and Tag 3 gives null. Callers must test the result.
TIBF_Area *TControllerListViewDisplay::areaOfRow(TVOListViewItem *row) const
{
    const TItemLookupEntries<TIBF_Area> &shown = itemLookupAllAreas.GetFilteredList();
    const qint64 index = row ? row->Tag() : -1;
    return index >= 0 && index < shown.size() ? shown.at(index).object : nullptr;
}

// Same lookup for the items list. The pointer belongs to data that DoUpdateView refills, so keep a
// copy of the entry, not the pointer, for anything that runs later.
TExistingAndRecommendedDTO *TControllerListViewDisplay::itemOfRow(TVOListViewItem *row) const
{
    const TItemLookupEntries<TExistingAndRecommendedDTO> &shown = itemLookupAllItems.GetFilteredList();
    const qint64 index = row ? row->Tag() : -1;
    return index >= 0 && index < shown.size() ? shown.at(index).object : nullptr;
}

// Same lookup for the recommended list, used in Recommended mode; the combined mode keeps its
// recommendations in the items lookup and goes through itemOfRow.
TFileTransformationItem *TControllerListViewDisplay::recommendedOfRow(TVOListViewItem *row) const
{
    const TItemLookupEntries<TFileTransformationItem> &shown = itemLookupRecommended.GetFilteredList();
    const qint64 index = row ? row->Tag() : -1;
    return index >= 0 && index < shown.size() ? shown.at(index).object : nullptr;
}

// Starts a "more" menu with its title line, to which the callers append the actions. The row must
// not be null; the callers have already found an entry through it, which a null row cannot give.
std::vector<TMoreMenuEntry> TControllerListViewDisplay::menuWithHeading(TVOListViewItem *row) const
{
    TMoreMenuEntry heading;
    heading.isTitle = true;
    heading.icon = QStringLiteral("c");
    heading.title = row->Text().trimmed();
    return { heading };
}

void TControllerListViewDisplay::DoAllItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    // A click that arrives while the screen is not entered is dropped, before any handler touches
    // the engine or the file.
    if (!row || !object || !entered)
        return;
    // The tapped row becomes the selected one.
    view.lvAllItems->SetItemIndex(view.lvAllItems->Items().IndexOf(row));
    const QString name = object->Name();
    // The mode decides which lookup the row's Tag is an index into: areas, items or
    // recommendations. A row must therefore be handled in the mode it was filled for, or its Tag
    // would pick an unrelated entry.
    switch (AllItemsMode()) {
    case TAllItemsMode::Area:
        HandleModeArea(row, name);
        break;
    case TAllItemsMode::ExistingAndRecommended:
        HandleModeExistingAndRecommended(row, name);
        break;
    case TAllItemsMode::Existing:
        HandleModeExisting(row, name);
        break;
    case TAllItemsMode::Recommended:
        HandleModeRecommended(row, name);
        break;
    }
}

void TControllerListViewDisplay::HandleModeArea(TVOListViewItem *row, const QString &name)
{
    TIBF_Area *area = areaOfRow(row);
    if (!area)
        return;
    if (name == u"ButtonMiddleRight") {
        std::vector<TMoreMenuEntry> entries = menuWithHeading(row);
        // Removal works with the compare ID as text, the form GetArea searches by, so that the
        // area can be looked up afresh once the person has confirmed.
        const QString compareID = area->CompareID().hasValue() ? GuidToText(area->CompareID().value()) : QString();
        entries.push_back({ false, QStringLiteral("q"), QStringLiteral("Area Info"), [this, area] { DoAllItemsAreaInfo(area); } });
        entries.push_back({ false, QStringLiteral("$"), QStringLiteral("Remove"),
            [this, compareID] { DoAllItemsRemoveArea(compareID); } });
        CreateMoreMenu(entries);
    } else if (name == u"ButtonMiddleLeft") {
        // The name is read before the page switch, and set only after DoAllItemAdd has opened the
        // add-items page. DoAllItemsExistingAreaClose keeps the same order.
        const QString areaName = area->Name();
        DoAllItemAdd();
        SetAddItemsAreaName(areaName);
    } else if (name == u"ButtonLeft") {
        // The count pop-up is placed at the row's rectangle and gets an empty edit handler. It
        // starts from at least 1: an unset or zero area count shows as 1, while a count of 3 shows
        // as 3.
        const QRectF rect = view.lvAllItems->GetItemRect(view.lvAllItems->Items().IndexOf(row));
        ShowItemCountAt(view.lvAllItems, rect, [this, area] { DoAllItemsAreaMultiplicityDone(area); }, {},
            std::max<qint32>(1, area->AreaCount().valueOr(0)), false);
    }
}

void TControllerListViewDisplay::HandleModeExisting(TVOListViewItem *row, const QString &name)
{
    const TExistingAndRecommendedDTO *found = itemOfRow(row);
    if (!found)
        return;
    // A copy: the menu's actions may run after the rows were rebuilt.
    const TExistingAndRecommendedDTO entry = *found;
    if (name == u"ButtonMiddleRight") {
        std::vector<TMoreMenuEntry> entries = menuWithHeading(row);
        entries.push_back({ false, QStringLiteral("q"), QStringLiteral("Item Info"), [this, entry] { DoAllItemsItemInfo(entry); } });
        entries.push_back({ false, QStringLiteral("$"), QStringLiteral("Remove"), [this, entry] { DoAllItemsRemoveItem(entry); } });
        entries.push_back({ false, QStringLiteral("z"), QStringLiteral("Photos..."), [this, entry] { DoAllItemsPhotos(entry); } });
        entries.push_back({ false, QStringLiteral("D"), QStringLiteral("Change Operating Schedule..."),
            [this, entry] { DoAllItemsChangeOperatingScheduleExisting(entry); } });
        CreateMoreMenu(entries);
    } else if (name == u"ButtonMiddleLeft") {
        // The two lists go together by position: the count at index n belongs to the area at index
        // n.
        openExistingAreas(entry.name, entry.itemHash, entry.occurenceAreas, entry.occurenceCount);
    } else if (name == u"ButtonRight") {
        // The button does nothing unless recommendations are enabled and the file is neither of
        // the two kinds without transformations.
        if (!kind.IsInstallationFileNoTransformations && !kind.IsInspectionFileNoTransformations
            && kind.EnableRecommendations)
            openRecommendations(entry);
    }
}

void TControllerListViewDisplay::HandleModeRecommended(TVOListViewItem *row, const QString &name)
{
    const TFileTransformationItem *found = recommendedOfRow(row);
    // Unreadable measures stop the whole handler, not just the editing actions, because the menu's
    // actions and the area list alike are answered from the engine.
    if (!found || !measuresReadable)
        return;
    // The IDs and title are taken out of the entry because the menu's actions run later, when the
    // list behind it may have been refilled. Each action finds its transformation again by the two
    // IDs.
    const QString measureID = found->measureID;
    const QString transformationID = found->transformationID;
    const QString title = found->title;
    if (name == u"ButtonMiddleRight") {
        std::vector<TMoreMenuEntry> entries = menuWithHeading(row);
        entries.push_back({ false, QStringLiteral("q"), QStringLiteral("Recommended Info"),
            [this, measureID, transformationID] { DoAllItemsRecommendedInfo(measureID, transformationID); } });
        entries.push_back({ false, QStringLiteral("$"), QStringLiteral("Remove"),
            [this, measureID, transformationID] { DoAllItemsRemoveRecommendedItem(measureID, transformationID); } });
        entries.push_back({ false, QStringLiteral("D"), QStringLiteral("Change Operating Schedule..."),
            [this, measureID, transformationID, title] {
                // Looked up when the menu entry is clicked, not when the menu is built. A
                // transformation that has gone by then comes back null, and
                // changeRecommendedSchedule returns without opening a dialog.
                TransformationV1 *transformation = measureEngine->GetTransformation(measureID, transformationID);
                const QString hash = transformation && transformation->filter ? transformation->filter->filterHash : QString();
                changeRecommendedSchedule(transformation, hash, title, measureID, transformationID);
            } });
        CreateMoreMenu(entries);
    } else if (name == u"ButtonMiddleLeft") {
        TransformationV1 *transformation = measureEngine->GetTransformation(measureID, transformationID);
        // A recommendation without targets has no areas to list, so no dialog is opened.
        if (!transformation || !transformation->actionV1 || transformation->actionV1->targets.count() == 0)
            return;
        // One entry per target goes into both lists, in step: targets A with count 2 and B with
        // count 5 give the IDs A, B and the counts 2, 5.
        QStringList areaIDs;
        QList<qint32> counts;
        for (const auto &target : transformation->actionV1->targets) {
            areaIDs << target->areaCompareID;
            counts << target->count;
        }
        openExistingAreas(title, QString(), areaIDs, counts);
    }
}

void TControllerListViewDisplay::HandleModeExistingAndRecommended(TVOListViewItem *row, const QString &name)
{
    const TExistingAndRecommendedDTO *found = itemOfRow(row);
    if (!found)
        return;
    const TExistingAndRecommendedDTO entry = *found;
    if (name == u"ButtonMiddleRight") {
        std::vector<TMoreMenuEntry> entries = menuWithHeading(row);
        // An existing entry acts on items through its hash and areas, a recommended one on a
        // transformation through its two IDs, so the two kinds get different menus.
        if (entry.isExistingItem) {
            entries.push_back({ false, QStringLiteral("q"), QStringLiteral("Item Info"), [this, entry] { DoAllItemsItemInfo(entry); } });
            entries.push_back({ false, QStringLiteral("D"), QStringLiteral("Change Operating Schedule..."),
                [this, entry] { DoAllItemsChangeOperatingScheduleExisting(entry); } });
        } else {
            QString measureID;
            QString transformationID;
            // This flag hides the entry pointer of the same name for the rest of the block; use
            // entry here for the row's data.
            const bool found = transformationIDsOf(entry, measureID, transformationID);
            entries.push_back({ false, QStringLiteral("r"), QStringLiteral("Recommended Info"),
                [this, measureID, transformationID] { DoAllItemsRecommendedInfo(measureID, transformationID); } });
            // Without the IDs the schedule action is left out, since it would return without a
            // word. The info action above stays, because DoAllItemsRecommendedInfo tells the
            // person when there is no transformation to show.
            if (found) {
                // The hash comes from the option item here, not from the transformation's filter
                // as in Recommended mode. It serves to find the schedule of the existing items
                // when a target has no changed schedule of its own.
                const QString hash = entry.optionItem ? entry.optionItem->areaItemHash : QString();
                entries.push_back({ false, QStringLiteral("D"), QStringLiteral("Change Operating Schedule..."),
                    [this, measureID, transformationID, hash, title = entry.name] {
                        changeRecommendedSchedule(measureEngine->GetTransformation(measureID, transformationID), hash,
                            title, measureID, transformationID);
                    } });
            }
        }
        CreateMoreMenu(entries);
    } else if (name == u"ButtonMiddleLeft") {
        openExistingAreas(entry.name, entry.itemHash, entry.occurenceAreas, entry.occurenceCount);
    } else if (name == u"ButtonRight" && entry.isExistingItem) {
        // The right button starts a recommendation from an existing item, so a row that is itself
        // a recommendation ignores it.
        openRecommendations(entry);
    }
}

// ---- Areas ----------------------------------------------------------------------------------------

void TControllerListViewDisplay::DoAllItemsRemoveArea(const QString &compareID)
{
    // The ID waits in a member until the dialog is answered, because DoAllItemsRemoveAreaOk takes
    // no argument and reads it from there. Cancel changes no data and just closes the menu.
    dialogAreaIDForDelete = compareID;
    ShowDialog(QStringLiteral("Delete Area"), QStringLiteral("Do you want to delete this Area and all its content?"),
        [this] { DoAllItemsRemoveAreaOk(); }, [this] { DoMoreMenuClose(); });
}

void TControllerListViewDisplay::DoAllItemsRemoveAreaOk()
{
    // The count pop-up goes first: its Done handler holds a pointer to an area, which may be the
    // one about to be removed.
    CloseItemCount();
    // If the area has gone in the meantime, the removal is skipped but the list is still rebuilt
    // and the menu closed, so a stale row does not stay.
    if (TIBF_Area *area = GetArea(dialogAreaIDForDelete)) {
        m_application.RemoveArea(m_application.CurrentFile(), area);
        // The engine's change reaches the store when the screen is left.
        if (measuresReadable)
            measureEngine->RemoveOccurenceInAllTransformations(dialogAreaIDForDelete);
    }
    DoUpdateView();
    DoMoreMenuClose();
}

void TControllerListViewDisplay::DoAllItemsAreaMultiplicityDone(TIBF_Area *area)
{
    // Runs as the Done handler of the pop-up opened by the area row's left button. The pop-up is
    // reached through its QPointer, which is null if the widget has been destroyed.
    TfrmItemCount *popup = itemCountDialog;
    if (popup) {
        // Both buttons are disabled before the work starts, so that a second click cannot run a
        // handler again while the pop-up is closing.
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
    }
    TIBF_File *file = m_application.CurrentFile();
    // The area may have gone since the pop-up opened.
    if (popup && file && file->Areas().contains(area)) {
        // Text that is not a number and numbers below 1 are stored as 1: "4" gives 4, "0" and "-2"
        // give 1, and so does an empty box. An area therefore cannot get a multiplicity of zero
        // here.
        bool ok = false;
        const int typed = popup->edtCount->text().toInt(&ok);
        area->SetAreaCount(std::max(1, ok ? typed : 1));
        DoUpdateView();
    }
    CloseItemCount();
}

void TControllerListViewDisplay::DoAllItemsAreaInfo(TIBF_Area *area)
{
    // Dialogs of this slot are opened one at a time. One that is closed but still waiting for its
    // deferred release does not block the next.
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerLVAreaInfo();
    dialog->dto.area = area;
    dialog->SetOnClose(guarded("DoAllItemsAreaInfoClose", [this] {
        // The rebuild replaces the rows, so the selection is saved before it and restored after
        // it. The dialog is released last, by a deferred call, because this handler is run by that
        // dialog's own closing.
        AllItemsSaveSelection();
        DoUpdateView();
        AllItemsRestoreSelection();
        CloseTempSubControllerUsesARC();
    }));
    // The slot is filled before Present, since the close handlers find their dialog through it.
    tempSubControllerUsesARC = dialog;
    dialog->Present(&view);
}

// ---- Items ----------------------------------------------------------------------------------------

void TControllerListViewDisplay::DoAllItemsItemInfo(const TExistingAndRecommendedDTO &entry)
{
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerItemInfo();
    dialog->dto.areaIDs = entry.occurenceAreas;
    dialog->dto.areaItemHash = entry.itemHash;
    // Unreadable measures: the engine stays out of the dialog.
    dialog->dto.measureEngine = measuresReadable ? measureEngine.get() : nullptr;
    dialog->dto.isAllowRecommendation = false;
    dialog->dto.doNotEvaluateExpressions = true;
    dialog->SetOnClose(guarded("DoAllItemsItemInfoClose", [this] {
        AllItemsSaveSelection();
        DoUpdateView();
        AllItemsRestoreSelection();
        CloseTempSubControllerUsesARC();
    }));
    tempSubControllerUsesARC = dialog;
    // The menu that opened the dialog goes, rather than stay drawn under the dialog's overlay.
    DoMoreMenuClose();
    dialog->Present(&view);
}

void TControllerListViewDisplay::DoAllItemsRemoveItem(const TExistingAndRecommendedDTO &entry)
{
    // The answer arrives in a callback, so the entry is captured by value. guarded returns a
    // function, and the trailing parentheses run it at once, which puts the work on the answer
    // under the same guard as the close handlers.
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete this Item?"), QMessageBox::Question,
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, [this, entry](QMessageBox::StandardButton answer) {
            guarded("DoAllItemsRemoveItem", [this, entry, answer] {
                // The screen may have been left while the question was open, so entered is tested
                // again before anything is removed.
                if (answer == QMessageBox::Ok && entered) {
                    TIBF_File *file = m_application.CurrentFile();
                    const qint32 stage = m_application.GetLastFileStageID();
                    // At most one item goes for each listed area ID. If an ID stands in the list
                    // twice, the second pass skips the item that is no longer visible and takes
                    // the next one of the hash.
                    for (const QString &areaID : entry.occurenceAreas) {
                        TIBF_Area *area = GetArea(areaID);
                        if (!area)
                            continue;
                        // The first item of the hash that is still there, not one removed before.
                        for (TIBF_AreaItem *item : area->AreaItems()) {
                            if (item->AreaItemHashID() == entry.itemHash
                                && IsAreaItemVisible(item, file->FileType(), stage)) {
                                m_application.RemoveAreaItem(file, item);
                                // Leaving the loop right after the removal also keeps it from
                                // walking on through a list that the removal may have changed.
                                break;
                            }
                        }
                    }
                    // The proposals refer to the same item by hash and area, so their occurrences
                    // are taken out along with the items. Without readable measures the engine is
                    // unbound and is left alone.
                    if (measuresReadable)
                        measureEngine->RemoveOccurencesForHashInAllTransformations(entry.itemHash, entry.occurenceAreas);
                    DoUpdateView();
                }
                // Outside the test on the answer, so Cancel closes the menu too.
                DoMoreMenuClose();
            })();
        });
}

void TControllerListViewDisplay::DoAllItemsRemoveRecommendedItem(const QString &measureID, const QString &transformationID)
{
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete this Item?"), QMessageBox::Question,
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
        [this, measureID, transformationID](QMessageBox::StandardButton answer) {
            guarded("DoAllItemsRemoveRecommendedItem", [this, measureID, transformationID, answer] {
                // Cancel leaves the menu open.
                if (answer != QMessageBox::Ok || !entered || !measuresReadable)
                    return;
                // The transformation ID comes first here, the reverse of GetTransformation. Both
                // are strings, so the compiler would not notice a swap.
                measureEngine->DeleteTransformation(transformationID, measureID);
                DoUpdateView();
                DoMoreMenuClose();
            })();
        });
}

void TControllerListViewDisplay::DoAllItemsPhotos(const TExistingAndRecommendedDTO &entry)
{
    // Photos use the second dialog slot, so an open dialog in the other slot does not stop them.
    // Closing them just releases the slot; the list is not rebuilt.
    if (tempSubControllerUsesUNSAFE && !tempSubControllerUsesUNSAFE->IsClosed())
        return;
    auto *dialog = new TSubControllerAreaItemPhotos();
    dialog->dto.hash = entry.itemHash;
    dialog->dto.title = entry.name;
    dialog->SetOnClose(guarded("DoAllItemsAreaItemNotesClose", [this] { CloseTempSubControllerUsesUNSAFE(); }));
    tempSubControllerUsesUNSAFE = dialog;
    dialog->Present(&view);
}

// ---- Recommendations -----------------------------------------------------------------------------

void TControllerListViewDisplay::openRecommendations(const TExistingAndRecommendedDTO &entry)
{
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    // An unbound engine would take picks it can never write.
    if (!measuresReadable) {
        GDialogService().ShowMessage(kMeasuresNotRead);
        return;
    }
    auto *dialog = new TSubControllerAllItemsExistingRecommend();
    dialog->dto.existingItem = entry;
    // The engine and the funding helper are lent as plain pointers. The controller keeps
    // ownership, so the dialog must not use them after the controller has let them go.
    dialog->dto.measureEngine = measureEngine.get();
    dialog->dto.fundingSourceHelper = fundingSourceHelper.get();
    TIBF_File *file = m_application.CurrentFile();
    dialog->dto.selectedFundingSources = file ? file->SelectedFundingSources().valueOrDefault() : QString();
    // The dialog works on the screen's own engine, so the list is rebuilt when it closes to show
    // what was picked there.
    dialog->SetOnClose(guarded("DoAllItemsRecommendClose", [this] {
        DoUpdateView();
        CloseTempSubControllerUsesARC();
    }));
    tempSubControllerUsesARC = dialog;
    dialog->Present(&view);
}

void TControllerListViewDisplay::DoAllItemsRecommendedInfo(const QString &measureID, const QString &transformationID)
{
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    // Unreadable measures are treated like a missing transformation and lead to the same message.
    const TransformationV1 *transformation
        = measuresReadable ? measureEngine->GetTransformation(measureID, transformationID) : nullptr;
    // Without its transformation the dialog would show and write back nothing.
    if (!transformation || !transformation->actionV1) {
        GDialogService().ShowMessage(kNoRecommendedItem);
        DoMoreMenuClose();
        return;
    }
    auto *dialog = new TSubControllerRecommendedInfo();
    dialog->dto.measureEngine = measureEngine.get();
    // The item and its note travel through the dto both ways. DoAllItemsRecommendedInfoClose reads
    // them back, together with the two IDs that tell it which transformation to write to.
    dialog->dto.jsonString = transformation->actionV1->jsonObject;
    dialog->dto.measureID = measureID;
    dialog->dto.tranformationID = transformationID;
    dialog->dto.note = transformation->actionV1->note;
    dialog->dto.doNotEvaluateExpressions = true;
    dialog->SetOnClose(guarded("DoAllItemsRecommendedInfoClose", [this] { DoAllItemsRecommendedInfoClose(); }));
    tempSubControllerUsesARC = dialog;
    dialog->Present(&view);
}

void TControllerListViewDisplay::DoAllItemsRecommendedInfoClose()
{
    // The cast gives null if the slot is empty or holds another kind of dialog. Then nothing is
    // written back, and just the menu and the slot are cleaned up.
    auto *dialog = qobject_cast<TSubControllerRecommendedInfo *>(tempSubControllerUsesARC.data());
    // Found again by its IDs rather than kept from the opening, because the engine's
    // transformations may have changed while the dialog was up.
    TransformationV1 *transformation = dialog && measuresReadable
        ? measureEngine->GetTransformation(dialog->dto.measureID, dialog->dto.tranformationID)
        : nullptr;
    if (transformation && transformation->actionV1) {
        transformation->actionV1->jsonObject = dialog->dto.jsonString;
        transformation->actionV1->note = dialog->dto.note;
        // Called once both fields are set, so that the engine updates the file with the new item
        // and the new note together.
        measureEngine->UpdateFile();
        // The application's item lookup may be absent. Where it exists, its filter is cleared
        // before the list is rebuilt.
        if (m_application.areaItemlookup)
            m_application.areaItemlookup->ClearFilter();
        AllItemsSaveSelection();
        DoUpdateView();
        AllItemsRestoreSelection();
    }
    DoMoreMenuClose();
    CloseTempSubControllerUsesARC();
}

void TControllerListViewDisplay::openExistingAreas(
    const QString &title, const QString &itemHash, const QStringList &areaIDs, const QList<qint32> &areaCounts)
{
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerAllItemsExistingAreas();
    dialog->dto.title = title;
    dialog->dto.itemHash = itemHash;
    dialog->dto.areaIDs = areaIDs;
    // The caller must pass as many counts as area IDs, in the same order, because the dialog
    // receives them as two separate lists.
    for (qint32 count : areaCounts)
        dialog->dto.areaCounts.append(count);
    dialog->SetOnClose(guarded("DoAllItemsExistingAreaClose", [this] { DoAllItemsExistingAreaClose(); }));
    tempSubControllerUsesARC = dialog;
    dialog->Present(&view);
}

void TControllerListViewDisplay::DoAllItemsExistingAreaClose()
{
    auto *dialog = qobject_cast<TSubControllerAllItemsExistingAreas *>(tempSubControllerUsesARC.data());
    // A return area ID means the person chose an area in the dialog, and the add-items page opens
    // for it. With no ID, or an area that is no longer found, the dialog simply closes.
    if (dialog && !dialog->dto.returnAreaID.isEmpty()) {
        if (TIBF_Area *area = GetArea(dialog->dto.returnAreaID)) {
            const QString areaName = area->Name();
            DoAllItemAdd();
            SetAddItemsAreaName(areaName);
        }
    }
    // Comes last because the dialog's dto is read above.
    CloseTempSubControllerUsesARC();
}

// ---- Operating schedules -----------------------------------------------------------------------------

void TControllerListViewDisplay::DoAllItemsChangeOperatingScheduleExisting(const TExistingAndRecommendedDTO &entry)
{
    ScheduleValues reference;
    bool differs = false;
    // The first area gives the values the dialog starts with, and the others are compared with it.
    // With 4000/500 in areas A and B and 2000/500 in C, the dialog opens on 4000/500 and its text
    // warns that the areas differ.
    if (!entry.occurenceAreas.isEmpty()) {
        if (const TIBF_AreaItem *first = firstItemWithHash(GetArea(entry.occurenceAreas.first()), entry.itemHash))
            reference = valuesOf(*first);
        for (qsizetype n = 1; n < entry.occurenceAreas.size(); ++n) {
            const TIBF_AreaItem *item = firstItemWithHash(GetArea(entry.occurenceAreas.at(n)), entry.itemHash);
            // An area where the item is not found is left out of the comparison. Once set, the
            // flag stays set.
            if (item && valuesOf(*item) != reference)
                differs = true;
        }
    }
    ShowOperatingScheduleAt(
        [this, entry] {
            auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(tempSubControllerUsesARC.data());
            if (dialog && dialog->dto.doChange && entered) {
                for (const QString &areaID : entry.occurenceAreas) {
                    TIBF_Area *area = GetArea(areaID);
                    if (!area)
                        continue;
                    // The loop has no break: items of the hash that share an area are all updated,
                    // whereas a removal stops at the first.
                    for (TIBF_AreaItem *item : area->AreaItems()) {
                        if (item->AreaItemHashID() != entry.itemHash)
                            continue;
                        // Hours and peak hours are written separately, so a value the person left
                        // alone keeps its differences. Changing just the hours to 3000 turns
                        // 4000/500 and 2000/300 into 3000/500 and 3000/300.
                        if (dialog->dto.hoursChanged)
                            item->SetOperating_Schedule(dialog->dto.operatingHoursPerYear);
                        if (dialog->dto.inPeakChanged)
                            item->SetOperating_ScheduleInPeak(dialog->dto.operatingHoursPerYearInPeak);
                    }
                }
                m_application.SaveAnchor();
            }
            // Runs whether or not a change was made, since a cancelled dialog must free the slot
            // as well.
            CloseTempSubControllerUsesARC();
        },
        reference.hours, reference.inPeak, entry.name, differs ? kItemCommentDiffers : kItemComment);
}

void TControllerListViewDisplay::changeRecommendedSchedule(TransformationV1 *transformation, const QString &itemHash,
    const QString &caption, const QString &measureID, const QString &transformationID)
{
    if (!transformation || !transformation->actionV1 || transformation->actionV1->targets.count() == 0)
        return;
    bool found = false;
    bool differs = false;
    ScheduleValues reference;
    // A target's own changed schedule takes precedence over that of the existing item in its area.
    // If A was changed to 3000/400 and B's item has 2000/400, the dialog opens on 3000/400 and
    // warns of the difference. Targets with neither source are skipped.
    for (const auto &target : transformation->actionV1->targets) {
        ScheduleValues values;
        bool has = false;
        if (target->isOperatingScheduleChanged) {
            values = { target->newOperatingSchedule, target->newOperatingScheduleInPeak };
            has = true;
        } else if (const TIBF_AreaItem *item = firstItemWithHash(GetArea(target->areaCompareID), itemHash)) {
            values = valuesOf(*item);
            has = true;
        }
        if (!has)
            continue;
        if (!found) {
            reference = values;
            found = true;
        } else if (values != reference) {
            differs = true;
        }
    }
    // No target supplied a schedule, so the dialog starts from the file's default hours, with an
    // unset default read as 0.
    if (!found) {
        const TIBF_File *file = m_application.CurrentFile();
        reference = { file->Default_Operating_Schedule().valueOr(0), file->Default_Operating_ScheduleInPeak().valueOr(0) };
    }
    ShowOperatingScheduleAt(
        [this, measureID, transformationID] {
            auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(tempSubControllerUsesARC.data());
            if (dialog && dialog->dto.doChange && entered && measuresReadable) {
                // The handler keeps the IDs and not the transformation it was given, and looks it
                // up again in case it was removed while the dialog was open.
                if (TransformationV1 *again = measureEngine->GetTransformation(measureID, transformationID);
                    again && again->actionV1) {
                    for (const auto &target : again->actionV1->targets) {
                        // One flag covers both values, so both are written together to each
                        // target. From then on the dialog opens on these values and no longer
                        // looks at the existing items.
                        target->isOperatingScheduleChanged = true;
                        target->newOperatingSchedule = dialog->dto.operatingHoursPerYear;
                        target->newOperatingScheduleInPeak = dialog->dto.operatingHoursPerYearInPeak;
                    }
                    // The measures are written into the file before SaveAnchor is called, so that
                    // the new schedules are already in the file at that point.
                    CommitMeasures();
                    m_application.SaveAnchor();
                }
            }
            CloseTempSubControllerUsesARC();
        },
        reference.hours, reference.inPeak, caption, differs ? kRecommendationCommentDiffers : kRecommendationComment);
}

} // namespace kirn
