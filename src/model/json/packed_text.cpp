/*
 * Converts between plain text and its packed form. UnpackText chains DecodeBase64 and Inflate and
 * gives none as soon as either fails; PackText goes the other way.
 */
#include "model/json/packed_text.h"

#include <zlib.h>

namespace kirn {

Nullable<QByteArray> DecodeBase64(const QString &text)
{
    QString base64 = text;
    base64.removeIf([](QChar c) { return c.isSpace(); });
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return *decoded;
}

Nullable<QByteArray> Inflate(const QByteArray &compressed)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    QByteArray inflated;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Only the filled part of the chunk is taken: 20000 bytes of output arrive as 16384 and
        // then 3616.
        if (status == Z_OK || status == Z_STREAM_END)
            inflated.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        // A full chunk is no sign of truncation, as zlib may still hold output; only spare room
        // with no input left is.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_DATA_ERROR; // the input ended before the compressed data did
    }
    // Runs before the status is judged, so zlib's memory is released on failure too.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    return inflated;
}

Nullable<QString> UnpackText(const QString &packed)
{
    const Nullable<QByteArray> bytes = DecodeBase64(packed);
    if (bytes.isNull() || bytes.value().isEmpty())
        return {};
    const Nullable<QByteArray> inflated = Inflate(bytes.value());
    if (inflated.isNull())
        return {};
    const QByteArray &text = inflated.value();
    // A UTF-8 byte-order mark before "<" gives 3, and those three bytes are dropped; 0 and -1 (not
    // found) both keep the whole text.
    const qsizetype page = text.left(4).indexOf('<');
    return QString::fromUtf8(page > 0 ? text.mid(page) : text);
}

QString PackText(const QString &text)
{
    // qCompress writes four bytes of length in front of the zlib stream.
    return QString::fromLatin1(qCompress(text.toUtf8()).mid(4).toBase64());
}

} // namespace kirn
