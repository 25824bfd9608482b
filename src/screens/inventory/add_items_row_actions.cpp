// The buttons of the area's rows on the add-items page: recommend and cancel, the row's "more"
// menu with its dialogs and removals, the count pop-up and the installation or inspection mark.
// Every handler finds its entry by the row's index in the flattened list.
#include "screens/inventory/add_items_view.h"

#include "app/area_item_lookup.h"
#include "app/area_stages.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/count_weight.h"
#include "app/dialog_service.h"
#include "app/vo_application.h"
#include "attachments/sub_controller_area_item_photos.h"
#include "components/list_item_simple_control.h"
#include "components/list_value.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/date_time.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_helper.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/installation_models.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "model/json/transformation.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "proposal/recommended_item.h"
#include "screens/editors/sub_controller_controlled_items.h"
#include "screens/editors/sub_controller_date_time.h"
#include "screens/editors/sub_controller_inspection_state.h"
#include "screens/editors/sub_controller_installer_times.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/editors/sub_controller_recommended_info.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/item_count.h"
#include "screens/inventory/list_view_display.h"

#include <QDateTime>
#include <QListWidget>
#include <QMessageBox>

namespace kirn {

namespace {

using K = TFlattenedAreaItemsAndOptionsType;

// The foreground glyph is more than decoration: DoAddItemsInAreaButtonClick reads "%" as the sign
// that this row is the one chosen for a recommendation. Changing the glyph here means changing
// that test too.
std::unique_ptr<TVOActionButtonInstanceData> recommendLook(bool cancel)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = cancel ? QStringLiteral("Cancel") : QStringLiteral("Recommend");
    data->BackgroundGlyph = QStringLiteral("C");
    data->ForegroundGlyph = cancel ? QStringLiteral("%") : QStringLiteral("Z");
    data->BackgroundGlyphColor = cancel ? kDarkRed : kFrameGrey;
    data->ForegroundGlyphColor = cancel ? kWhite : kBlack;
    return data;
}

// Turns an index that may be out of range into null, so the handlers need a single test. With two
// options, 0 and 1 give an option while -1 and 2 give null. The pointer belongs to the item and
// must not be kept beyond it.
const TOptionalReplacement *optionAt(const TAreaItemWithOptions &item, qint32 index)
{
    const auto &options = item.optionalReplacements;
    return index >= 0 && index < qint32(options.size()) ? options[size_t(index)].get() : nullptr;
}

// Accepts a null option, so that its call can be wrapped directly around optionAt without a test
// in between.
const TAssociatedItem *associatedAt(const TOptionalReplacement *option, qint32 index)
{
    if (!option || index < 0 || index >= qint32(option->associatedItems.size()))
        return nullptr;
    return option->associatedItems[size_t(index)].get();
}

// The measure and transformation a row stands for: the option it shows, its associated item, or
// the option an associated-to-existing row is; false when the row has none.
bool rowTransformation(const TFlattenedAreaItemsAndOptions &entry, QString &measureID, QString &transformationID)
{
    // The two output strings are left as they were whenever the result is false, so callers that
    // ignore the result rely on having passed empty ones.
    if (!entry.itemLink)
        return false;
    switch (entry.kind) {
    case K::isExisting:
        return false;
    case K::isExistingWithRecommendation:
    case K::isAdded:
        if (const TOptionalReplacement *option = optionAt(*entry.itemLink, entry.optionIndex)) {
            measureID = option->responsibleMeasureID;
            transformationID = option->transformationID;
            return true;
        }
        return false;
    case K::isAssociated:
        if (const TAssociatedItem *associated
            = associatedAt(optionAt(*entry.itemLink, entry.optionIndex), entry.associationIndex)) {
            measureID = associated->responsibleMeasureID;
            transformationID = associated->transformationID;
            return true;
        }
        return false;
    // For this kind associationIndex counts in the item's own options, not in an option's
    // associated items as in the case above. Mixing the two up would address another
    // transformation.
    case K::isAssociatedToExisting:
        if (const TOptionalReplacement *option = optionAt(*entry.itemLink, entry.associationIndex)) {
            measureID = option->responsibleMeasureID;
            transformationID = option->transformationID;
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

// The text form by which measures name an area. It is empty without a current area; an area
// without an identifier gives the text of a null GUID.
QString AddItemsView::areaCompareText() const
{
    return addItemModeData.currentArea ? GuidToText(addItemModeData.currentArea->CompareID().valueOr(QUuid()))
                                       : QString();
}

// Relies on the list rows and the flattened collection having the same order and being filled
// together. A null row becomes index -1 and so gives null, as does an index past the end.
const TFlattenedAreaItemsAndOptions *AddItemsView::entryOfRow(TVOListViewItem *row) const
{
    const int index = row ? row->Index() : -1;
    const auto &rows = addItemModeData.flattenedAreaItemCollection;
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)].get() : nullptr;
}

// Looks the entry up anew from the list's selection. The deferred handlers below call it again
// when they run, rather than hold an entry, because filling the list replaces the entries.
const TFlattenedAreaItemsAndOptions *AddItemsView::selectedEntry() const
{
    const int index = page.lvAddItemsInArea->ItemIndex();
    const auto &rows = addItemModeData.flattenedAreaItemCollection;
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)].get() : nullptr;
}

// Gives the row a complete new set of button data instead of changing the old one. A null row is
// ignored, so the caller need not test what the list returned.
void AddItemsView::setRecommendLook(TVOListViewItem *row, bool cancel)
{
    if (row)
        row->SetData(QStringLiteral("ButtonMiddleRight"), ListValue(recommendLook(cancel)));
}

