// The routing of the local report server: components mounted at path prefixes, each with routes of
// a method, a path template with parameters in braces, and the media types the route consumes and
// produces. Free of any socket, so that it can be driven directly by tests and the fuzzer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <vector>

namespace kirn::http {

struct RouteRequest {
    QByteArray method;
    QString path;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    // The values of the template's braced segments, percent-decoded.
    QMap<QString, QString> parameters;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    QString parameter(const QString &name) const { return parameters.value(name); }
    bool hasBody() const { return !body.isEmpty(); }
};

struct RouteReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({ name, value }); }
    // "text/plain", or the produced type, with the charset the report page expects.
    void setText(const QByteArray &text, const QByteArray &mediaType = "text/plain");
};

using RouteHandler = std::function<void(const RouteRequest &, RouteReply &)>;

struct Route {
    QByteArray method;
    QString pathTemplate;
    QByteArray consumes;
    QByteArray produces;
    RouteHandler handler;
};

class Router {
public:
    // `prefix` without the trailing "/*": "/report". Components are tried in mounting order.
    void mount(const QString &prefix, std::vector<Route> routes);

    // The reply of the first component whose prefix the path matches. 404 for an unknown path,
    // 405 for a known path without a route of this method, 415 / 406 for media type mismatches,
    // 500 for an exception that escapes a handler.
    RouteReply dispatch(RouteRequest request) const;

private:
    struct Component {
        QString prefix;
        std::vector<Route> routes;
    };
    std::vector<Component> m_components;
};

// The header in which the program's browser sends the report server's page token.
inline constexpr const char *kPageTokenHeader = "X-Report-Page-Token";

// Adds the header sets of the report page's cross-origin requests (the page may send the token).
void AddFullCorsHeaders(RouteReply &reply);
void AddReadCorsHeaders(RouteReply &reply);
void AddGlobalsCorsHeaders(RouteReply &reply);

} // namespace kirn::http
