// The report server's routes that work on the current file, the settings and the signable-document
// event over real HTTP on 127.0.0.1, with a real local store: their work runs on the main thread,
// which the test keeps turning while a request is under way.
#include "webservices/report_rest_server.h"

#include "app/data_folders.h"
#include "fixtures/case_store.h"
#include "fixtures/run_events_until.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/signable_documents.h"
#include "model/model_registration.h"
#include "orm/base64_lines.h"
#include "platform/mapper/statement.h"
#include "webservices/rest_service_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

#include <atomic>
#include <iostream>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Requests go over HTTP from a client thread while the test's own thread turns its event loop,
// since the handlers pass their work on the case to that thread. The fixture builds the store, the
// settings and a current file, then starts the server on a free port; the server reaches them
// through the environment. Results are checked in three places: the reply, the database read over
// a second connection, and the files in the photo folder. The password below goes into the
// settings and must turn up in no reply, neither plain nor as Base64.
const char kPassword[] = "hunter2-Pw";

// An answer copied out of httplib. Status 0 means that no answer came.
struct Reply {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    // A missing header reads as empty text, so comparing with "" is how the tests check that a
    // header was not sent.
    std::string header(const char *name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Blocks until the answer or a time limit. Called on the test's own thread it would hold up the
// very jobs the handler waits for, so it is run on a client thread.
Reply send(int port, const std::string &method, const std::string &path, const std::string &body = {},
    const std::string &contentType = "application/json")
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0); // a loaded machine may answer slowly
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    if (method == "POST")
        request.set_header("Content-Type", contentType);
    httplib::Result result = client.send(request);
    // In a full parallel run a connection to the fresh server failed now and then before any
    // answer (status 0); it is tried once more and the library's reason is kept in the output.
    if (!result && result.error() == httplib::Error::Connection) {
        std::cerr << "report server connection failed, tried again: " << httplib::to_string(result.error()) << "\n";
        // Nothing was delivered over a connection that failed, so repeating a POST cannot do its
        // work twice. Other errors, such as a read timeout, are not repeated, because the handler
        // may already have run.
        result = client.send(request);
    }
    if (!result) {
        std::cerr << "report server request failed: " << httplib::to_string(result.error()) << "\n";
        return {};
    }
    // Filled by position: the members of Reply have to stay in the order status, body, headers.
    return { result->status, result->body, result->headers };
}

