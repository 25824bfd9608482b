// Shows a piece of HTML that the program holds as text (an audit step's description) as a
// self-contained page: the stored script libraries and the Bootstrap style sheet are put into
// the page inline, so it needs no network and no files.
#pragma once

#include "platform/web/custom_web_browser.h"

#include <QStringList>

namespace kirn {

namespace web {
class LocalPortRedirect;
}

class TVeltrinWebContainer : public web::CustomWebBrowser {
    Q_OBJECT
public:
    explicit TVeltrinWebContainer(QWidget *parent = nullptr);

    const QString &HTML() const { return FHTML; }
    // Shown the next time the page is built (ReInitialize).
    void SetHTML(const QString &text) { FHTML = text; }

    // Loads a page from a local file (the report page): the stored scripts are put into the page
    // at document creation, in their order, and the page may reach the report server on
    // 127.0.0.1. The file's own text is not changed.
    void LoadPageFile(const QString &path);
    // The page's requests for the local port `from` go to the local port `to` (the report page
    // addresses the report server's usual port, the server may listen on another one), carrying
    // the server's page token in the named header.
    void ConnectLocalServer(int from, int to, const QByteArray &tokenHeader, const QByteArray &token);

    // The stored scripts, in the order the page loads them.
    static const QStringList &ScriptResources();
    // The text of a stored web resource ("VTR_JQUERY_JS" …); raises an error when it is missing.
    static QString ResourceText(const QString &name);

protected:
    void LoadLinks(QList<web::HeadLink> &links) override;
    QString GetCustomCSS() override;
    QString GetBody() override;

private:
    void InstallLibraryScripts();

    QString FHTML;
    bool m_libraryScriptsInstalled = false;
    // The page's own: it goes with the page.
    web::LocalPortRedirect *m_portRedirect = nullptr;
};

} // namespace kirn
