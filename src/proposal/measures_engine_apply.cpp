// Applying measures to the view item data: each transformation removes, adds, exchanges,
// recounts or associates items in the areas its targets name, and every touched entry gets a
// cost and savings record for the measure; controls take their share of the items they control.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "helpers/error.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "proposal/document_items.h"
#include "proposal/engine_application.h"
#include "proposal/item_energy.h"
#include "proposal/recommended_item.h"

namespace kirn {

namespace {

// The energy figures of the item a measure installs.
void takeNewItemEnergy(const TIBF_AreaItem &item, TProposalViewItemData &entry)
{
    entry.modifiedEnergyConsumption = ItemEnergyConsumptionRates(item);
    entry.modifiedDeemedSavings = ItemDeemedSavings(item);
    entry.useDeemedSavings = ItemUsesDeemedSavings(item);
}

// The first live target of the area, which alone applies there.
AreaTarget *targetForArea(const TransformationActionV1 &action, const QString &areaID)
{
    // Deleted targets and those not used in the proposal are passed over. A null result tells the
    // remove, exchange and changeCount steps to leave the area's entries as they are. ProcessAdd
    // does not use this lookup.
    for (AreaTarget *target : Items(action.targets)) {
        if (!target->isDeleted && target->usedInProposal && target->areaCompareID == areaID)
            return target;
    }
    return nullptr;
}

// The steps of one measure's application, sharing the measure and the new item's detail texts.
class MeasureApplication {
public:
    MeasureApplication(TMeasuresEngine &engine, Measure &measure, const QString &measureID)
        : m_engine(engine)
        , m_measure(measure)
        , m_measureID(measureID)
    {
    }

    void ProcessTransformation(const TransformationV1 &transformation)
    {
        // The operation text picks the step, and a text that matches none of the five changes
        // nothing and raises no error. "add" and "associated" share ProcessAdd and differ in the
        // entry type and in the link to another transformation.
        const QString &operation = transformation.operation;
        if (operation == QLatin1String("remove"))
            ProcessRemove(transformation);
        else if (operation == QLatin1String("add"))
            ProcessAdd(transformation, TProposalViewItemType::added);
        else if (operation == QLatin1String("exchange"))
            ProcessExchange(transformation);
        else if (operation == QLatin1String("changeCount"))
            ProcessChangeCount(transformation);
        else if (operation == QLatin1String("associated"))
            ProcessAdd(transformation, TProposalViewItemType::associated);
    }

private:
    // The untouched entries of the filter's hash, per area; none without a filter. Only a filter
    // by hash can name existing items.
    std::vector<std::unique_ptr<TAreaVIDProjection>> entriesOfFilter(const TransformationV1 &transformation) const
    {
        // An empty list leaves the caller's loop with nothing to do, so a transformation without a
        // filter is skipped quietly, while a filter of another mode stops the whole run with an
        // error.
        if (!transformation.filter)
            return {};
        if (transformation.filter->filterMode != QLatin1String("hash"))
            throw Error(QStringLiteral("The %1 transformation %2 does not name its item by hash")
                            .arg(transformation.operation, transformation.id));
        return m_engine.GetViewItemDataListForHash(transformation.filter->filterHash);
    }

    void ProcessRemove(const TransformationV1 &transformation)
    {
        // The filter is read before the action is tested, so a filter of the wrong mode throws
        // even when there is no action.
        const auto projections = entriesOfFilter(transformation);
        if (!transformation.actionV1)
            return;
        for (const auto &projection : projections) {
            if (!targetForArea(*transformation.actionV1, projection->areaID))
                continue;
            // The whole entry goes, whatever the target's count.
            for (TProposalViewItemData *entry : projection->items) {
                // The entry stays in its list and is marked as removed instead of being erased, so
                // later lookups can still meet it. This step adds no cost and savings record.
                entry->itemType = TProposalViewItemType::removed;
                entry->transformationID = transformation.id;
                entry->modifiedEnergyConsumption = CreateAndInitializeFuelConsumptionKeyValuePairArray();
                entry->controlSavingsPercentageProposal = 0;
                entry->optionalDeinstallationCost = transformation.optionalDeinstallationCost;
                entry->responsibleMeasureID = m_measure.id;
            }
        }
    }

