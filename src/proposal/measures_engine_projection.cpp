// The cost and savings projection of a proposal: one line per unique item, the case totals of
// costs, margins, incentives and yearly savings with payback, savings-to-investment ratio and net
// value, and copies of the client, building and user data the report shows.
#include "proposal/measures_engine.h"

#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/measure_result_dtos.h"
#include "model/vo_settings.h"
#include "orm/photos_encode_decode.h"
#include "proposal/document_items.h"
#include "proposal/engine_application.h"
#include "proposal/projection_energy.h"
#include "proposal/proposal_results.h"
#include "proposal/text_compare.h"
#include "proposal/unit_counts.h"

#include <QDir>
#include <QHash>

#include <cmath>

namespace kirn {

namespace {

using EnergyPairs = JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>;

// Decides whether a line gets the existing item's notes and photos. A changed count belongs here
// but not under hasRecommendedItem, since the item itself stays the same.
bool hasExistingItem(TProposalViewItemType type)
{
    return type == TProposalViewItemType::original || type == TProposalViewItemType::removed
        || type == TProposalViewItemType::exchanged || type == TProposalViewItemType::changeCount;
}

// Decides whether a line carries the note and IDs of the recommending transformation. Only
// exchanged is in both this group and hasExistingItem.
bool hasRecommendedItem(TProposalViewItemType type)
{
    return type == TProposalViewItemType::added || type == TProposalViewItemType::exchanged
        || type == TProposalViewItemType::associated;
}

// A finite value, or 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Recomputes the total from both sums on each call, so totalCost stays netCost plus margin however
// many amounts are added. Incentives pass a margin of 0, which makes their total equal their net.
void addCost(ProposalCostItem &item, double net, double margin)
{
    item.netCost += net;
    item.margin += margin;
    item.totalCost = item.netCost + item.margin;
}

// Six pairs in the fuel order, each with the value the function gives for its energy type.
void fillEnergyPairs(EnergyPairs &pairs, const TFuelConsumptionArray &values)
{
    // Pairs are appended, so the list should be empty beforehand. Their order is kept because the
    // rates are later applied by index.
    for (const TFuelConsumptionKeyValuePair &value : values) {
        auto &pair = pairs.appendNew();
        pair.energyType = value.energyType;
        pair.value = value.value;
    }
}

// The photo's file name, or none when the stored path names anything but a plain file.
QString plainPhotoFileName(const QString &photoPath)
{
    const QString name = TPhotosEncodeDecode::PhotoFileName(photoPath);
    // The name is joined to the photo folder, so it must be a single path component. Backslashes
    // are refused on every platform, because the finished path has them turned into slashes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    return name;
}

// The per-fuel savings of the entries of one unique item, at the file's rates.
void fillItemSavings(ProposalResultProjectionToUniqueItem &line, const std::vector<EntryEnergySavings> &savings,
    const std::vector<UtilityRates> &rates)
{
    // Gives the fuel order in which savings and rates are both indexed. Index i must mean the same
    // energy type in all of them, as the rates are not looked up by type here.
    const TFuelConsumptionArray fuels = CreateAndInitializeFuelConsumptionKeyValuePairArray();
    for (size_t i = 0; i < fuels.size(); ++i) {
        auto &fuel = line.energySavingsAndCostPerYear.appendNew();
        fuel.energyType = fuels[i].energyType;
        for (const EntryEnergySavings &each : savings) {
            const double nonPeak = each.reductionNonPeak[i].value;
            const double inPeak = each.reductionInPeak[i].value;
            // The plain yearly fields hold the whole amount and the InPeak fields the part of it
            // that falls in peak, so the two must not be added. With 100 units outside peak at a
            // base rate of 0.10 and 50 in peak at 0.20, the savings are 150 with 50 in peak, and
            // the cost savings 20 with 10 in peak.
            fuel.energySavingsPerYear += nonPeak + inPeak;
            fuel.energySavingsPerYearInPeak += inPeak;
            fuel.energyCostSavingsPerYear += nonPeak * rates[i].base + inPeak * rates[i].peak;
            fuel.energyCostSavingsPerYearInPeak += inPeak * rates[i].peak;
            fuel.originalEnergyConsumptionPerYear += each.originalNonPeak[i].value + each.originalInPeak[i].value;
            fuel.originalEnergyConsumptionPerYearInPeak += each.originalInPeak[i].value;
            fuel.deemedSavingsPerYear += each.deemed[i].value;
        }
    }
}

// The steps of one projection; they share the engine, the proposal and the file.
class SavingsProjection {
public:
    // Both the proposal and the engine's file may be null; the steps check for each. The engine is
    // held by reference and must stay alive until Build returns.
    SavingsProjection(const TMeasuresEngine &engine, const Proposal *proposal)
        : m_engine(engine)
        , m_proposal(proposal)
        , m_file(engine.fileRef())
        , m_result(std::make_unique<ProposalResultProjections>())
    {
    }

