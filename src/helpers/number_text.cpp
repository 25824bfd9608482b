#include "helpers/number_text.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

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

    // "d.dddddddddddddde±xx": the value rounded to 15 significant digits, leaving the layout to us.
    char scientific[kFloatTextCapacity];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
        std::chars_format::scientific, kSignificantDigits - 1);
    const char *e = std::find(scientific, written.ptr, 'e');
    char digits[kSignificantDigits];
    int count = 0;
    for (const char *c = scientific; c < e; ++c) {
        if (*c != '.')
            digits[count++] = *c;
    }
    int exponent = 0; // value = d.ddd × 10^exponent
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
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
