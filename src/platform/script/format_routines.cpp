// Format, FormatFloat and FormatDateTime with Delphi's format texts, "." as decimal separator,
// "," between thousands, "-" between the parts of a date, ":" between those of a time, and
// English month and day names.
#include "platform/script/sandbox.h"
#include "platform/script/system_library.h"
#include "platform/script/write_format.h"

#include "helpers/date_time.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kirn::script {

namespace {

// ---- Format --------------------------------------------------------------------------------

[[noreturn]] void invalidFormat(const QString &format)
{
    throw ValueError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format), ExceptionKind::EConvertError);
}

// Digits of the value rounded to `decimals` places, as the C locale writes them ("1234.50").
QString fixed(double value, int decimals)
{
    // This rounds the stored binary value: 1.005 lies slightly below its written form, so two
    // places give "1.00", where roundedDigits gives "1.01".
    return QLocale::c().toString(value, 'f', decimals);
}

// Works from the right, so that an inserted comma doesn't shift the places still to come. Starting
// after a minus sign keeps a comma from following it: "-123456.5" becomes "-123,456.5", not
// "-,123,456.5".
QString withThousands(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    const qsizetype end = point < 0 ? number.size() : point;
    const qsizetype begin = number.startsWith(u'-') ? 1 : 0;
    QString result = number;
    for (qsizetype i = end - 3; i > begin; i -= 3)
        result.insert(i, u',');
    return result;
}

// Delphi's scientific form: "d.ddd…E+ddd" with `precision` significant digits.
QString scientific(double value, int precision)
{
    if (std::isnan(value) || std::isinf(value))
        return formatDouble(value);
    // The 'e' form counts the digits after the point, hence one less than the precision. With
    // precision 5, 1234.5 gives "1.2345E+003".
    QString text = QLocale::c().toString(value, 'e', std::max(precision, 1) - 1).toUpper();
    const qsizetype e = text.indexOf(u'E');
    // Skips the E and the sign, leaving the bare exponent digits to be padded to three.
    QString exponent = text.mid(e + 2);
    while (exponent.size() < 3)
        exponent.prepend(u'0');
    return text.left(e + 2) + exponent;
}

// The general form with `precision` significant digits.
QString general(double value, int precision)
{
    if (precision >= 15 || std::isnan(value) || std::isinf(value))
        return formatDouble(value);
    // Rounds by writing the number and reading it back: 1234.567 with 4 digits is written as
    // 1.235e+03 and returns as 1235, which formatDouble then puts into text.
    return formatDouble(QLocale::c().toDouble(QLocale::c().toString(value, 'e', std::max(precision, 1) - 1)));
}

// A text that is no integer does not fit an integer format, as in Delphi.
qint64 integerArgument(const Value &argument, const QString &specifier)
{
    try {
        // Only a ValueError is replaced by the format error, which names the specifier; other
        // exceptions pass through.
        return argument.toInt64();
    } catch (const ValueError &) {
        invalidFormat(specifier);
    }
}