    // Runs the steps in the order they depend on each other: rates and notes before the item
    // lines, the file totals before the funding source incentive. It hands over m_result at the
    // end, so it can be called only once per object.
    std::unique_ptr<ProposalResultProjections> Build()
    {
        if (m_file) {
            m_result->usedButMissingUtilities
                = MissingUtilities(UsedEnergyTypes(m_engine.AreaViewItemDataCollections()), *m_file);
            for (const TFuelConsumptionKeyValuePair &fuel : CreateAndInitializeFuelConsumptionKeyValuePairArray())
                m_rates.push_back(GetUtilityRates(*m_file, fuel.energyType));
            m_notes.FromJson(m_file->AreaItemNotes().valueOrDefault());
        } else {
            // Without a file the rates keep their default values, but the list still needs one
            // entry per fuel because later steps index it directly.
            m_rates.resize(CreateAndInitializeFuelConsumptionKeyValuePairArray().size());
        }
        AddUniqueItemProjections();
        CreateFileProjection();
        AddClientInfo();
        AddBuildingInfo();
        AddProposalData();
        AddUserData();
        ProposalResultProjectionToFile &totals = *m_result->fileProjection;
        if (m_proposal) {
            // Taken from the item total including margin, so a total of 20,000 at 5 percent gives
            // 1,000. Only totalCost is set, and the payback was already computed without this
            // incentive.
            totals.proposalFundingSourceIncentiveAmount->totalCost
                = totals.totalItemCost->totalCost * m_proposal->fundingSourceIncentivePercentage / 100;
            m_result->lastChanged = m_proposal->lastChanged;
            m_result->lastChangedUserOID = m_proposal->lastChangedUserOID;
        }
        return std::move(m_result);
    }

private:
    void AddUniqueItemProjections()
    {
        // The list is kept in a local variable because it owns the groups the loop refers to.
        const auto unique = m_engine.GetUniqueViewItemData(false);
        for (const auto &group : unique->items)
            m_result->uniqueItemProjections.append(UniqueItemProjection(*group));
    }

