/*
 * Cleans request text character by character: white space around JSON strings is dropped without
 * parsing the JSON, and Base64 is stripped of it before strict decoding.
 */
#include "webservices/request_bodies.h"

namespace kirn {

QString RemoveWhiteSpaceOutsideStrings(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (inString) {
            result.append(c);
            // A character after a backslash cannot close the string, so a \" inside a value leaves
            // the spaces behind it untouched.
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
        } else if (!c.isSpace()) {
            result.append(c);
            inString = c == QLatin1Char('"');
        }
    }
    return result;
}

std::optional<QByteArray> DecodeMimeBase64(const QString &text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Tested before the narrowing cast, which would turn U+0141 into "A" (0x41).
        if (c.unicode() > 0x7f)
            return std::nullopt;
        compact.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace kirn
