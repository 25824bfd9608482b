/*
 * Pins the DateTime value: its zero point, its conversion to and from day serials, the texts it
 * writes and reads, and its exchange with QDateTime. The tests share no state. Most go through
 * tables of input and expected value, and where text cannot be read the expected value is an empty
 * Nullable.
 */
#include "helpers/date_time.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(DateTimeTest, ZeroValueIsTheSerialEpoch)
{
    // A default value is a real moment, day 0 at midnight, and not a missing one; what cannot be
    // read is told apart by Nullable.
    const DateTime zero;
    EXPECT_TRUE(zero.isZero());
    EXPECT_EQ(zero.toDaySerial(), 0.0);
    EXPECT_EQ(zero.toText(), QStringLiteral("1899-12-30 00:00:00.000"));
    EXPECT_EQ(zero.date(), QDate(1899, 12, 30));
}

TEST(DateTimeTest, DaySerialsConvertBothWays)
{
    // In a negative serial the whole part counts days back but the fraction still counts forward
    // from midnight: -1.25 is one day before 1899-12-30, so the 29th, at a quarter of the day,
    // 06:00. Plain subtraction would give the 28th at 18:00.
    const struct {
        double serial;
        DateTime value;
    } cases[] = {
        { 1.0, DateTime::fromParts(1899, 12, 31) },
        { 2.75, DateTime::fromParts(1900, 1, 1, 18) },
        { 45000.5, DateTime::fromParts(2023, 3, 15, 12) },
        { -1.25, DateTime::fromParts(1899, 12, 29, 6) },
        { -700.5, DateTime::fromParts(1898, 1, 29, 12) },
    };
    // The fractions are quarters and halves, which a double holds exactly, so the way back can be
    // compared without a tolerance.
    for (const auto &c : cases) {
        EXPECT_EQ(DateTime::fromDaySerial(c.serial), c.value) << c.serial;
        EXPECT_EQ(c.value.toDaySerial(), c.serial) << c.serial;
    }
    // A fraction that is not a whole millisecond rounds to the nearest one.
    EXPECT_EQ(DateTime::fromDaySerial(1.0 / 86400000.0 * 2.4).milliseconds(), 2);
}