// The type letter counts in either case. A negative precision means that none was given, and each
// type then uses its own default. The result isn't padded to the width; format does that.
QString formatOne(QChar type, int precision, const Value &argument, const QString &specifier)
{
    // Integer formats refuse real values outright instead of rounding them. Texts and booleans are
    // left to the conversion.
    const bool isReal = argument.type() == ValueType::Double || argument.type() == ValueType::Currency
        || argument.type() == ValueType::DateTime;
    switch (type.toLower().unicode()) {
    case 'd':
    case 'u': {
        if (isReal || argument.isArray() || argument.isObject() || argument.isNull())
            invalidFormat(specifier);
        qint64 value = integerArgument(argument, specifier);
        // An unsigned format shows the low 32 bits of a negative number: -1 becomes 4294967295.
        if (type.toLower() == u'u' && value < 0)
            value = qint64(quint32(value));
        QString digits = QString::number(value < 0 ? -value : value);
        // For integers the precision is a least number of digits. The sign is added after the
        // zeros, so "%.5d" turns -42 into "-00042".
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        return value < 0 ? u'-' + digits : digits;
    }
    case 'x': {
        if (isReal || argument.isArray() || argument.isObject() || argument.isNull())
            invalidFormat(specifier);
        const qint64 value = integerArgument(argument, specifier);
        // Only an Int64 keeps all 64 bits; other types are cut to 32. So -1 is "FFFFFFFF", or
        // sixteen F's when it is an Int64.
        QString digits = argument.type() == ValueType::Int64 ? QString::number(quint64(value), 16).toUpper()
                                                             : QString::number(quint32(value), 16).toUpper();
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        return digits;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n': {
        // A text is refused here even when it reads as a number, unlike in the integer formats.
        // Integers are accepted: "%f" of 3 gives "3.00".
        if (argument.isString() || argument.isArray() || argument.isObject() || argument.isNull()
            || argument.type() == ValueType::Boolean)
            invalidFormat(specifier);
        const double value = argument.toDouble();
        // Must come before the forms below, since grouping or cutting digits would mangle a value
        // that has none.
        if (std::isnan(value) || std::isinf(value))
            return formatDouble(value);
        switch (type.toLower().unicode()) {
        case 'e':
            return scientific(value, precision < 0 ? 15 : precision);
        case 'f':
            return fixed(value, precision < 0 ? 2 : precision);
        case 'g':
            return general(value, precision < 0 ? 15 : precision);
        // Only 'n' arrives here, as the outer cases let through just e, f, g and n.
        default:
            return withThousands(fixed(value, precision < 0 ? 2 : precision));
        }
    }
    case 's': {
        if (argument.isArray() || argument.isObject())
            invalidFormat(specifier);
        const QString text = argument.toString();
        // For texts the precision is a greatest length: "%.3s" of "Monday" gives "Mon".
        return precision >= 0 ? text.left(precision) : text;
    }
    default:
        invalidFormat(specifier);
    }
}

// Copies the pattern and replaces each specifier, read in the order index and colon, minus, width,
// point and precision, type letter. Arguments that no specifier takes are ignored.
Value format(std::span<Value> args)
{
    const QString pattern = args[0].toString();
    std::vector<Value> items;
    if (args[1].isArray())
        items = args[1].arrayValue().items;
    else
        items.push_back(args[1]);
    // The argument the next specifier or '*' takes. An explicit index moves it, and later
    // specifiers carry on from there.
    size_t next = 0;
    auto argumentAt = [&](size_t index, const QString &specifier) -> const Value & {
        if (index >= items.size())
            throw ValueError(
                QStringLiteral("No argument for format '%1'").arg(specifier), ExceptionKind::EConvertError);
        return items[index];
    };
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%') {
            result += c;
            continue;
        }
        const qsizetype start = i;
        if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        ++i;
        // Reads a number at i and steps past it, or takes it from the next argument when it is a
        // '*'. Without either it returns false and leaves i and the number alone. "%*d" with 5 and
        // 42 thus pads 42 to five characters.
        auto readNumber = [&](int &number) -> bool {
            if (i < pattern.size() && pattern[i] == u'*') {
                number = argumentAt(next++, pattern.mid(start, i - start + 1)).toInt();
                ++i;
                return true;
            }
            const qsizetype from = i;
            // isDigit also accepts the digits of other scripts; the comparison with '9' keeps to
            // plain ones.
            while (i < pattern.size() && pattern[i].isDigit() && pattern[i] <= u'9')
                ++i;
            if (i == from)
                return false;
            number = pattern.mid(from, i - from).toInt();
            return true;
        };
        // What the first number means is known only after it: an index if a colon follows,
        // otherwise the width. In "%1:5d" the 1 selects the second argument and the 5 is read
        // afresh as the width.
        int number = -1;
        bool haveNumber = readNumber(number);
        if (haveNumber && i < pattern.size() && pattern[i] == u':') {
            // A negative index from a '*' wraps to a huge value, which argumentAt then refuses.
            next = size_t(number);
            ++i;
            number = -1;
            haveNumber = readNumber(number);
        }
        bool left = false;
        // The minus comes before the width, so it is looked for only while no width has been read.
        if (!haveNumber && i < pattern.size() && pattern[i] == u'-') {
            left = true;
            ++i;
            haveNumber = readNumber(number);
        }
        // A negative width from a '*' is smaller than any text length and so adds no padding.
        const int width = haveNumber ? number : 0;
        int precision = -1;
        if (i < pattern.size() && pattern[i] == u'.') {
            ++i;
            // A point without a number means precision 0, which differs from no point at all:
            // "%.f" shows no decimals, "%f" two.
            if (!readNumber(precision))
                precision = 0;
        }
        // The pattern ended before a type letter, as with a lone "%" at its end.
        if (i >= pattern.size())
            invalidFormat(pattern.mid(start));
        const QString specifier = pattern.mid(start, i - start + 1);
        QString text = formatOne(pattern[i], precision, argumentAt(next++, specifier), specifier);
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        // The padded text is counted before it is appended, so wide fields count towards the limit
        // too.
        checkTextLength(qint64(result.size()) + text.size());
        result += text;
    }
    return Value(std::move(result));
}

