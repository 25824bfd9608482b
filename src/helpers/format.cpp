/*
 * Fills the % placeholders of a message text in one pass. Format copies plain characters, parses
 * each placeholder's flag, width and precision, and has formatOne turn the next argument into
 * text, which it then pads. Arguments are taken strictly in order.
 */
#include "helpers/format.h"

#include "helpers/money_text.h"

#include <QLocale>

namespace kirn {

namespace {

QString formatOne(QChar type, int precision, const QVariant &argument)
{
    const QLocale c = QLocale::c();
    switch (type.toLower().unicode()) {
    case 'd':
        return QString::number(argument.toLongLong());
    case 'u':
        return QString::number(argument.toULongLong());
    case 'x':
        return QString::number(argument.toLongLong(), 16).toUpper();
    case 'f':
        return c.toString(argument.toDouble(), 'f', precision < 0 ? 2 : precision);
    case 'e':
        return c.toString(argument.toDouble(), 'e', precision < 0 ? 15 : precision);
    case 'n': {
        // The C locale omits group separators by default; resetting the options brings them back,
        // so 1234567.891 gives 1,234,567.89.
        QLocale grouped = c; // "," between thousands, "." as decimal separator
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        return grouped.toString(argument.toDouble(), 'f', precision < 0 ? 2 : precision);
    }
    case 'm':
        return MoneyToString(argument.toDouble(), precision < 0 ? 2 : precision);
    case 'g':
        return c.toString(argument.toDouble(), 'g', precision < 0 ? 15 : precision);
    default: {
        QString text = argument.toString();
        // For text the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
        return precision >= 0 ? text.left(precision) : text;
    }
    }
}

} // namespace

QString Format(const QString &format, const QVariantList &arguments)
{
    QString result;
    result.reserve(format.size() + 16 * arguments.size());
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch != QLatin1Char('%') || i + 1 >= format.size()) {
            result += ch;
            continue;
        }
        if (format[i + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool leftJustify = format[j] == QLatin1Char('-');
        if (leftJustify)
            ++j;
        int width = 0;
        while (j < format.size() && format[j].isDigit())
            width = width * 10 + format[j++].digitValue();
        // -1 means no precision was written and lets formatOne choose its default, while a bare
        // "." means 0.
        int precision = -1;
        if (j < format.size() && format[j] == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < format.size() && format[j].isDigit())
                precision = precision * 10 + format[j++].digitValue();
        }
        // An unknown type or a lack of arguments copies the placeholder through its type character
        // and uses up no argument, so later placeholders still get theirs.
        if (j >= format.size() || !QStringLiteral("dDuUxXsSfFgGeEnNmM").contains(format[j])
            || next >= arguments.size()) {
            result += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        QString text = formatOne(format[j], precision, arguments[next++]);
        // Width only pads and never cuts: for 3.14159, "%6.2f" gives two blanks and 3.14, and
        // "%-6.2f" puts the blanks after it.
        if (text.size() < width)
            text = leftJustify ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
        i = j;
    }
    return result;
}

} // namespace kirn