    void ProcessAdd(const TransformationV1 &transformation, TProposalViewItemType type)
    {
        const TransformationActionV1 *action = transformation.actionV1.get();
        // An add needs both an item description and at least one target; lacking either, it ends
        // without touching the data.
        if (!action || action->jsonObject.isEmpty() || action->targets.isEmpty())
            return;
        const RecommendedItem newItem(action->jsonObject);
        if (!newItem)
            return;
        // The reference is obtained through newItem, which stays in scope until the loop over the
        // targets is done.
        const TIBF_AreaItem &item = *newItem.item();
        m_details = GetAreaItemDetails(item);
        const TIBF_File *file = m_engine.fileRef();
        // Unlike the steps that go through targetForArea, this visits each live target, so two
        // live targets naming the same area add two entries there.
        for (AreaTarget *target : Items(action->targets)) {
            if (target->isDeleted || !target->usedInProposal)
                continue;
            // A target may name an area for which the engine holds no collection; that target is
            // skipped and the others still apply.
            TAreaViewItemDataCollection *collection = collectionFor(target->areaCompareID);
            if (!collection)
                continue;
            TOperatingScheduleAndCountPairs pairs;
            // A new item has no schedule of its own here, so it runs on the file's default hours.
            // Without a file, or where a default is unset, the hours are 0.
            pairs.push_back(std::make_unique<TOperatingScheduleAndCountPair>(
                file ? file->Default_Operating_Schedule().valueOr(0.0) : 0.0,
                file ? file->Default_Operating_ScheduleInPeak().valueOr(0.0) : 0.0, target->count));
            // The pair is copied out first because the vector is moved into the entry below, after
            // which pairs can no longer be read. The copy is what AddCostAndSavings needs further
            // down.
            const TOperatingScheduleAndCountPair pair(pairs.front().get());
            auto entry = std::make_unique<TProposalViewItemData>(0, type, item.Name(),
                TMeasuresEngine::GetDetail(m_details, 0), TMeasuresEngine::GetDetail(m_details, 1), QString(),
                transformation.id, QString(), CreateAndInitializeFuelConsumptionKeyValuePairArray(), std::move(pairs),
                false, target->count, GEngineApplication().IsControl(item), 0.0);
            entry->isNetworkControl = action->isNetworkControl;
            entry->networkControlLocation = action->networkControlLocation;
            // The action's unit values and the new item's energy figures must be in the entry
            // before AddCostAndSavings runs, since that call copies the modified costs, prices,
            // taxes and rates into the record. Later changes to the entry would not reach that
            // record.
            CopyActionUnitValues(*action, *entry);
            takeNewItemEnergy(item, *entry);
            entry->controlSavingsPercentageProposal = TMeasuresEngine::GetControlSavings(item);
            entry->ClassIdentifier = item.ClassIdentifier();
            entry->measureID = item.MeasureID().valueOrDefault();
            entry->responsibleMeasureID = m_measure.id;
            entry->areaMultiplicty = collection->areaMultiplicity;
            entry->availableIndicator = target->availableIndicator;
            entry->installationDateTime = target->installationDateTime;
            // An associated entry points to the transformation its filter names, and the link is
            // taken to lie within the same measure. The filter's mode is not tested here, as no
            // existing entry is looked up by hash.
            if (type == TProposalViewItemType::associated && transformation.filter) {
                entry->associatedTransformationID = transformation.filter->transformationID;
                entry->associatedMeasureID = m_measure.id;
            }
            // Control targets have to be attached before the record is made, because
            // AddCostAndSavings walks entry.controlTargets to work out the control's savings.
            if (entry->isControl)
                AddControlTargetsForArea(*target, entry->controlTargets);
            AddCostAndSavings(target->count, *entry, pair);
            // The entry joins the collection last, so it cannot be found as a controlled item
            // while its own record is being made. After the move, entry is null.
            collection->AddItem(std::move(entry));
        }
    }

