// The search half of the add-items page: the view's own lookup (the file's item groups and the
// items of the file's and the program's measures) followed by the first catalog entries, for adding
// to the area or for recommending in place of one existing item.
#include "screens/inventory/add_items_view.h"

#include "app/area_item_lookup.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/unique_area_items.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_value.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/transformation.h"
#include "model/local_database.h"
#include "orm/catalog_item_lookup.h"
#include "proposal/funding_source_helper.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"
#include "proposal/recommended_item.h"
#include "screens/inventory/add_items_page.h"

#include <QScopeGuard>

#include <optional>

namespace kirn {

namespace {
// These caps count catalog rows alone, not the lookup rows listed before them. With 12 lookup rows
// and 500 matching catalog entries, adding shows 212 rows, tagged 0 to 211.
constexpr int kAddingCatalogRows = 200;
constexpr int kRecommendingCatalogRows = 201;

// Builds the data of one row button. The caller gets ownership and wraps it in a ListValue. A
// button passed as not visible still carries its text and glyphs.
std::unique_ptr<TVOActionButtonInstanceData> button(bool visible, const QString &text, const QString &background,
    TAlphaColor backgroundColor, const QString &foreground, TAlphaColor foregroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = background;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyph = foreground;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

// Allowed when there is no list, or the lower-cased class is in it.
bool IsClassIdentifierAllowed(const std::optional<QStringList> &allowed, const QString &classIdentifier)
{
    // No list means no restriction, while an empty list allows nothing. Just the argument is
    // lowered here, so the list's own entries must already be lower case for a match.
    return !allowed || allowed->contains(classIdentifier.toLower());
}

// The comparison is exact and case-sensitive. The set-up uses it to keep these measures out of the
// loops over the file's own measures.
bool isProposalMeasure(const Measure &measure)
{
    return measure.usage == u"Proposal";
}

// Copies the per-unit figures of a transformation's action into a search row. Without withPrices
// the two price fields keep whatever AddViewModelData gave them; the set-up asks for prices just
// for rows whose transformation targets the same item hash.
void setCostsFromAction(TViewModelReplacementTableData &row, const TransformationActionV1 &action, bool withPrices)
{
    row.UnitCost = action.unitItemCost;
    row.InstallationCost = action.unitInstallationCost;
    if (withPrices) {
        row.UnitPrice = action.unitItemPrice;
        row.InstallationPrice = action.unitInstallationPrice;
    }
    row.MaintananceItemCost = action.unitMaintenanceItemCost;
    row.MaintananceInstalationCost = action.unitMaintenanceLaborCost;
    row.MaintananceOtherCost = action.unitMaintenanceOtherCost;
    row.LifetimeYears = action.estimatedUnitLifetimeYears;
}

} // namespace

// The number of lookup rows is also the index of the first catalog row, because the fill methods
// number both kinds in one sequence. Without a view model the count is 0.
int AddItemsView::LookupRowCount() const
{
    return vmAddItem ? vmAddItem->addItemSearchLookup.GetFilterCount() : 0;
}

// One matching flag is enough to narrow the catalog by the file's selected funding sources while
// adding. The two recommending calls in filterCatalog turn that filter on whatever the flags say.
bool AddItemsView::fundingByKind() const
{
    const TInventoryFileKind &flags = kind();
    return flags.IsInstallationFile || flags.IsInstallationFileNoTransformations || flags.IsInspectionFile
        || flags.IsMonitorInspectionFile || flags.IsInspectionFileNoTransformations || flags.UseFundingSourceFilter;
}

// An empty result stands for "no module", either because no area is current or because the area
// holds no value. SetupAddItemsSearch then leaves the classes unrestricted.
QString AddItemsView::allowedClassModule() const
{
    return addItemModeData.currentArea ? addItemModeData.currentArea->AllowedClassMappingModule().valueOrDefault()
                                       : QString();
}

// Turns the occasion of the call into one set of filter arguments for the shared catalog lookup.
// It changes the lookup's filtered list and draws nothing; the fill methods read that list
// afterwards. Without a lookup or a file the previous filter result stays as it is.
void AddItemsView::filterCatalog(CatalogCall call)
{
    TAreaItemLookup *lookup = m_application.areaItemlookup.get();
    TIBF_File *current = file();
    if (!lookup || !current)
        return;
    // The configuration is a temporary that is gone at the end of this statement, so the flag is
    // copied out of it.
    const bool showExistingOnly = dynamicConfiguration()->isShowExistingOnly;
    const TAddItemMode mode = addItemModeData.mode;
    // This covers the additional-recommendation mode as well as the plain one, so typing after a
    // pick that switched to that mode is still filtered as recommending.
    const bool recommending = mode != TAddItemMode::aiModeAddExisting;
    // These defaults ask for both kinds of item, with no text and no class limit. Each case below
    // changes just what its occasion needs.
    QString text;
    bool existing = true;
    bool recommendations = true;
    bool byFunding = fundingByKind();
    QString classIdentifier;
    switch (call) {
    // Entering filters with an empty text, while the call after a count takes the text still in
    // the box, so the user's search survives the count popup.
    case CatalogCall::Entering:
    case CatalogCall::AfterCount:
        text = call == CatalogCall::AfterCount ? page.edtAddSearchCatalog->text() : QString();
        break;
    case CatalogCall::AddingSetup:
        recommendations = !showExistingOnly;
        break;
    // Recommending asks for recommendation items alone and applies the funding filter for each
    // file kind.
    case CatalogCall::RecommendingSetup:
        existing = false;
        byFunding = true;
        break;
    case CatalogCall::TextChange:
        text = page.edtAddSearchCatalog->text();
        if (recommending) {
            // Recommending asks for recommendation items whatever "existing only" says, as its
            // set-up does: asking for neither kind would empty the list.
            existing = false;
            byFunding = true;
        } else {
            recommendations = !showExistingOnly;
        }
        break;
    }
    // The class limit applies when one existing item is to be replaced. Typing in the
    // additional-recommendation mode passes an empty class, because there the pick adds something
    // and replaces nothing.
    if ((call == CatalogCall::RecommendingSetup
            || (call == CatalogCall::TextChange && mode == TAddItemMode::aiModeRecommend))
        && addItemModeData.areaItemExisting)
        classIdentifier = addItemModeData.areaItemExisting->ClassIdentifier();
    // The two set-ups start a new search and drop the earlier filter first. The other calls filter
    // again within the search already under way.
    if (call == CatalogCall::AddingSetup || call == CatalogCall::RecommendingSetup)
        lookup->ClearFilter();
    try {
        // The funding helper and the selected sources are switched together: either both are
        // passed, or a null helper goes with an empty string.
        lookup->Filter(text, current->_Program(), allowedClassModule(), existing, recommendations, classIdentifier, {},
            byFunding ? owner.fundingSourceHelper.get() : nullptr,
            byFunding ? current->SelectedFundingSources().valueOrDefault() : QString(), false, false);
    } catch (const Error &error) {
        // The index is still loading: the lookup rows show, the catalog's follow later.
        Log(ltInfo, QStringLiteral("Inventory: %1").arg(error.message()));
        // One dialog is enough. Typing calls this method for each change of the text, and without
        // the flag a lookup that keeps failing would open a dialog at each keystroke. The log
        // entry is written each time.
        if (!catalogMessageShown) {
            catalogMessageShown = true;
            GDialogService().ShowMessage(error.message());
        }
    }
}

// Rebuilds the lookup rows for one of the two searches and filters the catalog to match, but
// leaves the list control alone. SetAddItemMode calls a fill method right after it. It needs the
// view model that Open creates and returns at once without one.
void AddItemsView::SetupAddItemsSearch(bool recommending)
{
    if (!vmAddItem)
        return;
    TIBF_File *current = file();
    // Clearing comes before the file test, so that without a file the lookup ends up empty and
    // does not keep rows of an earlier one.
    vmAddItem->Clear();
    if (!current)
        return;
    const std::unique_ptr<JSONDynamicUIConfiguration> configuration = dynamicConfiguration();
    // This setting drops the file's item groups and the rows taken from measures in both modes.
    // The catalog is filtered all the same, so the search can still offer something.
    const bool hideUsed = configuration->isHideAlreadyUsedItems;
    // Measures that cannot be read leave both pointers null. Adding then still offers the file's
    // item groups, while recommending offers catalog entries alone.
    TMeasuresEngine *engine = measuresReadable() ? owner.MeasureEngine() : nullptr;
    TMeasures *measures = engine ? engine->GetMeasures() : nullptr;

    if (!recommending) {
        page.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Existing Items and Measures"));
        std::optional<QStringList> allowed;
        const QString module = allowedClassModule();
        // The list is filled for a named module only. Otherwise the optional stays empty, which
        // IsClassIdentifierAllowed takes as "allow each class"; an empty list would shut out each
        // of them.
        if (!module.isEmpty())
            allowed = areaItemClassMappings.GetListOfClassIdentifiersInModule(module);
        // The groups are handed to AddGroup as bare pointers, so this member has to live as long
        // as the rows that refer to them. The old collection is replaced after Clear has dropped
        // the rows built on it.
        uniqueFileItems = std::make_unique<TUniqueFileItems>(current, true);
        if (!hideUsed) {
            for (const auto &group : uniqueFileItems->Items) {
                // The emptiness test must come first, because first() needs at least one element.
                // The fill and click methods call first() on these groups without testing again.
                // The first item's class decides for the whole group.
                if (!group->areaItems.isEmpty()
                    && IsClassIdentifierAllowed(allowed, group->areaItems.first()->ClassIdentifier()))
                    vmAddItem->AddGroup(group.get());
            }
            if (measures) {
                for (const auto &measure : measures->items) {
                    if (isProposalMeasure(*measure))
                        continue;
                    for (const auto &transformation : measure->transformations) {
                        const TransformationActionV1 *action = transformation->actionV1.get();
                        // A transformation can be offered only if it has an action, a filter and a
                        // non-empty item description to read the item from.
                        if (!action || !transformation->filter || action->jsonObject.isEmpty())
                            continue;
                        const RecommendedItem item(action->jsonObject);
                        // One unreadable item costs its own row and no more: the loop logs the
                        // transformation's id and goes on with the rest.
                        if (!item) {
                            Log(ltInfo,
                                QStringLiteral(
                                    "Inventory: the item of transformation %1 cannot be read; it is not offered")
                                    .arg(transformation->id));
                            continue;
                        }
                        if (!IsClassIdentifierAllowed(allowed, item.item()->ClassIdentifier()))
                            continue;
                        // AddViewModelData can return null instead of a row, so the fields below
                        // are set only when there is one.
                        if (TViewModelReplacementTableData *row = vmAddItem->AddViewModelData(item.item()->Name(), true,
                                false, false, GetTargetUseCount(action), item.item()->AreaItemHashID(),
                                item.item()->MustBeChanged().valueOr(false), action, item.item()->ClassIdentifier())) {
                            // The two ids are what the click handler later needs to find the
                            // transformation again when the "Used" button opens the list of areas.
                            row->itemType = TViewModelReplacementTableDataType::fromUsedInOtherMeasure;
                            row->measureID = measure->id;
                            row->transformationID = transformation->id;
                            setCostsFromAction(*row, *action, false);
                        }
                    }
                }
            }
        }
        // Publishing has to happen before returning, since the fill method that runs next reads
        // the filtered lookup rows.
        vmAddItem->Publish(false);
        filterCatalog(CatalogCall::AddingSetup);
        return;
    }

    page.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Matching Measure"));
    // The item to replace may be missing. The hash is then empty, no class limit is built, the
    // measure steps below are skipped and catalog entries are what remains.
    TIBF_AreaItem *existing = addItemModeData.areaItemExisting;
    const QString existingHash = existing ? existing->AreaItemHashID() : QString();
    vmAddItem->originalItemHash = existingHash;
    // Step d uses this list to keep unrelated items out: it holds the classes that share a module
    // with the item being replaced. Step a needs no such limit because it matches by hash.
    const std::optional<QStringList> allowed = existing
        ? std::optional<QStringList>(
            areaItemClassMappings.GetListOfClassIdentifiersInSameModule(existing->ClassIdentifier()))
        : std::nullopt;
    if (!hideUsed && existing && measures) {
        // a. Replacements the file's measures already make for items of this hash.
        for (const auto &measure : measures->items) {
            if (isProposalMeasure(*measure))
                continue;
            for (const auto &transformation : measure->transformations) {
                const TransformationActionV1 *action = transformation->actionV1.get();
                // The filter must work by hash and name exactly the existing item's hash. Step d
                // leaves out transformations with this hash, so a row made here is not offered a
                // second time there.
                if (!action || !transformation->filter || transformation->filter->filterMode != u"hash"
                    || transformation->filter->filterHash != existingHash || action->jsonObject.isEmpty())
                    continue;
                const RecommendedItem item(action->jsonObject);
                if (!item)
                    continue;
                if (TViewModelReplacementTableData *row = vmAddItem->AddViewModelData(item.item()->Name(), true, true,
                        false, GetTargetUseCount(action), item.item()->AreaItemHashID(),
                        item.item()->MustBeChanged().valueOr(false), action, item.item()->ClassIdentifier())) {
                    row->itemType = TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash;
                    row->measureID = measure->id;
                    row->transformationID = transformation->id;
                    // These transformations were made for the same item, so their prices are taken
                    // over along with the costs.
                    setCostsFromAction(*row, *action, true);
                }
            }
        }
        // b. and c. The automatic items of the file's and then the program's qualifying measures.
        // Both lists are qualified in one pass: the rules engine is set up with the whole file
        // once, and each measure's answer does not depend on the others.
        QList<Measure *> fileMeasures;
        // Besides feeding the candidates, this list later tells which qualified measures belong to
        // the file and which came from the program.
        for (const auto &measure : measures->items) {
            if (!isProposalMeasure(*measure))
                fileMeasures.append(measure.get());
        }
        // The templates own the program's measures, while the lists below hold plain pointers to
        // them. The object therefore has to stay in scope until the loop over the qualified
        // measures has ended.
        TMeasureTemplates templates;
        templates.SetFile(current, false);
        QList<Measure *> candidates = fileMeasures;
        for (TMeasures *list : templates.measures) {
            for (const auto &measure : list->items)
                candidates.append(measure.get());
        }
        QList<Measure *> qualified;
        // With no candidates the engine is not called, and the loop below runs over an empty list.
        if (!candidates.isEmpty()) {
            TMeasureQualificationResults results;
            engine->GetListOfPrequalifiedMeasuresForSpecificAreaItem(
                candidates, existing, addItemModeData.currentArea, qualified, results);
        }
        for (Measure *measure : qualified) {
            // Membership is tested by pointer, not by id, so a program template counts as a
            // program measure even if a file measure has the same id.
            const auto type = fileMeasures.contains(measure)
                ? TViewModelReplacementTableDataType::fromExistingMeasureAutoItem
                : TViewModelReplacementTableDataType::fromProgramMeasureAutoItem;
            for (AutomaticAreaItemReplacement *replacement :
                engine->GetAutomaticReplacementItems(measure, existing, nullptr)) {
                const RecommendedItem item(replacement->jsonObject);
                if (!item)
                    continue;
                // An automatic item belongs to no transformation, so the row gets a use count of 0
                // and a null action.
                if (TViewModelReplacementTableData *row = vmAddItem->AddViewModelData(item.item()->Name(), false, false,
                        true, 0, item.item()->AreaItemHashID(), item.item()->MustBeChanged().valueOr(false), nullptr,
                        item.item()->ClassIdentifier())) {
                    row->itemType = type;
                    row->measureID = measure->id;
                    // Together with the measure id, this index identifies the automatic item, in
                    // the place that transformationID has on the other rows.
                    row->autoItemIndex = replacement->arrayIndex;
                    row->UnitCost = replacement->unitItemCost;
                    // For a file measure the unit price equals the unit cost: a cost of 40 gives a
                    // price of 40. A program measure's row leaves the price as AddViewModelData
                    // set it.
                    if (type == TViewModelReplacementTableDataType::fromExistingMeasureAutoItem)
                        row->UnitPrice = replacement->unitItemCost;
                    row->InstallationCost = replacement->unitInstallationCost;
                    row->LifetimeYears = replacement->estimatedUnitLifetimeYears;
                }
            }
        }
        // d. The items of the other transformations.
        for (const auto &measure : measures->items) {
            if (isProposalMeasure(*measure))
                continue;
            for (const auto &transformation : measure->transformations) {
                const TransformationActionV1 *action = transformation->actionV1.get();
                // Transformations aimed at the existing item's own hash are left out here because
                // step a deals with them.
                if (!action || !transformation->filter || transformation->filter->filterHash == existingHash
                    || action->jsonObject.isEmpty())
                    continue;
                const RecommendedItem item(action->jsonObject);
                if (!item || !IsClassIdentifierAllowed(allowed, item.item()->ClassIdentifier()))
                    continue;
                if (TViewModelReplacementTableData *row = vmAddItem->AddViewModelData(item.item()->Name(), true, false,
                        false, GetTargetUseCount(action), item.item()->AreaItemHashID(),
                        item.item()->MustBeChanged().valueOr(false), action, item.item()->ClassIdentifier())) {
                    row->itemType = TViewModelReplacementTableDataType::fromUsedInOtherMeasure;
                    row->measureID = measure->id;
                    row->transformationID = transformation->id;
                    setCostsFromAction(*row, *action, false);
                }
            }
        }
    }
    // This runs even when the steps above were skipped, so a recommendation can always be looked
    // for in the catalog. Both lists are ready before the fill method reads them.
    filterCatalog(CatalogCall::RecommendingSetup);
    vmAddItem->Publish(true);
}

namespace {

// Gives lookup rows and catalog rows the same look in both modes, so the callers differ in texts,
// count and colour only. The button names set here are the ones the click handler compares
// against.
void setSearchRow(TVOListViewItem *row, int index, const QString &text, const QString &kindText,
    const QString &classIdentifier, bool mustBeChanged, bool showUsed, qint32 useCount, bool green, bool recommending)
{
    // The tag is the row's position across both sources. The click handler has nothing else to
    // find the entry again, so the callers must number the rows without gaps.
    row->SetTag(index);
    row->SetText(text);
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = green ? kLightGreen : kWhite;
    background->SelectedColor = kSelected;
    background->borderColor = kMidGrey;
    background->borderSelectedColor = kFrameGrey;
    background->borderSides = SideBottom;
    // The background is moved into the row here, so its fields have to be filled in before this
    // point.
    row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
    // A kind text of "Existing Catalog Item" and a class of "Motor" give "Existing Catalog Item -
    // (Motor)".
    row->SetData(QStringLiteral("det1"), QStringLiteral("%1 - (%2)").arg(kindText, classIdentifier));
    if (mustBeChanged)
        row->SetData(QStringLiteral("det2"), QStringLiteral("Generic item, must be changed"));
    // The count of uses is the button's foreground text. Catalog rows pass 0, as no use in the
    // file is counted for them.
    row->SetData(QStringLiteral("ButtonMiddleLeft"),
        ListValue(button(
            showUsed, QStringLiteral("Used"), QStringLiteral("C"), kFrameGrey, QString::number(useCount), kBlack)));
    row->SetData(QStringLiteral("ButtonMiddleRight"),
        ListValue(button(true, recommending ? QStringLiteral("Recommend") : QStringLiteral("This Area"),
            QStringLiteral("C"), recommending ? kGreen : kFrameGrey, QStringLiteral("c"), kBlack)));
    row->SetData(QStringLiteral("ButtonRight"),
        ListValue(button(false, QStringLiteral("More..."), QString(), kGreen, QStringLiteral("#"), kBlack)));
}

} // namespace

// Redraws the search list for adding: lookup rows first, then catalog entries, numbered in one
// run. With 3 lookup rows the first catalog entry gets tag 3, which the click handler turns back
// into catalog index 0. Both sources must have been filtered beforehand.
void AddItemsView::FillAddItemSearchExisting()
{
    TVOListView *list = page.lvAddItemsSearch;
    list->BeginUpdate();
    // The guard ends the update on each way out, including the early return below when the catalog
    // is not available and an exception. Without it the list would stay in its update state.
    const auto endUpdate = qScopeGuard([list] { list->EndUpdate(); });
    list->SetItemIndex(-1);
    list->ClearItems();
    int index = 0;
    if (vmAddItem) {
        for (const TItemLookupEntry<TAddSearchRow> &entry : vmAddItem->addItemSearchLookup.GetFilteredList()) {
            // A row stands either for a group of the file's items or for an item of a measure.
            // Whatever has no group is read as a measure row.
            const TAddSearchRow &source = *entry.object;
            TVOListViewItem *row = list->Items().Add();
            if (source.group) {
                const TIBF_AreaItem *first = source.group->areaItems.first();
                setSearchRow(row, index, first->Name(), QStringLiteral("Existing Project Item"),
                    first->ClassIdentifier(), first->MustBeChanged().valueOr(false), isShowExistingItemCountButton,
                    source.group->totalItemCount, false, false);
            } else {
                const TViewModelReplacementTableData &data = *source.measure;
                setSearchRow(row, index, data.title, QStringLiteral("Recommended Project Item"), data.classIdentifier,
                    data.mustBeChanged, isShowExistingItemCountButton, data.useCount, true, false);
            }
            ++index;
        }
    }
    // While the catalog is not available the method stops here, and the lookup rows already added
    // remain usable.
    TAreaItemLookup *lookup = m_application.areaItemlookup.get();
    if (!lookup || !lookup->GetIsListAvailable())
        return;
    const QList<TBOSearchItem *> &catalog = lookup->GetFilteredList();
    const int shown = std::min<int>(int(catalog.size()), kAddingCatalogRows);
    for (int i = 0; i < shown; ++i) {
        const TBOSearchItem &entry = *catalog.at(i);
        // The recommendation flag sets the caption and the green background here. It also decides
        // in the click handler whether the pick becomes a replacement or a new item.
        setSearchRow(list->Items().Add(), index++, entry.objectCaption,
            entry.isRecommendedItem ? QStringLiteral("Recommended Catalog Item")
                                    : QStringLiteral("Existing Catalog Item"),
            entry._classIdentifier, entry.mustBeChanged, isShowExistingItemCountButton, 0, entry.isRecommendedItem,
            false);
    }
}

// Redraws the search list for recommending, with the same order and numbering as the adding fill.
// Green means something else here: the offered item has the same class as the one to be replaced.
void AddItemsView::FillAddItemSearchRecommend()
{
    TVOListView *list = page.lvAddItemsSearch;
    list->BeginUpdate();
    const auto endUpdate = qScopeGuard([list] { list->EndUpdate(); });
    list->SetItemIndex(-1);
    list->ClearItems();
    // Without an existing item the class is empty, and only rows that have no class themselves
    // would then be coloured as matching.
    const QString existingClass
        = addItemModeData.areaItemExisting ? addItemModeData.areaItemExisting->ClassIdentifier() : QString();
    // Letter case is ignored, so "Motor" and "motor" count as one class.
    const auto sameClass = [&existingClass](const QString &classIdentifier) {
        return classIdentifier.compare(existingClass, Qt::CaseInsensitive) == 0;
    };
    int index = 0;
    if (vmAddItem) {
        for (const TItemLookupEntry<TAddSearchRow> &entry : vmAddItem->addItemSearchLookup.GetFilteredList()) {
            TVOListViewItem *row = list->Items().Add();
            if (const TViewModelReplacementTableData *data = entry.object->measure) {
                setSearchRow(row, index, data->title, QStringLiteral("Recommended Project Item"), data->classIdentifier,
                    data->mustBeChanged, isShowExistingItemCountButton, data->useCount,
                    sameClass(data->classIdentifier), true);
            } else {
                const TIBF_AreaItem *first = entry.object->group->areaItems.first();
                setSearchRow(row, index, first->Name(), QStringLiteral("Existing Project Item"),
                    first->ClassIdentifier(), first->MustBeChanged().valueOr(false), isShowExistingItemCountButton,
                    entry.object->group->totalItemCount, false, true);
            }
            ++index;
        }
    }
    TAreaItemLookup *lookup = m_application.areaItemlookup.get();
    if (!lookup || !lookup->GetIsListAvailable())
        return;
    const QList<TBOSearchItem *> &catalog = lookup->GetFilteredList();
    const int shown = std::min<int>(int(catalog.size()), kRecommendingCatalogRows);
    for (int i = 0; i < shown; ++i) {
        const TBOSearchItem &entry = *catalog.at(i);
        // Each entry is captioned as recommended, since the recommending filter asks the catalog
        // for recommendation items and not for existing ones.
        setSearchRow(list->Items().Add(), index++, entry.objectCaption, QStringLiteral("Recommended Catalog Item"),
            entry._classIdentifier, entry.mustBeChanged, isShowExistingItemCountButton, 0,
            sameClass(entry._classIdentifier), true);
    }
}

// Runs for each change of the search text. Both sources are filtered before the list is redrawn,
// because the fill methods just read the filtered lists. The rows of the view model are filtered
// again, not rebuilt.
void AddItemsView::DoAddSearchChange()
{
    if (!vmAddItem)
        return;
    vmAddItem->addItemSearchLookup.Filter(page.edtAddSearchCatalog->text());
    filterCatalog(CatalogCall::TextChange);
    // The additional-recommendation mode takes the second branch, so it is drawn like the plain
    // recommending mode.
    if (addItemModeData.mode == TAddItemMode::aiModeAddExisting)
        FillAddItemSearchExisting();
    else
        FillAddItemSearchRecommend();
}

namespace {

// A search row made for a catalog entry, with the catalog item's costs.
std::unique_ptr<TViewModelReplacementTableData> catalogRow(const TBOSearchItem &entry)
{
    auto row = std::make_unique<TViewModelReplacementTableData>();
    row->itemType = TViewModelReplacementTableDataType::fromCatalog;
    row->title = entry.objectCaption;
    row->catalogID = entry.itemID;
    row->classIdentifier = entry._classIdentifier;
    row->needsManualDelete = true;
    // Without a store, or when the entry cannot be loaded as an area item, the row is still
    // returned with its cost fields untouched.
    if (objectStore) {
        // The loaded graph owns the item, so the costs are copied out while the graph is still in
        // scope.
        const ObjectGraph loaded = GetAreaItemObject(*objectStore, entry.itemID, entry._classIdentifier);
        if (const auto *item = dynamic_cast<const TIBF_AreaItem *>(loaded.root())) {
            row->UnitCost = item->MaterialCost().valueOr(0);
            row->InstallationCost = item->LaborCost().valueOr(0);
        }
    }
    return row;
}

} // namespace

// Finds the entry behind the clicked row and acts on the button's name. A pick prepares either
// addItemData for a new item or itemReplacement for a recommendation and then opens the count
// popup. What happens after the count is left to the matching "done" callback.
void AddItemsView::DoAddItemsSearchButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (!row || !object || !vmAddItem || !owner.entered)
        return;
    const QString name = object->Name();
    const int index = int(row->Tag());
    const TItemLookupEntries<TAddSearchRow> &lookupRows = vmAddItem->addItemSearchLookup.GetFilteredList();
    const int lookupCount = int(lookupRows.size());
    // Tags below the lookup count belong to lookup rows, the rest to the catalog. With 3 lookup
    // rows, tag 2 is the last of them and tag 5 is catalog index 2. A negative tag finds nothing.
    const TAddSearchRow *lookupRow = index >= 0 && index < lookupCount ? lookupRows.at(index).object : nullptr;
    const TBOSearchItem *catalogEntry = nullptr;
    if (index >= lookupCount) {
        TAreaItemLookup *lookup = m_application.areaItemlookup.get();
        // The catalog's filtered list is shared and can be shorter now than when the rows were
        // drawn, so the index is checked against its present size.
        if (lookup && lookup->GetIsListAvailable() && index - lookupCount < lookup->GetFilteredList().size())
            catalogEntry = lookup->GetFilteredList().at(index - lookupCount);
    }
    // After this line exactly one of the two pointers is set. The branches below rely on that when
    // they use catalogEntry without testing it.
    if (!lookupRow && !catalogEntry)
        return;
    const bool shortcut = dynamicConfiguration()->isAddItemCountButtonBypassed;
    TVOListView *list = page.lvAddItemsSearch;
    const auto replacementDone = [this] { DoAddItemReplacementCountDone(); };
    const auto addDone = [this] { DoAddItemCountDone(); };