TEST(DateTimeTest, TextFormsOfOneValue)
{
    // Every part differs from the others, and the milliseconds need padding, so swapped parts or
    // lost zeros show up in the text.
    const DateTime value = DateTime::fromParts(2024, 2, 29, 13, 5, 9, 7);
    EXPECT_EQ(value.toText(), QStringLiteral("2024-02-29 13:05:09.007"));
    EXPECT_EQ(value.toStoredText(), QStringLiteral("2024-02-29 13:05:09.007"));
    EXPECT_EQ(value.toIsoText(), QStringLiteral("2024-02-29T13:05:09.007Z"));
    EXPECT_EQ(value.toShortText(), QStringLiteral("2024-02-29 13:05:09.007"));
    // The short form leaves out a part that is zero: midnight drops the time, day 0 drops the
    // date, and the zero value drops both and gives empty text.
    EXPECT_EQ(DateTime::fromParts(2024, 2, 29).toShortText(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(DateTime::fromParts(1899, 12, 30, 13, 5, 9, 7).toShortText(), QStringLiteral("13:05:09.007"));
    EXPECT_EQ(DateTime().toShortText(), QString());
    // Years are padded to four digits but not cut to them: 1 becomes 0001 and 12345 keeps its five
    // digits.
    EXPECT_EQ(DateTime::fromParts(1, 1, 1).toText(), QStringLiteral("0001-01-01 00:00:00.000"));
    EXPECT_EQ(DateTime::fromParts(999, 12, 31, 23, 59, 59, 999).toText(), QStringLiteral("0999-12-31 23:59:59.999"));
    EXPECT_EQ(DateTime::fromParts(12345, 6, 7, 8, 9, 10, 11).toText(), QStringLiteral("12345-06-07 08:09:10.011"));
}

TEST(DateTimeTest, ReadingText)
{
    // The iso column picks the reader. An offset is taken off to reach UTC, which can change the
    // day: 01:05 at +02:00 is 23:05 on the 28th, and 23:30 at -0100 is 00:30 on March 1. A
    // fraction is a part of a second, so ".5" is 500 milliseconds.
    const struct {
        const char *text;
        bool iso;
        Nullable<DateTime> expected;
    } cases[] = {
        { "2024-02-29 13:05:09.007", false, DateTime::fromParts(2024, 2, 29, 13, 5, 9, 7) },
        { "2024-02-29 13:05", false, DateTime::fromParts(2024, 2, 29, 13, 5) },
        { "2024-02-29", false, DateTime::fromParts(2024, 2, 29) },
        { "2024-02-30 00:00:00.000", false, {} },
        { "29.02.2024", false, {} },
        { "", false, {} },
        { "2024-02-29T13:05:09.007Z", true, DateTime::fromParts(2024, 2, 29, 13, 5, 9, 7) },
        { "2024-02-29T13:05:09Z", true, DateTime::fromParts(2024, 2, 29, 13, 5, 9) },
        { "2024-02-29T13:05:09.5", true, DateTime::fromParts(2024, 2, 29, 13, 5, 9, 500) },
        { "2024-02-29T01:05:09.007+02:00", true, DateTime::fromParts(2024, 2, 28, 23, 5, 9, 7) },
        { "2024-02-29T23:30:00-0100", true, DateTime::fromParts(2024, 3, 1, 0, 30) },
        { "2024-02-29T25:00:00Z", true, {} },
        { "yesterday", true, {} },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(c.iso ? DateTime::fromIsoText(text) : DateTime::fromText(text), c.expected) << c.text;
    }
}

// The store's own form is read digit by digit, every other text as fromText reads it: both give
// the same for each.
TEST(DateTimeTest, StoredTextReadsAsText)
{
    // Many rows have the 23 characters of the stored form but a wrong separator, a letter, or a
    // part out of range; others are one character too long or much shorter. A row only demands
    // that both readers agree, not which result they give.
    const char *texts[] = {
        "2024-02-29 13:05:09.007",
        "0001-01-01 00:00:00.000",
        "9999-12-31 23:59:59.999",
        "1899-12-30 00:00:00.000",
        "2024-02-30 00:00:00.000",
        "2023-02-29 10:00:00.000",
        "2024-13-01 00:00:00.000",
        "2024-02-29 24:00:00.000",
        "2024-02-29 13:60:09.007",
        "2024-02-29 13:05:60.007",
        "2024-02-29T13:05:09.007",
        "2024-02-29 13:05:09,007",
        "2024-0a-29 13:05:09.007",
        " 2024-02-29 13:05:09.00",
        "2024-02-29 13:05:09.0070",
        "2024-02-29 13:05:09",
        "2024-2-9 3:05",
        "2024-02-29",
        "12345-06-07 08:09:10.011",
        "",
    };
    for (const char *text : texts) {
        const QString stored = QString::fromLatin1(text);
        EXPECT_EQ(DateTime::fromStoredText(stored), DateTime::fromText(stored)) << text;
    }
    // Agreement alone would also hold if both readers refused everything, so one value must come
    // back whole.
    const DateTime value = DateTime::fromParts(2024, 2, 29, 13, 5, 9, 7);
    EXPECT_EQ(DateTime::fromStoredText(value.toStoredText()), Nullable<DateTime>(value));
    // Digits of other scripts are no digits of the form.
    EXPECT_FALSE(DateTime::fromStoredText(QStringLiteral("2024-02-29 13:05:09.00\u0667")).hasValue());
}

TEST(DateTimeTest, QtValuesKeepTheClockTime)
{
    // The clock reading, 08:30, is what the value keeps; the caller names the time zone again on
    // the way back.
    const QDateTime utc(QDate(2024, 7, 1), QTime(8, 30), Qt::UTC);
    const DateTime value = DateTime::fromQDateTime(utc);
    EXPECT_EQ(value, DateTime::fromParts(2024, 7, 1, 8, 30));
    EXPECT_EQ(value.toQDateTime(Qt::UTC), utc);
    EXPECT_LT(DateTime::fromParts(2024, 7, 1), value);
    EXPECT_EQ(value.addDays(1).date(), QDate(2024, 7, 2));
}

} // namespace
} // namespace kirn
