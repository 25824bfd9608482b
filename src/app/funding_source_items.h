// What the catalog search needs of a program's funding sources: which catalog items the chosen
// funding sources contain. The measures engine's funding-source helper answers it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kirn {

class FundingSourceItems {
public:
    virtual ~FundingSourceItems() = default;

    // The index of the first funding source named exactly like each comma-separated part, in the
    // parts' order; parts without a match are skipped.
    virtual QList<int> GetIndexesFromIDs(const QString &ids) const = 0;
    // The sorted catalog item identifiers, without duplicates, of the cost items of the funding
    // sources at these indexes; indexes out of range are skipped.
    virtual QStringList GetListOfContainedItems(const QList<int> &indexes) const = 0;
};

} // namespace kirn
