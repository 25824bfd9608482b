// Routing of the report server's requests: mount order, braced parameters decoded after the path
// is split, media type checks, and the failure statuses.
#include "platform/http/router.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace kirn::http {
namespace {

// The handlers keep a reference to the caller's list, so that list must outlive the router
// returned here.
Router testRouter(QStringList &seen)
{
    Router router;
    // Makes a handler for a label. The label is copied into the inner lambda because the parameter
    // is gone once this call returns, whereas the list is shared by reference. A route without
    // {name} records an empty value, as in "list:".
    auto record = [&seen](const QString &what) {
        return [&seen, what](const RouteRequest &request, RouteReply &reply) {
            seen.append(what + QLatin1Char(':') + request.parameter(QStringLiteral("name")));
            reply.setText("ok");
        };
    };
    // After method and path come the media type the route consumes and the one it produces. An
    // empty entry leaves that side unchecked.
    router.mount(QStringLiteral("/report"),
        { { "GET", QStringLiteral("/items"), {}, "application/json", record(QStringLiteral("list")) },
            { "PUT", QStringLiteral("/items"), "application/json", "application/json", record(QStringLiteral("put")) },
            { "DELETE", QStringLiteral("/items/{name}"), {}, {}, record(QStringLiteral("delete")) },
            { "GET", QStringLiteral("/fail"), {}, {},
                [](const RouteRequest &, RouteReply &) { throw std::runtime_error("disk gone"); } } });
    router.mount(QStringLiteral("/photos"),
        { { "GET", QStringLiteral("/photo/{name}"), {}, {}, record(QStringLiteral("photo")) } });
    return router;
}

// An empty contentType or accept means that the header is not sent at all, not that it is sent
// empty.
struct RouteCase {
    const char *method;
    const char *path;
    const char *contentType;
    const char *accept;
    int status;
    const char *handled; // what the handler saw; "" when no handler ran
};

TEST(RouterTest, MatchesMethodPathAndMediaTypes)
{
    // DELETE on /report/items gives 405 because the path exists for other methods, while an
    // unknown path gives 404. "/reportitems" shows that a mount prefix must end at a segment
    // border. A plain ".." is a segment of its own, so that path has one too many for
    // /photo/{name}; an empty name does not match either.
    const RouteCase cases[] = {
        { "GET", "/report/items", "", "", 200, "list:" },
        { "GET", "/report/items", "", "text/html, */*;q=0.8", 200, "list:" },
        { "GET", "/report/items", "", "text/html", 406, "" },
        { "PUT", "/report/items", "application/json; charset=utf-8", "application/json", 200, "put:" },
        { "PUT", "/report/items", "text/plain", "", 415, "" },
        { "PUT", "/report/items", "", "", 415, "" },
        { "DELETE", "/report/items/%7BA%7D", "", "", 200, "delete:{A}" },
        // An encoded "/" stays inside its segment and reaches the handler decoded.
        { "GET", "/photos/photo/..%2F..%2Fconfig.xml", "", "", 200, "photo:../../config.xml" },
        { "GET", "/photos/photo/../config.xml", "", "", 404, "" },
        { "GET", "/photos/photo/", "", "", 404, "" },
        { "DELETE", "/report/items", "", "", 405, "" },
        { "GET", "/report/nothing", "", "", 404, "" },
        { "GET", "/reportitems", "", "", 404, "" },
        { "GET", "/other/items", "", "", 404, "" },
    };
    for (const RouteCase &test : cases) {
        SCOPED_TRACE(std::string(test.method) + " " + test.path);
        // A new list and router for each case keep one case's handler calls out of the next.
        QStringList seen;
        const Router router = testRouter(seen);
        RouteRequest request;
        request.method = test.method;
        request.path = QString::fromLatin1(test.path);
        // The headers are put straight into the request, without a parser, so their names are
        // written in lower case here.
        if (*test.contentType)
            request.headers.insert("content-type", test.contentType);
        if (*test.accept)
            request.headers.insert("accept", test.accept);
        const RouteReply reply = router.dispatch(request);
        EXPECT_EQ(reply.status, test.status);
        // Joining makes a second handler call visible, as "a|b", and gives "" when none ran.
        EXPECT_EQ(seen.join(QLatin1Char('|')), QString::fromLatin1(test.handled));
    }
}

TEST(RouterTest, FailureRepliesCarryTheirText)
{
    QStringList seen;
    const Router router = testRouter(seen);
    RouteRequest request;
    request.method = "DELETE";
    request.path = QStringLiteral("/report/items");
    RouteReply reply = router.dispatch(request);
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.body, "This resource does not support \"DELETE\" requests");
    EXPECT_EQ(reply.contentType, "text/plain; charset=UTF-8");

    // The same request object is used again with only method and path replaced.
    request.method = "GET";
    request.path = QStringLiteral("/report/fail");
    // The exception thrown by the handler does not leave dispatch(): it becomes a 500 whose body
    // is the exception's own text.
    reply = router.dispatch(request);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "disk gone");
}

TEST(RouterTest, GetRepliesDeclareTheProducedType)
{
    QStringList seen;
    const Router router = testRouter(seen);
    RouteRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/report/items");
    // The route declares application/json, yet setText() in the handler has already set a plain
    // text type, which stays.
    EXPECT_EQ(router.dispatch(request).contentType, "text/plain; charset=UTF-8");
    // The handler's own type wins; a GET without one gets the produced type.
    Router bare;
    // This handler does nothing, so the reply reaches the router without a type and the declared
    // one is filled in, with the charset added.
    bare.mount(
        QStringLiteral("/r"), { { "GET", QStringLiteral("/x"), {}, "application/json", [](auto &, auto &) {} } });
    request.path = QStringLiteral("/r/x");
    EXPECT_EQ(bare.dispatch(request).contentType, "application/json; charset=UTF-8");
}

} // namespace
} // namespace kirn::http
