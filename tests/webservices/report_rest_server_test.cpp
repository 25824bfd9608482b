// The report server over real HTTP on 127.0.0.1: a served proposal of a real engine, the no-model
// answers, edits under the report lock, photos, refused names and foreign pages.
#include "webservices/report_rest_server.h"

#include "fixtures/slow_clients.h"
#include "helpers/error.h"
#include "model/ibf_file.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/vlx_model_user.h"
#include "model/model_registration.h"
#include "orm/base64_lines.h"
#include "proposal/engine_test_application.h"
#include "proposal/measures_engine.h"
#include "webservices/rest_service_model.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The tests talk to a running report server over HTTP on the loopback address and check both what
// it answers and what the edits left in the engine. The fixture gives a server, a measures engine
// and a model slot to each test; publish() fills the slot, send() makes one request, and a test
// that never publishes sees the answers given without a model. Edits go in through the server and
// are then read straight from the engine's proposal, which the served model points to. The later
// tests use raw sockets and short time limits, because an HTTP client cannot pause in the middle
// of a request.
const char kProposals[] = R"({"items":[{"id":"{AB12}","title":"Lighting","assumptions":"two shifts",
    "additionalCosts":[{"id":"C1","title":"Permit","cost":100,"marginPercent":10}],
    "additionalProposalIncentives":[{"id":"I1","title":"Bonus","comment":"","amount":50,"lockKeyAspects":false}],
    "measureIDs":[]}]})";
// publish() plants this in two places, plain in the user data and as Base64 in fileHash, so that
// replies can be searched for both forms.
const char kPassword[] = "hunter2-Pw";
// Compared byte for byte, so the space before the closing brace is part of the expected answer.
const char kNoModel[] = "{\"resultProjections\": null }";

// A status of 0 means that no HTTP answer came back at all.
struct Reply {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    // Gives an empty string for a header that is not there, so comparing with "" is how the tests
    // check that a header was not sent.
    std::string header(const char *name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Makes one request on a client of its own, so no connection is carried over from an earlier call.
// A failed connection or a time-out does not raise; it comes back as a Reply with status 0.
Reply send(int port, const std::string &method, const std::string &path, const std::string &body = {},
    const httplib::Headers &headers = {})
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0); // a loaded machine may answer slowly
    // The path must go out exactly as written: the photo test sends names such as
    // "..%2Fconfig.xml", whose percent signs would otherwise be at risk of being encoded a second
    // time.
    client.set_url_encode(false);
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    // A body counts as JSON unless the test names another type, as the 415 case does with
    // "text/plain". Requests with no body get no type from here.
    if (!body.empty() && !request.has_header("Content-Type"))
        request.set_header("Content-Type", "application/json");
    const httplib::Result result = client.send(request);
    if (!result)
        return {};
    return { result->status, result->body, result->headers };
}

class ReportRestServerTest : public testing::Test {
protected:
    // Leaves the slot empty: a test that needs a served proposal calls publish() itself.
    void SetUp() override
    {
        RegisterModelClasses();
        ASSERT_TRUE(root.isValid());
        // The photo folder is one level below the temporary root, so a file can be placed beside
        // it that is within reach of ".." but is not a photo.
        QDir(root.path()).mkdir(QStringLiteral("photos"));
        photoFolder = root.filePath(QStringLiteral("photos"));
        file.SetFileProposals(QString::fromUtf8(kProposals));
        engine.SetFile(&file);
        environment.servedModel = &slot;
        // The folder is handed over as a function that reads the member when it is called, so the
        // fixture must outlive the server.
        environment.photoPath = [this] { return photoFolder; };
        // Port 0 lets the system choose a free port, so the real number can only be read after
        // StartServer().
        server = std::make_unique<TReportRESTServer>(environment, 0);
        server->StartServer();
        port = server->port();
    }
    void TearDown() override
    {
        // The server goes before the model, so that no request is still being answered from the
        // model while it is cleared.
        server.reset();
        ClearRESTData(slot);
    }

