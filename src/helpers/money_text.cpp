/*
 * Writes amounts with a currency string and digit groups, and reads them back by removing both and
 * leaving the number to TextToFloat. Both directions must be given the same settings for a text to
 * survive the round trip.
 */
#include "helpers/money_text.h"

#include "helpers/number_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kirn {

const MoneyFormatSettings &ApplicationMoneyFormat()
{
    static const MoneyFormatSettings settings;
    return settings;
}

QString MoneyToString(double value, int decimals, const MoneyFormatSettings &settings)
{
    // Infinities and NaN come out as "INF", "-INF" or "NAN", without a currency string.
    if (!std::isfinite(value))
        return FloatToText(value);
    // The sign is left off here so that it can go before the currency string.
    const QString fixed = QLocale::c().toString(std::fabs(value), 'f', decimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? fixed : fixed.left(point);
    QString grouped;
    grouped.reserve(integer.size() + integer.size() / 3 * settings.thousandsSeparator.size());
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator goes where a multiple of three digits remains: "1234567" gets one at i = 1
        // and i = 4, giving "1,234,567".
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += settings.thousandsSeparator;
        grouped += integer[i];
    }
    // An amount that rounds to zero carries no sign ("-$0.00" would read as a debt).
    const bool negative = value < 0 && fixed.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + settings.currencyString + grouped
        + (point < 0 ? QString() : fixed.mid(point));
}

double StringToMoney(const QString &text, const MoneyFormatSettings &settings)
{
    QString number = text;
    // The currency string goes first: if it holds a blank or a separator, the later removals would
    // keep it from matching. "-$1,234.50" ends as "-1234.50".
    if (!settings.currencyString.isEmpty())
        number.remove(settings.currencyString);
    if (!settings.thousandsSeparator.isEmpty())
        number.remove(settings.thousandsSeparator);
    number.remove(QLatin1Char(' '));
    bool ok = false;
    const double value = TextToFloat(number, &ok);
    return ok ? value : 0.0;
}

} // namespace kirn
