// The Base64 text the system writes for texts it wraps (measures documents inside the
// object-graph JSON, area-item texts): standard alphabet with "=" padding, broken into lines of
// 76 characters separated by CR LF.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn {

QString EncodeBase64Lines(const QByteArray &bytes);
// The UTF-8 bytes of the text, encoded.
inline QString EncodeBase64LinesUtf8(const QString &text)
{
    return EncodeBase64Lines(text.toUtf8());
}
// Decodes standard Base64, passing over line breaks and other characters outside the alphabet.
QByteArray DecodeBase64Lines(const QString &text);
// The text is Base64 of the standard alphabet, "=" padding only at its end, broken into lines or
// not: nothing else in it would be passed over by the decoding and lost.
bool IsBase64Lines(const QString &text);

} // namespace kirn