// ---- FormatFloat ---------------------------------------------------------------------------

// Digits of |value| rounded half away from zero to `decimals` places, from its 15 significant
// digits, so that 1.005 with two places gives 1.01 as a user reads it.
QString roundedDigits(double value, int decimals)
{
    // Start from 15 significant digits.
    QString digits15 = QLocale::c().toString(std::fabs(value), 'e', 14);
    const qsizetype e = digits15.indexOf(u'e');
    // The sign stays in the text being read, so "e-03" gives -3.
    const int exponent = digits15.mid(e + 1).toInt();
    QString mantissa = digits15.left(e);
    mantissa.remove(u'.');
    // Place the point: integer digits then fraction, as plain text.
    QString integerPart;
    QString fraction;
    if (exponent >= 0) {
        // An exponent of 20 needs 21 integer digits; the mantissa has 15, so six zeros fill up and
        // no fraction is left.
        if (mantissa.size() <= exponent + 1) {
            integerPart = mantissa + QString(exponent + 1 - mantissa.size(), u'0');
        } else {
            integerPart = mantissa.left(exponent + 1);
            fraction = mantissa.mid(exponent + 1);
        }
    } else {
        integerPart = QStringLiteral("0");
        // The exponent fixes the zeros after the point: 0.00123 has exponent -3, hence two zeros
        // before the mantissa.
        fraction = QString(-exponent - 1, u'0') + mantissa;
    }
    // Round the fraction to `decimals` places.
    if (fraction.size() > decimals) {
        // The first dropped digit alone decides. For 1.005 with two places the fraction starts
        // "005", so the 5 rounds "1.00" up to "1.01".
        const bool up = fraction[decimals] >= u'5';
        fraction.truncate(decimals);
        if (up) {
            // The carry runs through fraction and integer part as one string. For 9.99 with one
            // place, "99" turns into "00" and gets a leading 1; splitting "100" one digit from the
            // right gives "10.0".
            QString all = integerPart + fraction;
            qsizetype k = all.size() - 1;
            while (k >= 0) {
                if (all[k] == u'9') {
                    all[k] = u'0';
                    --k;
                } else {
                    all[k] = QChar(all[k].unicode() + 1);
                    break;
                }
            }
            if (k < 0)
                all.prepend(u'1');
            integerPart = all.left(all.size() - decimals);
            fraction = all.right(decimals);
        }
    } else {
        fraction += QString(decimals - fraction.size(), u'0');
    }
    while (integerPart.size() > 1 && integerPart.startsWith(u'0'))
        integerPart.remove(0, 1);
    return decimals > 0 ? integerPart + u'.' + fraction : integerPart;
}

// Splits a format at semicolons outside quotes.
QStringList sections(const QString &format)
{
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // Quotes stay in the section, because applySection has to recognise the quoted text
            // again.
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            result.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is added even when empty, so there is at least one and formatFloat can take
    // parts[0] unasked.
    result.append(current);
    return result;
}

