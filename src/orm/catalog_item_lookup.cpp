/*
 * Finds one catalog item by scanning its class's CSV file and building the object from the
 * matching row. The store overload only supplies the folder and the class; the folder overload
 * reads line by line, compares CatalogRowKey with the id and passes CatalogRowPayload to the
 * area-item reader. Both row functions step through cells with skipCell. As lines are the unit
 * read, a row has to fit on one line.
 */
#include "orm/catalog_item_lookup.h"

#include "helpers/guid_text.h"
#include "helpers/log.h"

#include "model/ibf_area_item.h"
#include "model/local_database.h"

#include <QDir>
#include <QFile>

namespace kirn {

namespace {

// Reads one cell from `at` (quote-aware) and returns where the next cell begins, or -1 when the
// line ends with this cell.
qsizetype skipCell(const QString &line, qsizetype at, QString *value)
{
    // Example: for "a""b"x,c read from 0, the doubled quote gives one quote, the cell is a"bx, and
    // 8, the position of c, is returned.
    QString cell;
    if (at < line.size() && line.at(at) == QLatin1Char('"')) {
        qsizetype i = at + 1;
        while (i < line.size()) {
            if (line.at(i) == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            cell += line.at(i++);
        }
        // Text after the closing quote up to the comma belongs to the cell as well.
        while (i < line.size() && line.at(i) != QLatin1Char(','))
            cell += line.at(i++);
        at = i;
    } else {
        const qsizetype comma = line.indexOf(QLatin1Char(','), at);
        cell = line.mid(at, comma < 0 ? -1 : comma - at);
        at = comma < 0 ? line.size() : comma;
    }
    if (value)
        *value = cell;
    // A comma at the very end returns line.size(), not -1, so the empty cell after it still
    // counts.
    return at < line.size() ? at + 1 : -1;
}

// The name is joined to a folder, and QDir::filePath returns an absolute name unchanged; refusing
// separators, colons and ".." keeps the file directly inside csvFolder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

} // namespace

QString CatalogRowKey(const QString &line)
{
    QString key;
    skipCell(line, 0, &key);
    return key;
}

std::optional<QString> CatalogRowPayload(const QString &line)
{
    qsizetype at = 0;
    for (int cell = 0; cell < 5; ++cell) {
        at = skipCell(line, at, nullptr);
        if (at < 0)
            return std::nullopt;
    }
    // The last quote of the line closes the cell, so JSON may hold commas and quotes of its own. A
    // lone opening quote finds itself as the last one and yields none.
    if (at < line.size() && line.at(at) == QLatin1Char('"')) {
        const qsizetype closing = line.lastIndexOf(QLatin1Char('"'));
        if (closing <= at)
            return std::nullopt;
        return line.mid(at + 1, closing - at - 1);
    }
    return line.mid(at);
}

ObjectGraph GetAreaItemObject(
    const QString &csvFolder, const QUuid &id, const QString &className, const ClassInfo &itemClass)
{
    try {
        if (!isPlainFileName(className)) {
            Log(ltInfo, QStringLiteral("Catalog class name is not a file name: %1").arg(className));
            return {};
        }
        QFile file(QDir(csvFolder).filePath(className + QStringLiteral(".csv")));
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return {};
        const QString key = GuidToText(id);
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            // readLine keeps the line ending, which would otherwise become part of an unquoted
            // last cell.
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            // Only the row's key is upper-cased, so the match relies on GuidToText giving
            // upper-case letters. The first matching row decides; later duplicates are not tried.
            if (CatalogRowKey(line).toUpper() != key)
                continue;
            const std::optional<QString> payload = CatalogRowPayload(line);
            if (!payload)
                return {};
            return TDeSerializeStringToAreaItem(itemClass).ReadAreaItemJson(*payload);
        }
    } catch (const std::exception &) {
    }
    return {};
}

ObjectGraph GetAreaItemObject(const TLocalDatabase &store, const QUuid &id, const QString &className)
{
    return GetAreaItemObject(
        QDir(store.DataFolder()).filePath(QStringLiteral("CSV")), id, className, TIBF_AreaItem::staticClassInfo());
}

} // namespace kirn