    // The proposal served as the page sees it after a recalculation.
    void publish(double paybackYears = 3.5)
    {
        auto projection = std::make_shared<ProposalResultProjections>();
        // Lower case on purpose: the engine holds the proposal as "{AB12}", so each lookup through
        // the served model has to ignore the case of letters.
        projection->proposalID = QStringLiteral("{ab12}");
        projection->proposalName = QStringLiteral("Lighting");
        projection->fileHash = QString::fromLatin1(QByteArray(kPassword).toBase64());
        projection->userData = std::make_unique<TVLXModel_User>();
        projection->userData->ExternalSystemUserPWD = QString::fromLatin1(kPassword);
        projection->fileProjection = std::make_unique<ProposalResultProjectionToFile>();
        // The payback is the value that tells one published model from another, as in the test
        // that swaps 1.0 for 7.25.
        projection->fileProjection->simplePaybackYears = paybackYears;
        auto model = std::make_unique<TRESTServiceModel>();
        model->resultProjections = projection;
        // A plain pointer to the fixture's engine: the model does not own it, so the slot has to
        // be cleared before the engine is destroyed, which TearDown() does.
        model->measureEngine = &engine;
        PublishRESTData(slot, std::move(model));
    }

    // Declared first, so it is built before the file, the engine and the server and destroyed
    // after them.
    TestEngineApplication application;
    QTemporaryDir root;
    QString photoFolder;
    TIBF_File file;
    TMeasuresEngine engine;
    // Null means no model is served. The environment holds the address of this pointer, so a model
    // published later reaches a server that is already running.
    TRESTServiceModel *slot = nullptr;
    // Also used to start further servers in some tests; those share the fixture's slot.
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
    int port = 0;
};

// Without a model the projection is still a 200 with a null inside, while reading the proposal or
// editing it is a 400.
TEST_F(ReportRestServerTest, NoModelForms)
{
    Reply reply = send(port, "GET", "/report/resultProjections");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kNoModel);
    // The served projection carries "*" here; the answer without a model carries no such header.
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "");
    EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=UTF-8");

    // Malformed JSON gives a 400 as well, so the body sent here is well formed and leaves the
    // empty slot as the reason for the refusal.
    for (const auto &[method, path] : std::vector<std::pair<std::string, std::string>> { { "GET", "/report/proposal" },
             { "POST", "/report/additionalCostItems" }, { "POST", "/report/ManualIncentive" } }) {
        reply = send(port, method, path, R"({"id":"C1","title":"x"})");
        EXPECT_EQ(reply.status, 400) << method << " " << path;
    }
}

// Nothing is published, so these statuses do not depend on a model: 404 for an unknown path, 405
// for a method the resource lacks, 406 when the client accepts only a type the resource does not
// produce.
TEST_F(ReportRestServerTest, RoutingStatusesAndHeaders)
{
    Reply reply = send(port, "GET", "/report/nothing");
    EXPECT_EQ(reply.status, 404);
    reply = send(port, "DELETE", "/report/resultProjections");
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.body, "This resource does not support \"DELETE\" requests");
    reply = send(port, "GET", "/report/resultProjections", {}, { { "Accept", "text/html" } });
    EXPECT_EQ(reply.status, 406);

    // The method lists are compared as whole strings, so their order counts too. Paths with an id
    // are listed beside the bare ones, "%7BX%7D" being "{X}" encoded; globals is the one entry
    // without PUT and DELETE.
    const struct {
        const char *path;
        const char *methods;
    } preflights[] = {
        { "/report/additionalCostItems", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/report/additionalCostItems/%7BX%7D", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/report/ManualIncentive/I1", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/report/pdf", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/report/globals", "POST, GET, OPTIONS" },
        { "/photos/logo", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/photos/photo", "POST, GET, OPTIONS, PUT, DELETE" },
        // Read-only resources too: the token header makes every request of the page a preflighted one.
        { "/report/resultProjections", "POST, GET, OPTIONS, PUT, DELETE" },
        { "/report/proposal", "POST, GET, OPTIONS, PUT, DELETE" },
    };
    for (const auto &preflight : preflights) {
        // The preflight of the report page carries no token; it is answered with no data.
        reply = send(port, "OPTIONS", preflight.path, {}, { { "Origin", "file://" } });
        EXPECT_EQ(reply.status, 200) << preflight.path;
        EXPECT_EQ(reply.body, "") << preflight.path;
        EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), preflight.methods) << preflight.path;
        // A browser sends the real request only if the preflight answer names its special headers,
        // so the page's token header has to be listed here.
        EXPECT_EQ(reply.header("Access-Control-Allow-Headers"), "Content-Type, X-Report-Page-Token") << preflight.path;
    }
}

