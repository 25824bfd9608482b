// The one comparison of identifiers "without regard to case" in the engine: both texts lowered in
// the user's locale, then compared exactly.
#pragma once

#include <QLocale>
#include <QString>

namespace kirn {

inline bool SameTextIgnoringCase(const QString &a, const QString &b)
{
    const QLocale locale;
    return locale.toLower(a) == locale.toLower(b);
}

} // namespace kirn
