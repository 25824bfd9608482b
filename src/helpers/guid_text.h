// GUIDs as text: the braced upper-case form "{0A1B2C3D-…}" the system writes everywhere.
#pragma once

#include <QString>
#include <QUuid>

namespace kirn {

// 38 characters: "{", 32 upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, "}".
QString GuidToText(const QUuid &guid);

// Reads the braced or bare form in any letter case; surrounding blanks are ignored. Sets *ok to
// false and returns the null GUID for any other text.
QUuid TextToGuid(const QString &text, bool *ok = nullptr);

// A new random GUID.
QUuid NewGuid();

} // namespace kirn
