// The items and replacement options of one area, and the rows the screens draw of them.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "model/ibf_area_item.h"
#include "model/json/installation_models.h"
#include "model/json/json_marshaller.h"
#include "proposal/area_options_collector.h"

namespace kirn {

namespace {

// A count of 0 or less, which also stands for a missing one here, is drawn as 1.
qint32 atLeastOne(qint32 count)
{
    return count < 1 ? 1 : count;
}

// The name the item had before the file was flattened, kept in its note; none when the note does
// not read as that record.
bool tryGetOriginalName(const TIBF_AreaItem &item, QString &originalName)
{
    const QString note = item.AdditionalNote().valueOrDefault();
    if (note.isEmpty())
        return false;
    try {
        // The name is assigned only after the whole note has parsed, so a note in ordinary words
        // leaves originalName as it was. Only the reader's own error is taken to mean that; other
        // exceptions pass through.
        originalName = DocumentFromJsonString<JSONModel_AdditionalNote>(note)->name;
        return true;
    } catch (const JsonReadError &) {
        return false;
    }
}

// Starts a row that points back to its item. The link is not owning, so the rows must not outlive
// the TAreaItemsAndOptions they were made from. The count is 0 until the caller sets it.
std::unique_ptr<TFlattenedAreaItemsAndOptions> row(
    TFlattenedAreaItemsAndOptionsType kind, const TAreaItemWithOptions &item)
{
    auto made = std::make_unique<TFlattenedAreaItemsAndOptions>();
    made->kind = kind;
    made->itemLink = &item;
    made->itemCount = 0;
    return made;
}

// The rows of the associated items of one option.
void appendAssociatedRows(TFlattenedAreaItemsAndOptionsList &rows, const TAreaItemWithOptions &item, qint32 optionIndex)
{
    // The index must be that of an existing option. Each row keeps optionIndex and
    // associationIndex, which together lead back to the associated item.
    const auto &associatedItems = item.optionalReplacements[size_t(optionIndex)]->associatedItems;
    for (size_t j = 0; j < associatedItems.size(); ++j) {
        auto associated = row(TFlattenedAreaItemsAndOptionsType::isAssociated, item);
        associated->name = associatedItems[j]->title;
        associated->optionIndex = optionIndex;
        associated->associationIndex = qint32(j);
        associated->itemCount = atLeastOne(associatedItems[j]->count);
        associated->classIdentifier = associatedItems[j]->classIdentifier;
        rows.push_back(std::move(associated));
    }
}

} // namespace

// Collects one area, with the measures of the given proposal or, when useProposalMeasures is
// false, the collector's measures; proposalID is not read then.
std::unique_ptr<TAreaItemsAndOptions> TMeasuresEngine::CollectItemsAndReplacementOptionsForArea(
    const QString &areaID, bool useProposalMeasures, const QString &proposalID, const QString &classIdentifier) const
{
    AreaOptionsCollector collector(*this, OptionItemCache::Shared(),
        useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures(), classIdentifier);
    return collector.Collect(areaID);
}

// Turns each item into a main row followed by the rows of its associated items. For an existing
// item with options associated, exchanged X, exchanged Y, the main row shows X with
// recommendationCount 2 and optionIndex 1. Then come X's associated items, and last a row for the
// option at index 0.
TFlattenedAreaItemsAndOptionsList TMeasuresEngine::FlattenItemsAndReplacementOptionsForArea(
    const TAreaItemsAndOptions &aio) const
{
    TFlattenedAreaItemsAndOptionsList rows;
    const bool flattenedFile = configItem && configItem->isFlattenedFile;
    for (const auto &item : aio.itemsAndOptions) {
        const auto &options = item->optionalReplacements;
        if (const TIBF_AreaItem *existing = item->areaItem) {
            // Only an exchange makes an existing item a recommended one. Options of other types
            // leave its main row as isExisting.
            const auto firstExchange = std::find_if(options.begin(), options.end(),
                [](const auto &option) { return option->itemType == TProposalViewItemType::exchanged; });
            const bool recommended = firstExchange != options.end();
            auto main = row(recommended ? TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation
                                        : TFlattenedAreaItemsAndOptionsType::isExisting,
                *item);
            main->name = existing->Name();
            main->itemCount = atLeastOne(existing->ItemCount().valueOr(0));
            main->operatingSchedule = existing->Operating_Schedule().valueOr(0.0);
            main->operatingScheduleInPeak = existing->Operating_ScheduleInPeak().valueOr(0.0);
            main->classIdentifier = existing->ClassIdentifier();
            // Without an exchange this equals the number of options and is no valid index, so it
            // is used only under recommended.
            const qint32 recommendation = qint32(firstExchange - options.begin());
            if (recommended) {
                main->detail = GetAreaItemMainDetailWithName(*existing).value(1);
                main->recommendationName = (*firstExchange)->title;
                main->recommendationCount = qint32(std::count_if(options.begin(), options.end(),
                    [](const auto &option) { return option->itemType == TProposalViewItemType::exchanged; }));
                main->optionIndex = recommendation;
            } else if (flattenedFile) {
                // The original name is looked for only in a flattened file and only when no
                // recommendation is shown.
                main->hasOriginalName = tryGetOriginalName(*existing, main->originalName);
            }
            rows.push_back(std::move(main));
            // Only the shown recommendation's associated items get rows.
            if (recommended)
                appendAssociatedRows(rows, *item, recommendation);
            for (size_t j = 0; j < options.size(); ++j) {
                if (options[j]->itemType != TProposalViewItemType::associated)
                    continue;
                auto associated = row(TFlattenedAreaItemsAndOptionsType::isAssociatedToExisting, *item);
                associated->name = options[j]->title;
                // Here the index counts in the item's own options, not in an option's
                // associatedItems as in appendAssociatedRows. The row kind tells a reader which
                // list to use.
                associated->associationIndex = qint32(j);
                associated->itemCount = atLeastOne(options[j]->count);
                associated->classIdentifier = options[j]->classIdentifier;
                rows.push_back(std::move(associated));
            }
        } else {
            // An added item holds exactly the option that adds it.
            if (options.empty())
                throw Error(QStringLiteral("An added item without its option"));
            auto added = row(TFlattenedAreaItemsAndOptionsType::isAdded, *item);
            added->name = options.front()->title;
            added->itemCount = atLeastOne(options.front()->count);
            added->classIdentifier = options.front()->classIdentifier;
            rows.push_back(std::move(added));
            // Index 0 is the option that adds the item, the same one whose title and count the row
            // above shows.
            appendAssociatedRows(rows, *item, 0);
        }
    }
    return rows;
}

} // namespace kirn
