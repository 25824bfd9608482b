/*
 * Composes an HTML page from the parts a subclass supplies and shows it from a temporary file.
 * ReInitialize drives the work: PageHtml asks LoadLinks, GetCustomCSS and GetBody for the parts,
 * and the result is written into m_pageFolder and loaded from there. The three hooks supply
 * nothing here, so the base class shows an empty page.
 */
#include "platform/web/custom_web_browser.h"

#include "helpers/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineSettings>

namespace kirn::web {

namespace {

// An empty value drops the whole attribute with its leading space, so callers can join results
// without separators. Escaping covers double quotes, so a value cannot end its own attribute.
QString attribute(const QString &name, const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
}

// Inline text must not close its own element early.
QString inlineText(const QString &text, const QString &element)
{
    QString safe = text;
    // "</script" becomes "<\/script" with its letter case kept; inside a script's string literal
    // "\/" still reads as "/".
    safe.replace(QRegularExpression(QStringLiteral("</(%1)").arg(element), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("<\\/\\1"));
    return safe;
}

QString linkHtml(const HeadLink &link)
{
    if (link.kind == HeadLink::StyleSheet) {
        // Without an address only type and content are used; rel and charset are ignored.
        if (link.url.isEmpty())
            return QStringLiteral("<style%1>%2</style>\n")
                .arg(attribute(QStringLiteral("type"), link.type), inlineText(link.content, QStringLiteral("style")));
        return QStringLiteral("<link%1%2%3%4>\n")
            .arg(attribute(QStringLiteral("rel"), link.rel.isEmpty() ? QStringLiteral("stylesheet") : link.rel),
                attribute(QStringLiteral("href"), link.url), attribute(QStringLiteral("type"), link.type),
                attribute(QStringLiteral("charset"), link.charset));
    }
    const QString flags = QString(link.defer ? QStringLiteral(" defer") : QString())
        + (link.async ? QStringLiteral(" async") : QString());
    // The arguments go into one arg() call, which replaces all markers in a single pass, so a "%1"
    // inside a script's text stays as it is.
    return QStringLiteral("<script%1%2%3%4>%5</script>\n")
        .arg(attribute(QStringLiteral("src"), link.url), attribute(QStringLiteral("type"), link.type),
            attribute(QStringLiteral("charset"), link.charset), flags,
            link.url.isEmpty() ? inlineText(link.content, QStringLiteral("script")) : QString());
}

} // namespace

CustomWebBrowser::CustomWebBrowser(QWidget *parent)
    : QWebEngineView(parent)
    , m_pageFolder(std::make_unique<QTemporaryDir>())
{
    // The member is already false, but the engine's own default allows this access, so the setting
    // must be written.
    SetLocalFileAccess(false);
}

// Defined here because the unique_ptr needs the complete QTemporaryDir, which the header only
// declares. Destroying it also removes the folder.
CustomWebBrowser::~CustomWebBrowser() = default;

void CustomWebBrowser::SetLocalFileAccess(bool allowed)
{
    m_localFileAccess = allowed;
    // The composed page is itself loaded from a file, so it counts as local content and this
    // setting governs it.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, allowed);
}

void CustomWebBrowser::LoadLinks(QList<HeadLink> &)
{
}

QString CustomWebBrowser::GetCustomCSS()
{
    return QString();
}

QString CustomWebBrowser::GetBody()
{
    return QString();
}

QString CustomWebBrowser::PageHtml()
{
    QList<HeadLink> links;
    LoadLinks(links);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    const QString css = GetCustomCSS();
    if (!css.isEmpty())
        html += QStringLiteral("<style>%1</style>\n").arg(inlineText(css, QStringLiteral("style")));
    for (const HeadLink &link : links)
        html += linkHtml(link);
    // The body goes in unchanged, so GetBody must return finished HTML with any plain text already
    // escaped.
    html += QStringLiteral("</head>\n<body>\n") + GetBody() + QStringLiteral("\n</body>\n</html>\n");
    return html;
}

void CustomWebBrowser::ReInitialize()
{
    if (!m_pageFolder->isValid())
        throw Error(QStringLiteral("No folder for the web page: ") + m_pageFolder->errorString());
    // A new name per build, so that the view never shows an older page from its cache.
    const QString path = m_pageFolder->filePath(QStringLiteral("page%1.html").arg(++m_pageNumber));
    QFile page(path);
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(PageHtml().toUtf8()) < 0)
        throw Error(QStringLiteral("The web page could not be written: ") + page.errorString());
    // Closing flushes the buffered text, so the view finds the whole page when it loads it.
    page.close();
    // The first build is page1.html and tries to remove page0.html, which does not exist; that
    // result is ignored.
    QFile::remove(m_pageFolder->filePath(QStringLiteral("page%1.html").arg(m_pageNumber - 1)));
    load(QUrl::fromLocalFile(path));
}

} // namespace kirn::web
