#include "app/controls/veltrin_web_container.h"

#include "helpers/error.h"
#include "platform/web/local_port_redirect.h"

#include <QFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace kirn {

TVeltrinWebContainer::TVeltrinWebContainer(QWidget *parent)
    : web::CustomWebBrowser(parent)
{
}

void TVeltrinWebContainer::LoadPageFile(const QString &path)
{
    InstallLibraryScripts();
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    setUrl(QUrl::fromLocalFile(path));
}

void TVeltrinWebContainer::ConnectLocalServer(int from, int to, const QByteArray &tokenHeader, const QByteArray &token)
{
    if (!m_portRedirect) {
        m_portRedirect = new web::LocalPortRedirect(page());
        page()->setUrlRequestInterceptor(m_portRedirect);
    }
    m_portRedirect->SetPorts(from, to);
    m_portRedirect->SetPageToken(tokenHeader, token);
}

void TVeltrinWebContainer::InstallLibraryScripts()
{
    if (m_libraryScriptsInstalled)
        return;
    // One script holding every library in its order (scripts of one injection point run in no
    // promised order, and the later libraries need the earlier ones). At document creation the
    // document has no root element yet, which jQuery and Bootstrap need when they start, so the
    // libraries run as soon as the root is there: an observer's callback runs before the parser
    // runs the page's first script.
    QString libraries;
    for (const QString &name : ScriptResources())
        libraries += ResourceText(name) + QStringLiteral("\n;\n");
    const QString source = QStringLiteral(R"((function () {
  var libraries = function () {
%1
  };
  var load = function () {
    if (window.__kirnLibrariesLoaded)
      return;
    window.__kirnLibrariesLoaded = true;
    libraries.call(window);
  };
  if (document.documentElement) {
    load();
    return;
  }
  var observer = new MutationObserver(function () {
    if (document.documentElement) {
      observer.disconnect();
      load();
    }
  });
  observer.observe(document, { childList: true });
  document.addEventListener('DOMContentLoaded', load);
})();
)")
                               .arg(libraries);
    QWebEngineScript script;
    script.setName(QStringLiteral("KIRN libraries"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page()->scripts().insert(script);
    m_libraryScriptsInstalled = true;
}

const QStringList &TVeltrinWebContainer::ScriptResources()
{
    static const QStringList names = {
        QStringLiteral("VTR_JQUERY_JS"),
        QStringLiteral("VTR_POPPER_JS"),
        QStringLiteral("VTR_BOOTSTRAP_JS"),
        QStringLiteral("VTR_BLUEBIRD_JS"),
        QStringLiteral("VTR_CHART_JS"),
        QStringLiteral("VTR_SIGNATURE_PAD_JS"),
        QStringLiteral("VTR_HTML_2_PDF_JS"),
    };
    return names;
}

QString TVeltrinWebContainer::ResourceText(const QString &name)
{
    QFile resource(QStringLiteral(":/web/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Web resource not found: ") + name);
    return QString::fromUtf8(resource.readAll());
}

void TVeltrinWebContainer::LoadLinks(QList<web::HeadLink> &links)
{
    web::CustomWebBrowser::LoadLinks(links);
    for (const QString &name : ScriptResources()) {
        web::HeadLink link;
        link.kind = web::HeadLink::Script;
        link.content = ResourceText(name);
        links.append(link);
    }
}

QString TVeltrinWebContainer::GetCustomCSS()
{
    return ResourceText(QStringLiteral("VTR_BOOTSTRAP_CSS")) + QLatin1Char('\r');
}

QString TVeltrinWebContainer::GetBody()
{
    return FHTML;
}

} // namespace kirn
