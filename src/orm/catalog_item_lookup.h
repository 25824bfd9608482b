// The catalog's items: one CSV file per item class in the catalog folder, each row an item's key
// in the first cell and its object-graph JSON as the sixth and last cell.
#pragma once

#include "orm/area_item_text.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kirn {

class ClassInfo;
class TLocalDatabase;

// A new item of `itemClass` built from the row of `id` in "<csvFolder>/<className>.csv"; none when
// the class name is no plain file name, the file or the row is missing, or the row's text does not
// read as an item. Never raises.
ObjectGraph GetAreaItemObject(
    const QString &csvFolder, const QUuid &id, const QString &className, const ClassInfo &itemClass);

// The store's catalog lookup: a new area item from "<className>.csv" in the "CSV" folder of the
// store's data folder. It lives here rather than on the store, which sits below the object-graph
// reader.
ObjectGraph GetAreaItemObject(const TLocalDatabase &store, const QUuid &id, const QString &className);

// The JSON text of a catalog row: the raw text between the quotes that enclose its sixth cell (the
// first five cells read with double-quote quoting), inner characters as they are; an unquoted sixth
// cell is taken up to the line's end. None when the row has fewer than six cells.
std::optional<QString> CatalogRowPayload(const QString &line);
// The first cell of a catalog row, quotes removed.
QString CatalogRowKey(const QString &line);

} // namespace kirn
