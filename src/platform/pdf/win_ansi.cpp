/*
 * Encodes text one byte per code point: codes shared with Latin-1 pass through, others are
 * searched for in a table.
 */
#include "platform/pdf/win_ansi.h"

#include <QList>

namespace kirn::pdf {

namespace {

// The characters of the codes 0x80 to 0x9F (0 where the code is unused).
constexpr char16_t kHighCodes[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161,
    0x203A, 0x0153, 0, 0x017E, 0x0178 };

char encode(char32_t code)
{
    if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
        return char(code);
    // U+2022 is at index 21 and becomes 0x95. Without the zero test, U+0000 would match an unused
    // entry.
    for (int i = 0; i < 32; ++i)
        if (kHighCodes[i] != 0 && kHighCodes[i] == code)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray ToWinAnsi(const QString &text)
{
    QByteArray bytes;
    for (char32_t code : text.toUcs4())
        bytes.append(encode(code));
    return bytes;
}

} // namespace kirn::pdf
