/*
 * Looks up areas and items by walking the file's areas in order and, for hashes, the items inside
 * each. The single finders stop at the first match and give null when there is none or no file;
 * the list finders collect every match and give an empty list instead.
 */
#include "app/case_finders.h"

#include "app/area_visibility.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/local_database.h"

namespace kirn {

QString AreaCompareIDText(const TIBF_Area *area)
{
    return GuidToText(area->CompareID().valueOr(QUuid()));
}

// The text must be spelled as AreaCompareIDText writes it: the same GUID in lower case finds
// nothing.
TIBF_Area *FindAreaByCompareID(const TIBF_File *file, const QString &compareID)
{
    if (!file)
        return nullptr;
    for (TIBF_Area *area : file->Areas()) {
        if (AreaCompareIDText(area) == compareID)
            return area;
    }
    return nullptr;
}

TIBF_Area *GetAreaByName(const TIBF_File *file, const QString &name)
{
    if (!file)
        return nullptr;
    for (TIBF_Area *area : file->Areas()) {
        if (IsAreaVisible(area) && area->Name().compare(name, Qt::CaseInsensitive) == 0)
            return area;
    }
    return nullptr;
}

TIBF_AreaItem *FindAreaItemByID(const QUuid &id)
{
    // Leaves before the store pointer is used, so a lookup without a store gives null.
    if (id.isNull() || !objectStore)
        return nullptr;
    return objectStore->ObjectManager()->Find<TIBF_AreaItem>(id);
}

TIBF_AreaItem *FindAreaItemByHash(const TIBF_File *file, const QString &hash)
{
    if (!file)
        return nullptr;
    // When several items share the hash, the earliest area wins, then the earliest item in it.
    for (const TIBF_Area *area : file->Areas()) {
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (item->AreaItemHashID() == hash)
                return item;
        }
    }
    return nullptr;
}

QList<TIBF_Area *> GetSimilarAreas(const TIBF_File *, TIBF_Area *area)
{
    return { area };
}

QList<TIBF_AreaItem *> GetSimilarAreaItemsByHash(const TIBF_Area *area, const QString &hash)
{
    QList<TIBF_AreaItem *> items;
    // The area must not be null here, unlike the file in the other searches.
    for (TIBF_AreaItem *item : area->AreaItems()) {
        if (item->AreaItemHashID() == hash)
            items.append(item);
    }
    return items;
}

QList<TIBF_AreaItem *> GetFileSimilarAreaItemsByHash(const TIBF_File *file, const QString &hash)
{
    QList<TIBF_AreaItem *> items;
    if (!file)
        return items;
    // Appending area by area keeps the file's order: two matches in the first area and one in the
    // third give three entries in that sequence.
    for (const TIBF_Area *area : file->Areas())
        items.append(GetSimilarAreaItemsByHash(area, hash));
    return items;
}

} // namespace kirn
