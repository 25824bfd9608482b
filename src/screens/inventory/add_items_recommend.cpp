// Recommendations picked in the add-items search: a replacement of the chosen existing item (an
// "exchange" filtered by its hash) or an additional measure (an "add"), each with the area as
// target, the confirmed count, the row's costs and lifetime. Everything a recommendation needs is
// resolved before the old one is removed, so that a recommendation that cannot be made changes
// nothing.
#include "screens/inventory/add_items_view.h"

#include "app/area_item_lookup.h"
#include "app/case_finders.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/vo_application.h"
#include "components/list_view.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/measures.h"
#include "model/json/transformation.h"
#include "model/local_database.h"
#include "orm/area_item_text.h"
#include "orm/catalog_item_lookup.h"
#include "proposal/custom_measure.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"
#include "proposal/recommended_item.h"
#include "rules/expression_engine.h"
#include "rules/validation.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/item_count.h"

namespace kirn {

namespace {

using T = TViewModelReplacementTableDataType;

const QString kNotRecommended = QStringLiteral("This recommendation cannot be made. Nothing was changed.");
const QString kCountTooSmall = QStringLiteral("The count must be at least 1. Nothing was recommended.");

} // namespace

// Dereferences the owner's engine without a test, so it may run only where an engine exists.
// DoAddItemReplacementCountDone checks measuresReadable() before it starts the work that leads
// here.
Measure *AddItemsView::GetGetOrUseCustomMeasure()
{
    return GetOrUseCustomMeasure(*owner.MeasureEngine());
}

// Compares identifiers as text, so areaID must be written the way GuidToText writes it. Areas
// without an identifier are skipped; with no file or no match the result is null, which the
// callers here hand on to the expression engine.
TIBF_Area *AddItemsView::areaOfID(const QString &areaID) const
{
    if (TIBF_File *current = file()) {
        for (TIBF_Area *area : current->Areas()) {
            if (area->CompareID().hasValue() && GuidToText(area->CompareID().value()) == areaID)
                return area;
        }
    }
    return nullptr;
}

// Turns the picked row into item JSON plus the measure it belongs to. It runs before the old
// recommendation is removed because that removal can delete the transformation or measure the JSON
// is read from. On false the caller must not use what was partly filled in.
bool AddItemsView::resolveRecommendation(const TViewModelReplacementTableData &row, TResolvedRecommendation &resolved)
{
    TMeasuresEngine *engine = owner.MeasureEngine();
    // Cleared first, so that a measure ID or template from an earlier use cannot steer
    // createRecommendation.
    resolved = {};
    switch (row.itemType) {
    case T::fromCatalog: {
        const ObjectGraph loaded
            = objectStore ? GetAreaItemObject(*objectStore, row.catalogID, row.classIdentifier) : ObjectGraph();
        auto *item = dynamic_cast<TIBF_AreaItem *>(loaded.root());
        if (!item) {
            Log(ltInfo,
                QStringLiteral("Inventory: catalog item %1 of class %2 cannot be loaded")
                    .arg(GuidToText(row.catalogID), row.classIdentifier));
            return false;
        }
        // The hash is refreshed before the item is turned into text, so the JSON is taken from the
        // updated item. The text is a copy and does not need the loaded graph afterwards.
        m_application.UpdateHash(item, true, false);
        resolved.json = SerializeAreaItemToString(item);
        resolved.useCustomMeasure = true;
        return true;
    }
    case T::fromExistingMeasureWithSameHash:
    // Both kinds copy the JSON of an existing transformation and differ in where the copy goes: an
    // item used in another measure moves to the custom measure, while one with the same hash stays
    // in the row's own measure.
    case T::fromUsedInOtherMeasure: {
        const TransformationV1 *transformation = engine->GetTransformation(row.measureID, row.transformationID);
        if (!transformation || !transformation->actionV1 || transformation->actionV1->jsonObject.isEmpty())
            return false;
        resolved.json = transformation->actionV1->jsonObject;
        resolved.useCustomMeasure = row.itemType == T::fromUsedInOtherMeasure;
        resolved.measureID = row.measureID;
        return true;
    }
    // The index comes from the row and the list from the measure as it is now, so the two are
    // checked against each other. With two automatic items, 0 and 1 pass while -1 and 2 are
    // refused.
    case T::fromExistingMeasureAutoItem: {
        const Measure *measure = engine->GetMeasure(row.measureID);
        if (!measure || row.autoItemIndex < 0 || row.autoItemIndex >= measure->automaticAreaItems.size())
            return false;
        resolved.json = measure->automaticAreaItems.at(row.autoItemIndex)->jsonObject;
        resolved.measureID = row.measureID;
        return !resolved.json.isEmpty();
    }
    // Searches every list of the program's library for the measure ID. No measureID is set here,
    // because the template is not yet part of the file: createRecommendation adds it and takes the
    // new ID. A bad item index ends the search with false.
    case T::fromProgramMeasureAutoItem: {
        TMeasureTemplates templates;
        templates.SetFile(file(), false);
        for (TMeasures *list : templates.measures) {
            for (const auto &measure : list->items) {
                if (measure->id != row.measureID)
                    continue;
                if (row.autoItemIndex < 0 || row.autoItemIndex >= measure->automaticAreaItems.size())
                    return false;
                resolved.json = measure->automaticAreaItems.at(row.autoItemIndex)->jsonObject;
                resolved.programTemplate = measure.get();
                return !resolved.json.isEmpty();
            }
        }
        Log(ltInfo, QStringLiteral("Inventory: measure %1 is no longer in the program's library").arg(row.measureID));
        return false;
    }
    // Nothing is resolved for a row of this kind; it leaves the switch with false and the caller
    // reports that the recommendation cannot be made.
    case T::fromFile:
        break;
    }
    return false;
}

// Runs the add rules on a temporary item built from the JSON and reports whether they modified
// anything. The JSON is rewritten only in that case, so an untouched item keeps its exact text.
// Unreadable JSON counts as unchanged.
bool AddItemsView::IsAddItemChanged(QString &json, const QString &areaID, TIBF_AreaItem *existing)
{
    RecommendedItem item(json);
    if (!item)
        return false;
    TModifiedProperties changed;
    TExpressionEngine::HandleOnItemAdd(file(), areaOfID(areaID), item.item(), existing, changed);
    if (changed.isEmpty())
        return false;
    json = AreaItemToJSONBase64(item.item());
    return true;
}

// Returns the wording for the message rather than a flag: an empty string means the hash is free.
// Plain existing items and associated-to-existing rows are not compared.
QString AddItemsView::IsSameHash(const QString &hash) const
{
    using K = TFlattenedAreaItemsAndOptionsType;
    // Only the rows collected last are searched. They must belong to the target area, which is why
    // the caller collects the items of a newly made area before it adds to it.
    for (const auto &entry : addItemModeData.flattenedAreaItemCollection) {
        const TAreaItemWithOptions *link = entry->itemLink;
        if (!link)
            continue;
        const auto &options = link->optionalReplacements;
        if (entry->optionIndex < 0 || entry->optionIndex >= qint32(options.size()))
            continue;
        const TOptionalReplacement &option = *options[size_t(entry->optionIndex)];
        switch (entry->kind) {
        case K::isExistingWithRecommendation:
            if (option.itemHash == hash)
                return QStringLiteral("a recommended item");
            break;
        case K::isAssociated:
            if (entry->associationIndex >= 0 && entry->associationIndex < qint32(option.associatedItems.size())
                && option.associatedItems[size_t(entry->associationIndex)]->itemHash == hash)
                return QStringLiteral("an associated item");
            break;
        case K::isAdded:
            if (option.itemHash == hash)
                return QStringLiteral("an additional recommendation");
            break;
        default:
            break;
        }
    }
    return QString();
}

// The result tells whether json was rewritten, by the rules or by renaming, not whether the item
// may be added. A duplicate is not refused: it gets a new name. Unreadable JSON returns false with
// the text left alone.
bool AddItemsView::IsItemAddable(QString &json, const QString &areaID)
{
    bool changed = false;
    QString hash;
    {
        RecommendedItem item(json);
        if (!item)
            return false;
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemAdd(file(), areaOfID(areaID), item.item(), nullptr, modified);
        if (!modified.isEmpty()) {
            json = AreaItemToJSONBase64(item.item());
            changed = true;
        }
        // The hash is computed after the rules have run, since they may have modified the item and
        // the comparison must use its final form.
        m_application.UpdateHash(item.item(), true, false);
        hash = item.item()->AreaItemHashID();
    }
    const QString reason = IsSameHash(hash);
    if (reason.isEmpty())
        return changed;
    GDialogService().ShowMessage(QStringLiteral("The same item already exists in this Area as ") + reason
        + QStringLiteral("\r\nThe new item was renamed."));
    // MakeItemUnique: the first free " - n" after the item's name.
    QString base;
    {
        const RecommendedItem item(json);
        base = item ? item.item()->Name() : QString();
    }
    // Every try starts again from base, so suffixes do not pile up. If "Lamp" is taken and "Lamp -
    // 1" is too, the loop ends with "Lamp - 2", not "Lamp - 1 - 2". The hash is refreshed after
    // each renaming, because the test for a free name compares hashes.
    for (int n = 1;; ++n) {
        RecommendedItem item(json);
        if (!item)
            break;
        item.item()->SetName(base + QStringLiteral(" - ") + QString::number(n));
        m_application.UpdateHash(item.item(), true, false);
        json = AreaItemToJSONBase64(item.item());
        if (IsSameHash(item.item()->AreaItemHashID()).isEmpty())
            break;
    }
    return true;
}

// Settles the measure first, then the transformation, then the area target, costs and lifetime, as
// each later call needs the IDs found before it. The measures are committed once, after all of
// them. existingHash matters only for an exchange.
bool AddItemsView::createRecommendation(TViewModelReplacementTableData &row, TResolvedRecommendation &resolved,
    const QString &areaID, int count, const QString &existingHash, bool exchange)
{
    TMeasuresEngine *engine = owner.MeasureEngine();
    QString measureID = resolved.measureID;
    // The program's template becomes a measure of the file here, and the ID it receives replaces
    // the empty one in resolved.
    if (resolved.programTemplate)
        measureID = engine->AddMeasure(*resolved.programTemplate, false);
    TIBF_AreaItem *existing = exchange ? FindAreaItemByHash(file(), existingHash) : nullptr;
    bool changed = false;
    if (exchange) {
        changed = IsAddItemChanged(resolved.json, areaID, existing);
    } else {
        changed = IsItemAddable(resolved.json, areaID);
    }
    // An exchange whose item the rules have altered no longer equals the item of the row's
    // measure, so it goes to the custom measure instead. An unaltered one stays where it was
    // found.
    if (resolved.useCustomMeasure || (exchange && changed && row.itemType == T::fromExistingMeasureWithSameHash)) {
        Measure *custom = GetGetOrUseCustomMeasure();
        if (!custom)
            return false;
        measureID = custom->id;
    }
    QString transformationID;
    // An unaltered item with the same hash needs no new transformation: the row's own one simply
    // gets this area as a further target. In the other cases a new transformation is appended.
    const bool ownTransformation = row.itemType == T::fromExistingMeasureWithSameHash && !changed;
    if (ownTransformation)
        transformationID = row.transformationID;
    else if (exchange)
        transformationID = engine->AppendExchangeItem(existingHash, resolved.json, measureID);
    else
        transformationID = engine->AppendAddItem(resolved.json, measureID);
    // The row is pointed at the new transformation, since the one it named holds the item as it
    // was before the rules changed it.
    if (row.itemType == T::fromExistingMeasureWithSameHash && changed) {
        row.transformationID = transformationID;
        row.measureID = measureID;
    }
    engine->AppendAreaTargetCount(transformationID, measureID, areaID, count);
    engine->UpdateItemCosts(transformationID, row.UnitCost, row.InstallationCost, row.MaintananceItemCost,
        row.MaintananceInstalationCost, row.MaintananceOtherCost, row.UnitPrice, row.InstallationPrice, row.taxMaterial,
        row.taxInstallation, measureID, QString());
    engine->UpdateItemLifetime(transformationID, row.LifetimeYears, measureID);
    owner.CommitMeasures();
    automationDataRecommended = std::make_unique<TAutomationDataRecommended>();
    automationDataRecommended->measureID = measureID;
    automationDataRecommended->tranformationID = transformationID;
    automationDataRecommended->jsonString = resolved.json;
    // Prefers the JSON the engine now holds over the one handed in, so that later steps work on
    // the stored item. The resolved text set above remains if the transformation cannot be found.
    if (const TransformationV1 *made = engine->GetTransformation(measureID, transformationID); made && made->actionV1)
        automationDataRecommended->jsonString = made->actionV1->jsonObject;
    automationDataRecommended->existingItem = existing;
    return true;
}

// Does nothing for an item without an exchanged option, so it can be called before a first
// recommendation as well as before a replacement.
void AddItemsView::RemoveItemRecommendationInArea(const TAreaItemWithOptions &item)
{
    // The recommendation the row shows: the first exchange; an associated option listed before it
    // keeps its target.
    const TOptionalReplacement *shown = nullptr;
    for (const auto &option : item.optionalReplacements) {
        if (option->itemType == TProposalViewItemType::exchanged) {
            shown = option.get();
            break;
        }
    }
    if (shown)
        removeRecommendation(shown->transformationID, shown->responsibleMeasureID, item.areaID, true);
}

// Takes one area away from a transformation. If areas A and B are targets and A is removed, the
// transformation stays for B; once nothing is left it is deleted, and its measure too when that
// was the last transformation.
void AddItemsView::removeRecommendation(
    const QString &transformationID, const QString &measureID, const QString &areaID, bool withAssociated)
{
    TMeasuresEngine *engine = owner.MeasureEngine();
    QStringList removable;
    const bool empty = engine->RemoveOccurence(transformationID, measureID, areaID, removable);
    // The measure is looked up anew on each call because an earlier call may already have deleted
    // it.
    const auto dropEmptyMeasure = [engine, &measureID] {
        if (const Measure *measure = engine->GetMeasure(measureID); measure && measure->transformations.isEmpty())
            engine->DeleteMeasure(measureID);
    };
    if (empty) {
        engine->DeleteTransformation(transformationID, measureID);
        dropEmptyMeasure();
    }
    // When one associated item is removed on its own, the transformations listed in removable
    // stay.
    if (!withAssociated)
        return;
    for (const QString &id : removable)
        engine->DeleteTransformation(id, measureID);
    dropEmptyMeasure();
}

void AddItemsView::DoAddItemReplacementCountDone()
{
    TfrmItemCount *popup = owner.itemCountDialog;
    if (!popup)
        return;
    // Both buttons are disabled at once, so a second tap cannot make the recommendation again
    // while this one is being worked on.
    popup->btnDone->setEnabled(false);
    popup->btnEdit->setEnabled(false);
    const int count = popup->Count();
    TIBF_File *current = file();
    if (!current || !addItemModeData.itemReplacement || !measuresReadable()) {
        closeItemCount();
        return;
    }
    TViewModelReplacementTableData &row = *addItemModeData.itemReplacement;
    // The class decides between replacing and adding: a picked item of the same class, compared
    // without regard to case, replaces the existing one, and an item of another class becomes an
    // additional measure.
    if (addItemModeData.mode != TAddItemMode::aiModeAddExisting && addItemModeData.areaItemExisting) {
        const bool sameClass
            = addItemModeData.areaItemExisting->ClassIdentifier().toLower() == row.classIdentifier.toLower();
        addItemModeData.mode = sameClass ? TAddItemMode::aiModeRecommend : TAddItemMode::aiModeRecommendAdditional;
    }
    TResolvedRecommendation resolved;
    bool made = false;
    // A count below one would store an empty target: nothing is recommended.
    const bool countOk = count >= 1;
    if (!countOk) {
        GDialogService().ShowMessage(kCountTooSmall);
    } else if (addItemModeData.mode == TAddItemMode::aiModeRecommend) {
        TIBF_AreaItem *existing = addItemModeData.areaItemExisting;
        const int index = addItemModeData.lvIndexSelected;
        const auto &rows = addItemModeData.flattenedAreaItemCollection;
        // The remembered index is accepted only if its row still stands for the same item, because
        // the rows may have been filled again since the choice. Otherwise the wrong item's
        // recommendation would be removed.
        const TAreaItemWithOptions *link = index >= 0 && index < int(rows.size()) && rows[size_t(index)]->itemLink
                && rows[size_t(index)]->itemLink->areaItem == existing
            ? rows[size_t(index)]->itemLink
            : nullptr;
        if (existing && link && addItemModeData.currentArea && resolveRecommendation(row, resolved)) {
            RemoveItemRecommendationInArea(*link);
            made = createRecommendation(row, resolved, areaCompareText(), count, existing->AreaItemHashID(), true);
            m_application.SaveAnchor();
        }
    }
    // Not an else branch: the clean-up at its end must also run when the count was too small, so
    // that the page leaves the additional mode.
    if (addItemModeData.mode == TAddItemMode::aiModeRecommendAdditional) {
        const QString typedName = page.edtAddAdrea->text();
        if (typedName.isEmpty()) {
            closeItemCount();
            return;
        }
        if (countOk && resolveRecommendation(row, resolved)) {
            // Asked before findOrMakeArea, which would make the name known and hide that the area
            // is new.
            const bool known = FindAreaOfName(typedName) != nullptr;
            // A deleted area comes back, as when an item is added to it.
            TIBF_Area *area = findOrMakeArea(typedName, current->Default_Operating_Schedule().valueOr(0), true);
            // The rows still belong to the area shown before. They are collected for the new area
            // so that the duplicate check in createRecommendation compares against the right
            // items.
            if (!known) {
                addItemModeData.currentArea = area;
                collectAreaItems(area);
            }
            m_application.UpdateHash(area, true, true);
            m_application.UpdateHash(current, true, true);
            m_application.SaveAnchor();
            addItemModeData.currentArea = area;
            made = createRecommendation(
                row, resolved, GuidToText(area->CompareID().valueOr(QUuid())), count, QString(), false);
        }
        page.btnAddAdditionalItem->setText(QStringLiteral("Add Measure"));
        page.btnAddAdditionalItem->hide();
        page.lvAddItemsInArea->setEnabled(true);
        page.edtAddAdrea->setEnabled(true);
        page.btnAddAreaMore->setEnabled(true);
        addItemModeData.mode = TAddItemMode::aiModeAddExisting;
        if (vmAddItem)
            vmAddItem->Clear();
        if (m_application.areaItemlookup)
            m_application.areaItemlookup->ClearFilter();
        setSearchTextQuietly(QString());
    }
    // Data of a failed attempt is dropped so that no follow-up dialog works on it. The general
    // message is skipped for a small count, which has already had its own.
    if (!made) {
        automationDataRecommended.reset();
        if (countOk)
            GDialogService().ShowMessage(kNotRecommended);
    } else if (automationDataRecommended) {
        // A complete, valid item needs no dialog.
        const RecommendedItem item(automationDataRecommended->jsonString);
        // What remains set marks an item that still needs attention: one that must be changed,
        // fails validation or cannot be read.
        TValidation validation;
        if (item && !item.item()->MustBeChanged().valueOr(false) && validation.IsValidProperties(item.item(), true))
            automationDataRecommended.reset();
    }
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAddAreaItems();
    if (vmAddItem)
        vmAddItem->addItemSearchLookup.Filter(page.edtAddSearchCatalog->text());
    filterCatalog(CatalogCall::AfterCount);
    FillAddItemSearchExisting();
    closeItemCount();
}

} // namespace kirn
