#include "platform/web/local_port_redirect.h"

#include "platform/http/page_token.h"

namespace kirn::web {

LocalPortRedirect::LocalPortRedirect(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

void LocalPortRedirect::SetPorts(int from, int to)
{
    m_from = from;
    m_to = to;
}

QUrl LocalPortRedirect::Target(const QUrl &requested) const
{
    if (m_to <= 0)
        return requested;
    const QString host = requested.host().toLower();
    const bool local = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
    const QString scheme = requested.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("ws");
    const int port = requested.port();
    if (!local || !web || (port != m_from && port != m_to))
        return requested;
    QUrl target = requested;
    target.setPort(m_to);
    // The server serves the page's requests only with the run's token.
    return http::WithPageToken(target);
}

void LocalPortRedirect::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl target = Target(info.requestUrl());
    if (target != info.requestUrl())
        info.redirect(target);
}

} // namespace kirn::web
