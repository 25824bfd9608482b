/*
 * Gathers the items that could replace one area item, and holds them for a searchable list.
 * CollectReplacementCandidates goes through four sources in a fixed order: the item's own
 * recommendations, automatic items of the file's measures, automatic items of the templates, and
 * items used for other area items. CandidateList keeps the first candidate of each title, so the
 * order of the sources decides whose costs, ids and flags survive. TViewModelAddItems owns the
 * result, while its lookup works on plain pointers into it.
 */
#include "screens/editors/recommendation_candidates.h"

#include "app/case_finders.h"
#include "model/ibf_area_item.h"
#include "model/json/measures.h"
#include "model/json/transformation.h"
#include "orm/area_item_text.h"
#include "proposal/document_items.h"
#include "proposal/measure_qualification.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"

#include <QHash>

namespace kirn::all_items_recommend {

namespace {

using Type = TViewModelReplacementTableDataType;

// The candidates of one build, with the first candidate of every title.
class CandidateList {
public:
    // A candidate whose title is already listed only adds its use count to the one listed.
    void add(std::unique_ptr<TViewModelReplacementTableData> candidate)
    {
        // Only the use count is merged: a title listed with 3 uses and met again with 2 ends at 5,
        // and the later candidate's costs and flags are dropped.
        if (TViewModelReplacementTableData *listed = m_byTitle.value(candidate->title)) {
            listed->useCount += candidate->useCount;
            return;
        }
        // Must come before the move, which leaves candidate null. The stored pointer stays good
        // when the vector grows, because only the unique_ptrs move, not the candidates.
        m_byTitle.insert(candidate->title, candidate.get());
        m_candidates.push_back(std::move(candidate));
    }
    // To be called last: the candidates go to the caller, while m_byTitle still points to them.
    TReplacementCandidates take() { return std::move(m_candidates); }

private:
    TReplacementCandidates m_candidates;
    QHash<QString, TViewModelReplacementTableData *> m_byTitle;
};

ObjectGraph itemFromText(const QString &itemText)
{
    return TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(itemText);
}

// Gives null when the root is missing or is no area item. The item is reached through the graph,
// so callers keep the graph in a local while they read it.
const TIBF_AreaItem *itemOf(const ObjectGraph &graph)
{
    return dynamic_cast<const TIBF_AreaItem *>(graph.root());
}

// Occurrences of removed areas are no longer used.
qint32 liveTargetCount(const TransformationActionV1 &action)
{
    qint32 count = 0;
    // Targets with counts 4, 3 (deleted) and 2 give 6.
    for (const auto &target : action.targets) {
        if (!target->isDeleted)
            count += target->count;
    }
    return count;
}

// Reads actionV1 without a test, so it must be set; forEachItemTransformation passes on only
// transformations that have it. The flags isUsed, isSame and isMatch are left to the caller.
std::unique_ptr<TViewModelReplacementTableData> fromTransformation(
    const QString &title, const Measure &measure, const TransformationV1 &transformation, Type type)
{
    const TransformationActionV1 &action = *transformation.actionV1;
    auto candidate = std::make_unique<TViewModelReplacementTableData>();
    candidate->title = title;
    candidate->itemType = type;
    candidate->measureID = measure.id;
    candidate->transformationID = transformation.id;
    candidate->useCount = liveTargetCount(action);
    candidate->UnitCost = action.unitItemCost;
    candidate->UnitPrice = action.unitItemPrice;
    candidate->InstallationCost = action.unitInstallationCost;
    candidate->InstallationPrice = action.unitInstallationPrice;
    candidate->MaintananceItemCost = action.unitMaintenanceItemCost;
    candidate->MaintananceInstalationCost = action.unitMaintenanceLaborCost;
    candidate->MaintananceOtherCost = action.unitMaintenanceOtherCost;
    candidate->LifetimeYears = action.estimatedUnitLifetimeYears;
    return candidate;
}

// The transformations of the file's measures (proposal copies left out) that have a filter and
// an action with an item.
template <typename Visit> void forEachItemTransformation(const TMeasuresEngine &engine, Visit visit)
{
    const TMeasures *measures = engine.GetMeasures();
    if (measures == nullptr)
        return;
    for (const Measure *measure : Items(measures->items)) {
        if (measure->IsProposalMeasure())
            continue;
        for (const TransformationV1 *transformation : Items(measure->transformations)) {
            if (transformation->filter && transformation->actionV1 && !transformation->actionV1->jsonObject.isEmpty())
                visit(*measure, *transformation);
        }
    }
}

// The automatic items of the measures that qualify for the item, each under its item's name.
void addAutomaticItems(const TMeasuresEngine &engine, const QList<Measure *> &measures, TIBF_AreaItem *item, Type type,
    CandidateList &list)
{
    QList<Measure *> qualified;
    TMeasureQualificationResults results;
    // The engine fills both lists; only the qualified measures are used here, the results are not
    // read.
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(measures, item, nullptr, qualified, results);
    for (Measure *measure : qualified) {
        for (const AutomaticAreaItemReplacement *replacement :
            engine.GetAutomaticReplacementItems(measure, item, nullptr)) {
            const ObjectGraph graph = itemFromText(replacement->jsonObject);
            const TIBF_AreaItem *automatic = itemOf(graph);
            // An item text that yields no area item is skipped, since there is no name to list it
            // under.
            if (automatic == nullptr)
                continue;
            auto candidate = std::make_unique<TViewModelReplacementTableData>();
            candidate->title = automatic->Name();
            candidate->isMatch = true;
            candidate->itemType = type;
            candidate->measureID = measure->id;
            // An automatic item belongs to no transformation, so it is identified by its measure
            // and its index there.
            candidate->autoItemIndex = replacement->arrayIndex;
            candidate->UnitCost = replacement->unitItemCost;
            // For the file's own measures the price is set to the cost; for a template's item
            // UnitPrice keeps its initial value.
            if (type == Type::fromExistingMeasureAutoItem)
                candidate->UnitPrice = replacement->unitItemCost;
            candidate->InstallationCost = replacement->unitInstallationCost;
            candidate->LifetimeYears = replacement->estimatedUnitLifetimeYears;
            list.add(std::move(candidate));
        }
    }
}

} // namespace

TReplacementCandidates CollectReplacementCandidates(
    const TMeasuresEngine &engine, TIBF_File *file, const QString &itemHash)
{
    CandidateList list;
    // May be null when the file has no item with this hash. The first source needs only the hash
    // and still runs; the other three need the item itself.
    TIBF_AreaItem *existing = FindAreaItemByHash(file, itemHash);

    // The item's own recommendations.
    forEachItemTransformation(engine, [&](const Measure &measure, const TransformationV1 &transformation) {
        const Filter &filter = *transformation.filter;
        // Both must hold: a filter of another mode does not count as the item's own
        // recommendation, even if its filterHash is equal.
        if (filter.filterMode != QLatin1String("hash") || filter.filterHash != itemHash)
            return;
        const ObjectGraph graph = itemFromText(transformation.actionV1->jsonObject);
        if (const TIBF_AreaItem *recommended = itemOf(graph)) {
            auto candidate = fromTransformation(
                recommended->Name(), measure, transformation, Type::fromExistingMeasureWithSameHash);
            candidate->isUsed = true;
            candidate->isSame = true;
            list.add(std::move(candidate));
        }
    });
    // Nothing to qualify or compare against without the item.
    if (existing == nullptr)
        return list.take();

    // The automatic items of the file's own measures.
    if (const TMeasures *measures = engine.GetMeasures()) {
        // Proposal copies are left out here too, as forEachItemTransformation does for the other
        // sources.
        QList<Measure *> collectors;
        for (Measure *measure : Items(measures->items)) {
            if (!measure->IsProposalMeasure())
                collectors.append(measure);
        }
        addAutomaticItems(engine, collectors, existing, Type::fromExistingMeasureAutoItem, list);
    }

    // The automatic items of the program's library and the built-in custom measures.
    TMeasureTemplates templates;
    // The templates must be given the file before their measures are read, and must outlive the
    // loop that uses them.
    templates.SetFile(file, false);
    for (const TMeasures *library : templates.measures)
        addAutomaticItems(engine, Items(library->items), existing, Type::fromProgramMeasureAutoItem, list);

    // Items of the item's class that the file's measures use for other items.
    const QString classIdentifier = existing->ClassIdentifier();
    forEachItemTransformation(engine, [&](const Measure &measure, const TransformationV1 &transformation) {
        // Compares the hash alone, whatever the filter mode, so nothing aimed at this item is
        // listed as used elsewhere.
        if (transformation.filter->filterHash == itemHash)
            return;
        const ObjectGraph graph = itemFromText(transformation.actionV1->jsonObject);
        const TIBF_AreaItem *used = itemOf(graph);
        if (used == nullptr || used->ClassIdentifier() != classIdentifier)
            return;
        auto candidate = fromTransformation(used->Name(), measure, transformation, Type::fromUsedInOtherMeasure);
        candidate->isUsed = true;
        list.add(std::move(candidate));
    });
    return list.take();
}

// Adds the flags as words, so they can be searched like the title: a used candidate "LED tube"
// that is also the same gives "LED tube used same".
QString ReplacementCandidateSearchText(const TViewModelReplacementTableData &candidate)
{
    QString text = candidate.title;
    if (candidate.isUsed)
        text += QStringLiteral(" used");
    if (candidate.isSame)
        text += QStringLiteral(" same");
    if (candidate.isMatch)
        text += QStringLiteral(" match");
    return text;
}

TViewModelAddItems::TViewModelAddItems()
{
    addItemSearchLookup.SetOnItemLookupObjectToString(
        [](const TViewModelReplacementTableData *candidate) { return ReplacementCandidateSearchText(*candidate); });
}

void TViewModelAddItems::SetCandidates(TReplacementCandidates candidates)
{
    // The lookup lets go of the old candidates before they are freed.
    addItemSearchLookup.Clear();
    // The assignment frees the old candidates. The new ones stay where they are in memory, so the
    // plain pointers collected below hold until the next SetCandidates or Clear.
    m_candidates = std::move(candidates);
    QList<TViewModelReplacementTableData *> items;
    items.reserve(qsizetype(m_candidates.size()));
    for (const auto &candidate : m_candidates)
        items.append(candidate.get());
    addItemSearchLookup.SetItems(items, false);
}

void TViewModelAddItems::Clear()
{
    // Same order as in SetCandidates: the lookup is emptied first, so it never holds pointers to
    // freed candidates.
    addItemSearchLookup.Clear();
    m_candidates.clear();
}

} // namespace kirn::all_items_recommend