void AddItemsView::DoAddItemsInAreaButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    const TFlattenedAreaItemsAndOptions *entry = entryOfRow(row);
    if (!entry || !object || !owner.entered)
        return;
    TVOListView *list = page.lvAddItemsInArea;
    // The tapped row is selected before anything else, because the menu, count and dialog handlers
    // find their entry through the selection and not through the row passed in here.
    list->SetItemIndex(row->Index());
    const QString name = object->Name();
    const TAddItemMode mode = addItemModeData.mode;
    if (name == u"ButtonMiddleRight") {
        if (!isShowAddItemRecommendButton)
            return;
        // Only an existing item can be replaced, whichever row's button was tapped.
        const bool replaceable = (entry->kind == K::isExisting || entry->kind == K::isExistingWithRecommendation)
            && entry->itemLink && entry->itemLink->areaItem;
        // The first tap remembers the item and its row index and switches to choosing a
        // replacement. The index is kept as well as the item, since DoAddItemReplacementCountDone
        // needs the row's options and checks the one against the other.
        if (mode == TAddItemMode::aiModeAddExisting) {
            if (!replaceable)
                return;
            addItemModeData.areaItemExisting = entry->itemLink->areaItem;
            addItemModeData.lvIndexSelected = row->Index();
            setRecommendLook(row, true);
            SetAddItemMode(TAddItemMode::aiModeRecommend);
            closeItemCount();
        } else if (mode == TAddItemMode::aiModeRecommend) {
            auto *tapped = dynamic_cast<TVOListItemActionButton *>(object);
            // The button's own glyph tells whether this is the chosen row. A tap on it cancels the
            // choice; a tap on another replaceable row moves the choice there.
            const bool isChosen = tapped && tapped->InstanceData() && tapped->InstanceData()->ForegroundGlyph == u"%";
            if (isChosen) {
                setRecommendLook(row, false);
                SetAddItemMode(TAddItemMode::aiModeAddExisting);
                closeItemCount();
                return;
            }
            if (!replaceable)
                return;
            // The earlier row gets its normal button back before the new one is marked, so that
            // just one shows "Cancel". The index is checked because it was stored at an earlier
            // tap and the list may be shorter now.
            const int previous = addItemModeData.lvIndexSelected;
            if (previous >= 0 && previous < list->ItemCount())
                setRecommendLook(list->GetItem(previous), false);
            addItemModeData.areaItemExisting = entry->itemLink->areaItem;
            addItemModeData.lvIndexSelected = row->Index();
            setRecommendLook(row, true);
            SetAddItemMode(TAddItemMode::aiModeRecommend);
            closeItemCount();
        }
    } else if (name == u"ButtonRight") {
        if (mode == TAddItemMode::aiModeAddExisting)
            showRowMenu(row, *entry);
    } else if (name == u"ButtonMiddleLeft") {
        // Inspection files keep their counts: there the button does nothing. In the other files it
        // opens the count pop-up, though not while a replacement is being chosen.
        if (mode == TAddItemMode::aiModeAddExisting && !kind().IsInspectionFile && !kind().IsMonitorInspectionFile)
            showRowCount(row, *entry);
    } else if (name == u"Checkbox") {
        if (mode == TAddItemMode::aiModeAddExisting)
            DoAddItemsCheckbox(row, object);
    }
}

// Collects the menu lines in display order and hands them to the owner at the end. Title lines
// have an empty action. The actions hold no entry: they look it up through the selection, which
// the button handler set just before.
void AddItemsView::showRowMenu(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry)
{
    std::vector<TMoreMenuEntry> menu;
    const auto add = [&menu](bool isTitle, const char *icon, const QString &title, std::function<void()> click) {
        menu.push_back({ isTitle, QString::fromLatin1(icon), title, std::move(click) });
    };
    const TIBF_Program *program = file()->_Program();
    // The schedule lines are hidden only when the program asks for it. A file without a program,
    // or a program that leaves the setting empty, shows them.
    const bool schedules = !(program && program->IsHideOperatingScheduleFunctionality().valueOr(false));
    const TAreaItemWithOptions *link = entry.itemLink;
    TIBF_AreaItem *existing = link ? link->areaItem : nullptr;
    const TAreaItemClassMappingHelper *helper = m_application.ClassMappingHelper.get();
    const TInventoryFileKind &flags = kind();
    if (entry.kind == K::isExisting || entry.kind == K::isExistingWithRecommendation) {
        add(true, "c", entry.kind == K::isExistingWithRecommendation ? entry.name : row->Text(), {});
        if (schedules)
            add(false, "D", QStringLiteral("Change Operating Schedule"),
                [this] { DoAddItemsChangeOperatingSchedule(); });
        add(false, "q", QStringLiteral("Item Info"), [this] { DoAddItemsItemInfo(); });
        add(false, "$", QStringLiteral("Remove"), [this] { DoAddItemsRemoveItem(); });
        add(false, "z", QStringLiteral("Photos..."), [this] { DoAddItemsPhotos(false); });
        // True for files that track the items themselves rather than transformations. The last
        // part covers a file opened in forced installer mode, provided it is not a transformation
        // file.
        const bool noTransformations = flags.IsInstallationFileNoTransformations
            || flags.IsInspectionFileNoTransformations || (!flags.IsTransformationFile && flags.IsForceInstallerMode);
        // There is a time to change only once the item is recorded with state 1, and only on a row
        // without a recommendation.
        if (entry.kind == K::isExisting && noTransformations && existing
            && SafeAreaItemInstallationState(existing) == 1)
            add(false, "D", QStringLiteral("Change Installation Time"), [this] { DoAddItemsChangeInstallationTime(); });
        // The additional note holds the original item as JSON, which DoAddItemsOriginalItemInfo
        // reads, so an empty note offers no such line.
        if (flags.IsFlatFile && existing && !existing->AdditionalNote().valueOrDefault().isEmpty())
            add(false, "q", QStringLiteral("Original Item Info"), [this] { DoAddItemsOriginalItemInfo(); });
        if (existing && helper && helper->IsControl(*existing))
            add(false, "M", QStringLiteral("Controlled Items..."), [this] { DoAddItemsControlledItemsExisting(); });
        // A row with a recommendation gets a second titled block: the lines above act on the
        // existing item, those below on its replacement. That is why "Remove" and "Photos..." can
        // appear twice with different actions.
        if (entry.kind == K::isExistingWithRecommendation) {
            add(true, "c", QStringLiteral("--> ") + entry.recommendationName, {});
            if (isShowMenuItemRecommendedInfo)
                add(false, "q", QStringLiteral("Recommended Info"), [this] { DoAddItemsRecommendedInfo(); });
            if (isShowMenuItemRecommendedOperatingSchedule && schedules)
                add(false, "D", QStringLiteral("Change Recommended Operating Schedule"),
                    [this] { DoAddItemsChangeOperatingScheduleRecommended(true); });
            if (isShowMenuItemRecommendedRemove)
                add(false, "$", QStringLiteral("Remove"), [this] { DoAddItemsRemoveRecommended(); });
            if (isShowMenuItemPhoto)
                add(false, "z", QStringLiteral("Photos..."), [this] { DoAddItemsPhotos(true); });
            if (existing && helper && helper->IsControl(*existing))
                add(false, "M", QStringLiteral("Controlled Items..."),
                    [this] { DoAddItemsControlledItemsRecommended(); });
        }
    } else {
        add(true, "c", row->Text(), {});
        if (isShowMenuItemRecommendedInfo)
            add(false, "q", QStringLiteral("Recommended Info"), [this] { DoAddItemsRecommendedInfo(); });
        // The kind is copied into the action as a flag, because entry may no longer exist when the
        // line is tapped. An added row asks for the recommendation's name as caption; associated
        // rows use their own.
        if (isShowMenuItemRecommendedOperatingSchedule && schedules)
            add(false, "D", QStringLiteral("Change Recommended Operating Schedule"),
                [this, added = entry.kind == K::isAdded] { DoAddItemsChangeOperatingScheduleRecommended(added); });
        if (isShowMenuItemRecommendedRemove)
            add(false, "$", QStringLiteral("Remove"), [this] { DoAddItemsRemoveRecommended(); });
        if (isShowMenuItemPhoto)
            add(false, "z", QStringLiteral("Photos..."), [this] { DoAddItemsPhotos(true); });
        // These rows are judged by their class identifier, not by an existing item, because what
        // they show is a recommended item.
        if (entry.kind != K::isAssociatedToExisting && helper && helper->IsControl(entry.classIdentifier))
            add(false, "M", QStringLiteral("Controlled Items..."), [this] { DoAddItemsControlledItemsRecommended(); });
    }
    owner.CreateMoreMenu(menu);
}

