/*
 * Moves requests from one local port to another and adds a token to those bound for the second.
 * The web engine calls interceptRequest, which redirects when Target gives a different address and
 * then sets the header. Until SetPorts and SetPageToken are called, requests pass unchanged.
 */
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

namespace {

bool isLocalWebAddress(const QUrl &address, int port)
{
    const QString host = address.host().toLower();
    const bool local = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("ws");
    // QUrl gives -1 for an address that names no port, so such an address never matches, not even
    // for port 80.
    return local && web && port > 0 && address.port() == port;
}

} // namespace

QUrl LocalPortRedirect::Target(const QUrl &requested) const
{
    if (m_from <= 0 || m_to <= 0 || m_from == m_to || !isLocalWebAddress(requested, m_from))
        return requested;
    QUrl target = requested;
    target.setPort(m_to);
    return target;
}

void LocalPortRedirect::SetPageToken(const QByteArray &header, const QByteArray &token)
{
    m_tokenHeader = header;
    m_token = token;
}

bool LocalPortRedirect::IsLocalServer(const QUrl &address) const
{
    return isLocalWebAddress(address, m_to);
}

void LocalPortRedirect::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl target = Target(info.requestUrl());
    if (target != info.requestUrl())
        info.redirect(target);
    // The test uses the target, so requests sent straight to m_to get the token as well.
    if (!m_token.isEmpty() && IsLocalServer(target))
        info.setHttpHeader(m_tokenHeader, m_token);
}

} // namespace kirn::web