TEST_F(ReportRestServerTest, ServedProjectionAndProposal)
{
    // JSON has no infinity or NaN. The projection writes an infinite payback as null, while the
    // proposal below writes a NaN percentage as the number 999999999, so the two resources are
    // checked separately.
    publish(std::numeric_limits<double>::infinity());
    Reply reply = send(port, "GET", "/report/resultProjections", {}, { { "Accept", "application/json" } });
    ASSERT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("\"proposalID\":\"{ab12}\""), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("\"simplePaybackYears\":null"), std::string::npos) << reply.body;
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "GET");
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");

    // The proposal is found whatever the letter case of its id.
    engine.GetProposal(QStringLiteral("{AB12}"))->fundingSourceIncentivePercentage
        = std::numeric_limits<double>::quiet_NaN();
    reply = send(port, "GET", "/report/proposal");
    ASSERT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("\"title\":\"Lighting\""), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("\"fundingSourceIncentivePercentage\":999999999"), std::string::npos) << reply.body;
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
}

// Searches both resources that serve the proposal for the password in plain and in Base64 form.
TEST_F(ReportRestServerTest, NoReplyCarriesThePassword)
{
    publish();
    const std::string password = kPassword;
    const std::string encoded = QByteArray(kPassword).toBase64().toStdString();
    for (const char *path : { "/report/resultProjections", "/report/proposal" }) {
        const Reply reply = send(port, "GET", path);
        // Without this check an error with an empty body would pass the searches below.
        ASSERT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.body.find(password), std::string::npos) << path;
        EXPECT_EQ(reply.body.find(encoded), std::string::npos) << path;
    }
    const Reply reply = send(port, "GET", "/report/resultProjections");
    // The two fields are still in the reply but empty, which shows that the values were blanked
    // and not that the search looked at a reply without them.
    EXPECT_NE(reply.body.find("\"fileHash\":\"\""), std::string::npos);
    EXPECT_NE(reply.body.find("\"ExternalSystemUserPWD\":\"\""), std::string::npos);
}

TEST_F(ReportRestServerTest, EditsChangeTheServedProposal)
{
    publish();
    // The rows run in order on the same proposal. Only the two rows expecting 200 may change it,
    // so the values checked at the end must be theirs although refused edits follow.
    const struct {
        const char *path;
        const char *body;
        const char *contentType;
        int status;
    } edits[] = {
        { "/report/additionalCostItems", R"({"id":"C1","title":"Permit fee","cost":120.5,"marginPercent":5})",
            "application/json", 200 },
        { "/report/additionalCostItems", R"({"id":"C9","title":"Other","cost":1})", "application/json", 404 },
        { "/report/additionalCostItems", R"({"id":"C1","title":"Wrong type"})", "text/plain", 415 },
        { "/report/additionalCostItems", "{not json", "application/json", 400 },
        { "/report/ManualIncentive", R"({"id":"I1","title":"Bonus 2","comment":"c","amount":75,"lockKeyAspects":true})",
            "application/json", 200 },
        { "/report/ManualIncentive", R"({"id":"I9","title":"None"})", "application/json", 404 },
    };
    for (const auto &edit : edits)
        EXPECT_EQ(
            send(port, "POST", edit.path, edit.body, { { "Content-Type", edit.contentType } }).status, edit.status)
            << edit.body;

    const Proposal *proposal = engine.GetProposal(QStringLiteral("{AB12}"));
    // Still one item: the edit with the unknown id C9 was refused and did not add a cost.
    ASSERT_EQ(proposal->additionalCosts.count(), 1);
    EXPECT_EQ(proposal->additionalCosts.at(0)->title, QStringLiteral("Permit fee"));
    EXPECT_EQ(proposal->additionalCosts.at(0)->cost, 120.5);
    EXPECT_EQ(proposal->additionalCosts.at(0)->marginPercent, 5.0);
    ASSERT_EQ(proposal->additionalProposalIncentives.count(), 1);
    EXPECT_EQ(proposal->additionalProposalIncentives.at(0)->title, QStringLiteral("Bonus 2"));
    EXPECT_EQ(proposal->additionalProposalIncentives.at(0)->amount, 75.0);
    EXPECT_TRUE(proposal->additionalProposalIncentives.at(0)->lockKeyAspects);
}

