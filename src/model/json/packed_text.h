// Texts the server sends packed: the Base64 text of zlib-compressed UTF-8 (zlib format, with
// header). Some program columns (funding sources, lookup tables) come packed or as plain JSON,
// the page of each report always packed.
#pragma once

#include "helpers/nullable.h"

#include <QByteArray>
#include <QString>

namespace kirn {

// The inflated text, read as UTF-8 from the first "<" when one stands among the first four bytes
// (a page behind a byte-order mark or blanks), else from the first byte. None when the text is
// not Base64 or its bytes are not zlib data.
Nullable<QString> UnpackText(const QString &packed);

// The zlib bytes of the input; none when they are not complete zlib data.
Nullable<QByteArray> Inflate(const QByteArray &compressed);

// The Base64 bytes, line breaks and blanks anywhere ignored; none when the text is not Base64.
Nullable<QByteArray> DecodeBase64(const QString &text);

// The text as Base64 of its zlib-compressed UTF-8, as the server sends it.
QString PackText(const QString &text);

} // namespace kirn