    // Opens the list of areas only while the row's transformation can still be found and has an
    // action; otherwise the click does nothing.
    const auto openAreasOfMeasureRow = [this](const TViewModelReplacementTableData &data) {
        TransformationV1 *transformation = owner.MeasureEngine()
            ? owner.MeasureEngine()->GetTransformation(data.measureID, data.transformationID)
            : nullptr;
        if (transformation && transformation->actionV1)
            owner.openExistingAreas(data.title, data.hash, data.occurenceAreas, data.occurenceCount);
    };

    if (addItemModeData.mode == TAddItemMode::aiModeAddExisting) {
        if (name == u"ButtonMiddleRight") {
            if (lookupRow && lookupRow->measure) {
                // The row is copied because the view model keeps its own and may drop it at the
                // next set-up, while the popup's callback still needs the data.
                addItemModeData.itemReplacement = std::make_unique<TViewModelReplacementTableData>(*lookupRow->measure);
                // The mode changes before the popup opens, so that the pick is treated as a
                // recommendation added to the area without an existing item to replace.
                addItemModeData.mode = TAddItemMode::aiModeRecommendAdditional;
                openCountPopup(list, row, replacementDone, 1, shortcut);
            } else if (lookupRow && lookupRow->group) {
                addItemData = std::make_unique<TViewModelNewItemOriginal>();
                addItemData->itemType = TViewModelNewItemOriginalType::newItemOriginalFromFile;
                // The new item refers to the group's first item in the file. It is a pointer to
                // that item, not a copy.
                addItemData->reference = lookupRow->group->areaItems.first();
                openCountPopup(list, row, addDone, 1, shortcut);
            } else if (catalogEntry->isRecommendedItem) {
                addItemModeData.itemReplacement = catalogRow(*catalogEntry);
                addItemModeData.mode = TAddItemMode::aiModeRecommendAdditional;
                openCountPopup(list, row, replacementDone, 1, shortcut);
            } else {
                // An ordinary catalog item is noted by id and class alone; nothing is loaded from
                // the store at this point.
                addItemData = std::make_unique<TViewModelNewItemOriginal>();
                addItemData->itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
                addItemData->id = GuidToText(catalogEntry->itemID);
                addItemData->_className = catalogEntry->_classIdentifier;
                openCountPopup(list, row, addDone, 1, shortcut);
            }
        } else if (name == u"ButtonMiddleLeft" && lookupRow) {
            if (lookupRow->group) {
                QStringList areaIDs;
                QList<qint32> counts;
                for (const TIBF_AreaItem *item : lookupRow->group->areaItems) {
                    // Each item adds one entry to both lists, even without an area or a count, so
                    // that area and count stay paired by index.
                    areaIDs << (item->Area() ? GuidToText(item->Area()->CompareID().valueOr(QUuid())) : QString());
                    counts << item->ItemCount().valueOr(0);
                }
                owner.openExistingAreas(
                    lookupRow->group->areaItems.first()->Name(), lookupRow->group->hash, areaIDs, counts);
            } else {
                openAreasOfMeasureRow(*lookupRow->measure);
            }
        }
        // This return is essential: a pick above may have switched the mode, and going on would
        // run the same click through the recommending code below and open a second popup.
        return;
    }
    if (name == u"ButtonMiddleRight") {
        // A lookup row without a measure is a group of existing items. It cannot serve as a
        // replacement, so such a click ends without a popup.
        if (lookupRow && lookupRow->measure)
            addItemModeData.itemReplacement = std::make_unique<TViewModelReplacementTableData>(*lookupRow->measure);
        else if (catalogEntry)
            addItemModeData.itemReplacement = catalogRow(*catalogEntry);
        else
            return;
        int initial = 1;
        // Replacing an existing item proposes its own count: 12 pieces start the popup at 12, and
        // a missing or zero count starts it at 1. An additional recommendation also starts at 1.
        if (addItemModeData.mode == TAddItemMode::aiModeRecommend && addItemModeData.areaItemExisting)
            initial = std::max(1, addItemModeData.areaItemExisting->ItemCount().valueOr(0));
        openCountPopup(list, row, replacementDone, initial, shortcut);
    } else if (name == u"ButtonMiddleLeft" && lookupRow && lookupRow->measure) {
        openAreasOfMeasureRow(*lookupRow->measure);
    }
}

} // namespace kirn