// The result is put straight between the quotes of a JSON string, where a raw line break is not
// allowed. Each CR LF therefore becomes the four characters of its JSON escape, which the reader
// turns back into a line break.
std::string base64(const QByteArray &bytes)
{
    // As the page may send it: broken into lines.
    return EncodeBase64Lines(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString();
}

// Names sorted, without subfolders. A folder that does not exist gives an empty list, so this can
// be asked before the first page is written.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The case store is declared first and so destroyed last, after the server and the environment
// that point into it.
class ReportFileRoutesTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        // A fatal failure here skips the test body, but TearDown still runs; resetting the server
        // is harmless then, as the pointer is still null.
        ASSERT_TRUE(root.isValid());
        photoFolder = root.filePath(QStringLiteral("photos"));
        TVOSettings &settings = cases.settings();
        settings.SetPortalURL(QStringLiteral("https://portal.example"));
        settings.SetUsername(QStringLiteral("ada"));
        settings.SetCompany(QStringLiteral("Kirn Works"));
        settings.SetKIRNVersion(412);
        settings.SetAppID(QStringLiteral("APP-1"));
        settings.SetPassword(QString::fromLatin1(kPassword));
        auto *user = new TVOUserData;
        user->SetFullName(QStringLiteral("Ada Inspector"));
        user->Setorganization(QStringLiteral("Audit Co"));
        user->Setaddress(QStringLiteral("1 Main St"));
        user->Setcity(QStringLiteral("Springfield"));
        user->Setstate(QStringLiteral("IL"));
        user->Setzip(QStringLiteral("62701"));
        user->Setemail(QStringLiteral("ada@audit.example"));
        user->Setphone1(QStringLiteral("555-0100"));
        settings.SetUserData(user);
        file = cases.newFile();
        cases.app.SetCurrentFile(file);
        // Saves the file, whose row storedColumn later looks up by its FILE_ID.
        cases.app.SaveAnchor();

        // The server gets the address of the application's slot, not a model, so a model published
        // after the start is served without a restart.
        environment.servedModel = &cases.app.currentRESTData;
        environment.application = &cases.app;
        // The folder is handed over as a function that reads the fixture's member, so the fixture
        // must outlive the server.
        environment.photoPath = [this] { return photoFolder; };
        server = std::make_unique<TReportRESTServer>(environment, 0);
        server->StartServer();
        // Port 0 lets the system choose, so the real number is known only after the start and has
        // to be read again after each restart.
        port = server->port();
    }
    void TearDown() override
    {
        // The server goes first, so that no handler can still be reading the served model when it
        // is cleared.
        server.reset();
        ClearRESTData(cases.app.currentRESTData);
    }

    // The request made on a thread of its own while this thread runs the jobs handed to it.
    Reply request(const std::string &method, const std::string &path, const std::string &body = {},
        const std::string &contentType = "application/json")
    {
        // Written by the client thread and read here only after the join. The flag is set after
        // the reply is complete, so the event loop does not end early.
        Reply reply;
        std::atomic<bool> done { false };
        std::thread client([&] {
            reply = send(port, method, path, body, contentType);
            done = true;
        });
        // The client's own time limits end the request.
        RunEventsUntil([&done] { return done.load(); }, std::numeric_limits<int>::max());
        client.join();
        return reply;
    }

    // Publishes a model with an empty set of result projections. Until this is called,
    // /report/file answers with its fixed text for no model.
    void serveModel()
    {
        auto model = std::make_unique<TRESTServiceModel>();
        model->resultProjections = std::make_shared<ProposalResultProjections>();
        PublishRESTData(cases.app.currentRESTData, std::move(model));
    }

    // Reads the current file's row through a connection of its own, so it sees what was committed
    // and not what the application holds in memory. The column name is pasted into the SQL because
    // a statement parameter cannot stand for a column.
    QString storedColumn(const char *column)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement stored(check,
            QStringLiteral("SELECT %1 FROM ZAZ_FILE WHERE FILE_ID = '%2'").arg(QLatin1String(column), file->FileID()));
        // A missing row gives a text of its own, so it is not mistaken for an empty column.
        return stored.step() ? stored.columnText(0) : QStringLiteral("<no row>");
    }

    CaseStore cases;
    QTemporaryDir root;
    // A path below the temporary root. The fixture does not create it, so files found there come
    // from the server.
    QString photoFolder;
    TIBF_File *file = nullptr;
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
    int port = 0;
};

