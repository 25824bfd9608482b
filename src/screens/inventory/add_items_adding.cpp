// Adding a catalog item or a copy of a file item to the area named in the area box: the area is
// found, restored or made, an identical item grows instead of a second row, a generic item gets a
// name unique in the area, the item-added rules run, and the add commits once. The count pop-up
// closes through a deferred call, which then opens the dialog the add asked for.
#include "screens/inventory/add_items_view.h"

#include "app/area_stages.h"
#include "app/area_visibility.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/json_marshaller.h"
#include "model/local_database.h"
#include "model/veltrin_object_manager.h"
#include "orm/catalog_item_lookup.h"
#include "orm/object_cloner.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "rules/validation.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_recommended_info.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/item_count.h"
#include "screens/inventory/list_view_display.h"

#include <QTimer>

namespace kirn {

namespace {

const QString kRenamed = QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.");
const QString kCountUpdated
    = QStringLiteral("The same specific item already exists in this Area.\r\nThe count was updated.");

} // namespace

// The pop-up is placed over the row's rectangle, and done is handed on to it for the person's
// confirmation. Opening it also hides the back button, which DeferredCloseItemCount shows again
// while the page is still open.
void AddItemsView::openCountPopup(
    TVOListView *list, TVOListViewItem *row, std::function<void()> done, int initial, bool shortcut)
{
    const QRectF rect = list->GetItemRect(row->Index());
    owner.ShowItemCountAt(list, rect, std::move(done), {}, initial, shortcut);
    // An add from the search list is the person's request from the moment its pop-up opens.
    if (list == page.lvAddItemsSearch && owner.ItemCountDialog())
        owner.ItemCountDialog()->MarkAsAdd();
    page.btnAddItemsBack->hide();
}

// Closing has two halves. The pop-up closes now, while the timer leaves the rest to
// DeferredCloseItemCount once the event loop runs again. DoAddItemCountDone, which acts on the
// pop-up's own widgets, can therefore return before a follow-up dialog opens.
void AddItemsView::closeItemCount()
{
    owner.CloseItemCount();
    if (deferredCloseTimer)
        deferredCloseTimer->start();
}

void AddItemsView::DeferredCloseItemCount()
{
    // Stopping the timer here gives one pass per start, even if it is set to repeat.
    deferredCloseTimer->stop();
    m_presentation.ResetControlMover();
    if (open)
        showBackButton();
    TIBF_File *current = file();
    const bool dialogFree = !owner.tempSubControllerUsesARC || owner.tempSubControllerUsesARC->IsClosed();
    // The move empties addItemItemInfo before the other conditions are tested. A request that
    // finds no file, or another dialog still open, is dropped and does not turn up after a later,
    // unrelated count.
    if (std::unique_ptr<TAddItemItemInfoRequest> request = std::move(addItemItemInfo);
        request && current && dialogFree) {
        auto *dialog = new TSubControllerItemInfo();
        dialog->dto.areaIDs = request->areaIDs;
        dialog->dto.measureEngine = measuresReadable() ? owner.MeasureEngine() : nullptr;
        dialog->dto.areaItemHash = request->areaItemHash;
        const bool recommendations = current->_Program() && current->_Program()->UsesRecommendations().valueOr(false);
        dialog->dto.isAllowRecommendation = recommendations;
        // The caller's wish to force recommendations counts only if the file's program uses them.
        // Without a program, or with the setting unset, both flags are false.
        dialog->dto.isForceShowRecommendation = request->isForceShowRecommendation && recommendations;
        dialog->SetOnClose(guarded("DoAddItemItemInfoClose", [this] { DoAddItemItemInfoClose(); }));
        owner.tempSubControllerUsesARC = dialog;
        dialog->Present(&owner.view);
    }
    // The dialog slot is tested afresh because the block above may just have filled it. If both
    // requests are waiting, the item info dialog goes first and this request is dropped while that
    // dialog is open.
    if (std::unique_ptr<TAutomationDataRecommended> request = std::move(automationDataRecommended);
        request && current && (!owner.tempSubControllerUsesARC || owner.tempSubControllerUsesARC->IsClosed())) {
        auto *dialog = new TSubControllerRecommendedInfo();
        dialog->dto.measureEngine = owner.MeasureEngine();
        dialog->dto.jsonString = request->jsonString;
        dialog->dto.note = request->note;
        dialog->dto.measureID = request->measureID;
        dialog->dto.tranformationID = request->tranformationID;
        dialog->dto.existingItem = request->existingItem;
        dialog->dto.areaID = areaCompareText();
        dialog->SetOnClose(guarded("DoAddItemsRecommendedInfoClose", [this] { DoAddItemsRecommendedInfoClose(); }));
        owner.tempSubControllerUsesARC = dialog;
        dialog->Present(&owner.view);
    }
}

bool AddItemsView::DoesItemExists(TIBF_AreaItem *item, TIBF_Area *area) const
{
    return FindSimilarExistingItemInArea(item, area) != nullptr;
}

// Two items are the same when hash and class both match, and a candidate counts only if it is
// visible at the last stage, so an add never grows a hidden item. The hash is compared as stored:
// after changing a property such as the name, call UpdateHash before asking. A missing item, area
// or file gives null.
TIBF_AreaItem *AddItemsView::FindSimilarExistingItemInArea(TIBF_AreaItem *item, TIBF_Area *area) const
{
    if (!item || !area || !file())
        return nullptr;
    for (TIBF_AreaItem *candidate : area->AreaItems()) {
        if (IsInventoryAreaItemVisible(candidate, file()->FileType(), owner.lastStageID)
            && candidate->AreaItemHashID() == item->AreaItemHashID()
            && candidate->ClassIdentifier() == item->ClassIdentifier())
            return candidate;
    }
    return nullptr;
}

// The number is put on the original name each round, so "Lamp" becomes "Lamp - 1", then "Lamp -
// 2", not "Lamp - 1 - 2". The hash is refreshed each time because the existence check compares
// hashes, not names. The item is renamed at least once, so call this only after a clash was found.
void AddItemsView::MakeAreaItemNameUniqueInArea(TIBF_AreaItem *item, TIBF_Area *area)
{
    const QString base = item->Name();
    for (int n = 1;; ++n) {
        item->SetName(QStringLiteral("%1 - %2").arg(base).arg(n));
        m_application.UpdateHash(item, true, false);
        if (!DoesItemExists(item, area))
            return;
    }
}

// The schedule is used only for an area made here; an area that was found keeps its own. An area
// that is found but not visible is recovered when restoreDeleted is set, and otherwise returned as
// it is. The file must be present, which DoAddItemCountDone checks first.
TIBF_Area *AddItemsView::findOrMakeArea(const QString &typedName, double schedule, bool restoreDeleted)
{
    TIBF_File *current = file();
    TIBF_Area *area = FindAreaOfName(typedName);
    if (area) {
        if (restoreDeleted && !IsAreaVisible(area)) {
            m_application.RecoverDeletedArea(current, area);
            owner.SetupAllAreas();
        }
        return area;
    }
    area = new TIBF_Area;
    // The compare ID is the area's identity outside the object tree: its text form goes into
    // dialog requests, recommendation targets and hash changes, so a new area needs one before an
    // item is added to it.
    area->SetCompareID(QUuid::createUuid());
    area->SetName(typedName);
    area->SetDefault_Operating_Schedule(schedule);
    current->Areas().append(area);
    area->Set_File(current);
    SetupNewAreaStage(area, m_application.GetLastFileStageID());
    return area;
}

// The source is only read. The returned pointer is the copy that now sits in the area, so later
// steps must work on that and not on the source.
TIBF_AreaItem *AddItemsView::appendClone(TIBF_AreaItem *source, TIBF_Area *area, int count, double schedule)
{
    return appendGraph(TObjectCloner::Clone(source), area, count, schedule);
}

// Takes over the graph and makes its root a new item of the area. A root that is not an area item
// gives null and leaves the area untouched. Count, schedule and stage are set anew, and the
// material and labor costs start at zero instead of being carried over from the source.
TIBF_AreaItem *AddItemsView::appendGraph(ObjectGraph graph, TIBF_Area *area, int count, double schedule)
{
    auto *item = dynamic_cast<TIBF_AreaItem *>(graph.root());
    if (!item)
        return nullptr;
    item->SetItemCount(count);
    item->SetOperating_Schedule(schedule);
    item->SetMaterialCost(0.0);
    item->SetLaborCost(0.0);
    SetupNewAreaItemStage(item, m_application.GetLastFileStageID());
    area->AreaItems().append(item);
    item->SetArea(area);
    // The store owns the copy and whatever was copied with it from now on.
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (std::unique_ptr<TBOBaseObject> &part : graph.takeAll())
        manager->SaveOrUpdate(part.release());
    return item;
}

// The rules may alter the item, and the list of changed properties they fill is not used here. The
// caller therefore has to refresh the hash afterwards.
void AddItemsView::runItemAddedRules(TIBF_Area *area, TIBF_AreaItem *item)
{
    TModifiedProperties changed;
    TExpressionEngine::HandleOnItemAdd(file(), area, item, nullptr, changed);
}

// Nothing opens here: the request waits for DeferredCloseItemCount and replaces an earlier one. It
// copies the hash as text, so call it after the last UpdateHash, or the dialog is given an
// outdated hash.
void AddItemsView::requestItemInfo(TIBF_AreaItem *item, bool forceRecommendation)
{
    addItemItemInfo = std::make_unique<TAddItemItemInfoRequest>();
    addItemItemInfo->areaItemHash = item->AreaItemHashID();
    if (TIBF_Area *area = item->Area())
        addItemItemInfo->areaIDs << GuidToText(area->CompareID().valueOr(QUuid()));
    addItemItemInfo->isForceShowRecommendation = forceRecommendation;
}

void AddItemsView::spreadRecommendations(TIBF_AreaItem *item)
{
    TMeasuresEngine *engine = owner.MeasureEngine();
    if (!measuresReadable() || !engine || !item->Area())
        return;
    std::unique_ptr<TFileItemsAndOptionsForProposal> collection;
    try {
        collection = engine->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    } catch (const Error &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the file's items and options cannot be collected: %1").arg(error.message()));
        return;
    }
    // Exactly one collected entry may carry the item's hash, and it must have options. With two
    // entries of that hash nothing is spread, since the options could not be tied to one of them.
    int sameHash = 0;
    const TFileItemWithOptions *withOptions = nullptr;
    for (const auto &entry : collection->itemsAndOptions) {
        if (entry->areaItemHash != item->AreaItemHashID())
            continue;
        ++sameHash;
        if (!withOptions && entry->similarityGroup && !entry->similarityGroup->items.empty())
            withOptions = entry.get();
    }
    if (sameHash != 1 || !withOptions)
        return;
    // The recommendations already made for this kind of item now cover the new area too.
    const QString areaID = GuidToText(item->Area()->CompareID().valueOr(QUuid()));
    // Each option gets a target for the new area with the item's full count: an item added with
    // count 3 whose group has two options leads to two calls, each with 3. An unset count is
    // passed as 1.
    for (const auto &option : withOptions->similarityGroup->items)
        engine->AppendAreaTargetCount(
            option->transformationID, option->measureID, areaID, item->ItemCount().valueOr(1));
}

void AddItemsView::raiseCount(TIBF_AreaItem &item, int count)
{
    TAreaItemWithOptions *link = nullptr;
    // Declared outside the block because link points into this collection, which must live until
    // changeItemCount has returned.
    std::unique_ptr<TAreaItemsAndOptions> options;
    if (measuresReadable() && item.Area()) {
        options = owner.MeasureEngine()->CollectItemsAndReplacementOptionsForArea(
            GuidToText(item.Area()->CompareID().valueOr(QUuid())), false, QString(), QString());
        for (const auto &entry : options->itemsAndOptions) {
            // Matched by address, not by hash, so the link belongs to this very item. If measures
            // are not readable or no entry matches, link stays null and the count is changed
            // without it.
            if (entry->areaItem == &item)
                link = entry.get();
        }
    }
    // Shown as one piece, a count below one counts as one.
    changeItemCount(item, link, std::max(1, item.ItemCount().valueOr(0)) + count);
}

// Call this after UpdateHash, with the hash the item had before. Recommendations and notes refer
// to items by hash, so they would lose this item if its hash changed alone. An empty old hash, an
// unchanged hash or an item without an area needs no work.
void AddItemsView::followItemHash(TIBF_AreaItem &item, const QString &oldHash)
{
    const QString newHash = item.AreaItemHashID();
    if (oldHash.isEmpty() || newHash == oldHash || !item.Area())
        return;
    // The search covers the areas of the whole file but counts only visible items. The item itself
    // already has its new hash, so it cannot be taken for another holder of the old one.
    bool othersKeepIt = false;
    for (const TIBF_Area *area : file()->Areas()) {
        for (const TIBF_AreaItem *other : area->AreaItems()) {
            othersKeepIt = othersKeepIt
                || (other->AreaItemHashID() == oldHash
                    && IsInventoryAreaItemVisible(other, file()->FileType(), owner.lastStageID));
        }
    }
    // While another item still uses the old hash, only the transformations of this item's area are
    // changed, so the other item keeps its recommendations. Otherwise the hash is replaced
    // throughout.
    if (measuresReadable()) {
        if (othersKeepIt)
            owner.MeasureEngine()->ChangeHashInSpecificTransformations(
                oldHash, newHash, { GuidToText(item.Area()->CompareID().valueOr(QUuid())) });
        else
            owner.MeasureEngine()->ChangeHashInAllTransformations(oldHash, newHash);
    }
    // Notes are kept per hash: they follow an item that no other item shares the old hash with.
    if (othersKeepIt || file()->AreaItemNotes().valueOrDefault().isEmpty())
        return;
    TAreaItemNoteHelper notes;
    try {
        notes.FromJson(file()->AreaItemNotes().value());
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the item notes cannot be read, they keep the hash %1: %2")
                .arg(oldHash, error.message()));
        return;
    }
    if (notes.GetTextNotesForHash(oldHash).isEmpty() && notes.GetPhotoNotesForHash(oldHash).isEmpty())
        return;
    notes.ChangeNotesHash(oldHash, newHash);
    file()->SetAreaItemNotes(notes.ToJson());
}