// ---- Counts --------------------------------------------------------------------------------------

void AddItemsView::showRowCount(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry)
{
    // The kind of row decides both the count the pop-up starts with and the handler that stores
    // the result. The pairing matters: each handler reads the indexes in the way that fits its own
    // kind.
    const TAreaItemWithOptions *link = entry.itemLink;
    if (!link)
        return;
    int initial = 0;
    std::function<void()> done;
    switch (entry.kind) {
    case K::isExisting:
    case K::isExistingWithRecommendation:
        if (!link->areaItem)
            return;
        initial = link->areaItem->ItemCount().valueOr(0);
        done = [this] { DoAddItemsExistingMultiplicityDone(); };
        break;
    case K::isAdded:
        if (const TOptionalReplacement *option = optionAt(*link, entry.optionIndex))
            initial = option->count;
        done = [this] { DoAddItemsAdditionalMultiplicityDone(); };
        break;
    case K::isAssociated:
        if (const TAssociatedItem *associated
            = associatedAt(optionAt(*link, entry.optionIndex), entry.associationIndex))
            initial = associated->count;
        done = [this] { DoAddItemsAssociatedMultiplicityDone(); };
        break;
    // As in rowTransformation, associationIndex selects one of the item's options here.
    case K::isAssociatedToExisting:
        if (const TOptionalReplacement *option = optionAt(*link, entry.associationIndex))
            initial = option->count;
        done = [this] { DoAddItemsAssociatedToExistingMultiplicityDone(); };
        break;
    }
    // A stored count of 0, or a row whose option cannot be found, opens the pop-up at 1.
    openCountPopup(page.lvAddItemsInArea, row, std::move(done), std::max(1, initial), false);
}

int AddItemsView::countFromPopup() const
{
    // Not a number, or below 1: one.
    const int value = owner.itemCountDialog ? owner.itemCountDialog->Count() : 0;
    // A typed 0 or -3 gives 1, and so does a missing pop-up, which counts as 0 above. The area's
    // count handlers therefore cannot store an empty target.
    return std::max(1, value);
}

// Stores the count of an existing item. The page is refreshed and the pop-up closed even if the
// row has disappeared meanwhile, so the disabled buttons do not stay on screen.
void AddItemsView::DoAddItemsExistingMultiplicityDone()
{
    if (TfrmItemCount *popup = owner.itemCountDialog) {
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
    }
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (TIBF_AreaItem *item = entry && entry->itemLink ? entry->itemLink->areaItem : nullptr)
        changeItemCount(*item, entry->itemLink, countFromPopup());
    afterCountChange();
}

// Changes the item's count and carries along the recommendations that had the same one. Going from
// 3 to 5, an option with 3 becomes 5, while one set to 2 on purpose stays at 2. Each associated
// item is compared by its own count.
void AddItemsView::changeItemCount(TIBF_AreaItem &item, const TAreaItemWithOptions *link, int newCount)
{
    const int oldCount = CountWeight(item.ItemCount());
    // Written before the comparison, so that a stored 0, which reads as 1, becomes a real 1 even
    // when the visible count is unchanged. The history and the measures are touched only by a
    // visible change.
    item.SetItemCount(newCount);
    if (newCount == oldCount)
        return;
    m_application.UpdateAreaItemHistoryPropertyChanges(&item);
    // Without readable measures the item's own count is still changed; only the recommendations
    // are left alone.
    TMeasuresEngine *engine = measuresReadable() ? owner.MeasureEngine() : nullptr;
    if (!engine || !link)
        return;
    // The target is named by the item's own area rather than the page's current one. An item
    // without an area gives an empty text.
    const QString areaText = item.Area() ? GuidToText(item.Area()->CompareID().valueOr(QUuid())) : QString();
    // Counts that stood with the item's move with it; others keep theirs.
    for (const auto &option : link->optionalReplacements) {
        if (CountWeight(option->count) == oldCount)
            engine->UpdateSpecificItemAreaTargetCount(
                option->transformationID, option->responsibleMeasureID, areaText, newCount);
        for (const auto &associated : option->associatedItems) {
            if (CountWeight(associated->count) == oldCount)
                engine->UpdateSpecificItemAreaTargetCount(
                    associated->transformationID, associated->responsibleMeasureID, areaText, newCount);
        }
    }
}

// The count of the shown option is the reference for the whole entry: if it goes from 2 to 4, the
// other options and associated items that stood at 2 follow, and those with another count keep it.
void AddItemsView::DoAddItemsAdditionalMultiplicityDone()
{
    if (TfrmItemCount *popup = owner.itemCountDialog) {
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
    }
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    const TOptionalReplacement *shown
        = entry && entry->itemLink ? optionAt(*entry->itemLink, entry->optionIndex) : nullptr;
    if (shown && measuresReadable()) {
        const int oldCount = CountWeight(shown->count);
        const int newCount = countFromPopup();
        if (newCount != oldCount) {
            TMeasuresEngine *engine = owner.MeasureEngine();
            const QString &areaID = entry->itemLink->areaID;
            for (const auto &option : entry->itemLink->optionalReplacements) {
                if (CountWeight(option->count) == oldCount)
                    engine->UpdateSpecificItemAreaTargetCount(
                        option->transformationID, option->responsibleMeasureID, areaID, newCount);
            }
            // A pass of its own over all options, so that an associated item with the old count is
            // updated even if the option it belongs to had a different one.
            for (const auto &option : entry->itemLink->optionalReplacements) {
                for (const auto &associated : option->associatedItems) {
                    if (CountWeight(associated->count) == oldCount)
                        engine->UpdateSpecificItemAreaTargetCount(
                            associated->transformationID, associated->responsibleMeasureID, areaID, newCount);
                }
            }
        }
    }
    afterCountChange();
}

// Changes this one associated item. Unlike the additional count, it leaves the option it hangs on
// and its neighbours as they are, which is how their counts can come to differ.
void AddItemsView::DoAddItemsAssociatedMultiplicityDone()
{
    if (TfrmItemCount *popup = owner.itemCountDialog) {
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
    }
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    const TAssociatedItem *associated = entry && entry->itemLink
        ? associatedAt(optionAt(*entry->itemLink, entry->optionIndex), entry->associationIndex)
        : nullptr;
    if (associated && measuresReadable()) {
        // The count as the row shows it: a stored 0 reads 1.
        const int oldCount = CountWeight(associated->count);
        // An unchanged count is not written, so confirming the pop-up without an edit leaves the
        // measures untouched.
        const int newCount = countFromPopup();
        if (newCount != oldCount)
            owner.MeasureEngine()->UpdateSpecificItemAreaTargetCount(
                associated->transformationID, associated->responsibleMeasureID, entry->itemLink->areaID, newCount);
    }
    afterCountChange();
}

