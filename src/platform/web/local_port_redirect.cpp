#include "platform/web/local_port_redirect.h"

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
    if (m_from <= 0 || m_to <= 0 || m_from == m_to)
        return requested;
    const QString host = requested.host().toLower();
    const bool local = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
    const QString scheme = requested.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("ws");
    if (!local || !web || requested.port() != m_from)
        return requested;
    QUrl target = requested;
    target.setPort(m_to);
    return target;
}

void LocalPortRedirect::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl target = Target(info.requestUrl());
    if (target != info.requestUrl())
        info.redirect(target);
}

} // namespace kirn::web
