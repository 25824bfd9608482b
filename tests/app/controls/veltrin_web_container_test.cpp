/*
 * Loads pages into the web container and reads the outcome back with scripts, to check that the
 * libraries are present without the page naming them. showPage loads a page and waits for it,
 * evaluate runs one script and waits for its answer, and settledValue repeats evaluate for values
 * that appear late. The last test reads the stored library texts directly, without a view.
 */
#include "app/controls/veltrin_web_container.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// runJavaScript answers through a callback, so events are processed in steps of 25 ms until it has
// come, for at most about 10 seconds. Running out of time fails the test without stopping it and
// returns an empty string.
QString evaluate(QWebEngineView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    for (int i = 0; i < 400 && !done; ++i)
        QTest::qWait(25);
    EXPECT_TRUE(done) << script.toStdString();
    return result.toString();
}

// jQuery runs its ready handlers asynchronously, possibly after the load has finished: the value
// is read again until it is what the page should show, or time is up.
QString settledValue(QWebEngineView &view, const QString &script, const QString &expected)
{
    QString value = evaluate(view, script);
    for (int i = 0; i < 100 && value != expected; ++i) {
        QTest::qWait(50);
        value = evaluate(view, script);
    }
    // When time is up this is the last value read, so the caller's comparison fails and shows what
    // the page really held.
    return value;
}

void showPage(TVeltrinWebContainer &container, const QString &html)
{
    // The spy is connected before the load begins, so the end of the load cannot be missed.
    QSignalSpy loaded(&container, &QWebEngineView::loadFinished);
    container.SetHTML(html);
    container.resize(800, 600);
    container.show();
    container.ReInitialize();
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_TRUE(loaded.first().first().toBool());
}

// A page that uses jQuery and Bootstrap from the injected libraries, read back from the DOM.
TEST(VeltrinWebContainerTest, APageUsesTheInjectedJQueryAndBootstrap)
{
    TVeltrinWebContainer container;
    showPage(container, QStringLiteral(R"(
<div id="hidden" class="d-none">not shown</div>
<button id="go" class="btn btn-primary" data-bs-toggle="tooltip" title="Tip">Go</button>
<div id="out"></div>
<script>
$(function () {
    new bootstrap.Tooltip(document.getElementById('go'));
    $('#go').on('click', function () { $('#out').text('clicked with jQuery ' + $.fn.jquery); });
    $('#go').trigger('click');
});
</script>)"));
    const QString clicked = QStringLiteral("clicked with jQuery 3.7.1");
    EXPECT_EQ(settledValue(container, QStringLiteral("document.getElementById('out').textContent"), clicked), clicked);
    // The Bootstrap style sheet is in force and its script has made the tooltip.
    EXPECT_EQ(evaluate(container, QStringLiteral("getComputedStyle(document.getElementById('hidden')).display")),
        QStringLiteral("none"));
    // Needs no repeated reading: the ready handler makes the tooltip before it triggers the click,
    // and the click's text has already been seen.
    EXPECT_EQ(evaluate(container,
                  QStringLiteral("bootstrap.Tooltip.VERSION + '|' + "
                                 "(bootstrap.Tooltip.getInstance(document.getElementById('go')) "
                                 "!== null)")),
        QStringLiteral("5.2.3|true"));
}

TEST(VeltrinWebContainerTest, AnEmptyPageStillCarriesEveryLibrary)
{
    TVeltrinWebContainer container;
    showPage(container, QString());
    // The last entry counts the elements in the body: 0 means that the injected libraries add none
    // to an empty page.
    EXPECT_EQ(evaluate(container,
                  QStringLiteral("[typeof jQuery, typeof Popper.createPopper, typeof bootstrap, "
                                 "typeof Promise.promisify, Chart.version, typeof SignaturePad, "
                                 "typeof html2pdf, document.body.children.length].join(',')")),
        QStringLiteral("function,function,object,function,4.2.0,function,function,0"));
}

TEST(VeltrinWebContainerTest, EveryStoredResourceIsBuiltIn)
{
    QStringList names = TVeltrinWebContainer::ScriptResources();
    names << QStringLiteral("VTR_BOOTSTRAP_CSS");
    // Seven scripts from the container and the style sheet added here.
    ASSERT_EQ(names.size(), 8);
    for (const QString &name : names)
        EXPECT_GT(TVeltrinWebContainer::ResourceText(name).size(), 5000) << name.toStdString();
    EXPECT_TRUE(TVeltrinWebContainer::ResourceText(QStringLiteral("VTR_JQUERY_JS")).contains(QStringLiteral("v3.7.1")));
}

} // namespace
} // namespace kirn
