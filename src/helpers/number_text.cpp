#include "helpers/number_text.h"

#include <QLocale>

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

QString FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde±x": the value rounded to 15 significant digits, leaving the layout to us.
    const QString scientific = QLocale::c().toString(std::fabs(value), 'e', kSignificantDigits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt(); // value = d.ddd × 10^exponent
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text = value < 0 ? QStringLiteral("-") : QString();
    const int integerDigits = exponent + 1;
    if (integerDigits > kSignificantDigits || integerDigits < -3) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (integerDigits <= 0) {
        text += QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
    } else if (digits.size() <= integerDigits) {
        text += digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
    } else {
        text += digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
    }
    return text;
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
