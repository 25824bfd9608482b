/*
 * Answers questions about funding sources from a single library that SetFile selects. The library
 * is either borrowed from the installed application or an empty one owned here, and the lookups
 * read it through the same pointer without caring which. Before the first SetFile the pointer is
 * null and the lookups return empty results, zero or null. Sources are addressed by name or by
 * their position in the library, so an index has meaning only for the library it was obtained
 * from.
 */
#include "proposal/funding_source_helper.h"

#include "proposal/document_items.h"

#include "helpers/comma_text.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "proposal/engine_application.h"

#include <algorithm>

namespace kirn {

TFundingSourceHelper::TFundingSourceHelper() = default;

TFundingSourceHelper::~TFundingSourceHelper() = default;

void TFundingSourceHelper::SetFile(TIBF_File *theFile)
{
    // The pointer may refer to the owned library, so it is cleared before that library is
    // destroyed.
    m_fundingSources = nullptr;
    m_ownLibrary.reset();
    const TIBF_Program *program = theFile ? theFile->_Program() : nullptr;
    // A program that lists no funding sources is not looked up at all, even if a library is
    // installed for it.
    if (program && !program->FundingSources().valueOrDefault().isEmpty())
        m_fundingSources = GEngineApplication().ProgramFundingSources(program->ID());
    // Also reached when the application has no library for the program; from here on the pointer
    // is never null.
    if (!m_fundingSources) {
        m_ownLibrary = std::make_unique<TFundingSources>();
        m_fundingSources = m_ownLibrary.get();
    }
}

QList<std::pair<QString, FundingSourceCost *>> TFundingSourceHelper::GetCostItemsForCatalogID(
    const QString &catalogId) const
{
    QList<std::pair<QString, FundingSourceCost *>> pairs;
    if (!m_fundingSources)
        return pairs;
    for (const FundingSource *source : Items(m_fundingSources->fundingSources)) {
        for (FundingSourceCost *cost : Items(source->costItems)) {
            // The name is copied, but the cost item still belongs to the library and is valid only
            // as long as that is.
            if (cost->catalogItemID == catalogId)
                pairs.append({ source->name, cost });
        }
    }
    return pairs;
}

FundingSourceCost *TFundingSourceHelper::GetCostItemsForCatalogIDAndFundingSource(
    const QString &catalogId, int fundingSourceIndex) const
{
    if (!m_fundingSources || fundingSourceIndex < 0 || fundingSourceIndex >= m_fundingSources->fundingSources.count())
        return nullptr;
    // The loop runs on after a match so that a later duplicate wins: with matches at positions 1
    // and 4, the one at 4 is returned.
    FundingSourceCost *found = nullptr;
    for (FundingSourceCost *cost : Items(m_fundingSources->fundingSources.at(fundingSourceIndex)->costItems)) {
        if (cost->catalogItemID == catalogId)
            found = cost;
    }
    return found;
}

double TFundingSourceHelper::GetFundingSourceDefaultIncentive(const QString &fundingSourceName) const
{
    if (!m_fundingSources)
        return 0;
    for (const FundingSource *source : Items(m_fundingSources->fundingSources)) {
        if (source->name == fundingSourceName)
            return source->defaultIncentivePercentage;
    }
    return 0;
}

QString TFundingSourceHelper::GetFundingSourceNamesAsCommaString() const
{
    if (!m_fundingSources)
        return QString();
    QStringList names;
    for (const FundingSource *source : Items(m_fundingSources->fundingSources))
        names.append(source->name);
    return ToCommaText(names);
}

QList<int> TFundingSourceHelper::GetIndexesFromIDs(const QString &ids) const
{
    QList<int> indexes;
    if (!m_fundingSources)
        return indexes;
    // The order of the text decides the order of the result. With a library of A and B, the names
    // B, X, A, B give 1, 0, 1: X is dropped without a gap and the repeat stays.
    for (const QString &name : FromCommaText(ids)) {
        for (int i = 0; i < m_fundingSources->fundingSources.count(); ++i) {
            if (m_fundingSources->fundingSources.at(i)->name == name) {
                indexes.append(i);
                break;
            }
        }
    }
    return indexes;
}

QStringList TFundingSourceHelper::GetListOfContainedItems(const QList<int> &fundingSourceIndexes) const
{
    QStringList items;
    if (!m_fundingSources)
        return items;
    // The search and the duplicate test below must ignore case alike; if they differed, the list
    // could lose its order or hold an item twice.
    const auto lessIgnoringCase
        = [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
    for (const int index : fundingSourceIndexes) {
        if (index < 0 || index >= m_fundingSources->fundingSources.count())
            continue;
        for (const FundingSourceCost *cost : Items(m_fundingSources->fundingSources.at(index)->costItems)) {
            // The list stays sorted after each insertion, which the binary search depends on. The
            // first spelling met is kept: b2, A1, B2 gives A1, b2.
            const auto at = std::lower_bound(items.begin(), items.end(), cost->catalogItemID, lessIgnoringCase);
            if (at == items.end() || QString::compare(*at, cost->catalogItemID, Qt::CaseInsensitive) != 0)
                items.insert(at, cost->catalogItemID);
        }
    }
    return items;
}

} // namespace kirn
