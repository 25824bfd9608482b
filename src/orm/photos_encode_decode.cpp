/*
 * Splits and joins quoted comma-separated text, and tests and rewrites photo references as plain
 * strings. FromString reads back the same entries that ToString wrote, so their quoting rules must
 * change together. The photo methods are static and leave data alone.
 */
#include "orm/photos_encode_decode.h"

namespace kirn {

void TEncodeDecodeBase::FromString(const QString &text)
{
    data.clear();
    if (text.isEmpty())
        return;
    QString entry;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one and the second is skipped: "a""b" loads as a"b. A
                // single quote ends the quoted stretch.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    entry += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                entry += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            data << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    // No comma follows the last entry, so it is stored here; "a," therefore gives two entries, the
    // second empty.
    data << entry;
}

QString TEncodeDecodeBase::ToString() const
{
    QStringList entries;
    for (const QString &entry : data) {
        // Unquoted, a list of one empty entry would be written as empty text, which FromString
        // loads as no entries.
        bool needsQuotes = entry.isEmpty();
        for (const QChar c : entry) {
            if (c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                needsQuotes = true;
                break;
            }
        }
        if (needsQuotes) {
            QString quoted = entry;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            entries << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            entries << entry;
        }
    }
    return entries.join(QLatin1Char(','));
}

bool TPhotosEncodeDecode::IsMobile(const QString &uri)
{
    return uri.startsWith(QLatin1String("mobile"), Qt::CaseInsensitive);
}

QString TPhotosEncodeDecode::PhotoFileName(const QString &uri)
{
    QString name = uri;
    name.remove(QStringLiteral("mobile://"));
    name.remove(QStringLiteral("portal://"));
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin) <= QLatin1Char(' '))
        ++begin;
    while (end > begin && name.at(end - 1) <= QLatin1Char(' '))
        --end;
    return name.mid(begin, end - begin);
}

void TPhotosEncodeDecode::SetToPortalURI(QString &uri)
{
    uri = QStringLiteral("portal://") + PhotoFileName(uri);
}

} // namespace kirn