TEST_F(ReportRestServerTest, AddedItemsAreListedAndDeleted)
{
    publish();
    // The id comes back in braces with upper-case hex digits, and the captured group includes the
    // braces. The id "ignored" sent below cannot match this, so a match proves that the server
    // made its own.
    const QRegularExpression idReply(
        QStringLiteral("^\\{ \"id\": \"(\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\})\" \\}$"));
    Reply reply = send(port, "PUT", "/report/additionalCostItems",
        R"({"id":"ignored","title":"Crane","cost":300,"marginPercent":12.5})");
    ASSERT_EQ(reply.status, 200);
    const QRegularExpressionMatch cost = idReply.match(QString::fromStdString(reply.body));
    ASSERT_TRUE(cost.hasMatch()) << reply.body;
    reply = send(port, "PUT", "/report/ManualIncentive",
        R"({"title":"Utility bonus","comment":"c","amount":40,"lockKeyAspects":true})");
    ASSERT_EQ(reply.status, 200);
    const QRegularExpressionMatch incentive = idReply.match(QString::fromStdString(reply.body));
    ASSERT_TRUE(incentive.hasMatch()) << reply.body;

    reply = send(port, "GET", "/report/proposal");
    // The cost was sent as 300 and is listed as 300.0; the search also fixes the order of the
    // fields.
    const std::string costJson = "{\"id\":\"" + cost.captured(1).toStdString()
        + "\",\"title\":\"Crane\",\"cost\":300.0,\"marginPercent\":12.5}";
    EXPECT_NE(reply.body.find(costJson), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find(incentive.captured(1).toStdString()), std::string::npos) << reply.body;

    // The order matters: the same incentive is deleted twice, first with 200 and then with 404.
    // Its braces are percent-encoded because they may not stand bare in a URL path.
    const struct {
        std::string method;
        std::string path;
        std::string body;
        int status;
    } steps[] = {
        { "PUT", "/report/additionalCostItems", "", 400 },
        { "DELETE", "/report/additionalCostItems/C9", "", 404 },
        { "DELETE", "/report/ManualIncentive/" + QUrl::toPercentEncoding(incentive.captured(1)).toStdString(), "",
            200 },
        { "DELETE", "/report/ManualIncentive/" + QUrl::toPercentEncoding(incentive.captured(1)).toStdString(), "",
            404 },
        { "DELETE", "/report/additionalCostItems/C1", "", 200 },
    };
    for (const auto &step : steps)
        EXPECT_EQ(send(port, step.method, step.path, step.body, { { "Content-Type", "application/json" } }).status,
            step.status)
            << step.method << " " << step.path;
    // One of each kind is left: the added crane, since C1 was deleted, and the original I1, since
    // the added incentive was deleted.
    const Proposal *proposal = engine.GetProposal(QStringLiteral("{AB12}"));
    ASSERT_EQ(proposal->additionalCosts.count(), 1);
    EXPECT_EQ(proposal->additionalCosts.at(0)->id, cost.captured(1));
    ASSERT_EQ(proposal->additionalProposalIncentives.count(), 1);
    EXPECT_EQ(proposal->additionalProposalIncentives.at(0)->id, QStringLiteral("I1"));
}

