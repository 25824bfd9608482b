#include "platform/logger/local_time_stamp.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

namespace kirn::logger {
namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

QString stampOf(qint64 wallMsecs)
{
    char out[LocalTimeStamp::kLength];
    LocalTimeStamp::write(wallMsecs, out);
    return QString::fromLatin1(out, LocalTimeStamp::kLength);
}

TEST(LocalTimeStampTest, WritesTheSameTextAsTheDateTimeFormat)
{
    const QDateTime times[] = {
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2000, 2, 29), QTime(12, 0, 0, 5), Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9, 10), Qt::UTC),
        QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 1), Qt::UTC),
        QDateTime(QDate(2026, 12, 13), QTime(7, 53, 1, 420), Qt::UTC),
        QDateTime(QDate(2100, 2, 28), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2100, 3, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
    };
    for (const QDateTime &time : times)
        EXPECT_EQ(stampOf(time.toMSecsSinceEpoch()), time.toString(kFormat));
}

// Sets TZ for one test and puts the old value back.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone)
    {
        if (qEnvironmentVariableIsSet("TZ"))
            m_old = qgetenv("TZ");
        qputenv("TZ", zone);
    }
    ~ZoneScope()
    {
        if (m_old)
            qputenv("TZ", *m_old);
        else
            qunsetenv("TZ");
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    std::optional<QByteArray> m_old;
};

TEST(LocalTimeStampTest, FollowsTheLocalZoneWhenItChanges)
{
    // Offsets of whole hours, of quarter hours and behind UTC; one stamp object sees them all
    // within the same minute, so each change of zone must be noticed at once.
    LocalTimeStamp stamp;
    for (const char *zone : {"UTC0", "NPT-5:45", "NST3:30", "CET-1"}) {
        ZoneScope scope(zone);
        const QDateTime before = QDateTime::currentDateTime();
        char out[LocalTimeStamp::kLength];
        stamp.writeNow(out);
        const QDateTime after = QDateTime::currentDateTime();
        const QString text = QString::fromLatin1(out, LocalTimeStamp::kLength);
        // Compared as wall-clock texts, so the check does not itself depend on the zone.
        EXPECT_GE(text, before.toString(kFormat)) << zone;
        EXPECT_LE(text, after.toString(kFormat)) << zone;
    }
}

} // namespace
} // namespace kirn::logger
