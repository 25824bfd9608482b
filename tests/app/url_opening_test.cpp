/*
 * Checks that web addresses and map searches reach the desktop correctly encoded, without a
 * browser being started. While a catcher lives it is the handler for https links, and Qt calls its
 * slot directly in the same thread, so a test can read the caught addresses right after the call.
 * The map test checks the address that is built and then that opening the same fields hands over
 * one address per case.
 */
#include "app/url_opening.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Catches what the program hands to the desktop instead of starting a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name at run time, so renaming open() breaks this without a compile
    // error.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler is registered for the whole process and must not outlast the object it points
    // to.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST(UrlOpeningTest, OpenUrlHandsTheAddressToTheDesktop)
{
    UrlCatcher catcher;
    EXPECT_TRUE(OpenURL(QStringLiteral("https://example.org/help?page=2")));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toEncoded(), QByteArray("https://example.org/help?page=2"));
}

TEST(UrlOpeningTest, MapSearchEncodesEveryAddressField)
{
    struct Case {
        QString street, city, zip, state;
        QByteArray query;
    };
    // The four fields are joined by three plus signs even when they are empty, hence "+++". A plus
    // inside a field becomes %2B, so "X+Y" cannot be taken for two fields.
    const Case cases[] = {
        { QString(), QString(), QString(), QString(), "+++" },
        { QStringLiteral("12 Main St"), QStringLiteral("Springfield"), QStringLiteral("01101"), QStringLiteral("MA"),
            "12%20Main%20St+Springfield+01101+MA" },
        // Characters that would end the query or add keys stay inside their field.
        { QStringLiteral("5 A&B Rd #3"), QStringLiteral("X+Y"), QStringLiteral("1?2"), QStringLiteral("a=b"),
            "5%20A%26B%20Rd%20%233+X%2BY+1%3F2+a%3Db" },
        { QStringLiteral("Émile 1"), QString(), QString(), QString(), "%C3%89mile%201+++" },
    };
    UrlCatcher catcher;
    for (const Case &c : cases) {
        const QUrl url = GeoCodeUrl(c.street, c.city, c.zip, c.state);
        EXPECT_EQ(url.toEncoded(), QByteArray("https://maps.google.com/maps?q=") + c.query);
        // Reading the query back shows that nothing cut it short: a bare # in "Rd #3" would have
        // started the fragment there.
        EXPECT_EQ(url.query(QUrl::FullyEncoded), QByteArray("q=") + c.query);
        OpenGeoCode(c.street, c.city, c.zip, c.state);
    }
    ASSERT_EQ(catcher.opened.size(), std::size(cases));
    EXPECT_EQ(catcher.opened.last(), GeoCodeUrl(QStringLiteral("Émile 1"), QString(), QString(), QString()));
}

} // namespace
} // namespace kirn

#include "url_opening_test.moc"