// Goes over the section twice: first to count placeholders, which decides the rounding, then to
// write the digits among the literal text. The magnitude must not be negative; a sign is the
// caller's business.
QString applySection(const QString &section, double magnitude)
{
    // Read the placeholders: digits before and after the point, grouping, exponent.
    int integerZeros = 0;
    int integerPlaceholders = 0;
    int fractionZeros = 0;
    int fractionPlaceholders = 0;
    bool point = false;
    bool thousands = false;
    bool exponentForm = false;
    QString exponentSign;
    int exponentDigits = 0;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (exponentForm) {
            // Past the exponent mark nothing counts as a placeholder any more; only quotes are
            // still followed.
            continue;
        } else if (c == u'0' || c == u'#') {
            if (point) {
                ++fractionPlaceholders;
                // Remembers the place of the last '0', since every place up to it must be shown:
                // "0.0#0#" keeps at least three decimals.
                if (c == u'0')
                    fractionZeros = fractionPlaceholders;
            } else {
                ++integerPlaceholders;
                // After the first '0' each further placeholder demands a digit, even a '#': "#0##"
                // shows at least three.
                if (c == u'0' || integerZeros > 0)
                    ++integerZeros;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',') {
            thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
            && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponentForm = true;
            exponentSign = section[i + 1];
            for (qsizetype k = i + 2; k < section.size() && section[k] == u'0' && exponentDigits < 4; ++k)
                ++exponentDigits;
        }
    }

    // The digits to place.
    QString integerDigits;
    QString fractionDigits;
    int exponent = 0;
    // Zero has no logarithm, so it takes the plain branch and keeps exponent 0.
    if (exponentForm && magnitude != 0) {
        const int wantedInteger = std::max(integerPlaceholders, 1);
        // Chooses the exponent so that the mantissa fills the integer placeholders. For 12345 in
        // "00.00E+00" it is 4 - 1 = 3, the mantissa is 12.345, and the text becomes "12.35E+03".
        exponent = int(std::floor(std::log10(magnitude))) - (wantedInteger - 1);
        double mantissa = magnitude / std::pow(10.0, exponent);
        QString digits = roundedDigits(mantissa, fractionPlaceholders);
        // In "0.0E+0", 9.99 first rounds to "10.0", one digit too many; with the exponent raised
        // to 1 the mantissa 0.999 rounds to "1.0".
        if (digits.section(u'.', 0, 0).size() > wantedInteger) { // rounding carried into a new digit
            ++exponent;
            mantissa = magnitude / std::pow(10.0, exponent);
            digits = roundedDigits(mantissa, fractionPlaceholders);
        }
        integerDigits = digits.section(u'.', 0, 0);
        fractionDigits = digits.section(u'.', 1);
    } else {
        const QString digits = roundedDigits(magnitude, fractionPlaceholders);
        integerDigits = digits.section(u'.', 0, 0);
        fractionDigits = digits.section(u'.', 1);
    }
    // A lone zero is dropped so that "#.##" shows 0.5 as ".5"; where the section has a '0', the
    // padding below puts it back.
    if (integerDigits == u'0')
        integerDigits.clear();
    if (integerDigits.size() < integerZeros)
        integerDigits = QString(integerZeros - integerDigits.size(), u'0') + integerDigits;
    // Trailing zeros go only down to the last demanded place: 1.5 in "0.0##" shrinks from "1.500"
    // to "1.5".
    while (fractionDigits.size() > fractionZeros && fractionDigits.endsWith(u'0'))
        fractionDigits.chop(1);
    // Grouping comes after the padding so that filled-in zeros are grouped as well: 7 in "0,000"
    // gives "0,007".
    if (thousands)
        integerDigits = withThousands(integerDigits);

    // Write the section, placing the digits at the first placeholder of each part.
    QString result;
    // Each part is written whole at its first placeholder and the later ones write nothing, so
    // literal text between placeholders lands after the digits: 1234 in "00-00" gives "1234-".
    bool integerWritten = false;
    bool fractionWritten = false;
    bool inFraction = false;
    quote = QChar();
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                result += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#' || c == u',') {
            if (inFraction) {
                if (!fractionWritten) {
                    result += fractionDigits;
                    fractionWritten = true;
                }
            } else if (!integerWritten) {
                result += integerDigits;
                integerWritten = true;
            }
        } else if (c == u'.') {
            // A section may start with the point; the integer digits are written here then, so
            // 12.5 in ".00" gives "12.50".
            if (!integerWritten) {
                result += integerDigits;
                integerWritten = true;
            }
            // Without fraction digits the point is left out too: 3 in "0.##" is "3".
            if (!inFraction && !fractionDigits.isEmpty())
                result += u'.';
            inFraction = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
            && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            result += c;
            // A negative exponent shows its minus in either form; a positive one gets a plus only
            // after "E+".
            if (exponent < 0)
                result += u'-';
            else if (exponentSign == u'+')
                result += u'+';
            QString digits = QString::number(std::abs(exponent));
            if (digits.size() < exponentDigits)
                digits = QString(exponentDigits - digits.size(), u'0') + digits;
            result += digits;
            // Skips the sign and the counted zeros; the loop's own step passes the E.
            i += 1 + exponentDigits;
        } else {
            result += c;
        }
    }
    return result;
}