    void ProcessExchange(const TransformationV1 &transformation)
    {
        const auto projections = entriesOfFilter(transformation);
        const TransformationActionV1 *action = transformation.actionV1.get();
        if (projections.empty() || !action || action->jsonObject.isEmpty())
            return;
        const RecommendedItem newItem(action->jsonObject);
        if (!newItem)
            return;
        const TIBF_AreaItem &item = *newItem.item();
        m_details = GetAreaItemDetails(item);
        for (const auto &projection : projections) {
            AreaTarget *target = targetForArea(*action, projection->areaID);
            if (!target)
                continue;
            const qint32 count = target->count;
            for (TProposalViewItemData *entry : projection->items) {
                // The flag follows the new item, not the old one, and is set first because it
                // decides further down whether control targets are attached and shares are taken.
                entry->isControl = GEngineApplication().IsControl(item);
                entry->itemType = TProposalViewItemType::exchanged;
                entry->transformationID = transformation.id;
                // Title and details are overwritten with those of the new item, but
                // originalItemHash is left alone, so a control whose filter names the old item by
                // hash still finds this entry after the exchange.
                entry->title = item.Name();
                entry->detail1 = TMeasuresEngine::GetDetail(m_details, 0);
                entry->detail2 = TMeasuresEngine::GetDetail(m_details, 1);
                CopyActionUnitValues(*action, *entry);
                takeNewItemEnergy(item, *entry);
                entry->multiplier = count;
                entry->measureID = item.MeasureID().valueOrDefault();
                entry->ClassIdentifier = item.ClassIdentifier();
                entry->responsibleMeasureID = m_measure.id;
                entry->availableIndicator = target->availableIndicator;
                entry->installationDateTime = target->installationDateTime;
                // A changed schedule counts for the new units only; the entry keeps its own pairs.
                TOperatingScheduleAndCountPair pair(0, 0, count);
                // The hours for the new units come from the target if it changes the schedule,
                // otherwise from the entry's last pair. With neither, they stay at 0.
                if (target->isOperatingScheduleChanged) {
                    pair.operatingSchedule = target->newOperatingSchedule;
                    pair.operatingScheduleInPeak = target->newOperatingScheduleInPeak;
                } else if (!entry->osAndCountPairs.empty()) {
                    pair.operatingSchedule = entry->osAndCountPairs.back()->operatingSchedule;
                    pair.operatingScheduleInPeak = entry->osAndCountPairs.back()->operatingScheduleInPeak;
                }
                if (entry->isControl)
                    AddControlTargetsForArea(*target, entry->controlTargets);
                AddCostAndSavings(count, *entry, pair);
            }
        }
    }

    void ProcessChangeCount(const TransformationV1 &transformation)
    {
        const auto projections = entriesOfFilter(transformation);
        const TransformationActionV1 *action = transformation.actionV1.get();
        // Only the action itself is required, not an item description, because the installed item
        // stays the same and just its number changes.
        if (!action)
            return;
        for (const auto &projection : projections) {
            AreaTarget *target = targetForArea(*action, projection->areaID);
            if (!target)
                continue;
            const qint32 count = target->count;
            for (TProposalViewItemData *entry : projection->items) {
                // The target counts the units of one area; the entry's count holds every copy of
                // the area.
                if (count == entry->itemCount / std::max(entry->areaMultiplicty, 1)) {
                    // With an itemCount of 12 in an area that stands for 3 copies, the entry has
                    // 12 / 3 = 4 units per area. A target of 4 therefore changes nothing: the
                    // multiplier is set, but the type stays and no record is added. The division
                    // drops remainders, and the lower bound of 1 avoids dividing by zero.
                    entry->multiplier = count;
                    continue;
                }
                entry->itemType = TProposalViewItemType::changeCount;
                entry->transformationID = transformation.id;
                // The units are still the original ones, so the original rates become the modified
                // ones. This comes before AddCostAndSavings, which takes its rates from the
                // modified field.
                entry->modifiedEnergyConsumption = entry->originalEnergyConsumption;
                CopyActionUnitValues(*action, *entry);
                entry->multiplier = count;
                entry->responsibleMeasureID = m_measure.id;
                TOperatingScheduleAndCountPair pair(0, 0, count);
                if (!entry->osAndCountPairs.empty()) {
                    TOperatingScheduleAndCountPair &last = *entry->osAndCountPairs.back();
                    // Here the entry's own pair is changed, unlike in an exchange. The new count
                    // goes into the last pair alone, and earlier pairs keep theirs.
                    last.count = count;
                    pair.operatingSchedule = last.operatingSchedule;
                    pair.operatingScheduleInPeak = last.operatingScheduleInPeak;
                }
                AddCostAndSavings(count, *entry, pair);
                // This area's control targets take no part in the record just made.
                if (entry->isControl)
                    AddControlTargetsForArea(*target, entry->controlTargets);
            }
        }
    }

