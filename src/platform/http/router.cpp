/*
 * Finds the handler for a request and turns every outcome into a reply. Dispatch picks a component
 * by prefix, compares the rest of the path with each route's template, then checks method, content
 * type and accept header in that order before the handler runs. Dispatching leaves the router
 * unchanged, but mounting does not and takes no lock, so components must be mounted before several
 * threads dispatch.
 */
#include "platform/http/router.h"

#include <QUrl>

#include <exception>

namespace kirn::http {

namespace {

QByteArray mediaTypeOf(const QByteArray &contentType)
{
    // Cuts the parameters off: "Text/HTML; charset=UTF-8" becomes "text/html". Routes must
    // therefore state their media types in lower case and without parameters.
    const int semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

bool acceptsType(const QByteArray &accept, const QByteArray &type)
{
    // A missing or blank accept header takes any type.
    if (accept.trimmed().isEmpty())
        return true;
    for (const QByteArray &entry : accept.split(',')) {
        const QByteArray media = mediaTypeOf(entry);
        if (media == type || media == "*/*")
            return true;
    }
    return false;
}

// The template's segments matched against the path's; the values of braced segments are
// decoded only after the split, so an encoded "/" stays inside its segment.
bool matchTemplate(const QString &pathTemplate, const QString &path, QMap<QString, QString> &parameters)
{
    // The leading "/" gives both lists an empty first segment. A trailing "/" adds a segment, so
    // "/file/" does not match "/file".
    const QStringList wanted = pathTemplate.split(QLatin1Char('/'));
    const QStringList given = path.split(QLatin1Char('/'));
    if (wanted.size() != given.size())
        return false;
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString &segment = wanted.at(i);
        if (segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'))) {
            if (given.at(i).isEmpty())
                return false;
            // Drops the braces for the name: "{id}" against "a%2Fb" stores "a/b" under "id".
            found.insert(segment.mid(1, segment.size() - 2), QUrl::fromPercentEncoding(given.at(i).toUtf8()));
        } else if (segment != given.at(i)) {
            return false;
        }
    }
    // Handed over only after every segment has matched, so a failed match leaves the caller's map
    // as it was.
    parameters = found;
    return true;
}

} // namespace

void RouteReply::setText(const QByteArray &text, const QByteArray &mediaType)
{
    body = text;
    contentType = mediaType + "; charset=UTF-8";
}

void Router::mount(const QString &prefix, std::vector<Route> routes)
{
    m_components.push_back({ prefix, std::move(routes) });
}

RouteReply Router::dispatch(RouteRequest request) const
{
    RouteReply reply;
    for (const Component &component : m_components) {
        // The added "/" keeps the prefix "/report" from taking "/reports/x"; the bare path
        // "/report" is not taken either.
        if (!request.path.startsWith(component.prefix + QLatin1Char('/')))
            continue;
        // Keeps the "/" after the prefix, so templates have to begin with one.
        const QString below = request.path.mid(component.prefix.size());
        bool pathKnown = false;
        for (const Route &route : component.routes) {
            QMap<QString, QString> parameters;
            if (!matchTemplate(route.pathTemplate, below, parameters))
                continue;
            // Remembered while the search goes on, since a later route may have the same template
            // with another method; it later tells 405 from 404.
            pathKnown = true;
            if (route.method != request.method)
                continue;
            // The first route that fits path and method decides: a media type mismatch ends the
            // search, and later routes are not tried.
            if (!route.consumes.isEmpty() && mediaTypeOf(request.header("content-type")) != route.consumes) {
                reply.status = 415;
                return reply;
            }
            if (!route.produces.isEmpty() && !acceptsType(request.header("accept"), route.produces)) {
                reply.status = 406;
                return reply;
            }
            request.parameters = parameters;
            // Set before the handler runs, so that the handler can still replace it; setText does.
            if (!route.produces.isEmpty() && request.method == "GET")
                reply.contentType = route.produces + "; charset=UTF-8";
            try {
                route.handler(request, reply);
            } catch (const std::exception &error) {
                // Starts afresh, dropping any headers and body the handler had set before it
                // threw.
                reply = RouteReply();
                reply.status = 500;
                // The message alone: a compiler's type name tells the caller nothing.
                reply.setText(QByteArray(error.what()));
            } catch (...) {
                reply = RouteReply();
                reply.status = 500;
                reply.setText("Exception: unknown");
            }
            return reply;
        }
        // Reached only when no route with the method OPTIONS of its own has answered.
        if (pathKnown && request.method == "OPTIONS") {
            // The preflight of a cross-origin request (the page's token header asks for one): what
            // may be sent, with no data.
            reply.status = 200;
            AddFullCorsHeaders(reply);
            return reply;
        }
        if (pathKnown) {
            reply.status = 405;
            reply.setText(QStringLiteral("This resource does not support \"%1\" requests")
                              .arg(QString::fromLatin1(request.method))
                              .toUtf8());
            return reply;
        }
        // The first component whose prefix fits is the only one searched: with "/a" mounted before
        // "/a/b", the path "/a/b/x" never reaches the second.
        break;
    }
    reply.status = 404;
    return reply;
}

void AddFullCorsHeaders(RouteReply &reply)
{
    reply.addHeader("Access-Control-Allow-Credentials", "true");
    reply.addHeader("Access-Control-Allow-Origin", "*");
    reply.addHeader("Access-Control-Allow-Methods", "POST, GET, OPTIONS, PUT, DELETE");
    reply.addHeader("Access-Control-Allow-Headers", QByteArray("Content-Type, ") + kPageTokenHeader);
    // The browser keeps a preflight's answer for ten minutes instead of asking before each request.
    reply.addHeader("Access-Control-Max-Age", "600");
}

// With "no-store" the browser keeps no copy, so each read asks the server again.
void AddReadCorsHeaders(RouteReply &reply)
{
    reply.addHeader("Access-Control-Allow-Credentials", "true");
    reply.addHeader("Access-Control-Allow-Origin", "*");
    reply.addHeader("Access-Control-Allow-Methods", "GET");
    reply.addHeader("Cache-Control", "no-store");
}

void AddGlobalsCorsHeaders(RouteReply &reply)
{
    reply.addHeader("Access-Control-Allow-Credentials", "true");
    reply.addHeader("Access-Control-Allow-Origin", "*");
    reply.addHeader("Access-Control-Allow-Methods", "POST, GET, OPTIONS");
    reply.addHeader("Access-Control-Allow-Headers", QByteArray("Content-Type, ") + kPageTokenHeader);
}

} // namespace kirn::http