    // Makes the report line of one group of equal items: counts first, then the costs that depend
    // on them, then energy savings and payback.
    std::unique_ptr<ProposalResultProjectionToUniqueItem> UniqueItemProjection(const TUniqueVIDItem &group)
    {
        const TProposalViewItemData &item = *group.item;
        auto line = std::make_unique<ProposalResultProjectionToUniqueItem>();
        line->name = item.title;
        line->measureID = item.measureID;
        line->originalName = item.originalTitle;
        line->originalMeasureID = item.originalMeasureID;
        line->classIdentifier = item.ClassIdentifier;
        line->hasExistingItem = hasExistingItem(item.itemType);
        line->hasRecommendedItem = hasRecommendedItem(item.itemType);
        line->isAssociatedItem = item.itemType == TProposalViewItemType::associated;
        line->associatedMeasureID = item.associatedMeasureID;
        line->associatedTransformationID = item.associatedTransformationID;

        // Counts from the occurrences, each area weighed by its multiplicity.
        qint64 existing = 0;
        qint64 replaced = 0;
        // Sums the counts without the multiplicity, for items that stay unchanged. With 2 units in
        // an area of multiplicity 3 and 1 unit in a single area, existing is 7 and perArea is 3.
        qint64 perArea = 0;
        for (const auto &occurrence : group.occurences) {
            // An occurrence without an entry has no multiplicity to read and weighs as one area.
            const qint32 m = occurrence->entry ? occurrence->entry->areaMultiplicty : 1;
            existing = AddUnitCount(existing, occurrence->count, m, item.title);
            replaced = AddUnitCount(replaced, occurrence->replaceCount, m, item.title);
            perArea = AddUnitCount(perArea, occurrence->count, 1, item.title);
        }
        switch (item.itemType) {
        case TProposalViewItemType::original:
            // An unchanged item has a count of 0, which also makes all its costs and prices below
            // 0.
            line->count = 0;
            line->originalCount = perArea;
            break;
        case TProposalViewItemType::removed:
            line->count = existing;
            line->originalCount = existing;
            break;
        case TProposalViewItemType::added:
        case TProposalViewItemType::associated:
            line->count = replaced;
            line->originalCount = 0;
            break;
        case TProposalViewItemType::exchanged:
            line->count = replaced;
            line->originalCount = existing;
            break;
        case TProposalViewItemType::changeCount:
            // The line's count is the change, not the new number: 10 existing units and 14
            // afterwards give 4. With 7 afterwards it is -3, and the amounts below take that sign.
            line->count = AddUnitCount(replaced, existing, -1, item.title);
            line->originalCount = existing;
            break;
        }

        // An unchanged item has no transformation. Its occurrences then take their schedule from
        // the item or the file, and the line gets no recommendation note.
        const TransformationV1 *transformation = item.itemType == TProposalViewItemType::original
            ? nullptr
            : m_engine.GetTransformation(item.responsibleMeasureID, item.transformationID);
        for (const auto &occurrence : group.occurences)
            line->occurences.append(OccurrenceProjection(*occurrence, transformation));

        if (line->hasExistingItem)
            AddExistingNotes(*line, item.originalItemHash);
        if (line->hasRecommendedItem && transformation && transformation->actionV1) {
            line->recommendedNote = transformation->actionV1->note;
            line->recommendedMeasureID = item.responsibleMeasureID;
            line->recommendedTransformationID = item.transformationID;
        }

        // The item's values are per unit. Taxes are shown in fields of their own and are not part
        // of totalCost or totalPrice.
        const double count = line->count;
        line->materialCost = item.modifiedMaterialCost * count;
        line->installationCost = item.modifiedLaborCost * count;
        line->totalCost = (item.modifiedMaterialCost + item.modifiedLaborCost) * count;
        line->materialPrice = item.modifiedMaterialPrice * count;
        line->installationPrice = item.modifiedLaborPrice * count;
        line->totalPrice = (item.modifiedMaterialPrice + item.modifiedLaborPrice) * count;
        line->taxMaterial = item.modifiedMaterialTax * count;
        line->taxInstallation = item.modifiedInstallationTax * count;

        // Unchanged items get no fuel entries at all. For the rest, occurrences without an entry
        // are left out of the savings, though their counts are in the line.
        if (item.itemType != TProposalViewItemType::original) {
            std::vector<EntryEnergySavings> savings;
            for (const auto &occurrence : group.occurences) {
                if (occurrence->entry)
                    savings.push_back(EntrySavings(*occurrence->entry));
            }
            fillItemSavings(*line, savings, m_rates);
        }
        // Not guarded: no savings give an infinite payback, or NaN without a price.
        line->simplePaybackYears = line->totalPrice / line->GetTotalCostSavingsPerYear();
        return line;
    }

    std::unique_ptr<ProposalResultProjectionToUniqueItemOccurence> OccurrenceProjection(
        const TUniqueItemOccurence &occurrence, const TransformationV1 *transformation)
    {
        auto line = std::make_unique<ProposalResultProjectionToUniqueItemOccurence>();
        line->area = AreaName(occurrence.areaID);
        line->areaCompareId = occurrence.areaID;
        line->existingCount = occurrence.count;
        line->recommendedCount = occurrence.replaceCount;
        line->availableIndicator = occurrence.availableIndicator;
        line->installationDateTime = occurrence.installationDateTime;
        // The operating hours come from the first source that applies: a live target that changes
        // the schedule, the file's defaults when the occurrence has no schedule, and otherwise the
        // occurrence's own. A target that leaves the schedule alone has no say.
        const AreaTarget *target = transformation ? LiveTarget(*transformation, occurrence.areaID) : nullptr;
        if (target && target->isOperatingScheduleChanged) {
            line->operatingSchedule = target->newOperatingSchedule;
            line->operatingScheduleInPeak = target->newOperatingScheduleInPeak;
        } else if (!occurrence.hasOperatingSchedule) {
            line->operatingSchedule = m_file ? m_file->Default_Operating_Schedule().valueOr(0.0) : 0.0;
            line->operatingScheduleInPeak = m_file ? m_file->Default_Operating_ScheduleInPeak().valueOr(0.0) : 0.0;
        } else {
            line->operatingSchedule = occurrence.originalOperatingSchedule;
            line->operatingScheduleInPeak = occurrence.originalOperatingScheduleInPeak;
        }
        return line;
    }