    TAreaViewItemDataCollection *collectionFor(const QString &areaID) const
    {
        for (const auto &collection : m_engine.AreaViewItemDataCollections()) {
            if (collection->areaID == areaID)
                return collection.get();
        }
        return nullptr;
    }

    // The control targets are the document's own objects; they learn the area they apply in.
    static void AddControlTargetsForArea(AreaTarget &target, QList<ControlTarget *> &controlTargets)
    {
        for (ControlTarget *control : Items(target.controlTargets)) {
            controlTargets.append(control);
            // TryFindControlledItem searches the area stored here, so it must be set before
            // AddCostAndSavings uses the control target. The list holds plain pointers, so the
            // entry does not own these objects.
            control->areaCompareID = target.areaCompareID;
        }
    }

    void AddCostAndSavings(qint32 count, TProposalViewItemData &entry, const TOperatingScheduleAndCountPair &pair)
    {
        auto record = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        // This ID is the key by which GetCostAndSavingsOfControlledItem later recognises that the
        // entry already has a record for the running measure.
        record->responsibleMeasureID = m_measureID;
        record->itemCost = entry.modifiedMaterialCost;
        record->itemCount = count;
        record->itemPrice = entry.modifiedMaterialPrice;
        record->installationCost = entry.modifiedLaborCost;
        record->installationPrice = entry.modifiedLaborPrice;
        record->maintenanceItemCost = entry.modifiedMaintenanceItemCost;
        record->maintenanceLaborCost = entry.modifiedMaintenanceLaborCost;
        record->maintenanceOtherCost = entry.modifiedMaintenanceOtherCost;
        record->energyConsumptionRatePerItem = entry.modifiedEnergyConsumption;
        record->itemTaxMaterial = entry.modifiedMaterialTax;
        record->itemTaxInstallation = entry.modifiedInstallationTax;
        record->useDeemedSavings = entry.useDeemedSavings;
        record->deemedSavings = entry.modifiedDeemedSavings;
        record->AddConsumption(pair.operatingSchedule, pair.operatingScheduleInPeak, pair.count);

        if (entry.isControl) {
            // Several controls reaching one item compound: each takes its share of what is left.
            for (const ControlTarget *control : entry.controlTargets) {
                // A control target whose item is not found in its area adds no savings, and the
                // remaining targets are still worked through.
                TProposalViewItemData *controlled
                    = TryFindControlledItem(control->filter.get(), control->areaCompareID);
                if (!controlled)
                    continue;
                // The state belongs to the controlled entry, while the savings are summed in the
                // control's own record. Both sides change in takeShare.
                TCostAndSavingsValueAfterMeasure &state = GetCostAndSavingsOfControlledItem(*controlled);
                // The percentage is turned into a fraction, so 25 becomes 0.25.
                const double share = control->controlSavingsPercentage / 100.0;
                // With 100 left on the controlled item, a 20 percent control saves 20 and leaves
                // 80; a following 10 percent control saves 8 and leaves 72. Together they save 28,
                // not 30. Peak and non-peak amounts are kept apart and treated alike.
                takeShare(record->energySavingsTotalForControlNonPeak,
                    state.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak, share);
                takeShare(record->energySavingsTotalForControlInPeak,
                    state.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak, share);
            }
        }
        entry.measureCostAndSavings.push_back(std::move(record));
    }

    static void takeShare(TFuelConsumptionArray &savings, TFuelConsumptionArray &remaining, double share)
    {
        // Both arrays are walked in step, and the shorter one sets the end.
        for (size_t i = 0; i < savings.size() && i < remaining.size(); ++i) {
            // The saving must be taken before the remainder is reduced; in the other order, 20
            // percent of 100 would give 16 instead of 20.
            savings[i].value += remaining[i].value * share;
            remaining[i].value *= 1.0 - share;
        }
    }

