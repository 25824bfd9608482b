#include "orm/base64_lines.h"

namespace kirn {

QString EncodeBase64Lines(const QByteArray &bytes)
{
    const QByteArray plain = bytes.toBase64();
    constexpr qsizetype kLine = 76;
    QString text;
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

} // namespace kirn