TEST_F(ReportFileRoutesTest, FileAccountAndUserWithoutPasswords)
{
    Reply reply = request("GET", "/report/file");
    EXPECT_EQ(reply.status, 200);
    // The exact text, with its space before the closing brace, that is served while no model is
    // published.
    EXPECT_EQ(reply.body, "{\"resultProjections\": null }");

    serveModel();
    reply = request("GET", "/report/file");
    ASSERT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("\"$selfcontained\":true"), std::string::npos) << reply.body.substr(0, 200);
    EXPECT_NE(reply.body.find("\"FileID\":\"" + file->FileID().toStdString() + "\""), std::string::npos);
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");

    reply = request("GET", "/report/configXML");
    ASSERT_EQ(reply.status, 200);
    // Compared as text, not as parsed JSON: the slashes of the address are escaped, the build 412
    // is a number, and pwd is present but empty although the settings hold a password.
    EXPECT_EQ(reply.body,
        R"({"url":"https:\/\/portal.example","userName":"ada","pwd":"","build":412,"company":"Kirn Works"})");
    EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "GET");
    EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=UTF-8");

    reply = request("GET", "/report/user");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body,
        R"({"fullName":"Ada Inspector","organization":"Audit Co","organizationAddress":"1 Main St",)"
        R"("organizationCity":"Springfield","organizationState":"IL","organizationZip":"62701",)"
        R"("auditorEmail":"ada@audit.example","auditorPhone":"555-0100"})");

    // Without a password in the settings the searches below would pass without proving anything.
    ASSERT_EQ(cases.settings().Password(), QString::fromLatin1(kPassword));
    // The Base64 form is searched for too, since a password that is merely encoded would slip past
    // the plain search.
    const std::string encoded = QByteArray(kPassword).toBase64().toStdString();
    for (const char *path : { "/report/file", "/report/configXML", "/report/user", "/report/globals" }) {
        reply = request("GET", path);
        EXPECT_EQ(reply.body.find(kPassword), std::string::npos) << path;
        EXPECT_EQ(reply.body.find(encoded), std::string::npos) << path;
    }
}

TEST_F(ReportFileRoutesTest, GlobalsKeepSpacesInsideValuesAndTheirText)
{
    Reply reply = request("GET", "/report/globals");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"items\":[]}");
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "");

    // White space stands both between the tokens, where it is dropped, and inside the values,
    // where it has to stay. The escaped quote and tab must come out still escaped, as the stored
    // text shows.
    const std::string sent = "{ \"items\" : [\r\n  { \"name\": \"a b\", \"value\": \"see:INFO \\\" x\\ty\" } ] }";
    const std::string stored = R"({"items":[{"name":"a b","value":"see:INFO \" x\ty"}]})";
    reply = request("POST", "/report/globals", sent);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS");
    EXPECT_EQ(storedColumn("GLOBAL_SCRIPT_PROPERTIES").toStdString(), stored);

    const struct {
        std::string body;
        int status;
    } refused[] = { { "{\"items\": [ {\"name\": \"unclosed\"", 400 }, { "[1,2]", 400 }, { "", 200 } };
    // An empty body is answered with 200, unlike the two refused ones, but it too leaves the
    // stored text as it was.
    for (const auto &test : refused) {
        EXPECT_EQ(request("POST", "/report/globals", test.body).status, test.status) << test.body;
        EXPECT_EQ(storedColumn("GLOBAL_SCRIPT_PROPERTIES").toStdString(), stored) << test.body;
    }

    reply = request("GET", "/report/globals");
    EXPECT_EQ(reply.body, stored);
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");

    // With no current file there is nowhere to store the properties, and the same body that was
    // accepted above is answered with 410.
    cases.app.SetCurrentFile(nullptr);
    reply = request("POST", "/report/globals", sent);
    EXPECT_EQ(reply.status, 410);
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "");
}