// The same for a row associated to an existing item: its transformation is an option of the item,
// so associationIndex goes to optionAt and a single target is updated.
void AddItemsView::DoAddItemsAssociatedToExistingMultiplicityDone()
{
    if (TfrmItemCount *popup = owner.itemCountDialog) {
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
    }
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    const TOptionalReplacement *option
        = entry && entry->itemLink ? optionAt(*entry->itemLink, entry->associationIndex) : nullptr;
    if (option && measuresReadable()) {
        const int oldCount = CountWeight(option->count);
        const int newCount = countFromPopup();
        if (newCount != oldCount)
            owner.MeasureEngine()->UpdateSpecificItemAreaTargetCount(
                option->transformationID, option->responsibleMeasureID, entry->itemLink->areaID, newCount);
    }
    afterCountChange();
}

void AddItemsView::afterCountChange()
{
    // The selection is read before the rows are filled again and put back by position afterwards.
    // If the list has become shorter and the position no longer exists, it is left alone.
    const int selected = page.lvAddItemsInArea->ItemIndex();
    FillAddAreaItems();
    if (selected >= 0 && selected < page.lvAddItemsInArea->ItemCount())
        page.lvAddItemsInArea->SetItemIndex(selected);
    FilterListboxAreas(page.edtAddAdrea->text());
    // Follows the filter on purpose: the matches are brought up to date, but the drop-down must
    // not stay open after a count change.
    page.lbAreas->hide();
    closeItemCount();
}

// ---- Removals ------------------------------------------------------------------------------------

void AddItemsView::confirmRemoval(const QString &text, std::function<void()> removal)
{
    // No question is asked without a selected row and a current area, as there would be nothing to
    // remove.
    if (!selectedEntry() || !addItemModeData.currentArea)
        return;
    // The answer arrives later through the callback, when the user may have left the screen, hence
    // the second look at entered. The removals look their row up again for the same reason. Cancel
    // is the default button.
    GDialogService().MessageDialog(text, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Cancel,
        [this, removal = guarded("Removal", std::move(removal))](QMessageBox::StandardButton answer) {
            if (answer == QMessageBox::Ok && owner.entered)
                removal();
        });
}

void AddItemsView::DoAddItemsRemoveItem()
{
    confirmRemoval(QStringLiteral("Do you want to delete this Item?"), [this] {
        const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
        TIBF_AreaItem *item = entry && entry->itemLink ? entry->itemLink->areaItem : nullptr;
        if (!item || !addItemModeData.currentArea)
            return;
        // The hash and the area text are read while the item still exists. After RemoveAreaItem
        // the pointer must not be used, yet the measures have to be searched for that hash.
        const QString hash = item->AreaItemHashID();
        const QString areaText = areaCompareText();
        m_application.RemoveAreaItem(file(), item);
        // Clears the recommendations that pointed at the removed item, limited to this area: items
        // with the same hash in other areas keep theirs.
        if (measuresReadable())
            owner.MeasureEngine()->RemoveOccurencesForHashInAllTransformations(hash, { areaText });
        owner.CommitMeasures();
        m_application.SaveAnchor();
        // The mode is not reset here, because refillForAdding follows and prepares the page for
        // the next item.
        afterRemoval(false);
        refillForAdding();
    });
}

void AddItemsView::DoAddItemsRemoveRecommended()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry)
        return;
    const QString text = entry->kind == K::isExistingWithRecommendation
        ? QStringLiteral("Do you want to delete this Recommendation?")
        : QStringLiteral("Do you want to delete this Item?");
    // The question was worded for the row selected earlier, but the removal itself reads the
    // selection and the measures again when the user confirms.
    confirmRemoval(text, [this] {
        const TFlattenedAreaItemsAndOptions *chosen = selectedEntry();
        if (!chosen || !chosen->itemLink || !measuresReadable())
            return;
        switch (chosen->kind) {
        // Removes the exchange the row shows and leaves the existing item in the area. The row
        // then needs the normal mode back, since a replacement may have been in progress for it.
        case K::isExistingWithRecommendation:
            RemoveItemRecommendationInArea(*chosen->itemLink);
            afterRemoval(true);
            break;
        // An added measure takes the transformations that depend on it along, hence the true at
        // the end.
        case K::isAdded:
            if (const TOptionalReplacement *option = optionAt(*chosen->itemLink, chosen->optionIndex))
                removeRecommendation(
                    option->transformationID, option->responsibleMeasureID, chosen->itemLink->areaID, true);
            afterRemoval(true);
            break;
        // Here just the one associated transformation goes: the false keeps whatever else belongs
        // to the same recommendation.
        case K::isAssociated:
        case K::isAssociatedToExisting: {
            QString measureID;
            QString transformationID;
            if (rowTransformation(*chosen, measureID, transformationID))
                removeRecommendation(transformationID, measureID, chosen->itemLink->areaID, false);
            afterRemoval(false);
            break;
        }
        // A row without a recommendation has nothing to remove here; its item is deleted through
        // DoAddItemsRemoveItem.
        case K::isExisting:
            break;
        }
    });
}

// Shared end of the removals. The mode is reset first, if asked, so that the rows are filled for
// the mode the page ends up in. The menu is closed last, as its lines refer to a row that may be
// gone.
void AddItemsView::afterRemoval(bool resetMode)
{
    if (resetMode)
        SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAddAreaItems();
    FilterListboxAreas(page.edtAddAdrea->text());
    page.lbAreas->hide();
    owner.DoMoreMenuClose();
}

// ---- Check box -----------------------------------------------------------------------------------

namespace {

// The stage state a mark writes, by file type; unchanged for other types.
bool stateForMark(TEnumFileType type, int mark, JSONModel_AreaItemHistoryItemState &state)
{
    using S = JSONModel_AreaItemHistoryItemState;
    // The position in states is the mark itself: 0 for no mark, 1 for done and 2 for failed.
    struct Row {
        TEnumFileType type;
        S states[3];
    };
    // For example, VerificationDataNoTransformations with mark 2 gives hisInspectFailed. A new
    // file type that records marks needs a row here; without one its stage keeps the state it had.
    static const Row table[] = {
        { TEnumFileType::SiteAssessmentDataNoTransformations,
            { S::hisAssessed, S::hisInstalled, S::hisInstallFailed } },
        { TEnumFileType::InstallationDataNoTransformations,
            { S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed } },
        { TEnumFileType::VerificationDataNoTransformations,
            { S::hisNotInspected, S::hisInspected, S::hisInspectFailed } },
        { TEnumFileType::CallbackNoTransformations,
            { S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed } },
    };
    for (const Row &row : table) {
        // The range test protects the three-element array. On false the caller's state has not
        // been set and must not be read.
        if (row.type == type && mark >= 0 && mark <= 2) {
            state = row.states[mark];
            return true;
        }
    }
    return false;
}

} // namespace