// Replacing the served model is guarded by a lock that any model object can take: the one entered
// here is not the one in the slot.
TEST_F(ReportRestServerTest, RequestWaitsForTheLockAndSeesTheNewModel)
{
    publish(1.0);
    Reply reply;
    TRESTServiceModel screen;
    screen.Enter();
    // The request cannot be answered before the screen has put the new model in place.
    std::thread request([&] { reply = send(port, "GET", "/report/resultProjections"); });
    // Gives the request time to arrive and wait at the lock. If it comes later it finds the new
    // model all the same, so a slow machine cannot make the test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ClearRESTData(slot);
    publish(7.25);
    // Must come before the join: the request is waiting for this lock and could not finish while
    // it is held.
    screen.Leave();
    request.join();
    EXPECT_NE(reply.body.find("\"simplePaybackYears\":7.25"), std::string::npos) << reply.body;
}

TEST_F(ReportRestServerTest, PhotosAndRefusedNames)
{
    // 3000 bytes make 4000 Base64 characters, enough for the encoded text to be split over several
    // lines.
    const QByteArray photo(3000, 'p');
    for (const auto &[path, bytes] : { std::pair { photoFolder + QStringLiteral("/a.jpg"), photo },
             std::pair { root.filePath(QStringLiteral("config.xml")), QByteArray("<secret/>") } }) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // By its name the link lies in the photo folder, but it leads to the file outside, so checking
    // the name alone would let it through.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("config.xml")), photoFolder + QStringLiteral("/link.jpg")));

    Reply reply = send(port, "GET", "/photos/photo/a.jpg");
    ASSERT_EQ(reply.status, 200);
    // A JSON string cannot hold a raw line break, so each CR LF of the encoded text is expected in
    // its escaped form.
    const std::string expected = "{\"identifier\":\"\",\"photo\":\""
        + EncodeBase64Lines(photo).replace("\r\n", "\\r\\n").toStdString() + "\"}";
    EXPECT_EQ(reply.body, expected);
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");

    const std::string config = QFileInfo(root.filePath(QStringLiteral("config.xml"))).absoluteFilePath().toStdString();
    // Ways out of the folder in several spellings: "%2F" is a slash, "%5C" a backslash, "%2E%2E"
    // is "..", and "%00" puts a zero byte after a name that does exist. The entry built from
    // config is an absolute path: its leading slash is cut off and put back as "%2F".
    const std::string refused[] = { "missing.jpg", "..%2Fconfig.xml", "%2e%2e%2Fconfig.xml", "..%5Cconfig.xml",
        "%2E%2E", "link.jpg", "a.jpg%00", "%2F" + config.substr(1), "mobile%3A%2F%2F..%2Fconfig.xml", "../config.xml" };
    for (const std::string &name : refused) {
        reply = send(port, "GET", "/photos/photo/" + name);
        // The plain missing file gets the same empty 404 as the forbidden names, so the answer
        // does not tell whether a file exists.
        EXPECT_EQ(reply.status, 404) << name;
        EXPECT_EQ(reply.body, "") << name;
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "") << name;
    }
}