TEST_F(ReportFileRoutesTest, PdfOfTheSameNameAndTypeReplacesItsFile)
{
    const auto post = [&](const char *identifier, const char *type, const QByteArray &pdf) {
        return request("POST", "/report/pdf",
            std::string("{\"identifier\":\"") + identifier + "\",\"documentType\":\"" + type + "\",\"pdf\":\""
                + base64(pdf) + "\"}");
    };
    // Parsed anew from the database on each call, so a check never looks at an object from before
    // the last request.
    const auto documents
        = [&] { return DocumentFromJsonString<TSignableDocuments>(storedColumn("SIGNABLE_DOCUMENTS")); };
    Reply reply = post("Proposal", "signed", "%PDF-first");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
    auto stored = documents();
    ASSERT_EQ(stored->documents.count(), 1);
    const TSignableDocument &first = *stored->documents.at(0);
    EXPECT_TRUE(first.isSigned && first.isPDF && !first.isStoredAsPhotos);
    // Fatal, because the first page's name is used right below to find the PDF.
    ASSERT_EQ(first.pages.values().size(), 1);
    const QString pdfFile = QDir(photoFolder).filePath(first.pages.at(0));
    // The path and the time are copied now: the reference to the first document is not to be used
    // once the variable it came from is assigned again.
    const DateTime firstChange = first.lastChanged;

    // Keeps the two change times apart; the strict comparison below would fail if both posts fell
    // into the same millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(post("Proposal", "signed", "%PDF-second").status, 200);
    stored = documents();
    ASSERT_EQ(stored->documents.count(), 1);
    EXPECT_GT(stored->documents.at(0)->lastChanged, firstChange);
    // This is the path noted after the first post, so finding the second content here shows that
    // the file was overwritten and not replaced by one of another name.
    QFile written(pdfFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-second"));

    // Name and type together identify a document: the same name with the type quote adds a second
    // document and a second file.
    EXPECT_EQ(post("Proposal", "quote", "%PDF-quote").status, 200);
    EXPECT_EQ(documents()->documents.count(), 2);
    EXPECT_EQ(filesIn(photoFolder).size(), 2);

    // Nothing is written for an empty PDF, a body that is not one, data that is not Base64.
    const QString before = storedColumn("SIGNABLE_DOCUMENTS");
    // A refusal says what is wrong in words, without the program's type names.
    const struct {
        std::string body;
        int status;
        std::string answer;
    } unchanged[] = {
        { R"({"identifier":"Proposal","documentType":"signed","pdf":""})", 200, "" },
        { "", 400, "" },
        { "{not json", 500, "The PDF document is not readable." },
        { R"({"identifier":"Proposal","documentType":"signed","pdf":"%%%"})", 500, "The PDF document is not Base64." },
    };
    for (const auto &test : unchanged) {
        const Reply reply = request("POST", "/report/pdf", test.body);
        EXPECT_EQ(reply.status, test.status) << test.body;
        EXPECT_EQ(reply.body, test.answer) << test.body;
        EXPECT_EQ(storedColumn("SIGNABLE_DOCUMENTS"), before) << test.body;
        EXPECT_EQ(filesIn(photoFolder).size(), 2) << test.body;
    }
    // The earlier read left the position at the end of the file, so it goes back to the start
    // before the content is compared again.
    ASSERT_TRUE(written.seek(0));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-second"));
}

TEST_F(ReportFileRoutesTest, StoredDocumentsWithoutABarePageAreNotWrittenTo)
{
    // Where the second case would lead: from the photos folder, ../outside.pdf is a file directly
    // in the temporary root.
    const QString outside = root.filePath(QStringLiteral("outside.pdf"));
    const struct {
        const char *pages;
    } cases_[] = { { "[]" }, { "[\"../outside.pdf\"]" }, { "[\"\"]" } };
    for (const auto &test : cases_) {
        file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"name":"Proposal","documentType":"signed",)"
                                                  R"("pages":%1,"isPDF":true}]})")
                                       .arg(QLatin1String(test.pages)));
        // Saved first, so that the column read next holds the prepared document and the comparison
        // after the request means something.
        cases.app.SaveAnchor();
        const QString before = storedColumn("SIGNABLE_DOCUMENTS");
        // Name and type match the stored document, so the request is about that document's page
        // and not about adding a new one.
        const Reply reply = request("POST", "/report/pdf",
            R"({"identifier":"Proposal","documentType":"signed","pdf":")" + base64("%PDF") + "\"}");
        EXPECT_EQ(reply.status, 400) << test.pages;
        EXPECT_EQ(storedColumn("SIGNABLE_DOCUMENTS"), before) << test.pages;
        EXPECT_FALSE(QFile::exists(outside)) << test.pages;
        EXPECT_TRUE(filesIn(photoFolder).isEmpty()) << test.pages;
    }
}

