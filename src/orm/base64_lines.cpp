/*
 * Wraps bytes as Base64 text in CR LF lines, unwraps it, and tests strictly whether a text is such
 * Base64.
 */
#include "orm/base64_lines.h"

namespace kirn {

QString EncodeBase64Lines(const QByteArray &bytes)
{
    const QByteArray plain = bytes.toBase64();
    constexpr qsizetype kLine = 76;
    QString text;
    // Room for the line breaks: 60 bytes give 80 letters, reserved as 80 + 1 * 2 = 82, exactly 76
    // + 2 + 4.
    text.reserve(plain.size() + plain.size() / kLine * 2);
    for (qsizetype at = 0; at < plain.size(); at += kLine) {
        if (at > 0)
            text += QLatin1String("\r\n");
        text += QLatin1String(plain.constData() + at, qMin(kLine, plain.size() - at));
    }
    return text;
}

QByteArray DecodeBase64Lines(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

bool IsBase64Lines(const QString &text)
{
    QByteArray letters;
    letters.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        // Without this test the narrowing below could forge a letter: U+0141 would become 0x41,
        // "A".
        if (c.unicode() > 0x7F)
            return false;
        letters.append(char(c.unicode()));
    }
    return QByteArray::fromBase64Encoding(letters, QByteArray::AbortOnBase64DecodingErrors).decodingStatus
        == QByteArray::Base64DecodingStatus::Ok;
}

} // namespace kirn