// Checks the input, loads a catalog item, finds or makes the area, then adds an item or raises a
// count, refreshes hashes, commits, and last refills the lists and closes the pop-up. The early
// exits come before findOrMakeArea, so they leave the file unchanged.
void AddItemsView::DoAddItemCountDone()
{
    TfrmItemCount *popup = owner.itemCountDialog;
    if (!popup)
        return;
    // Both buttons are disabled first so that a second press cannot start the same add again while
    // this one is running.
    popup->btnDone->setEnabled(false);
    popup->btnEdit->setEnabled(false);
    const int count = popup->Count();
    TIBF_File *current = file();
    const QString typedName = page.edtAddAdrea->text();
    if (count <= 0 || !current || typedName.isEmpty() || !addItemData) {
        closeItemCount();
        return;
    }
    double schedule = current->Default_Operating_Schedule().valueOr(0);
    const std::unique_ptr<JSONDynamicUIConfiguration> configuration = dynamicConfiguration();

    // A catalog item is loaded before anything changes: one that does not load adds nothing and
    // makes no area.
    ObjectGraph loaded;
    TIBF_AreaItem *catalogItem = nullptr;
    const bool fromCatalog = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    const bool fromFile
        = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromFile && addItemData->reference;
    if (fromCatalog) {
        bool ok = false;
        const QUuid id = TextToGuid(addItemData->id, &ok);
        if (ok && objectStore)
            loaded = GetAreaItemObject(*objectStore, id, addItemData->_className);
        catalogItem = dynamic_cast<TIBF_AreaItem *>(loaded.root());
        if (!catalogItem) {
            Log(ltInfo,
                QStringLiteral("Inventory: catalog item %1 of class %2 cannot be loaded; nothing is added")
                    .arg(addItemData->id, addItemData->_className));
            GDialogService().ShowMessage(QStringLiteral("This catalog item cannot be loaded. Nothing was added."));
            closeItemCount();
            return;
        }
    } else if (!fromFile) {
        // Neither a recently used item nor a file item without a reference has anything to copy,
        // so the pop-up just closes.
        closeItemCount();
        return;
    }

    TIBF_Area *area = findOrMakeArea(typedName, schedule, true);
    // The area's own schedule wins over the file's. With 2000 on the file and 3000 on an existing
    // area, the new item gets 3000; a new area was just given the file's value, so the result is
    // the same there.
    if (area->Default_Operating_Schedule().hasValue())
        schedule = area->Default_Operating_Schedule().value();

    TIBF_AreaItem *newItem = nullptr;
    bool opensDialog = false;
    // An item the area has already: its count grows and nothing else of it changes (no item-added
    // rules run on it, as on no other count).
    bool countOnly = false;
    if (fromCatalog) {
        // The lookup below compares hashes, so the loaded item's hash is brought up to date first.
        m_application.UpdateHash(catalogItem, true, false);
        if (catalogItem->MustBeChanged().valueOr(false)) {
            // "Lamp" added to "Kitchen" becomes "Lamp in Kitchen" unless the configuration turns
            // this off. The second UpdateHash makes the check that follows see the new name.
            if (!configuration->isAddAreaNameToAreaItemNameDisabled)
                catalogItem->SetName(catalogItem->Name() + QStringLiteral(" in ") + area->Name());
            m_application.UpdateHash(catalogItem, true, false);
            if (DoesItemExists(catalogItem, area)) {
                GDialogService().ShowMessage(kRenamed);
                MakeAreaItemNameUniqueInArea(catalogItem, area);
            }
            opensDialog = true;
            newItem = appendClone(catalogItem, area, count, schedule);
        } else if (TIBF_AreaItem *same = FindSimilarExistingItemInArea(catalogItem, area)) {
            newItem = same;
            countOnly = true;
            raiseCount(*same, count);
            GDialogService().ShowMessage(kCountUpdated);
        } else {
            newItem = appendClone(catalogItem, area, count, schedule);
        }
    } else {
        TIBF_AreaItem *reference = addItemData->reference;
        if (reference->MustBeChanged().valueOr(false)) {
            // The reference is still an item of the file, so it is cloned before any renaming. The
            // same graph is later moved into the area, which keeps the new name and avoids a
            // second clone.
            ObjectGraph graph = TObjectCloner::Clone(reference);
            auto *copy = dynamic_cast<TIBF_AreaItem *>(graph.root());
            if (copy) {
                // This check uses the hash the copy has from cloning, the later one the hash of
                // its new name. A copy of "Lamp" becomes "Lamp - 1" if the area has the same item.
                // Otherwise it becomes "Lamp in Kitchen", and "Lamp in Kitchen - 1" if that is
                // taken too.
                if (DoesItemExists(copy, area)) {
                    GDialogService().ShowMessage(kRenamed);
                    MakeAreaItemNameUniqueInArea(copy, area);
                } else {
                    copy->SetName(copy->Name() + QStringLiteral(" in ") + area->Name());
                }
                m_application.UpdateHash(copy, true, false);
                if (DoesItemExists(copy, area)) {
                    GDialogService().ShowMessage(kRenamed);
                    MakeAreaItemNameUniqueInArea(copy, area);
                }
                opensDialog = true;
                newItem = appendGraph(std::move(graph), area, count, schedule);
            }
        } else if (TIBF_AreaItem *same = FindSimilarExistingItemInArea(reference, area)) {
            newItem = same;
            countOnly = true;
            raiseCount(*same, count);
            GDialogService().ShowMessage(kCountUpdated);
        } else {
            newItem = appendClone(reference, area, count, schedule);
        }
    }
    if (newItem) {
        // Kept from before UpdateHash, since followItemHash needs the old hash to find the
        // recommendations and notes still stored under it.
        const QString hashBefore = newItem->AreaItemHashID();
        if (!countOnly)
            runItemAddedRules(area, newItem);
        m_application.UpdateHash(newItem, true, true);
        if (countOnly)
            followItemHash(*newItem, hashBefore);
    }
    m_application.UpdateHash(area, true, true);
    m_application.UpdateHash(current, true, true);
    // The recommendations the item's kind has elsewhere reach the new area in the same commit.
    if (newItem && fromFile && !countOnly)
        spreadRecommendations(newItem);
    // The item and what names it (measures, proposal copies) are stored together.
    owner.CommitMeasures();
    m_application.SaveAnchor();

    if (newItem) {
        if (fromCatalog) {
            // A catalog item opens the info dialog if it is generic or fails validation. If
            // neither holds, the dialog still opens, with recommendations forced, when the program
            // has automatic replacements for it. A file item opens it only when generic.
            TValidation validation;
            const bool valid = validation.IsValidProperties(newItem, false);
            if (opensDialog || !valid)
                requestItemInfo(newItem, false);
            else if (measuresReadable()
                && owner.MeasureEngine()->CheckProgramHasAutomaticReplacementItemsForAreaItem(newItem))
                requestItemInfo(newItem, true);
        } else if (opensDialog) {
            requestItemInfo(newItem, false);
        }
    }
    addItemModeData.currentArea = area;
    addItemModeData.areaItemExisting = newItem;
    // The lists are rebuilt after the commit so that they show the stored state. The close comes
    // last, when a request for the follow-up dialog is already in place.
    refillForAdding();
    closeItemCount();
}

void AddItemsView::refillForAdding()
{
    addItemModeData.mode = TAddItemMode::aiModeAddExisting;
    FillAddAreaItems();
    refillSearchForAdding();
}

void AddItemsView::refillSearchForAdding()
{
    SetupAddItemsSearch(false);
    // The text still in the search box is applied again, so the rebuilt list stays narrowed to
    // what the person typed.
    if (vmAddItem)
        vmAddItem->addItemSearchLookup.Filter(page.edtAddSearchCatalog->text());
    filterCatalog(CatalogCall::AfterCount);
    FillAddItemSearchExisting();
}

} // namespace kirn
