// Finding areas and items of a file by comparison identifier, key or hash, and the items that
// share a hash ("similar" items). Comparisons are exact and case-sensitive; the lists are new and
// do not own their members.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace kirn {

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;

// The area's CompareID as braced upper-case GUID text; the all-zero GUID when it has none.
QString AreaCompareIDText(const TIBF_Area *area);

TIBF_Area *FindAreaByCompareID(const TIBF_File *file, const QString &compareID);
// The first visible area, in the file's order, whose name equals the text ignoring letter case;
// a deleted area is never found, so nothing leads to an area hidden everywhere else.
TIBF_Area *GetAreaByName(const TIBF_File *file, const QString &name);
// Through the store's object manager: from memory or loaded.
TIBF_AreaItem *FindAreaItemByID(const QUuid &id);
TIBF_AreaItem *FindAreaItemByHash(const TIBF_File *file, const QString &hash);
// The area alone: an area is similar only to itself.
QList<TIBF_Area *> GetSimilarAreas(const TIBF_File *file, TIBF_Area *area);
QList<TIBF_AreaItem *> GetSimilarAreaItemsByHash(const TIBF_Area *area, const QString &hash);
QList<TIBF_AreaItem *> GetFileSimilarAreaItemsByHash(const TIBF_File *file, const QString &hash);

} // namespace kirn
