#include "helpers/number_text.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kirn {

namespace {

constexpr int kSignificantDigits = 15;

// The C locale, refusing digit grouping on input so that "1,5" is not read as 15.
QLocale readingLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The magnitude rounded to 15 significant digits, as digits × 10^(exponent - 14) with
// 10^14 <= digits < 10^15, worked out exactly in 128-bit integers: the mantissa times a power of
// ten, split at the binary point. Covers the magnitudes from 1e-7 to below 1e15, where numbers
// mostly are; false for the others and for an exact tie, which the general conversion settles.
bool roundToSignificantDigits(double magnitude, std::uint64_t &digits, int &exponent)
{
    if (!(magnitude >= 1e-7 && magnitude < 1e15))
        return false;
    using Wide = unsigned __int128;
    static constexpr auto powersOfTen = [] {
        std::array<Wide, 23> powers {}; // 10^22 times a 53-bit mantissa still fits 128 bits
        Wide power = 1;
        for (Wide &p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    constexpr std::uint64_t lowest = 100000000000000; // 10^14
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int binaryExponent = int(bits >> 52) - 1023; // 2^binaryExponent <= magnitude
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 52 - binaryExponent; // magnitude = mantissa / 2^shift, shift from 3 to 76
    // floor(binaryExponent × log10(2)): the decimal exponent or one less.
    const int estimate = (binaryExponent * 78913) >> 18;
    for (exponent = estimate; exponent <= estimate + 1; ++exponent) {
        const int scale = kSignificantDigits - 1 - exponent;
        if (scale < 0 || scale >= int(powersOfTen.size()))
            return false;
        const Wide scaled = Wide(mantissa) * powersOfTen[size_t(scale)];
        const auto whole = std::uint64_t(scaled >> shift);
        if (whole >= 10 * lowest)
            continue;
        if (whole < lowest)
            return false;
        const Wide rest = scaled & ((Wide(1) << shift) - 1);
        const Wide half = Wide(1) << (shift - 1);
        if (rest == half)
            return false;
        digits = whole + (rest > half ? 1 : 0);
        if (digits == 10 * lowest) {
            digits = lowest;
            ++exponent;
        }
        return true;
    }
    return false;
}

} // namespace

int FloatToAscii(double value, char *buffer)
{
    char *out = buffer;
    const auto put = [&out](const char *text) {
        while (*text)
            *out++ = *text++;
    };
    if (std::isnan(value)) {
        put("NAN");
        return int(out - buffer);
    }
    if (std::isinf(value)) {
        put(value < 0 ? "-INF" : "INF");
        return int(out - buffer);
    }
    if (value == 0) {
        put("0");
        return 1;
    }

    char digits[kSignificantDigits];
    int count = 0;
    int exponent = 0; // value = d.ddd × 10^exponent
    std::uint64_t rounded = 0;
    if (roundToSignificantDigits(std::fabs(value), rounded, exponent)) {
        std::to_chars(digits, digits + kSignificantDigits, rounded);
        count = kSignificantDigits;
    } else {
        // "d.dddddddddddddde±xx": the value rounded to 15 significant digits.
        char scientific[kFloatTextCapacity];
        const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
            std::chars_format::scientific, kSignificantDigits - 1);
        const char *e = std::find(scientific, written.ptr, 'e');
        for (const char *c = scientific; c < e; ++c) {
            if (*c != '.')
                digits[count++] = *c;
        }
        std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const auto putDigits = [&out, &digits](int from, int to) {
        for (int i = from; i < to; ++i)
            *out++ = digits[i];
    };
    const auto putZeros = [&out](int zeros) {
        for (int i = 0; i < zeros; ++i)
            *out++ = '0';
    };

    if (value < 0)
        *out++ = '-';
    const int integerDigits = exponent + 1;
    if (integerDigits > kSignificantDigits || integerDigits < -3) {
        putDigits(0, 1);
        if (count > 1) {
            *out++ = '.';
            putDigits(1, count);
        }
        *out++ = 'E';
        out = std::to_chars(out, buffer + kFloatTextCapacity, exponent).ptr;
    } else if (integerDigits <= 0) {
        put("0.");
        putZeros(-integerDigits);
        putDigits(0, count);
    } else if (count <= integerDigits) {
        putDigits(0, count);
        putZeros(integerDigits - count);
    } else {
        putDigits(0, integerDigits);
        *out++ = '.';
        putDigits(integerDigits, count);
    }
    return int(out - buffer);
}

QString FloatToText(double value)
{
    char text[kFloatTextCapacity];
    return QString::fromLatin1(text, FloatToAscii(value, text));
}

double TextToFloat(const QString &text, bool *ok)
{
    bool parsed = false;
    const double value = readingLocale().toDouble(text.trimmed(), &parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

QString IntToText(qint64 value)
{
    return QString::number(value);
}

qint64 TextToInt(const QString &text, bool *ok)
{
    bool parsed = false;
    const qint64 value = readingLocale().toLongLong(text.trimmed(), &parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

} // namespace kirn