TEST_F(ReportFileRoutesTest, ReceivedDocumentsAreHandedToTheScreen)
{
    QStringList received;
    bool busy = false;
    // Runs on the test's thread while request turns the events, so the captured variables need no
    // lock. Returning false refuses the document, which the client sees as 409.
    cases.app.SetOnSignableDocumentReceived([&](TVOApplication *application) {
        if (busy)
            return false;
        // The document is passed as JSON text in the application's field, so each one is kept here
        // for the checks that follow.
        received << application->currentSignableDocument;
        return true;
    });

    Reply reply = request("POST", "/photos/photo",
        R"({"identifier":"Site sketch","pages":[")" + base64("page one") + "\",\"" + base64("page two") + "\"]}");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
    ASSERT_EQ(received.size(), 1);
    auto document = DocumentFromJsonString<TSignableDocument>(received.last());
    EXPECT_EQ(document->name, QStringLiteral("Site sketch"));
    EXPECT_TRUE(document->isStoredAsPhotos);
    EXPECT_FALSE(document->isPDF || document->isSigned);
    ASSERT_EQ(document->pages.values().size(), 2);
    // Checks the order as well: page 0 must hold the first text sent and page 1 the second.
    for (const auto &[index, bytes] :
        { std::pair { 0, QByteArray("page one") }, std::pair { 1, QByteArray("page two") } }) {
        // The page gets its ending without a look at its content; the bytes sent here are plain
        // text and are stored unchanged.
        EXPECT_TRUE(document->pages.at(index).endsWith(QStringLiteral(".jpg")));
        QFile page(QDir(photoFolder).filePath(document->pages.at(index)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_EQ(page.readAll(), bytes);
    }

    // A document without pages is no error: it is handed over with an empty page list.
    reply = request("POST", "/photos/photo", R"({"identifier":"Empty","pages":[]})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(DocumentFromJsonString<TSignableDocument>(received.last())->pages.isEmpty());

    reply = request("POST", "/photos/pdf", R"({"identifier":"Form","pages":["p1.pdf","mobile://x"]})");
    EXPECT_EQ(reply.status, 200);
    document = DocumentFromJsonString<TSignableDocument>(received.last());
    // This route takes the entries as references and passes them on unchanged, without decoding
    // them. Hence the folder still holds just the two files of the first photo request.
    EXPECT_EQ(document->pages.values(), QStringList({ "p1.pdf", "mobile://x" }));
    EXPECT_FALSE(document->isStoredAsPhotos || document->isPDF || document->isSigned);
    EXPECT_EQ(filesIn(photoFolder).size(), 2);

    // A document that is not handed over leaves no page behind.
    const struct {
        std::string path;
        std::string body;
        bool busy;
        int status;
    } refused[] = {
        { "/photos/photo", R"({"identifier":"Late","pages":[")" + base64("p") + "\"]}", true, 409 },
        { "/photos/photo", R"({"identifier":"Bad","pages":[")" + base64("p") + "\",\"@@\"]}", false, 500 },
        { "/photos/photo", "", false, 400 },
        { "/photos/photo", "{not json", false, 500 },
        { "/photos/pdf", R"({"identifier":"Late","pages":["a"]})", true, 409 },
    };
    // The count before the refusals; it must be the same after them, even for the rows where the
    // screen is not busy.
    const qsizetype handedOver = received.size();
    for (const auto &test : refused) {
        busy = test.busy;
        EXPECT_EQ(request("POST", test.path, test.body).status, test.status) << test.body;
        // In the Bad row the first page is valid and only the second is not Base64, so this also
        // shows that a page decoded before the failure does not stay behind.
        EXPECT_EQ(filesIn(photoFolder).size(), 2) << test.body;
    }
    EXPECT_EQ(received.size(), handedOver);
}

TEST_F(ReportFileRoutesTest, AUtilitysLogoIsServedByItsNameAndNoOtherFileIs)
{
    // The logo folder of the device's data root, with its index; a secret beside it and above it.
    const QString logos = GetLogoPath();
    // Fatal, because the test writes into this folder next: were it outside the case store's
    // documents folder, the files would land among the user's own.
    ASSERT_TRUE(logos.startsWith(cases.folder.documentsFolder())) << logos.toStdString();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // Long enough for the encoded text to be broken into lines: 2000 bytes make 2668 Base64
    // characters. The reply is compared with these breaks in it.
    const QByteArray logo(2000, 'L');
    write(QDir(logos).filePath(QStringLiteral("north.png")), logo);
    write(QDir(logos).filePath(QStringLiteral("secret.txt")), "SECRET");
    write(QDir(logos).filePath(QStringLiteral("../config.xml")), "<secret/>");
    // One entry is good, one points out of the folder to a file that does exist, and one names a
    // file that does not exist.
    write(QDir(logos).filePath(QStringLiteral("associations.json")),
        R"({"items":[{"utilityName":"Northwind Power","logoFilename":"north.png"},)"
        R"({"utilityName":"Up","logoFilename":"../config.xml"},{"utilityName":"Gone","logoFilename":"gone.png"}]})");

    // The %20 has to be decoded before the lookup, as the index holds the name with a space.
    Reply reply = request("GET", "/photos/logo/Northwind%20Power");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"identifier\":\"\",\"photo\":\"" + base64(logo) + "\"}");
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");

    // Only a name of the index reaches a file, and only one that is a plain name in the folder.
    for (const char *name : { "northwind%20power", "Up", "Gone", "secret.txt", "..%2Fconfig.xml", "north.png", "" }) {
        // The names cover a different letter case, the two bad index entries, files that exist but
        // are no utility's name, an encoded path upwards and no name at all.
        reply = request("GET", std::string("/photos/logo/") + name);
        // Each of them gets the same empty 404, so the answer does not tell an existing file from
        // a missing one.
        EXPECT_EQ(reply.status, 404) << name;
        EXPECT_EQ(reply.body, "") << name;
    }
    // Asking changes nothing in the folder.
    EXPECT_EQ(filesIn(logos),
        QStringList({ QStringLiteral("associations.json"), QStringLiteral("north.png"), QStringLiteral("secret.txt") }));
}