TEST_F(ReportRestServerTest, ForeignPagesAreRefused)
{
    publish();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    // The report page is a local file with the program's token; without it a local page or a
    // sandboxed frame of any web site ("null") is refused.
    const std::string token = server->PageToken().toStdString();
    // As long as the real token, so it differs only in content; the row with token.substr(1)
    // covers a token that is one character short.
    const std::string wrongToken = std::string(token.size(), '0');
    const struct {
        httplib::Headers headers;
        int status;
    } cases[] = {
        { { { "Origin", "file://" }, { "X-Report-Page-Token", token } }, 200 },
        { { { "Origin", "file://" } }, 403 },
        { { { "Origin", "file://" }, { "X-Report-Page-Token", wrongToken } }, 403 },
        { { { "Origin", "file://" }, { "X-Report-Page-Token", token.substr(1) } }, 403 },
        { { { "Origin", "null" } }, 403 },
        { { { "Origin", "null" }, { "X-Report-Page-Token", token } }, 200 },
        { { { "Origin", "http://evil.example" }, { "X-Report-Page-Token", token } }, 403 },
        { { { "Origin", "http://127.0.0.1:8080" } }, 403 },
        // Of a repeated header the first counts.
        { { { "Origin", "http://evil.example" }, { "Origin", "file://" }, { "X-Report-Page-Token", token } }, 403 },
        { { { "Origin", "file://" }, { "Origin", "http://evil.example" }, { "X-Report-Page-Token", token } }, 200 },
        { { { "Host", "localhost:" + std::to_string(port) } }, 200 },
        { { { "Host", "evil.example:" + std::to_string(port) } }, 403 },
        { { { "Host", "127.0.0.1:1" } }, 403 },
    };
    for (const auto &test : cases) {
        std::string described;
        for (const auto &[name, value] : test.headers)
            described += name + ": " + value + "; ";
        EXPECT_EQ(send(port, "GET", "/report/resultProjections", {}, test.headers).status, test.status) << described;
    }
    EXPECT_EQ(token.size(), 64u);
    // A refused edit changes nothing.
    EXPECT_EQ(send(port, "POST", "/report/additionalCostItems", R"({"id":"C1","title":"Hijacked"})",
                  { { "Origin", "http://evil.example" } })
                  .status,
        403);
    // "Permit" is the title the fixture's JSON gave to C1.
    EXPECT_EQ(engine.GetProposal(QStringLiteral("{AB12}"))->additionalCosts.at(0)->title, QStringLiteral("Permit"));
}

// What comes back on a connection whose request is written only after the given pause.
std::string answerToALateRequest(int port, std::chrono::milliseconds pause)
{
    // A raw socket, because the HTTP client would write its request as soon as it is connected.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        // Returned as text, so that the caller's comparison fails and prints the reason.
        return "not connected";
    }
    std::this_thread::sleep_for(pause);
    // Asks for the connection to be kept alive, so a "Connection: close" in the answer is the
    // server's own decision.
    const std::string request = "GET /report/resultProjections HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
        + "\r\nConnection: keep-alive\r\n\r\n";
    (void)::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    // Keeps the test from hanging if the server leaves the connection open: a read then gives up
    // after 30 seconds and the loop ends.
    const timeval limit { 30, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    char buffer[4096];
    // Reads until the server closes the connection and does not look at the length the answer
    // states.
    for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(got));
    ::close(socket);
    return answer;
}

TEST_F(ReportRestServerTest, ARequestWrittenLateOnItsConnectionIsAnsweredAndTheConnectionCloses)
{
    // A loaded device's browser may connect and write its request a moment later.
    const std::string answer = answerToALateRequest(port, std::chrono::milliseconds(300));
    // The first 15 characters are exactly the status line "HTTP/1.1 200 OK". No model is
    // published, which still gives a 200 for this resource.
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer;
    // The answer ends the connection, which the recv loop above only sees when the server closes it.
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
}

TEST_F(ReportRestServerTest, ClientsThatSendTheirRequestSlowlyDoNotHoldUpThePage)
{
    // Twice as many as the server has workers, each sending a byte within every read time-out and
    // connecting again when dropped: they go on for two minutes or until the page has its answers.
    SlowClients slow(port, 128, std::chrono::milliseconds(900));
    // Lets the slow clients take their connections first, so that the page's requests meet a
    // server that is already busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<std::thread> requests;
    // Counted from four threads at once, hence atomic; the check itself is made on the test's
    // thread after the joins.
    std::atomic<int> answered = 0;
    for (int i = 0; i < 4; ++i) {
        requests.emplace_back([&] {
            httplib::Client page("127.0.0.1", port);
            page.set_connection_timeout(60, 0);
            page.set_read_timeout(60, 0); // a loaded machine under the sanitizers is slow too
            const httplib::Result result = page.Get("/report/resultProjections");
            if (result && result->status == 200)
                ++answered;
        });
    }
    for (std::thread &request : requests)
        request.join();
    EXPECT_EQ(answered, 4) << "the page's requests were not answered while slow clients were connected";
}

