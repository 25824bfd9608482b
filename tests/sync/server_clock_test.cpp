// The server's clock read from an answer's "Date" header.
#include "sync/server_clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ServerClockTest, TheHttpDateIsReadOnlyInItsOwnForm)
{
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), expected);
    // Blanks and the line end around the value do not count.
    EXPECT_EQ(ParseHttpDate(" Sun, 06 Nov 1994 08:49:37 GMT\r\n"), expected);
    // Besides the empty text: no zone, an offset instead of GMT, the older RFC 850 form, a day
    // February lacks, and ISO 8601. Each gives an invalid QDateTime.
    for (const char *text : { "", "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Nov 1994 08:49:37 +0100",
             "Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 31 Feb 1994 08:49:37 GMT", "1994-11-06T08:49:37Z" })
        EXPECT_FALSE(ParseHttpDate(text).isValid()) << text;
}

} // namespace
} // namespace kirn