Value formatFloat(std::span<Value> args)
{
    const QString format = args[0].toString();
    const double value = args[1].toDouble();
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return Value(formatDouble(value));
    const QStringList parts = sections(format);
    // Which section: the first for positive values, the second (when given and not empty) for
    // negative ones, the third for values that round to zero.
    const QString &positive = parts[0];
    QString section = positive;
    // The first section knows nothing of signs, so a minus is put in front of it. A negative
    // section of its own brings whatever sign it wants, as in "0;(0)", where -5 gives "(5)".
    bool writeSign = value < 0;
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
        writeSign = false;
    }
    QString text = applySection(section, std::fabs(value));
    // Zero is judged by the text written, not by the value, so that numbers rounded away count as
    // well: -0.004 in "0.00" must not show as "-0.00".
    bool zero = true;
    for (const QChar c : text) {
        if (c.isDigit() && c != u'0') {
            zero = false;
            break;
        }
    }
    if (zero) {
        if (parts.size() > 2 && !parts[2].isEmpty())
            return Value(applySection(parts[2], 0));
        // A negative value that rounded to zero is written anew with the first section and no
        // sign.
        if (section != positive || writeSign)
            return Value(applySection(positive, 0));
    }
    return Value(writeSign ? u'-' + text : text);
}

// ---- FormatDateTime ------------------------------------------------------------------------

