/*
 * Walks the line field by field, each round ending at a comma or the line's end. For example,
 * "x""y",2 gives x"y and 2.
 */
#include "app/csv_line.h"

namespace kirn {

QStringList SplitCsvLine(QStringView line, bool *ok)
{
    QStringList fields;
    QString field;
    qsizetype i = 0;
    const qsizetype length = line.size();
    *ok = true;
    while (true) {
        field.clear();
        // Only a quote at the very start of a field opens quoting; a later one is plain text.
        if (i < length && line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < length) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < length && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed)
                *ok = false;
        }
        // Unquoted text, or whatever follows a closing quote, runs to the next comma.
        const qsizetype comma = line.indexOf(QLatin1Char(','), i);
        const qsizetype end = comma < 0 ? length : comma;
        field += line.mid(i, end - i);
        fields << field;
        // Tested after the field is added, so a trailing comma yields a last empty field and an
        // empty line yields one empty field.
        if (comma < 0)
            break;
        i = comma + 1;
    }
    return fields;
}

} // namespace kirn
