// The funding sources of a case's program: their names, prices per catalog item and default
// incentives, and which catalog items the sources chosen for the case price (what the catalog
// search narrows its entries by).
#pragma once

#include "app/funding_source_items.h"
#include "model/json/funding_sources.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <utility>

namespace kirn {

class TIBF_File;

class TFundingSourceHelper : public FundingSourceItems {
public:
    TFundingSourceHelper();
    ~TFundingSourceHelper() override;
    TFundingSourceHelper(const TFundingSourceHelper &) = delete;
    TFundingSourceHelper &operator=(const TFundingSourceHelper &) = delete;

    // Holds the installed library of the file's program, or an empty library of its own. A
    // borrowed library must not be used after the programs are installed again.
    void SetFile(TIBF_File *theFile);
    const TFundingSources *fundingSources() const { return m_fundingSources; }

    // Every (funding-source name, cost item) of exactly that catalog item, in library order.
    QList<std::pair<QString, FundingSourceCost *>> GetCostItemsForCatalogID(const QString &catalogId) const;
    // The last cost item of exactly that catalog item in the funding source at that index; none
    // for an index outside the library.
    FundingSourceCost *GetCostItemsForCatalogIDAndFundingSource(const QString &catalogId, int fundingSourceIndex) const;
    // Of the first funding source of exactly that name; 0 when there is none.
    double GetFundingSourceDefaultIncentive(const QString &fundingSourceName) const;
    // All names in library order as comma text.
    QString GetFundingSourceNamesAsCommaString() const;
    // For each name of the comma text that names a funding source (exactly), the index of the
    // first of that name; names repeat their index.
    QList<int> GetIndexesFromIDs(const QString &ids) const override;
    // The catalog items priced by the funding sources at the indexes, sorted ignoring letter case,
    // each once whatever its letter case; indexes outside the library are skipped.
    QStringList GetListOfContainedItems(const QList<int> &fundingSourceIndexes) const override;

private:
    const TFundingSources *m_fundingSources = nullptr;
    std::unique_ptr<TFundingSources> m_ownLibrary;
};

} // namespace kirn