// Works in one of two ways. When the file tracks transformations and the row has options, the mark
// goes to the area's target in the transformation. Otherwise it goes to the item's own history,
// for files that keep one. The two records are not mixed for one tap.
void AddItemsView::DoAddItemsCheckbox(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    const TFlattenedAreaItemsAndOptions *entry = entryOfRow(row);
    auto *box = dynamic_cast<TVOListItemActionButton *>(object);
    TVOActionButtonInstanceData *data = box ? box->InstanceData() : nullptr;
    if (!entry || !entry->itemLink || !data)
        return;
    const TInventoryFileKind &flags = kind();
    if (flags.transformationTracking && !entry->itemLink->optionalReplacements.empty()) {
        if (!measuresReadable())
            return;
        QString measureID;
        QString transformationID;
        // rowTransformation refuses a plain existing row, so these two kinds look up the option
        // directly by optionIndex.
        if (entry->kind == K::isExisting || entry->kind == K::isExistingWithRecommendation) {
            // The recommendation the row shows.
            if (const TOptionalReplacement *option = optionAt(*entry->itemLink, entry->optionIndex)) {
                measureID = option->responsibleMeasureID;
                transformationID = option->transformationID;
            }
        } else {
            rowTransformation(*entry, measureID, transformationID);
        }
        TransformationV1 *transformation = owner.MeasureEngine()->GetTransformation(measureID, transformationID);
        if (!transformation)
            return;
        // The area's target: the last one of exactly its identifier.
        AreaTarget *target = nullptr;
        if (transformation->actionV1) {
            for (const auto &candidate : transformation->actionV1->targets) {
                if (candidate->areaCompareID == entry->itemLink->areaID)
                    target = candidate.get();
            }
        }
        // An inspection has more outcomes than a tap can express, so a dialog opens instead of
        // toggling the mark. It needs a target to write to and a free dialog slot.
        if (flags.IsInspectionFile || flags.IsMonitorInspectionFile) {
            if (!target || (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed()))
                return;
            auto *dialog = new TSubControllerInspectionState();
            dialog->dto.trans = transformation;
            dialog->dto.target = target;
            dialog->dto.isMonitorInspection = flags.IsMonitorInspectionFile;
            // Installer times follow the inspection, once its dialog is released.
            const bool withTimes = flags.UseInstallationTimeRecords;
            TIBF_AreaItem *existing = entry->itemLink->areaItem;
            // Copied, because the rows are filled again in the close handler before the name is
            // used, and entry does not outlive that.
            const QString name = entry->name;
            dialog->SetOnClose(guarded("DoAddItemInspectionStateClose", [this, withTimes, existing, target, name] {
                if (measuresReadable())
                    owner.MeasureEngine()->UpdateFile();
                FillAddAreaItems();
                // The inspection dialog must be released before installer times are opened:
                // openInstallerTimes returns at once while another dialog occupies the slot.
                owner.CloseTempSubControllerUsesARC();
                if (withTimes)
                    openInstallerTimes(existing, target, name);
            }));
            owner.tempSubControllerUsesARC = dialog;
            // Opening the dialog changes nothing: its Done writes what was chosen, and the
            // measures' setter marks the file then.
            dialog->Present(&owner.view);
            return;
        }
        // A simple toggle: a row showing "U" or "%" loses its mark, an empty one becomes "U".
        // Clearing resets the indicator but leaves the stored date and time in place.
        if (data->ForegroundGlyph == u"U" || data->ForegroundGlyph == u"%") {
            data->ForegroundGlyph.clear();
            if (target)
                target->availableIndicator = 0;
        } else {
            data->ForegroundGlyph = QStringLiteral("U");
            if (target) {
                // The indicator and the moment of marking are set together, the latter as ISO text
                // in local time.
                target->availableIndicator = 1;
                target->installationDateTime = QDateTime::currentDateTime().toString(Qt::ISODate);
            }
        }
        m_application.MarkCurrentFileAsChanged();
        if (flags.UseInstallationTimeRecords && target && !flags.IsInspectionFile && !flags.IsMonitorInspectionFile)
            openInstallerTimes(entry->itemLink->areaItem, target, entry->name);
        // The glyph was changed inside the row's existing data, so the list has to be told to
        // repaint.
        page.lvAddItemsInArea->update();
        return;
    }
    TIBF_AreaItem *existing = entry->itemLink->areaItem;
    if (!flags.historyTracking || !existing)
        return;
    // The item's recorded state decides the next one: the glyph of a row never marked reads like a
    // failed one.
    int mark = 0;
    // State 1 turns into no mark, or into failed (2) in an inspection file without
    // transformations. State 2 turns into no mark, and anything else into done (1). A failed mark
    // can therefore be set by tapping in inspection files only.
    switch (SafeAreaItemInstallationState(existing)) {
    case 1:
        mark = flags.IsInspectionFileNoTransformations ? 2 : 0;
        break;
    case 2:
        mark = 0;
        break;
    default:
        mark = 1;
        break;
    }
    const QString noMark = entry->kind == K::isExisting ? QStringLiteral("%") : QString();
    // Mark 1 shows "U" and mark 2 shows "%". No mark also shows "%" on a plain existing row but
    // nothing on the other kinds, so the glyph alone cannot tell the state.
    data->ForegroundGlyph = mark == 1 ? QStringLiteral("U") : mark == 2 ? QStringLiteral("%") : noMark;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> history;
    // The history is stored as JSON text in the item. If it cannot be read it is logged and left
    // as it is, since writing a new one would lose the earlier stages.
    try {
        history = JSONModel_AreaItemHistoryItems::FromString(existing->History().valueOrDefault());
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the history of item %1 cannot be read: %2")
                .arg(existing->Name(), error.message()));
        return;
    }
    // The mark belongs to the file's last stage; earlier stages stay as recorded. The time is
    // updated even when stateForMark has no state for the file type, in which case the state is
    // kept.
    JSONModel_AreaItemHistoryStage &stage = history->GetEnsuredStage(m_application.GetLastFileStageID());
    stage.lastChanged = DateTime::currentLocal();
    JSONModel_AreaItemHistoryItemState state;
    if (stateForMark(file()->FileType(), mark, state))
        stage.state = state;
    // The whole history goes back as text, because the parsed object is a separate copy and
    // changing it does not reach the item.
    existing->SetHistory(history->ToString());
    m_application.MarkCurrentFileAsChanged();
    // Without a target the times are recorded for the item itself rather than for a
    // transformation.
    if (flags.UseInstallationTimeRecords)
        openInstallerTimes(existing, nullptr, QString());
    page.lvAddItemsInArea->update();
}

// ---- Dialogs -------------------------------------------------------------------------------------