TEST_F(ReportFileRoutesTest, StopAnswersTheRequestWaitingForTheMainThread)
{
    bool handled = false;
    // The assignment is also the return value: the callback notes the call and accepts the
    // document.
    cases.app.SetOnSignableDocumentReceived([&](TVOApplication *) { return handled = true; });
    // This thread does not turn its events: the request waits for it until the stop.
    Reply reply;
    // Uses send directly, because request would turn this thread's events and let the job through.
    std::thread client([&] {
        reply = send(port, "POST", "/photos/photo", R"({"identifier":"Sketch","pages":[")" + base64("p") + "\"]}");
    });
    // The server writes the pages before it hands the document over, so the first file shows that
    // the request has got that far.
    while (filesIn(photoFolder).isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves the handler time to get from writing the file to waiting for this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The stop has to release the waiting request itself; this thread goes straight on to the join
    // and runs no job before it.
    server->StopServer();
    client.join();
    EXPECT_EQ(reply.status, 503);
    // Runs whatever the stopped request may have left in the queue; a late job must not reach the
    // screen any more.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handled);
    // The client was told 503, so the page written for it has to be gone as well.
    EXPECT_TRUE(filesIn(photoFolder).isEmpty());

    // Started again, the server hands over as before.
    server->StartServer();
    // The restarted server may have been given another port.
    port = server->port();
    EXPECT_EQ(request("POST", "/photos/pdf", R"({"identifier":"Form","pages":[]})").status, 200);
    EXPECT_TRUE(handled);
}

} // namespace
} // namespace kirn