    // Finds the first target for the area that is not deleted, or null. Identifiers are compared
    // without regard to case. The result points into the transformation and is not owned by the
    // caller.
    static const AreaTarget *LiveTarget(const TransformationV1 &transformation, const QString &areaID)
    {
        if (!transformation.actionV1)
            return nullptr;
        for (const AreaTarget *target : Items(transformation.actionV1->targets)) {
            if (!target->isDeleted && SameTextIgnoringCase(target->areaCompareID, areaID))
                return target;
        }
        return nullptr;
    }

    // Names are looked up once per area of the projection.
    QString AreaName(const QString &areaID)
    {
        // A blank name is remembered too, so an area that yields none is not looked up again for
        // each occurrence.
        const auto known = m_areaNames.constFind(areaID);
        if (known != m_areaNames.constEnd())
            return *known;
        const QString name = m_engine.GetAreaNameForGUID(areaID);
        m_areaNames.insert(areaID, name);
        return name;
    }

    // Adds the notes recorded under the existing item's hash: the first text note only, but every
    // photo whose path gives a usable file name.
    void AddExistingNotes(ProposalResultProjectionToUniqueItem &line, const QString &hash)
    {
        const QList<TAreaItemTextNote *> texts = m_notes.GetTextNotesForHash(hash);
        if (!texts.isEmpty())
            line.existingNote = texts.first()->text;
        const QList<TAreaItemPhotoNote *> photos = m_notes.GetPhotoNotesForHash(hash);
        if (photos.isEmpty())
            return;
        // The folder is asked for when the first item with photos turns up; a null string means it
        // has not been fetched yet.
        if (m_photoFolder.isNull())
            m_photoFolder = GEngineApplication().GetPhotoPath();
        for (const TAreaItemPhotoNote *photo : photos) {
            const QString name = plainPhotoFileName(photo->photoPath);
            // A photo with an unusable path is logged and skipped, and the remaining photos still
            // get in.
            if (name.isEmpty()) {
                Log(ltInfo,
                    QStringLiteral("Photo left out of the proposal results, its path is not a file name: %1")
                        .arg(photo->photoPath));
                continue;
            }
            const QString path
                = QDir(m_photoFolder).absoluteFilePath(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
            auto &uri = line.existingPhotos.appendNew();
            uri.text = photo->text;
            uri.uri = QStringLiteral("file://localhost")
                + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
        }
    }

    void CreateFileProjection()
    {
        // All cost items are created before anything is added, since addCost and Build write
        // through them unchecked. A projection without a proposal so keeps its proposal amounts as
        // present but untouched items.
        m_result->fileProjection = std::make_unique<ProposalResultProjectionToFile>();
        ProposalResultProjectionToFile &totals = *m_result->fileProjection;
        totals.totalItemCost = std::make_unique<ProposalCostItem>();
        totals.totalInstallationCost = std::make_unique<ProposalCostItem>();
        totals.incentiveAmount = std::make_unique<ProposalCostItem>();
        totals.proposalIncentiveAmount = std::make_unique<ProposalCostItem>();
        totals.proposalTotalAdditonalCosts = std::make_unique<ProposalCostItem>();
        totals.proposalFundingSourceIncentiveAmount = std::make_unique<ProposalCostItem>();

        // The energy totals are summed from the entries of all areas and not from the unique item
        // lines, so they do not depend on how items were grouped.
        EntryEnergySavings energy;
        for (const auto &collection : m_engine.AreaViewItemDataCollections()) {
            for (const auto &entry : collection->items) {
                AddEntryCosts(*entry, totals);
                const EntryEnergySavings savings = EntrySavings(*entry);
                // All arrays have one slot per fuel in the same order, so the size of one serves
                // for all four.
                for (size_t i = 0; i < energy.reductionNonPeak.size(); ++i) {
                    energy.reductionNonPeak[i].value += savings.reductionNonPeak[i].value;
                    energy.reductionInPeak[i].value += savings.reductionInPeak[i].value;
                    energy.controlNonPeak[i].value += savings.controlNonPeak[i].value;
                    energy.controlInPeak[i].value += savings.controlInPeak[i].value;
                }
            }
        }

        // Incentives of the analyzed measures go into incentiveAmount and those of the proposal
        // into proposalIncentiveAmount. They stay apart in the report and are added together only
        // for the payback.
        for (const Measure *measure : m_engine.AnalyzedMeasures()) {
            for (const ManualIncentive *incentive : Items(measure->manualIncentives))
                addCost(*totals.incentiveAmount, incentive->amount, 0);
        }
        if (m_proposal) {
            for (const ManualIncentive *incentive : Items(m_proposal->additionalProposalIncentives))
                addCost(*totals.proposalIncentiveAmount, incentive->amount, 0);
            // The margin is a percentage on top of the cost: a cost of 200 with 15 percent gives a
            // margin of 30 and a total of 230.
            for (const AdditionalCostItem *cost : Items(m_proposal->additionalCosts))
                addCost(*totals.proposalTotalAdditonalCosts, cost->cost, cost->cost * cost->marginPercent / 100);
        }

        fillEnergyPairs(totals.totalEnergyReductionPerYearNonPeak, energy.reductionNonPeak);
        fillEnergyPairs(totals.totalEnergyReductionPerYearInPeak, energy.reductionInPeak);
        // The cost lists start as copies of the energy amounts and are turned into money in place
        // by the loop below. They must be filled before it, and the loop must run only once.
        fillEnergyPairs(totals.energyCostSavingsPerYearNonPeak, energy.reductionNonPeak);
        fillEnergyPairs(totals.energyCostSavingsPerYearInPeak, energy.reductionInPeak);
        double savingsPerYear = 0;
        for (qsizetype i = 0; i < totals.energyCostSavingsPerYearNonPeak.count(); ++i) {
            totals.energyCostSavingsPerYearNonPeak.at(i)->value *= m_rates[size_t(i)].base;
            totals.energyCostSavingsPerYearInPeak.at(i)->value *= m_rates[size_t(i)].peak;
            savingsPerYear += totals.energyCostSavingsPerYearNonPeak.at(i)->value
                + totals.energyCostSavingsPerYearInPeak.at(i)->value;
        }

        // Sums the totals including margins, with incentives not yet taken off. For a full cost of
        // 12,000, incentives of 2,000 and yearly savings of 2,500, the payback below is 10,000 /
        // 2,500 = 4 years.
        const double fullCost = totals.totalItemCost->totalCost + totals.totalInstallationCost->totalCost
            + totals.proposalTotalAdditonalCosts->totalCost;
        const double lifetimeSavings = savingsPerYear * GEngineApplication().DefaultLifetimeYears();
        totals.savingsPerYear = savingsPerYear;
        // Not guarded: without savings the payback is infinite, or NaN when incentives match the cost.
        totals.simplePaybackYears
            = (fullCost - (totals.incentiveAmount->totalCost + totals.proposalIncentiveAmount->totalCost))
            / savingsPerYear;
        // The ratio and the net value use the full cost, without incentives. With lifetime savings
        // of 25,000 and a cost of 10,000 they are 2.5 and 15,000. A cost of 0 would make the ratio
        // infinite or NaN, which is stored as 0.
        totals.SIR = finiteOrZero(lifetimeSavings / fullCost);
        totals.NPV = finiteOrZero(lifetimeSavings - fullCost);

        // What the controls save is shown apart; it is not part of the savings above.
        fillEnergyPairs(totals.totalEnergySavingsOfControlsPerYearNonPeak, energy.controlNonPeak);
        fillEnergyPairs(totals.totalEnergySavingsOfControlsPerYearInPeak, energy.controlInPeak);
        fillEnergyPairs(totals.energyCostSavingsOfControlsPerYearNonPeak, energy.controlNonPeak);
        fillEnergyPairs(totals.energyCostSavingsOfControlsPerYearInPeak, energy.controlInPeak);
        // As above, the lists hold energy amounts until this loop multiplies them by the rates.
        // The result is not added to savingsPerYear.
        for (qsizetype i = 0; i < totals.energyCostSavingsOfControlsPerYearNonPeak.count(); ++i) {
            totals.energyCostSavingsOfControlsPerYearNonPeak.at(i)->value *= m_rates[size_t(i)].base;
            totals.energyCostSavingsOfControlsPerYearInPeak.at(i)->value *= m_rates[size_t(i)].peak;
        }
    }

    // Adds what one area entry costs to the file totals. Net is the unit cost and margin the
    // difference between unit price and unit cost, each times the number of units.
    static void AddEntryCosts(const TProposalViewItemData &entry, ProposalResultProjectionToFile &totals)
    {
        // Installation is charged on every call and material only when asked for. Units are
        // expected to be 0 or more; the direction of a change is settled before the call.
        const auto addUnits = [&](double units, bool material) {
            if (material)
                addCost(*totals.totalItemCost, entry.modifiedMaterialCost * units,
                    (entry.modifiedMaterialPrice - entry.modifiedMaterialCost) * units);
            addCost(*totals.totalInstallationCost, entry.modifiedLaborCost * units,
                (entry.modifiedLaborPrice - entry.modifiedLaborCost) * units);
        };
        const qint32 m = entry.areaMultiplicty;
        switch (entry.itemType) {
        // An unchanged item costs nothing, so the entry adds nothing to the totals.
        case TProposalViewItemType::original:
            return;
        case TProposalViewItemType::changeCount: {
            // Counts per single area on both sides; a lowered count costs labour and no material.
            const qint64 perArea = AddUnitCount(
                qint64(std::nearbyint(entry.multiplier)), entry.itemCount / std::max(m, 1), -1, entry.title);
            // With itemCount 12, multiplicity 3 and a multiplier of 6, the change is 6 - 12 / 3 =
            // 2 per area and 6 in all, charged with material and labour. A multiplier of 3 gives
            // -1 per area and -3 in all, charged as labour for 3 units. A multiplicity of 0 is
            // kept out of the division and gives 0 units here.
            const qint64 d = AddUnitCount(0, perArea, m, entry.title);
            if (d >= 0)
                addUnits(double(d), true);
            else
                addUnits(-double(d), false);
            return;
        }
        case TProposalViewItemType::removed:
        case TProposalViewItemType::added:
        case TProposalViewItemType::exchanged:
        case TProposalViewItemType::associated: {
            // The last record holds the count after all measures, per single area, so it is
            // multiplied by the multiplicity. A missing record throws, as skipping the entry would
            // make the totals too low without notice.
            const TCostAndSavingsValueAfterMeasure *last = entry.LastRecord();
            if (!last)
                throw Error(QStringLiteral("The changed item %1 has no cost record").arg(entry.title));
            addUnits(double(last->itemCount) * m, true);
            return;
        }
        }
    }

    void AddClientInfo()
    {
        // The object is made even when there is no file or client, so readers find blank fields
        // and not a null pointer. The building data below follow the same rule.
        m_result->clientInfo = std::make_unique<ProposalClientInfo>();
        const TIBF_ClientInfo *client = m_file ? m_file->ClientInfo() : nullptr;
        if (!client)
            return;
        ProposalClientInfo &info = *m_result->clientInfo;
        info.Company = client->Company();
        info.FirstName = client->FirstName();
        info.LastName = client->LastName();
        info.StreetAddress1 = client->StreetAddress1();
        info.StreetAddress2 = client->StreetAddress2();
        info.SuiteOrUnit = client->SuiteOrUnit();
        info.City = client->City();
        info.State = client->State();
        info.Zip = client->Zip();
        m_result->fileID = m_file->FileID();
    }

    void AddBuildingInfo()
    {
        m_result->buildingInfo = std::make_unique<ProposalBuildingInfo>();
        const TIBF_BuildingInfo *building = m_file ? m_file->BuildingInfo() : nullptr;
        if (!building)
            return;
        m_result->buildingInfo->BuildingType = building->BuildingType();
        m_result->buildingInfo->BuildingStatus = building->BuildingStatus();
    }

    // Without a proposal both lists stay empty and the ID, name and description are left unset.
    void AddProposalData()
    {
        if (!m_proposal)
            return;
        for (const AdditionalCostItem *cost : Items(m_proposal->additionalCosts)) {
            auto &item = m_result->additionalCostItems.appendNew();
            item.name = cost->title;
            // This is the cost without its margin; proposalTotalAdditonalCosts in the file totals
            // includes the margin.
            item.value = cost->cost;
        }
        for (const ManualIncentive *incentive : Items(m_proposal->additionalProposalIncentives)) {
            auto &item = m_result->additionalSavingsItems.appendNew();
            item.name = incentive->title;
            item.value = incentive->amount;
        }
        m_result->proposalID = m_proposal->id;
        m_result->proposalName = m_proposal->title;
        // The description shown in the report is the proposal's assumptions text.
        m_result->proposalDescription = m_proposal->assumptions;
    }

    // The results travel to the server and the report page: no password and no password hash
    // of any kind goes with them.
    void AddUserData()
    {
        m_result->userData = std::make_unique<TVLXModel_User>();
        const TVOUserData *profile = GEngineApplication().UserProfile();
        if (!profile)
            return;
        TVLXModel_User &user = *m_result->userData;
        // The login name comes from the application and the rest from the profile. Fields are
        // copied one by one, so a field added to the profile is not sent along until a line is
        // added here; keep it that way for the reason given above.
        user.userName = GEngineApplication().UserName();
        user.fullName = profile->FullName();
        user.address = profile->address();
        user.zip = profile->zip();
        user.email = profile->email();
        user.phone1 = profile->phone1();
        user.phone2 = profile->phone2();
        user.fax = profile->fax();
        user.organization = profile->organization();
        user.city = profile->city();
        user.state = profile->state();
        user.organizationID = profile->organizationID();
        user.role = profile->role();
        user.appContainer = profile->appContainer();
        user.ExternalSystemUserID = profile->externalSystemUserID().valueOrDefault();
    }

    // Borrowed from the caller, like the two pointers below; the result, rates, notes and caches
    // belong to this object.
    const TMeasuresEngine &m_engine;
    const Proposal *m_proposal;
    const TIBF_File *m_file;
    std::unique_ptr<ProposalResultProjections> m_result;
    // One entry per fuel in the order of CreateAndInitializeFuelConsumptionKeyValuePairArray.
    // Build fills it before any step multiplies by a rate.
    std::vector<UtilityRates> m_rates;
    TAreaItemNoteHelper m_notes;
    QHash<QString, QString> m_areaNames;
    QString m_photoFolder;
};

} // namespace

// Builds from the engine's current view item data and changes nothing in the engine. An ID that
// matches no proposal still gives a projection, only without the proposal's own costs, incentives
// and texts.
std::unique_ptr<ProposalResultProjections> TMeasuresEngine::buildProjection(const QString &proposalID) const
{
    return SavingsProjection(*this, GetProposal(proposalID)).Build();
}

void TMeasuresEngine::CalculateSavingsAndCost(const QString &proposalID)
{
    // Readers keep the projection they hold; the new one is published only when complete.
    resultProjections = std::make_shared<const ProposalResultProjections>();
    // An empty projection stands in while this builds. If the build throws, that empty one stays
    // and the previous figures are not shown as if they were current.
    resultProjections = buildProjection(proposalID);
}

// Builds a projection for each proposal and returns them all as one text. It does not set
// resultProjections itself, and without proposals the text is made from an empty list.
QString TMeasuresEngine::CalculateAllProposalResults()
{
    AllProposalResults results;
    if (fileProposals) {
        for (const Proposal *proposal : Items(fileProposals->items)) {
            // Has to run before each build, because the projection reads the view item data held
            // by the engine. After the loop the engine is left with the data of the last proposal.
            CalculateViewItemDataForProposal(proposal->id);
            auto projection = buildProjection(proposal->id);
            // Taken from the listed proposal itself, so the entry is labelled even if the lookup
            // by ID inside buildProjection finds nothing.
            projection->proposalID = proposal->id;
            projection->proposalName = proposal->title;
            projection->proposalDescription = proposal->assumptions;
            results.items.append(std::move(projection));
        }
    }
    return StoredProposalResultsText(results);
}

} // namespace kirn
