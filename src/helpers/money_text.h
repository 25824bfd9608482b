// Money amounts as the proposal screens show them: the application's currency string before the
// amount, its thousands separator between groups of three digits, "." as decimal separator and two
// decimals ("$1,234.50", "-$12.00"). StringToMoney reads such a text (or a plain number) back.
#pragma once

#include <QString>

namespace kirn {

struct MoneyFormatSettings {
    QString currencyString = QStringLiteral("$");
    QString thousandsSeparator = QStringLiteral(",");
};

// The settings the application formats money with.
const MoneyFormatSettings &ApplicationMoneyFormat();

QString MoneyToString(double value, int decimals = 2, const MoneyFormatSettings &settings = ApplicationMoneyFormat());

// Every currency string, thousands separator and blank is removed; the rest is read as a number with
// "." as decimal separator. A text that is not a number gives 0.
double StringToMoney(const QString &text, const MoneyFormatSettings &settings = ApplicationMoneyFormat());

} // namespace kirn
