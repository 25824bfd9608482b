/*
 * Reads the whole file into memory, decodes it and cuts it into lines, which ReadSearchIndexLine
 * turns into entries. An Error raised for one line is caught in the loop, so it costs that line
 * alone, while a failure to open or read the file leaves ReadSearchIndex as an exception. The
 * entries are gathered in three groups by their two recommendation flags and joined at the end,
 * which gives the promised order without sorting.
 */
#include "app/search_index_file.h"

#include "app/csv_line.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

namespace kirn {

namespace {

// Captions, filter texts and filter properties cannot hold a double quote in the index; it is
// written as these four characters.
const QString kQuoteStandIn = QStringLiteral(">><<");

// A caption stored as 5>><< pipe comes back as 5" pipe.
QString withQuotes(const QString &text)
{
    if (!text.contains(kQuoteStandIn))
        return text;
    QString replaced = text;
    return replaced.replace(kQuoteStandIn, QStringLiteral("\""));
}

// "True" or "False" in any case, or a number: 0 is false, any other number true.
bool readBoolean(const QString &text, int column)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = TextToFloat(text, &ok);
    // Blanks around a number are refused too: "1" is true, " 1" raises.
    if (!ok || text.trimmed() != text)
        throw Error(QStringLiteral("column %1 is not a Boolean: '%2'").arg(column).arg(text));
    return number != 0;
}

// Optional Boolean columns: missing or empty means false.
bool readOptionalBoolean(const QStringList &fields, int column)
{
    if (column >= fields.size() || fields[column].isEmpty())
        return false;
    return readBoolean(fields[column], column);
}

QUuid readGuid(const QString &text)
{
    bool ok = false;
    // 38 characters are 32 hex digits, 4 hyphens and the two braces. For a text of another shape
    // ok stays false, so it ends in the same error as one that TextToGuid rejects.
    const QUuid guid = text.size() == 38 && text.startsWith(QLatin1Char('{')) ? TextToGuid(text, &ok) : QUuid();
    if (!ok)
        throw Error(QStringLiteral("column 2 is not a GUID: '%1'").arg(text));
    return guid;
}

QString decodeText(const QByteArray &bytes)
{
    // Looks for a byte-order mark at the start of the data; without one the text is taken as
    // UTF-8.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

} // namespace

SearchIndexLine ReadSearchIndexLine(QStringView line)
{
    if (line.isEmpty())
        throw Error(QStringLiteral("empty line"));
    bool ok = false;
    const QStringList fields = SplitCsvLine(line, &ok);
    if (!ok)
        throw Error(QStringLiteral("a quoted field is not closed"));
    // Guarantees that fields[0] to fields[7] exist below. Columns 8 to 10 may be missing, so they
    // are read through readOptionalBoolean, which checks the count itself.
    if (fields.size() < 8)
        throw Error(QStringLiteral("%1 fields, at least 8 needed").arg(fields.size()));
    SearchIndexLine read;
    // Both flags go into the item and also stay beside it, because ReadSearchIndex picks the group
    // by them.
    read.isRecommendedItem = readOptionalBoolean(fields, 6);
    read.isExistingAndRecommended = readOptionalBoolean(fields, 9);
    read.item
        = TBOSearchItem(withQuotes(fields[0]), QString(), fields[1], readGuid(fields[2]), readBoolean(fields[3], 3),
            withQuotes(fields[4]), QString(), QString(), fields[5], read.isRecommendedItem, withQuotes(fields[7]),
            readOptionalBoolean(fields, 8), read.isExistingAndRecommended, readOptionalBoolean(fields, 10));
    return read;
}

std::vector<TBOSearchItem> ReadSearchIndex(const QString &path, const std::function<void()> &betweenLines)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QString text = decodeText(bytes);

    // Existing only, existing and recommended, recommended only.
    std::array<std::vector<TBOSearchItem>, 3> groups;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        if (betweenLines)
            betweenLines();
        // The last line needs no line feed: for "a\nb" the second search fails, end becomes 3 and
        // start 4, which ends the loop. A line feed at the very end adds no empty line. Lines are
        // cut before quotes are looked at, so a quoted field cannot run over a line end.
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Files with CR LF line ends leave the CR here; it would otherwise become part of the last
        // field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        try {
            SearchIndexLine read = ReadSearchIndexLine(line);
            // Dropped without a log entry, unlike a line that cannot be read.
            if (read.isRecommendedItem && read.isExistingAndRecommended)
                continue;
            // The number is the place in the result: 0 comes first, 2 last.
            const int group = read.isExistingAndRecommended ? 1 : read.isRecommendedItem ? 2 : 0;
            groups[group].push_back(std::move(read.item));
        } catch (const Error &error) {
            Log(ltExcept, QStringLiteral("TAreaItemLookup.Initialize: line %d of %s skipped: %s"),
                { lineNumber, path, error.message() });
        }
    }
    std::vector<TBOSearchItem> items;
    items.reserve(groups[0].size() + groups[1].size() + groups[2].size());
    for (auto &group : groups)
        std::move(group.begin(), group.end(), std::back_inserter(items));
    return items;
}

} // namespace kirn
