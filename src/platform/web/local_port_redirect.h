// Sends a page's requests for one port of the local machine (127.0.0.1 or localhost) to another
// port of the same host: a page written for a fixed local address reaches a server that listens
// elsewhere (the report page and a report server on a port of its own). The requests that reach
// that server carry its page token, which tells them from those of any other page.
#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace kirn::web {

class LocalPortRedirect : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit LocalPortRedirect(QObject *parent = nullptr);

    // Requests for port `from` go to port `to`; equal ports (or 0) leave every request alone.
    void SetPorts(int from, int to);
    // The address a request goes to: the same one unless it is a local one on the redirected port.
    QUrl Target(const QUrl &requested) const;
    // Requests to the local server's port (`to`) carry the token in the named header.
    void SetPageToken(const QByteArray &header, const QByteArray &token);
    bool IsLocalServer(const QUrl &address) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    int m_from = 0;
    int m_to = 0;
    QByteArray m_tokenHeader;
    QByteArray m_token;
};

} // namespace kirn::web
