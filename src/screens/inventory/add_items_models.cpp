/*
 * Collects the rows of the add-items search and gives them to a text lookup. Measure rows and
 * file-item groups are gathered first, and Publish then hands them over together with the function
 * that turns a row into searchable text. The lookup works on plain pointers into the rows kept
 * here, so Clear has to empty it before the rows go.
 */
#include "screens/inventory/add_items_models.h"

#include "app/unique_area_items.h"
#include "model/ibf_area_item.h"
#include "model/json/transformation.h"

namespace kirn {

qint32 GetTargetUseCount(const TransformationActionV1 *action)
{
    // Targets with counts 2 and 3 give 5; a null action or one without targets gives 0.
    qint32 sum = 0;
    if (action) {
        for (const auto &target : action->targets)
            sum += target->count;
    }
    return sum;
}

TViewModelAddItems::TViewModelAddItems()
{
    addItemSearchLookup.SetOnItemLookupObjectToString(&DoItemLookupObjectToStringAddItemSearchExisting);
}

QString TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchExisting(const TAddSearchRow *row)
{
    // A group is represented by its first item, and an empty group gives empty text. A row without
    // a group must have a measure, which is read unchecked.
    if (row->group) {
        const TIBF_AreaItem *first = row->group->areaItems.isEmpty() ? nullptr : row->group->areaItems.first();
        return first ? first->Name() + QLatin1Char(' ') + first->ClassIdentifier() : QString();
    }
    return row->measure->title + QLatin1Char(' ') + row->measure->classIdentifier;
}

QString TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchRecommendation(const TAddSearchRow *row)
{
    if (!row->measure)
        return DoItemLookupObjectToStringAddItemSearchExisting(row);
    const TViewModelReplacementTableData &data = *row->measure;
    QString text = data.title + QLatin1Char(' ') + data.classIdentifier;
    // The flags become words of the text, so typing "used" or "match" finds such rows.
    if (data.isUsed)
        text += QStringLiteral(" used");
    if (data.isSame)
        text += QStringLiteral(" same");
    if (data.isMatch)
        text += QStringLiteral(" match");
    return text;
}

TViewModelReplacementTableData *TViewModelAddItems::AddViewModelData(const QString &title, bool isUsed, bool isSame,
    bool isMatch, qint32 useCount, const QString &hash, bool mustBeChanged, const TransformationActionV1 *action,
    const QString &classIdentifier)
{
    TViewModelReplacementTableData *row = nullptr;
    TViewModelReplacementTableData *made = nullptr;
    for (const auto &existing : m_measureRows) {
        if (existing->title == title) {
            row = existing.get();
            break;
        }
    }
    if (row) {
        // Only the count grows: a row with 2 met again with 3 holds 5, while its flags, hash and
        // class stay those of the first call.
        row->useCount += useCount;
    } else {
        auto fresh = std::make_unique<TViewModelReplacementTableData>();
        fresh->title = title;
        fresh->isUsed = isUsed;
        fresh->isSame = isSame;
        fresh->isMatch = isMatch;
        fresh->useCount = useCount;
        fresh->hash = hash;
        fresh->mustBeChanged = mustBeChanged;
        fresh->classIdentifier = classIdentifier;
        row = made = fresh.get();
        m_measureRows.push_back(std::move(fresh));
        m_rows.push_back(std::make_unique<TAddSearchRow>(TAddSearchRow { nullptr, made }));
    }
    if (action) {
        for (const auto &target : action->targets) {
            // The two lists run in parallel: entry i of one belongs to entry i of the other, so
            // append to both together.
            row->occurenceAreas.append(target->areaCompareID);
            row->occurenceCount.append(target->count);
        }
    }
    return made;
}

void TViewModelAddItems::AddGroup(TUniqueAreaItem *group)
{
    m_rows.push_back(std::make_unique<TAddSearchRow>(TAddSearchRow { group, nullptr }));
}

void TViewModelAddItems::Publish(bool recommending)
{
    addItemSearchLookup.SetOnItemLookupObjectToString(recommending
            ? &DoItemLookupObjectToStringAddItemSearchRecommendation
            : &DoItemLookupObjectToStringAddItemSearchExisting);
    // The lookup gets a list built at this moment; rows added later reach it only through another
    // Publish.
    QList<TAddSearchRow *> rows;
    rows.reserve(qsizetype(m_rows.size()));
    for (const auto &row : m_rows)
        rows.append(row.get());
    addItemSearchLookup.SetItems(rows, false);
}

void TViewModelAddItems::Clear()
{
    addItemSearchLookup.Clear();
    // These rows point into m_measureRows, so they are freed first.
    m_rows.clear();
    m_measureRows.clear();
}

} // namespace kirn
