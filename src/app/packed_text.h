// Texts that programs keep packed: the Base64 text of zlib-compressed UTF-8 text.
#pragma once

#include <QString>

namespace kirn {

// Base64-decodes and inflates the text and reads the result as UTF-8, starting at the first "<"
// when one stands among the first four bytes. False when the text is not Base64 of a zlib stream.
bool UnpackText(const QString &packed, QString &unpacked);
// Base64-decodes the text and reads the bytes as UTF-8 (no inflating); false when it is not Base64.
bool DecodeBase64Text(const QString &encoded, QString &decoded);
// The text as Base64 of its zlib-compressed UTF-8 (what the server sends packed).
QString PackText(const QString &text);

} // namespace kirn
