/*
 * Adds up the counts of one case-wide item over its area occurrences. The count methods walk
 * similarityInstances, pick an entry by option position, sum in 64 bits and narrow the result
 * through countOf. Because options are matched by position alone, an instance's entries must stay
 * in the order of the group's. Nothing is cached, so a result reflects the instances as they are
 * at the call.
 */
#include "proposal/file_items_and_options.h"

#include "helpers/error.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

const TOptionalFileReplacementSimilarityInstanceItem &entryAt(
    const TOptionalFileReplacementSimilarityInstance &instance, qsizetype index)
{
    // An index equal to the size is already outside: with two entries, 0 and 1 pass and 2 throws.
    // One instance with too few entries therefore fails the whole count instead of being left out
    // of it.
    if (index < 0 || size_t(index) >= instance.items.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *instance.items[size_t(index)];
}

// Sums are taken in 64 bits and given back in the 32 bits of the counts, wrapping as the counts
// always have, so that outsized counts in a document cannot overflow a signed sum.
qint32 countOf(qint64 sum)
{
    // Keeps the low 32 bits, so a sum of 2147483648 comes back as -2147483648.
    return qint32(sum);
}

} // namespace

TFileItemWithOptions::TFileItemWithOptions()
    : similarityGroup(std::make_unique<TOptionalFileReplacementSimilarityGroup>())
{
}

TFileItemWithOptions::~TFileItemWithOptions() = default;

qint32 TFileItemWithOptions::GetInstanceCount(qsizetype index) const
{
    qint64 sum = 0;
    for (const auto &instance : similarityInstances)
        sum += entryAt(*instance, index).count;
    return countOf(sum);
}

qint32 TFileItemWithOptions::GetTotalInstanceCount(qsizetype index, bool doNotCountNotUsedItems) const
{
    qint64 sum = 0;
    for (const auto &instance : similarityInstances) {
        const auto &entry = entryAt(*instance, index);
        // One factor is widened first, otherwise the product itself could overflow in 32 bits.
        // Counts 3 and 2 in areas of multiplicity 4 and 1 give 14 here, but 5 from
        // GetInstanceCount.
        if (!doNotCountNotUsedItems || entry.usedInProposal)
            sum += qint64(entry.count) * entry.areaMultiplicity;
    }
    return countOf(sum);
}

qint32 TFileItemWithOptions::GetExistingInstanceCount() const
{
    qint64 sum = 0;
    for (const auto &instance : similarityInstances) {
        // Only the first entry is read, so an item with three options is not counted three times.
        // An instance without options adds nothing, where entryAt would throw.
        if (!instance->items.empty())
            sum += instance->items.front()->existingItemCount;
    }
    return countOf(sum);
}

qint32 TFileItemWithOptions::GetTotalExistingInstanceCount() const
{
    qint64 sum = 0;
    for (const auto &instance : similarityInstances) {
        if (!instance->items.empty())
            sum += qint64(instance->items.front()->existingItemCount) * instance->items.front()->areaMultiplicity;
    }
    return countOf(sum);
}

qint32 TFileItemWithOptions::associateCount(
    const QString *areaID, qsizetype replacementIndex, const QString &measureID, const QString &transformationID) const
{
    qint64 sum = 0;
    for (const auto &instance : similarityInstances) {
        const auto &entry = entryAt(*instance, replacementIndex);
        for (const auto &associated : entry.associatedItems) {
            // A null areaID lets the associations of all areas through, which is how the total is
            // taken. Matches within one entry add up, each times the entry's multiplicity rather
            // than the association's own: counts 2 and 1 at multiplicity 3 give 9.
            if (SameTextIgnoringCase(associated->responsibleMeasureID, measureID)
                && SameTextIgnoringCase(associated->transformationID, transformationID)
                && (!areaID || SameTextIgnoringCase(associated->areaID, *areaID)))
                sum += qint64(associated->count) * entry.areaMultiplicity;
        }
    }
    return countOf(sum);
}

qint32 TFileItemWithOptions::GetAssociateInstanceCountForArea(
    const QString &areaID, qsizetype replacementIndex, const QString &measureID, const QString &transformationID) const
{
    return associateCount(&areaID, replacementIndex, measureID, transformationID);
}

qint32 TFileItemWithOptions::GetAssociateTotalInstanceCount(
    qsizetype replacementIndex, const QString &measureID, const QString &transformationID) const
{
    return associateCount(nullptr, replacementIndex, measureID, transformationID);
}

} // namespace kirn