const char16_t *const kShortMonths[]
    = { u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec" };
const char16_t *const kLongMonths[] = { u"January", u"February", u"March", u"April", u"May", u"June", u"July",
    u"August", u"September", u"October", u"November", u"December" };
const char16_t *const kShortDays[] = { u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat" };
const char16_t *const kLongDays[]
    = { u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday" };

// Fixed formats behind "ddddd", "dddddd", "c", "t" and "tt". They contain none of these
// themselves, so expanding them goes one level deep.
const QString kShortDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kLongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
const QString kShortTimeFormat = QStringLiteral("hh:nn");
const QString kLongTimeFormat = QStringLiteral("hh:nn:ss");

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Appends to out, reading the format from left to right. Letters count in either case, and
// characters without a meaning are copied. The date must be valid, since its month and weekday
// index the name tables.
void formatDateTime(QString &out, const QString &format, const QDate &date, const QTime &time, int depth)
{
    if (depth > 2)
        return;
    // Whether an am/pm mark follows makes hours count to 12.
    const QString lower = format.toLower();
    const bool twelveHours = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p"))
        || lower.contains(QStringLiteral("ampm"));
    // Tells whether an 'm' means minutes. An hour sets it and a year, month or day clears it,
    // while separators and literals leave it: "hh:mm" shows minutes, "yyyy-mm" the month.
    bool afterHour = false;
    qsizetype i = 0;
    // Counts how often the letter repeats from i on without moving i; each branch steps over the
    // letters it uses.
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote that is never closed takes the rest of the format as literal text.
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (l == u'y') {
            const qsizetype n = run(u'y');
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            i += n;
            afterHour = false;
        } else if (l == u'm') {
            const qsizetype n = run(u'm');
            // Only one or two letters can be minutes; "hh mmm" still writes the name of the month.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += twoDigits(date.month());
            } else if (n == 3) {
                out += QString::fromUtf16(kShortMonths[date.month() - 1]);
            } else {
                out += QString::fromUtf16(kLongMonths[date.month() - 1]);
            }
            // Uses up to four letters; a fifth is read as a new specifier.
            i += std::min<qsizetype>(n, 4);
            afterHour = false;
        } else if (l == u'd') {
            const qsizetype n = std::min<qsizetype>(run(u'd'), 6);
            switch (n) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += twoDigits(date.day());
                break;
            case 3:
                // Qt counts Monday as 1 up to Sunday as 7, and the tables start with Sunday; the
                // remainder turns 7 into 0.
                out += QString::fromUtf16(kShortDays[date.dayOfWeek() % 7]);
                break;
            case 4:
                out += QString::fromUtf16(kLongDays[date.dayOfWeek() % 7]);
                break;
            case 5:
                formatDateTime(out, kShortDateFormat, date, time, depth + 1);
                break;
            default:
                formatDateTime(out, kLongDateFormat, date, time, depth + 1);
                break;
            }
            i += n;
            afterHour = false;
        } else if (l == u'h') {
            const qsizetype n = run(u'h');
            int hour = time.hour();
            if (twelveHours) {
                // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : twoDigits(hour);
            i += std::min<qsizetype>(n, 2);
            afterHour = true;
        } else if (l == u'n') {
            const qsizetype n = run(u'n');
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            i += std::min<qsizetype>(n, 2);
        } else if (l == u's') {
            const qsizetype n = run(u's');
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
            i += std::min<qsizetype>(n, 2);
        } else if (l == u'z') {
            const qsizetype n = run(u'z');
            // Three letters pad to three digits, fewer don't: 7 ms is "007" for "zzz" and "7" for
            // "z".
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, u'0') : QString::number(time.msec());
            i += n >= 3 ? 3 : n;
        } else if (l == u't') {
            const qsizetype n = run(u't');
            formatDateTime(out, n == 1 ? kShortTimeFormat : kLongTimeFormat, date, time, depth + 1);
            i += std::min<qsizetype>(n, 2);
        } else if (l == u'c') {
            formatDateTime(out, kShortDateFormat, date, time, depth + 1);
            // At exactly midnight "c" writes the date alone.
            if (time != QTime(0, 0)) {
                out += u' ';
                formatDateTime(out, kLongTimeFormat, date, time, depth + 1);
            }
            ++i;
        } else if (l == u'a' && format.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
            const bool pm = time.hour() >= 12;
            const QString mark = format.mid(i, 5);
            // The mark is cut from the format itself and so keeps its case: "am/pm" gives "pm",
            // "AM/PM" gives "PM".
            out += pm ? mark.mid(3, 2) : mark.left(2);
            i += 5;
        } else if (l == u'a' && format.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
            const bool pm = time.hour() >= 12;
            out += pm ? format[i + 2] : format[i];
            i += 3;
        } else if (l == u'a' && format.mid(i, 4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 4;
        } else if (c == u'/') {
            out += u'-';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

Value formatDateTimeValue(std::span<Value> args)
{
    const DateTime value = DateTime::fromDaySerial(args[1].toDouble());
    QString out;
    formatDateTime(out, args[0].toString(), value.date(), value.time(), 0);
    return Value(std::move(out));
}

} // namespace

// Decimals from 0 up give fixed notation. Otherwise a Double, or any numeric value with negative
// decimals, is written in scientific form, and the rest as text. A width only pads on the left and
// never cuts.
QString writeFormat(const Value &value, qint64 width, std::optional<qint64> decimals)
{
    QString text;
    if (decimals && *decimals >= 0) {
        const double number = value.toDouble();
        if (std::isnan(number) || std::isinf(number)) {
            text = formatDouble(number);
        } else {
            const QString digits = roundedDigits(number, int(std::min<qint64>(*decimals, 30)));
            text = number < 0 ? u'-' + digits : digits;
        }
    } else if (value.type() == ValueType::Double || (decimals && value.isNumeric())) {
        const double number = value.toDouble();
        if (std::isnan(number) || std::isinf(number)) {
            text = formatDouble(number);
        } else {
            // Sign, first digit, point, E, exponent sign and three exponent digits take 8
            // characters; the rest of the width goes to decimals. Width 15 leaves 7, so 1234.5
            // becomes " 1.2345000E+003".
            const int places = int(std::clamp<qint64>(width - 8, 1, 30));
            QString scientificText = QLocale::c().toString(std::fabs(number), 'e', places).toUpper();
            const qsizetype e = scientificText.indexOf(u'E');
            QString exponent = scientificText.mid(e + 2);
            while (exponent.size() < 3)
                exponent.prepend(u'0');
            // The space stands where a minus would, so both signs take the same room.
            text = (number < 0 ? u'-' : u' ') + scientificText.left(e + 2) + exponent;
        }
    } else if (value.type() == ValueType::Boolean) {
        text = value.boolValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else {
        text = value.toString();
    }
    // Caps the padding at the sandbox's text limit, so a script can't fill memory by asking for a
    // huge width.
    const qint64 padded = std::min<qint64>(width, activeLimits().maxTextLength);
    if (text.size() < padded)
        text = text.rightJustified(qsizetype(padded));
    return text;
}

void addFormatRoutines(HostTable &host)
{
    // These three read args[0] and args[1] without looking at the size of the span, so each call
    // must bring two arguments.
    host.addFunction(QStringLiteral("Format"), { 2, 2, 0, format });
    host.addFunction(QStringLiteral("FormatFloat"), { 2, 2, 0, formatFloat });
    host.addFunction(QStringLiteral("FormatDateTime"), { 2, 2, 0, formatDateTimeValue });
}

} // namespace kirn::script
