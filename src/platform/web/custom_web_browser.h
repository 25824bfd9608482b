// A web view that composes its page from parts: the links of the head, a custom style sheet and
// the body. A subclass supplies the parts; ReInitialize builds the page again and shows it.
#pragma once

#include "platform/web/head_link.h"

#include <QList>
#include <QWebEngineView>

#include <memory>

class QTemporaryDir;

namespace kirn::web {

class CustomWebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit CustomWebBrowser(QWidget *parent = nullptr);
    ~CustomWebBrowser() override;

    // Whether the page may read local files (off by default).
    bool LocalFileAccess() const { return m_localFileAccess; }
    void SetLocalFileAccess(bool allowed);

    // Builds the page from its parts and loads it.
    void ReInitialize();
    // The composed page: the custom style sheet first, then the head links, then the body.
    QString PageHtml();

protected:
    virtual void LoadLinks(QList<HeadLink> &links);
    virtual QString GetCustomCSS();
    virtual QString GetBody();

private:
    // Pages can be larger than a data address may hold, so each is written to a private file.
    std::unique_ptr<QTemporaryDir> m_pageFolder;
    int m_pageNumber = 0;
    bool m_localFileAccess = false;
};

} // namespace kirn::web