void AddItemsView::DoAddItemsItemInfo()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry || !entry->itemLink || !entry->itemLink->areaItem)
        return;
    // One slot holds the open dialog. While it is occupied a new request is dropped, so the
    // running dialog keeps its data and its close handler.
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerItemInfo();
    dialog->dto.aiWithOptions = entry->itemLink;
    dialog->dto.areaIDs = QStringList { areaCompareText() };
    // Without readable measures the dialog still opens for the item itself, but gets no engine to
    // work with.
    dialog->dto.measureEngine = measuresReadable() ? owner.MeasureEngine() : nullptr;
    dialog->dto.isAllowRecommendation = false;
    dialog->dto.isReadOnly = false;
    dialog->SetOnClose(guarded("DoAddItemItemInfoClose", [this] { DoAddItemItemInfoClose(); }));
    owner.tempSubControllerUsesARC = dialog;
    // The menu that opened the dialog goes, rather than stay drawn under the dialog's overlay.
    owner.DoMoreMenuClose();
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemItemInfoClose()
{
    // The position is saved before the rows are filled again and restored if it still exists, so
    // the user stays on the edited item even though its entry is a new object.
    const int selected = page.lvAddItemsInArea->ItemIndex();
    FillAddAreaItems();
    if (selected >= 0 && selected < page.lvAddItemsInArea->ItemCount())
        page.lvAddItemsInArea->SetItemIndex(selected);
    // The list follows the text still in the search box, as after any other add.
    refillSearchForAdding();
    owner.DoMoreMenuClose();
    owner.CloseTempSubControllerUsesARC();
}

void AddItemsView::DoAddItemsRecommendedInfo()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry || !addItemModeData.currentArea || !measuresReadable())
        return;
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    QString measureID;
    QString transformationID;
    // The transformation is looked up before the dialog is created, so a row without one, such as
    // a plain existing item, leads to the message below and leaves no dialog behind.
    TransformationV1 *transformation = rowTransformation(*entry, measureID, transformationID)
        ? owner.MeasureEngine()->GetTransformation(measureID, transformationID)
        : nullptr;
    if (!transformation || !transformation->actionV1) {
        // An empty dialog would offer nothing to edit.
        GDialogService().ShowMessage(QStringLiteral("The recommended item could not be found."));
        return;
    }
    auto *dialog = new TSubControllerRecommendedInfo();
    // The dialog receives the IDs and copies of the JSON and the note, not the transformation.
    // Edits reach the measures only through DoAddItemsRecommendedInfoClose, which uses the same
    // IDs to find it again.
    dialog->dto.measureEngine = owner.MeasureEngine();
    dialog->dto.measureID = measureID;
    dialog->dto.tranformationID = transformationID;
    dialog->dto.jsonString = transformation->actionV1->jsonObject;
    dialog->dto.note = transformation->actionV1->note;
    dialog->dto.areaID = areaCompareText();
    // Only a replacement has an item it stands for; added and associated rows leave this unset.
    if (entry->kind == K::isExistingWithRecommendation)
        dialog->dto.existingItem = entry->itemLink->areaItem;
    dialog->SetOnClose(guarded("DoAddItemsRecommendedInfoClose", [this] { DoAddItemsRecommendedInfoClose(); }));
    owner.tempSubControllerUsesARC = dialog;
    // The menu that opened the dialog goes, rather than stay drawn under the dialog's overlay.
    owner.DoMoreMenuClose();
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsRecommendedInfoClose()
{
    // This handler also serves the original-item dialog, which sets neither ID. No transformation
    // belongs to it, so the dialog is just closed and nothing is written.
    auto *dialog = qobject_cast<TSubControllerRecommendedInfo *>(owner.tempSubControllerUsesARC.data());
    TMeasuresEngine *engine = owner.MeasureEngine();
    TransformationV1 *transformation
        = dialog && engine ? engine->GetTransformation(dialog->dto.measureID, dialog->dto.tranformationID) : nullptr;
    if (!transformation || !transformation->actionV1) {
        owner.CloseTempSubControllerUsesARC();
        return;
    }
    // Copied because the question below is answered later, and refresh closes the dialog that owns
    // the original.
    const TSubControllerRecommendedInfoDTO dto = dialog->dto;
    // Shared by the direct path and the answered question. It empties the search, returns to the
    // normal mode, fills the lists and closes the dialog at the end. The selection is saved before
    // the mode and the rows change.
    const auto refresh = [this] {
        if (vmAddItem)
            vmAddItem->Clear();
        if (m_application.areaItemlookup)
            m_application.areaItemlookup->ClearFilter();
        setSearchTextQuietly(QString());
        const int selected = page.lvAddItemsInArea->ItemIndex();
        SetAddItemMode(TAddItemMode::aiModeAddExisting);
        FillAddAreaItems();
        FilterListboxAreas(page.edtAddAdrea->text());
        page.lbAreas->hide();
        if (selected >= 0 && selected < page.lvAddItemsInArea->ItemCount())
            page.lvAddItemsInArea->SetItemIndex(selected);
        owner.CloseTempSubControllerUsesARC();
    };
    // The question is needed only when the item's hash changed and more than one area uses the
    // transformation. A new note in a transformation with three areas is stored at once for all of
    // them; a changed hash there asks first, and with a single area it does not.
    if (!(dto.isHashChanged && transformation->actionV1->targets.size() > 1)) {
        transformation->actionV1->jsonObject = dto.jsonString;
        transformation->actionV1->note = dto.note;
        engine->UpdateFile();
        refresh();
        return;
    }
    GDialogService().MessageDialog(QStringLiteral("Make this change in all areas?"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
        [this, dto, refresh = guarded("DoAddItemsRecommendedInfoClose", refresh)](QMessageBox::StandardButton answer) {
            // The engine is fetched again, as the answer may come after the screen was left or its
            // measures were replaced.
            TMeasuresEngine *current = owner.MeasureEngine();
            if (!owner.entered || !current)
                return;
            if (answer == QMessageBox::Yes) {
                if (TransformationV1 *same = current->GetTransformation(dto.measureID, dto.tranformationID);
                    same && same->actionV1) {
                    same->actionV1->jsonObject = dto.jsonString;
                    same->actionV1->note = dto.note;
                }
            } else {
                // On No, the current area is split off into a transformation of its own with the
                // edited JSON, while the other areas keep the old item. The note is set separately
                // because the split takes only the JSON.
                const QString newID
                    = current->SplitTransformation(dto.tranformationID, dto.measureID, dto.areaID, dto.jsonString);
                if (TransformationV1 *split = current->GetTransformation(dto.measureID, newID);
                    split && split->actionV1) {
                    split->actionV1->note = dto.note;
                    renameSplitItem(*split, newID);
                }
            }
            owner.CommitMeasures();
            m_application.SaveAnchor();
            refresh();
        });
}

// After a split two items could carry the same name in the file. This gives the split one a free
// name and must be called with a transformation whose actionV1 exists.
void AddItemsView::renameSplitItem(TransformationV1 &split, const QString &newID)
{
    const std::unique_ptr<TFileTransformationItems> all
        = owner.MeasureEngine()->CollectTransformationItemsForFile(false, QString());
    RecommendedItem item(split.actionV1->jsonObject);
    if (!item)
        return;
    const QString original = item.item()->Name();
    // The split transformation is left out of the comparison, otherwise its own title would count
    // as taken.
    const auto taken = [&all, &newID](const QString &name) {
        for (const auto &entry : all->items) {
            if (entry->transformationID != newID && entry->title == name)
                return true;
        }
        return false;
    };
    // The number is added to the original name each time. If "Pump" and "Pump - 1" are taken, the
    // result is "Pump - 2". If the name is free from the start, the loop body does not run.
    for (int counter = 1; taken(item.item()->Name()); ++counter)
        item.item()->SetName(QStringLiteral("%1 - %2").arg(original).arg(counter));
    if (item.item()->Name() == original)
        return;
    // A new name changes the item, so its hash is refreshed before the JSON is written back to the
    // transformation.
    m_application.UpdateHash(item.item(), true, false);
    split.actionV1->jsonObject = AreaItemToJSONBase64(item.item());
    GDialogService().ShowMessage(QStringLiteral("Item was renamed to ") + item.item()->Name());
}

void AddItemsView::DoAddItemsPhotos(bool recommendation)
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry || !entry->itemLink)
        return;
    // Photos use a slot of their own, so this test looks at that one and not at the slot the other
    // dialogs share.
    if (owner.tempSubControllerUsesUNSAFE && !owner.tempSubControllerUsesUNSAFE->IsClosed())
        return;
    auto *dialog = new TSubControllerAreaItemPhotos();
    // Starts with the existing item's hash and name. For a recommendation the title and the IDs
    // are set further down; if its transformation cannot be found, the dialog stays with what is
    // set here.
    dialog->dto.hash = entry->itemLink->itemHash;
    if (entry->itemLink->areaItem)
        dialog->dto.title = entry->itemLink->areaItem->Name();
    if (recommendation && measuresReadable()) {
        QString measureID;
        QString transformationID;
        TransformationV1 *transformation = rowTransformation(*entry, measureID, transformationID)
            ? owner.MeasureEngine()->GetTransformation(measureID, transformationID)
            : nullptr;
        dialog->dto.isRecommendation = transformation != nullptr;
        if (transformation) {
            dialog->dto.title = entry->name;
            dialog->dto.transforamtionID = transformation->id;
            dialog->dto.areaCompareID = areaCompareText();
            // The photos of an existing item's replacement are filed under an empty measure ID.
            if (entry->kind != K::isExistingWithRecommendation)
                dialog->dto.measureID = measureID;
        }
    }
    dialog->SetOnClose(guarded("DoAllItemsAreaItemNotesClose", [this] { owner.CloseTempSubControllerUsesUNSAFE(); }));
    owner.tempSubControllerUsesUNSAFE = dialog;
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsChangeOperatingSchedule()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry || !entry->itemLink || !entry->itemLink->areaItem)
        return;
    // The first argument runs when the schedule dialog closes; the rest are the values and the
    // name it opens with. The callback takes the dialog from the owner's slot and the item from
    // the selection at that time.
    owner.ShowOperatingScheduleAt(
        [this] {
            auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(owner.tempSubControllerUsesARC.data());
            const TFlattenedAreaItemsAndOptions *chosen = selectedEntry();
            TIBF_AreaItem *item = chosen && chosen->itemLink ? chosen->itemLink->areaItem : nullptr;
            if (dialog && dialog->dto.doChange && item) {
                // The two values are written separately, so an edit of one does not turn the
                // other, perhaps still empty, into a fixed value.
                if (dialog->dto.hoursChanged)
                    item->SetOperating_Schedule(dialog->dto.operatingHoursPerYear);
                if (dialog->dto.inPeakChanged)
                    item->SetOperating_ScheduleInPeak(dialog->dto.operatingHoursPerYearInPeak);
                m_application.SaveAnchor();
                const int selected = page.lvAddItemsInArea->ItemIndex();
                FillAddAreaItems();
                if (selected >= 0 && selected < page.lvAddItemsInArea->ItemCount())
                    page.lvAddItemsInArea->SetItemIndex(selected);
            }
            owner.CloseTempSubControllerUsesARC();
        },
        entry->operatingSchedule, entry->operatingScheduleInPeak, entry->name, QString());
}