// A connection to the server on 127.0.0.1 that sends what it is given and tells whether the server
// has closed it.
class RawConnection {
public:
    // A failed connection does not raise here; it is remembered, and send() then returns false.
    explicit RawConnection(int port)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    // A copy would close the same socket a second time.
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    // True means that the system took all the bytes, not that the server has read them.
    // MSG_NOSIGNAL turns writing to a closed connection into a false result where a signal would
    // otherwise end the test program.
    bool send(std::string_view bytes) const
    {
        return m_connected && ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads what the server sent without waiting: the end of the stream or a reset means closed.
    bool closedByServer() const
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            // Bytes that are still waiting hide the end of the stream, so they are read and
            // dropped until the real state shows.
            if (got > 0)
                continue;
            // With MSG_DONTWAIT, EAGAIN or EWOULDBLOCK only says that nothing has arrived yet, so
            // the connection is still open.
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int m_socket;
    bool m_connected = false;
};

TEST_F(ReportRestServerTest, ConnectionTimesGivenToTheServerBoundItsConnections)
{
    // Leaves out the blank line that ends the headers, so even the whole text is an unfinished
    // request and the server has to keep waiting for more.
    const auto headFor = [](int port) {
        return "GET /report/resultProjections HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    };
    {
        // A fifth of a second for the request line and headers: a client sending a byte every 50 ms,
        // within every read time-out, is dropped long before its thirty bytes (a second and a half,
        // within the program's three seconds) are out.
        TReportRESTServer quick(environment, 0, { std::chrono::milliseconds(1000), std::chrono::milliseconds(200) });
        quick.StartServer();
        // The first 30 characters are "GET /report/resultProjections " with the space after the
        // path, so the request line itself stays incomplete.
        const std::string head = headFor(quick.port()).substr(0, 30);
        RawConnection dripping(quick.port());
        size_t sent = 0;
        // All 30 bytes get out only if the connection lasts 30 times 50 ms, or 1.5 seconds; with a
        // limit of 200 ms it should end after a handful. The close is checked before each send
        // because a write can still succeed just after the other side has closed.
        while (sent < head.size() && !dripping.closedByServer() && dripping.send(head.substr(sent, 1))) {
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_LT(sent, head.size()) << "the connection outlived the time given for the request line and headers";
    }
    {
        // A tenth of a second for a read: a client that stops sending is gone after a pause of
        // six tenths, shorter than the program's second.
        TReportRESTServer quick(environment, 0, { std::chrono::milliseconds(100), std::chrono::milliseconds(3000) });
        quick.StartServer();
        RawConnection stopping(quick.port());
        ASSERT_TRUE(stopping.send(headFor(quick.port()).substr(0, 20)));
        // 600 ms lies between the two limits, well past the 100 ms for a read and far short of the
        // 3000 ms for the headers, so only the read limit can have closed the connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(stopping.closedByServer()) << "the connection outlived the time given for a read";
    }
}

TEST_F(ReportRestServerTest, PortInUseRaisesAndRestartServesAgain)
{
    // The fixture's server already holds this port, so the second one must fail at its start;
    // building it is not expected to raise.
    TReportRESTServer second(environment, port);
    EXPECT_THROW(second.StartServer(), Error);

    // An idle kept-alive connection does not keep the server from stopping.
    httplib::Client keptAlive("127.0.0.1", port);
    keptAlive.set_keep_alive(true);
    ASSERT_TRUE(keptAlive.Get("/report/resultProjections"));
    server->StopServer();
    // Status 0 is send()'s sign that nothing answered, so the port is no longer served once
    // StopServer() has returned.
    EXPECT_EQ(send(port, "GET", "/report/resultProjections").status, 0);
    // A new server takes the same port straight after the stop, so the old one must have let go of
    // it by then.
    TReportRESTServer again(environment, port);
    again.StartServer();
    EXPECT_EQ(send(port, "GET", "/report/resultProjections").status, 200);
    again.StopServer();
}

} // namespace
} // namespace kirn
