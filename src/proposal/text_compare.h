// The one comparison of identifiers "without regard to case" in the engine: both texts lowered
// letter by letter (non-ASCII letters included), then compared exactly.
#pragma once

#include <QString>

#include <algorithm>

namespace kirn {

// Identifiers are nearly always ASCII (GUID texts, names): those compare without copying. Any
// other letter sends both texts through the full lowering.
inline bool SameTextIgnoringCase(const QString &a, const QString &b)
{
    const auto asciiLower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.toLower() == b.toLower();
        if (asciiLower(x) != asciiLower(y))
            return false;
    }
    // Lowering never empties a letter, so a longer text stays longer.
    return a.size() == b.size();
}

} // namespace kirn
