// Date routines. Dates are day serials (days since 1899-12-30, the fraction the time of day); their
// text form is ISO: "yyyy-mm-dd", the form DateToStr writes and StrToDate reads.
#include "platform/script/system_library.h"

#include "helpers/date_time.h"

#include <QRegularExpression>

namespace kirn::script {

namespace {

// The time of day is dropped: serial 1.75, six in the evening of 1899-12-31, gives just that date.
QDate dateOf(const Value &value)
{
    return DateTime::fromDaySerial(value.toDouble()).date();
}

Value serialOf(const QDate &date)
{
    return Value::dateTime(DateTime::fromDateAndTime(date).toDaySerial());
}

Value encodeDate(std::span<Value> args)
{
    const int year = args[0].toInt();
    const int month = args[1].toInt();
    const int day = args[2].toInt();
    const QDate date(year, month, day);
    // QDate itself turns away days such as 2023-02-29, but it accepts negative years and years
    // above 9999, so the range is tested separately.
    if (year < 1 || year > 9999 || !date.isValid())
        throw ValueError(QStringLiteral("Invalid argument to date encode"), ExceptionKind::EConvertError);
    return serialOf(date);
}

Value decodeDate(std::span<Value> args)
{
    const QDate date = dateOf(args[0]);
    // The parts go back through args[1] to args[3], which correspond to the bits set in the mask
    // 0b1110 at the registration below.
    args[1] = Value(date.year());
    args[2] = Value(date.month());
    args[3] = Value(date.day());
    return {};
}

Value strToDate(std::span<Value> args)
{
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QString text = args[0].toString();
    const QRegularExpressionMatch match = iso.match(text);
    // The pattern checks only the shape, so 2024-02-30 gets through it and is refused by QDate. A
    // text of the wrong shape becomes a null QDate, which is invalid too, and one test covers both
    // cases. Blanks around the date and one-digit months or days are accepted.
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    if (!date.isValid() || date.year() < 1)
        throw ValueError(QStringLiteral("'%1' is not a valid date").arg(text), ExceptionKind::EConvertError);
    return serialOf(date);
}

} // namespace

void addDateRoutines(HostTable &host)
{
    // Now keeps the time of day as the fraction of the serial; Date goes through serialOf() with
    // the date alone.
    host.addFunction(QStringLiteral("Now"),
        { 0, 0, 0, [](std::span<Value>) { return Value::dateTime(DateTime::currentLocal().toDaySerial()); } });
    host.addFunction(QStringLiteral("Date"),
        { 0, 0, 0, [](std::span<Value>) { return serialOf(DateTime::currentLocal().date()); } });
    host.addFunction(QStringLiteral("EncodeDate"), { 3, 3, 0, encodeDate });
    host.addFunction(QStringLiteral("DecodeDate"), { 4, 4, 0b1110u, decodeDate });
    // In Qt formats MM is the month and mm the minutes, so the case matters here.
    host.addFunction(QStringLiteral("DateToStr"),
        { 1, 1, 0,
            [](std::span<Value> args) { return Value(dateOf(args[0]).toString(QStringLiteral("yyyy-MM-dd"))); } });
    host.addFunction(QStringLiteral("StrToDate"), { 1, 1, 0, strToDate });
}

} // namespace kirn::script