// Edits the hours of one recommendation in one area and leaves the existing item's hours alone.
// The IDs and starting values are copied into the callback, since the row's entry may be replaced
// before the dialog closes.
void AddItemsView::DoAddItemsChangeOperatingScheduleRecommended(bool captionOfRecommendation)
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    QString measureID;
    QString transformationID;
    if (!entry || !entry->itemLink || !measuresReadable() || !rowTransformation(*entry, measureID, transformationID))
        return;
    TMeasuresEngine *engine = owner.MeasureEngine();
    const QString areaID = entry->itemLink->areaID;
    const TIBF_AreaItem *existing = entry->itemLink->areaItem;
    const TIBF_File *current = file();
    // Where the hours start: the occurrence's own, else the existing item's, else the file's.
    double hours
        = existing ? existing->Operating_Schedule().valueOr(0) : current->Default_Operating_Schedule().valueOr(0);
    double inPeak = existing ? existing->Operating_ScheduleInPeak().valueOr(0)
                             : current->Default_Operating_ScheduleInPeak().valueOr(0);
    // Kept before the occurrence's own hours replace them, because the callback must compare with
    // the values that apply without an override.
    const double baseHours = hours;
    const double baseInPeak = inPeak;
    if (const AreaTarget *occurence = engine->GetOccurence(transformationID, measureID, areaID);
        occurence && occurence->isOperatingScheduleChanged) {
        hours = occurence->newOperatingSchedule;
        inPeak = occurence->newOperatingScheduleInPeak;
    }
    const QString caption
        = captionOfRecommendation && !entry->recommendationName.isEmpty() ? entry->recommendationName : entry->name;
    owner.ShowOperatingScheduleAt(
        [this, measureID, transformationID, areaID, baseHours, baseInPeak] {
            auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(owner.tempSubControllerUsesARC.data());
            if (dialog && dialog->dto.doChange && owner.MeasureEngine()) {
                const double newHours = dialog->dto.operatingHoursPerYear;
                const double newInPeak = dialog->dto.operatingHoursPerYearInPeak;
                // Back at the item's own hours: the occurrence follows the item again.
                const bool useOperatingSchedule = !(newHours == baseHours && newInPeak == baseInPeak);
                owner.MeasureEngine()->UpdateOperatingScheduleInOccurence(
                    transformationID, measureID, areaID, useOperatingSchedule, newHours, newInPeak);
                const int selected = page.lvAddItemsInArea->ItemIndex();
                FillAddAreaItems();
                if (selected >= 0 && selected < page.lvAddItemsInArea->ItemCount())
                    page.lvAddItemsInArea->SetItemIndex(selected);
            }
            owner.CloseTempSubControllerUsesARC();
        },
        hours, inPeak, caption, QString());
}

