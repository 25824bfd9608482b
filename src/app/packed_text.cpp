#include "app/packed_text.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtEndian>

namespace kirn {

namespace {

bool decodeBase64(const QString &text, QByteArray &bytes)
{
    QString base64 = text;
    base64.remove(QRegularExpression(QStringLiteral("\\s")));
    if (base64.isEmpty())
        return false;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    bytes = decoded.decoded;
    return true;
}

// The two header bytes of a zlib stream: deflate, and a check sum that makes them a multiple of 31.
bool isZlibHeader(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    const quint8 first = quint8(bytes.at(0));
    const quint8 second = quint8(bytes.at(1));
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

} // namespace

bool UnpackText(const QString &packed, QString &unpacked)
{
    QByteArray bytes;
    if (!decodeBase64(packed, bytes) || !isZlibHeader(bytes))
        return false;
    // qUncompress wants the expected size in front; it grows its buffer when the guess is short.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(bytes.size() * 4), framed.data());
    framed.append(bytes);
    QByteArray inflated = qUncompress(framed);
    if (inflated.isEmpty())
        return false;
    // Some packed pages carry a few bytes before their first tag.
    const qsizetype tag = inflated.left(4).indexOf('<');
    if (tag > 0)
        inflated.remove(0, tag);
    unpacked = QString::fromUtf8(inflated);
    return true;
}

bool DecodeBase64Text(const QString &encoded, QString &decoded)
{
    QByteArray bytes;
    if (!decodeBase64(encoded, bytes))
        return false;
    decoded = QString::fromUtf8(bytes);
    return true;
}

QString PackText(const QString &text)
{
    // qCompress writes a zlib stream after four bytes of length.
    return QString::fromLatin1(qCompress(text.toUtf8()).mid(4).toBase64());
}

} // namespace kirn