    TProposalViewItemData *TryFindControlledItem(const Filter *filter, const QString &areaID) const
    {
        if (!filter)
            return nullptr;
        // The search stays within one area, so a control does not reach the same item elsewhere
        // through a single target.
        TProposalViewItemDataList *entries = m_engine.GetAreaViewItemData(areaID);
        if (!entries)
            return nullptr;
        const bool byHash = filter->filterMode == QLatin1String("hash");
        if (!byHash && filter->filterMode != QLatin1String("transformation"))
            return nullptr;
        // The first match in list order wins, so one control target acts on at most one entry.
        for (const auto &entry : *entries) {
            // A hash finds an entry by its original item, a transformation ID by the
            // transformation that last marked it. A later exchange, removal or count change
            // overwrites that ID, after which the earlier one no longer matches.
            if (byHash ? entry->originalItemHash == filter->filterHash
                       : entry->transformationID == filter->transformationID)
                return entry.get();
        }
        return nullptr;
    }

    // The controlled entry's record for this measure. A new one continues the entry's last state
    // (its count, costs and consumption, so that an exchanged item keeps its own count and price)
    // with the control reductions started again from its totals.
    TCostAndSavingsValueAfterMeasure &GetCostAndSavingsOfControlledItem(TProposalViewItemData &entry)
    {
        // Reusing the record is what lets controls compound: a second control in the same measure
        // meets the remainder left by the first. With a new record each time it would start again
        // from the full total. A record made by an earlier transformation of this measure is
        // reused too.
        for (const auto &record : entry.measureCostAndSavings) {
            if (record->responsibleMeasureID == m_measureID)
                return *record;
        }
        auto record = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        if (const TCostAndSavingsValueAfterMeasure *last = entry.LastRecord()) {
            *record = *last;
            record->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak
                = record->energyConsumptionTotalPerSingleAreaNonPeak;
            record->energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak
                = record->energyConsumptionTotalPerSingleAreaInPeak;
        } else {
            // Without an earlier record the state is built from the original rates and the
            // consumption of each schedule pair the entry holds.
            record->energyConsumptionRatePerItem = entry.originalEnergyConsumption;
            record->deemedSavings = entry.modifiedDeemedSavings;
            record->useDeemedSavings = entry.useDeemedSavings;
            for (const auto &pair : entry.osAndCountPairs)
                record->AddConsumption(pair->operatingSchedule, pair->operatingScheduleInPeak, pair->count);
        }
        // This has to follow the copy above, which brings along the ID of the measure that made
        // the last record.
        record->responsibleMeasureID = m_measureID;
        entry.measureCostAndSavings.push_back(std::move(record));
        // The record was moved into the list, so the reference is taken from there. It refers to
        // the object behind the pointer and stays valid when the list grows.
        return *entry.measureCostAndSavings.back();
    }

    TMeasuresEngine &m_engine;
    Measure &m_measure;
    QString m_measureID;
    // Refilled by each add or exchange before the texts are read, so nothing carries over from one
    // new item to the next.
    QStringList m_details;
};

} // namespace

void TMeasuresEngine::CalculateViewItemDataForMeasure(const QString &measureID)
{
    // An unknown ID is skipped without an error and does not enter analyzedMeasures.
    Measure *measure = GetMeasure(measureID);
    if (!measure)
        return;
    MeasureApplication application(*this, *measure, measureID);
    // Transformations run in the measure's own order and each sees the entries as the earlier ones
    // left them, so changing the order can change which items are found and what controls save.
    for (const TransformationV1 *transformation : Items(measure->transformations))
        application.ProcessTransformation(*transformation);
    // Reached only when each transformation has gone through; if one throws, the measure is not
    // listed, though entries already changed stay changed.
    analyzedMeasures.append(measure);
}

void TMeasuresEngine::CalculateViewItemDataForMeasureRecursively(const QString &measureID)
{
    // The measures are applied in the order of the dependency list, and the named measure itself
    // is applied only if that list contains it. The view item data is not initialized here, so the
    // results build on what the engine already holds.
    for (const Measure *measure : GetMeasureDependencyList(measureID))
        CalculateViewItemDataForMeasure(measure->id);
}

void TMeasuresEngine::CalculateViewItemDataForProposal(const QString &proposalID)
{
    // Initialization comes before the first measure, and once only: the measures build on each
    // other's entries and records, so repeating it inside the loop would lose the effect of the
    // earlier ones.
    InitializeViewItemData();
    for (const Measure *measure : GetMeasuresForProposal(proposalID))
        CalculateViewItemDataForMeasure(measure->id);
}

} // namespace kirn
