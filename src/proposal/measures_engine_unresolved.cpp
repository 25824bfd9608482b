// Items for the transformations of a measure that a projection of unique view items lacks: the
// measure's exchanges, additions, removals and changes of count as they would show on their own.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "helpers/log.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "proposal/document_items.h"
#include "proposal/engine_application.h"
#include "proposal/recommended_item.h"

namespace kirn {

// Works transformation by transformation: the operation decides whether an existing entry, a
// recommended item or both are needed, and each success appends one entry owned by the projection.
// The engine's own collections are only read. An unknown measure leaves the projection as it was.
void TMeasuresEngine::CalculateUnresolvedMeasureItems(TFileVIDProjection &items, const QString &measureID) const
{
    const Measure *measure = GetMeasure(measureID);
    if (!measure)
        return;
    // Takes the first match in collection order, whatever its item type, so one area's entry
    // stands for the hash even when several areas hold it. A filter of another mode, or none,
    // gives null. The entry still belongs to its collection, which is why the branches below copy
    // it before changing anything.
    const auto firstEntryOfHash = [this](const TransformationV1 &transformation) -> const TProposalViewItemData * {
        if (!transformation.filter || transformation.filter->filterMode != QLatin1String("hash"))
            return nullptr;
        for (const auto &collection : areaViewItemDataCollections) {
            for (const auto &entry : collection->items) {
                if (entry->originalItemHash == transformation.filter->filterHash)
                    return entry.get();
            }
        }
        return nullptr;
    };
    // Run after the entry is otherwise filled in. The multiplier ends at 0 with or without an
    // action, so the entry shows no units put in place by the measure.
    const auto setActionValues = [&measureID](const TransformationActionV1 *action, TProposalViewItemData &entry) {
        if (action)
            CopyActionUnitValues(*action, entry);
        entry.multiplier = 0;
        entry.responsibleMeasureID = measureID;
    };
    // The projection owns the new entry, as no collection holds it; item is only a pointer to what
    // ownedItem holds. The entry lives on the heap, so that pointer stays good when the list
    // grows. Occurrences and totals stay empty.
    const auto append = [&items](std::unique_ptr<TProposalViewItemData> entry) {
        items.items.push_back(std::make_unique<TUniqueVIDItem>());
        items.items.back()->ownedItem = std::move(entry);
        items.items.back()->item = items.items.back()->ownedItem.get();
    };

    for (const TransformationV1 *transformation : Items(measure->transformations)) {
        // Looks at the whole projection as it stands now, entries appended earlier in this loop
        // included.
        const bool present = std::any_of(items.items.begin(), items.items.end(),
            [&](const auto &unique) { return unique->item->transformationID == transformation->id; });
        bool added = false;
        const TransformationActionV1 *action = transformation->actionV1.get();
        const QString &operation = transformation->operation;
        if (!present && operation == QLatin1String("exchange")) {
            const TProposalViewItemData *found = firstEntryOfHash(*transformation);
            // Without a matching entry or an action the text is empty and no item comes out. The
            // uses of action further down rely on this: an item that was read means there was an
            // action to read it from.
            const RecommendedItem newItem(found && action ? action->jsonObject : QString());
            if (found && newItem) {
                // Starts from a copy of the existing entry, so its original side is kept, then
                // puts the recommended item's control flags, name and details over it. Name and
                // details therefore describe the replacement, not the item being replaced.
                auto entry = std::make_unique<TProposalViewItemData>(*found, transformation->id, operation, measureID);
                const QStringList details = GetAreaItemDetails(*newItem.item());
                entry->isControl = GEngineApplication().IsControl(*newItem.item());
                entry->isNetworkControl = action->isNetworkControl;
                entry->networkControlLocation = action->networkControlLocation;
                entry->itemType = TProposalViewItemType::exchanged;
                entry->title = newItem.item()->Name();
                entry->detail1 = GetDetail(details, 0);
                entry->detail2 = GetDetail(details, 1);
                setActionValues(action, *entry);
                append(std::move(entry));
                added = true;
            }
        } else if (!present && operation == QLatin1String("add")) {
            // An addition replaces nothing, so no entry is looked up: the recommended item alone
            // decides whether there is something to show.
            const RecommendedItem newItem(action ? action->jsonObject : QString());
            if (newItem) {
                const QStringList details = GetAreaItemDetails(*newItem.item());
                TOperatingScheduleAndCountPairs pairs;
                // One pair with a count of 0, as there are no existing units. It carries the
                // file's default hours; with no file bound, or a default that is not set, the
                // hours are 0.
                pairs.push_back(std::make_unique<TOperatingScheduleAndCountPair>(
                    m_fileRef ? m_fileRef->Default_Operating_Schedule().valueOr(0.0) : 0.0,
                    m_fileRef ? m_fileRef->Default_Operating_ScheduleInPeak().valueOr(0.0) : 0.0, 0));
                auto entry = std::make_unique<TProposalViewItemData>(0, TProposalViewItemType::added,
                    newItem.item()->Name(), GetDetail(details, 0), GetDetail(details, 1), QString(), transformation->id,
                    QString(), CreateAndInitializeFuelConsumptionKeyValuePairArray(), std::move(pairs), false, 1.0,
                    GEngineApplication().IsControl(*newItem.item()), 0.0);
                entry->isNetworkControl = action->isNetworkControl;
                entry->networkControlLocation = action->networkControlLocation;
                setActionValues(action, *entry);
                append(std::move(entry));
                added = true;
            }
        } else if (!present && (operation == QLatin1String("remove") || operation == QLatin1String("changeCount"))) {
            // Needs only the existing entry, not an action. The action's unit values are not
            // copied and the multiplier stays as the constructor left it, unlike in the two
            // branches above.
            if (const TProposalViewItemData *found = firstEntryOfHash(*transformation)) {
                auto entry = std::make_unique<TProposalViewItemData>(*found, transformation->id, operation, measureID);
                entry->responsibleMeasureID = measureID;
                append(std::move(entry));
                added = true;
            }
        }
        // A missing entry, an item text that does not read or an unknown operation ends here:
        // nothing was appended, and the loop goes on with the next transformation.
        if (!added)
            Log(ltInfo, QStringLiteral("Invalid Transformation: ") + transformation->id);
    }
}

} // namespace kirn