void AddItemsView::DoAddItemsChangeInstallationTime()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    TIBF_AreaItem *existing = entry && entry->itemLink ? entry->itemLink->areaItem : nullptr;
    if (!existing || kind().IsInspectionFile || kind().IsMonitorInspectionFile)
        return;
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    // Keeps its default value if the last stage has not been recorded yet, and the dialog then
    // opens with that.
    DateTime when;
    try {
        const auto history = JSONModel_AreaItemHistoryItems::FromString(existing->History().valueOrDefault());
        // Availability is tested first, so that only a stage that was really recorded supplies the
        // time.
        if (history->IsStageAvailable(m_application.GetLastFileStageID()))
            when = history->GetEnsuredStage(m_application.GetLastFileStageID()).lastChanged;
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the history of item %1 cannot be read: %2")
                .arg(existing->Name(), error.message()));
        return;
    }
    auto *dialog = new TSubControllerInstallationDateTime();
    dialog->dto.installationDateTime = when;
    dialog->dto.caption = entry->name;
    dialog->SetOnClose(guarded("DoAddItemsInstallationDateTimeDone", [this] {
        auto *done = qobject_cast<TSubControllerInstallationDateTime *>(owner.tempSubControllerUsesARC.data());
        const TFlattenedAreaItemsAndOptions *chosen = selectedEntry();
        TIBF_AreaItem *item = chosen && chosen->itemLink ? chosen->itemLink->areaItem : nullptr;
        if (done && done->dto.doChange && item) {
            try {
                // The history is read from the item again when the dialog closes, so that anything
                // recorded meanwhile is kept. Only the last stage's time is replaced; its state
                // and the other stages go back unchanged.
                auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
                history->GetEnsuredStage(m_application.GetLastFileStageID()).lastChanged
                    = done->dto.installationDateTime;
                item->SetHistory(history->ToString());
                // Saved only after the history was read and written; an unreadable one is logged
                // and the item stays as it was.
                m_application.SaveAnchor();
            } catch (const JsonReadError &error) {
                Log(ltExcept,
                    QStringLiteral("Inventory: the history of item %1 cannot be read: %2")
                        .arg(item->Name(), error.message()));
            }
        }
        owner.CloseTempSubControllerUsesARC();
    }));
    owner.tempSubControllerUsesARC = dialog;
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsOriginalItemInfo()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    TIBF_AreaItem *existing = entry && entry->itemLink ? entry->itemLink->areaItem : nullptr;
    if (!existing || existing->AdditionalNote().valueOrDefault().isEmpty() || !addItemModeData.currentArea)
        return;
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    // The note is read before the dialog is created, so unreadable JSON ends with a log entry and
    // no half-filled dialog.
    std::unique_ptr<JSONModel_AdditionalNote> note;
    try {
        note = DocumentFromJsonString<JSONModel_AdditionalNote>(existing->AdditionalNote().valueOrDefault());
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the original item of %1 cannot be read: %2")
                .arg(existing->Name(), error.message()));
        return;
    }
    // Reuses the recommended-info dialog to show the stored original. It gets no engine and no
    // IDs, so on closing the shared handler finds nothing to write back.
    auto *dialog = new TSubControllerRecommendedInfo();
    dialog->dto.jsonString = note->originalItem;
    dialog->dto.isFlattened = true;
    dialog->dto.originalNote = note->originalNote;
    dialog->dto.areaID = areaCompareText();
    dialog->SetOnClose(guarded("DoAddItemsRecommendedInfoClose", [this] { DoAddItemsRecommendedInfoClose(); }));
    owner.tempSubControllerUsesARC = dialog;
    // The menu that opened the dialog goes, rather than stay drawn under the dialog's overlay.
    owner.DoMoreMenuClose();
    dialog->Present(&owner.view);
}

// With a target, the times belong to a transformation and the dialog also gets the name and the
// engine. With null they belong to the item alone, and name is not used.
void AddItemsView::openInstallerTimes(TIBF_AreaItem *item, AreaTarget *target, const QString &name)
{
    // Returns without a message if a dialog is still open, so a caller that opens this one after
    // another dialog must release that one first.
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerInstallerTimes();
    dialog->dto.currentFile = file();
    dialog->dto.currentAreaItem = item;
    if (target) {
        dialog->dto.isTransformation = true;
        dialog->dto.target = target;
        dialog->dto.name = name;
        dialog->dto.measureEngine = owner.MeasureEngine();
    }
    // The dialog saves its records itself.
    dialog->SetOnClose(guarded("DoAddItemInstallerTimesClose", [this] { owner.CloseTempSubControllerUsesARC(); }));
    owner.tempSubControllerUsesARC = dialog;
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsControlledItemsExisting()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    TIBF_AreaItem *existing = entry && entry->itemLink ? entry->itemLink->areaItem : nullptr;
    if (!existing || !addItemModeData.currentArea)
        return;
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    // The dialog gets the live item and file rather than copies, and the close handler has nothing
    // to store or refresh; it just releases the dialog.
    auto *dialog = new TSubControllerControlledItemsExisting();
    dialog->dto.currentControlItem = existing;
    dialog->dto.currentFile = file();
    dialog->SetOnClose(
        guarded("DoAddItemsControlledItemsExistingClose", [this] { owner.CloseTempSubControllerUsesARC(); }));
    owner.tempSubControllerUsesARC = dialog;
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsControlledItemsRecommended()
{
    const TFlattenedAreaItemsAndOptions *entry = selectedEntry();
    if (!entry || !entry->itemLink || !addItemModeData.currentArea || !measuresReadable())
        return;
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    QString measureID;
    QString transformationID;
    QString name = entry->recommendationName;
    // An associated row has its own transformation and name. The other rows take the option at
    // optionIndex and the recommendation's name, falling back to the row's name below if that is
    // empty.
    if (entry->kind == K::isAssociated) {
        rowTransformation(*entry, measureID, transformationID);
        name = entry->name;
    } else if (const TOptionalReplacement *option = optionAt(*entry->itemLink, entry->optionIndex)) {
        measureID = option->responsibleMeasureID;
        transformationID = option->transformationID;
    }
    if (name.isEmpty())
        name = entry->name;
    auto *dialog = new TSubControllerControlledItemsRecommended();
    dialog->dto.measureEngine = owner.MeasureEngine();
    dialog->dto.currentFile = file();
    dialog->dto.controlAreaID = entry->itemLink->areaID;
    // The area is looked up from the entry's identifier, and an unknown one gives an empty name
    // instead of stopping the dialog.
    const TIBF_Area *area = owner.GetArea(entry->itemLink->areaID);
    dialog->dto.controlAreaName = area ? area->Name() : QString();
    dialog->dto.controlClassIdentifier = entry->classIdentifier;
    dialog->dto.controlname = name;
    dialog->dto.controlMeasureID = measureID;
    dialog->dto.controlTransformationID = transformationID;
    dialog->SetOnClose(
        guarded("DoAddItemsControlledItemsExistingClose", [this] { owner.CloseTempSubControllerUsesARC(); }));
    owner.tempSubControllerUsesARC = dialog;
    dialog->Present(&owner.view);
}

} // namespace kirn
