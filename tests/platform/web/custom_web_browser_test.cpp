/*
 * Checks the page CustomWebBrowser composes from a style sheet, head links and a body.
 * PartsBrowser hands these over from plain fields, so a test fills the fields first and only then
 * calls PageHtml() or ReInitialize(). Two tests compare the composed text; the last one loads it
 * and reads the live page back through evaluate().
 */
#include "platform/web/custom_web_browser.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace kirn::web {
namespace {

// A browser whose parts the test sets.
class PartsBrowser : public CustomWebBrowser {
public:
    QList<HeadLink> links;
    QString css;
    QString body;

protected:
    // Appends, so entries already in the list stay ahead of the test's own.
    void LoadLinks(QList<HeadLink> &list) override { list += links; }
    QString GetCustomCSS() override { return css; }
    QString GetBody() override { return body; }
};

QVariant evaluate(QWebEngineView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    // The value comes back later through this callback, which writes into the locals above; the
    // function therefore has to stay here until done is set.
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // Waits at most 200 × 25 ms = 5 s. qWait keeps events running, and without them the callback
    // would not be called.
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(25);
    // A timeout is recorded as a failure naming the script, and the caller goes on with an invalid
    // QVariant.
    EXPECT_TRUE(done) << script.toStdString();
    return result;
}

TEST(CustomWebBrowserTest, StyleSheetComesFirstThenTheLinksInOrderThenTheBody)
{
    PartsBrowser browser;
    browser.css = QStringLiteral("p { color: red; }");
    HeadLink first;
    first.content = QStringLiteral("var order = ['first'];");
    HeadLink second;
    second.content = QStringLiteral("order.push('second');");
    HeadLink byAddress;
    byAddress.url = QStringLiteral("lib.js?a=1&b=2");
    byAddress.defer = true;
    browser.links = { first, second, byAddress };
    browser.body = QStringLiteral("<p id='x'>hi</p>");

    const QString html = browser.PageHtml();
    const qsizetype style = html.indexOf(QStringLiteral("p { color: red; }"));
    const qsizetype one = html.indexOf(QStringLiteral("var order"));
    const qsizetype two = html.indexOf(QStringLiteral("order.push"));
    const qsizetype three = html.indexOf(QStringLiteral("<script src=\"lib.js?a=1&amp;b=2\" defer></script>"));
    const qsizetype body = html.indexOf(QStringLiteral("<p id='x'>hi</p>"));
    // indexOf gives -1 for a missing part. Only style needs the check against 0, since each later
    // position must be greater than the one before.
    EXPECT_TRUE(style >= 0 && style < one && one < two && two < three && three < body) << html.toStdString();
}

TEST(CustomWebBrowserTest, InlineTextCannotCloseItsElementEarly)
{
    PartsBrowser browser;
    HeadLink link;
    // HTML ends a script element at its closing tag in any letter case, hence the capitals.
    link.content = QStringLiteral("var s = '</SCRIPT><b>x</b>';");
    browser.links = { link };
    const QString html = browser.PageHtml();
    // Inside a JavaScript string <\/ means the same as </, so the value is unchanged; </b> cannot
    // end the script and stays as written.
    EXPECT_TRUE(html.contains(QStringLiteral("var s = '<\\/SCRIPT><b>x</b>';"))) << html.toStdString();
}

TEST(CustomWebBrowserTest, ReInitializeShowsTheComposedPage)
{
    PartsBrowser browser;
    browser.css = QStringLiteral("#x { width: 123px; }");
    HeadLink link;
    link.content = QStringLiteral("var fromHead = 41;");
    browser.links = { link };
    browser.body
        = QStringLiteral("<div id='x'></div><script>document.getElementById('x').textContent = fromHead + 1;</script>");
    QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
    browser.resize(400, 300);
    browser.show();
    browser.ReInitialize();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(loaded.first().first().toBool());
    // 42 is fromHead + 1, so the head script ran before the body's; 123px shows the style sheet
    // applied.
    EXPECT_EQ(evaluate(browser,
                  QStringLiteral("document.getElementById('x').textContent + '|' + "
                                 "getComputedStyle(document.getElementById('x')).width"))
                  .toString(),
        QStringLiteral("42|123px"));

    // Built again with another body: the new page replaces the old one.
    browser.body = QStringLiteral("<div id='x'>second</div>");
    loaded.clear();
    browser.ReInitialize();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(evaluate(browser, QStringLiteral("document.getElementById('x').textContent")).toString(),
        QStringLiteral("second"));
}

} // namespace
} // namespace kirn::web
