// The program's side of the report server for its fuzz targets: a real store with a current file,
// its proposal served by an engine, a photo folder, a screen that takes every signable document,
// and a logo folder whose index names one logo; and the checks every answered request must pass.
#pragma once

#include "app/data_folders.h"
#include "fixtures/case_store.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/signable_documents.h"
#include "model/model_registration.h"
#include "proposal/engine_test_application.h"
#include "proposal/measures_engine.h"
#include "webservices/report_rest_server.h"
#include "webservices/request_bodies.h"
#include "webservices/rest_service_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

namespace kirn::fuzz {

inline const char kProposals[] = R"({"items":[{"id":"{AB12}","title":"Lighting","assumptions":"two shifts",
    "additionalCosts":[{"id":"C1","title":"Permit","cost":100,"marginPercent":10}],
    "additionalProposalIncentives":[{"id":"I1","title":"Bonus","comment":"","amount":50,"lockKeyAspects":false}],
    "measureIDs":[]}]})";

inline void fail(const char *what)
{
    std::cerr << what << "\n";
    std::abort();
}

struct Served {
    // A listening server binds a port of its own and answers over sockets; otherwise requests
    // go to its gate and routes directly, and its Host is "127.0.0.1:0".
    explicit Served(bool listening, http::ConnectionTimes times = {})
    {
        RegisterModelClasses();
        photoFolder = photos.path();
        file = cases.newFile();
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        cases.app.SetOnSignableDocumentReceived([](TVOApplication *) { return true; });
        resetProposal();
        auto projection = std::make_shared<ProposalResultProjections>();
        projection->proposalID = QStringLiteral("{ab12}");
        projection->proposalName = QStringLiteral("Lighting");
        auto model = std::make_unique<TRESTServiceModel>();
        model->resultProjections = projection;
        model->measureEngine = &engine;
        PublishRESTData(cases.app.currentRESTData, std::move(model));
        environment.servedModel = &cases.app.currentRESTData;
        environment.application = &cases.app;
        environment.photoPath = [this] { return photoFolder; };
        server = std::make_unique<TReportRESTServer>(environment, 0, times);
        if (listening)
            server->StartServer();
        storeLogo();
    }
    ~Served()
    {
        server.reset();
        ClearRESTData(cases.app.currentRESTData);
    }

    // What the report page sends as Host.
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server->port()); }

    // One utility's logo in the data root's logo folder, with a file beside it that the index does
    // not name; and the answer to the logo's name.
    void storeLogo()
    {
        const QString logos = GetLogoPath();
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                fail("the logo folder cannot be written");
        };
        write(QDir(logos).filePath(QStringLiteral("north.png")), QByteArray(300, 'L'));
        write(QDir(logos).filePath(QStringLiteral("secret.txt")), "SECRET");
        write(QDir(logos).filePath(QStringLiteral("associations.json")),
            R"({"items":[{"utilityName":"Northwind Power","logoFilename":"north.png"},)"
            R"({"utilityName":"Up","logoFilename":"../config.xml"}]})");
        http::RouteRequest ask;
        ask.method = "GET";
        ask.path = QStringLiteral("/photos/logo/Northwind%20Power");
        ask.headers.insert("host", host());
        const http::RouteReply answer = server->Answer(ask);
        if (answer.status != 200 || answer.body.isEmpty())
            fail("the logo is not served");
        logoAnswer = answer.body;
    }

    // Edits of the page go to the engine's proposal: each input starts from the same one.
    void resetProposal()
    {
        file->SetFileProposals(QString::fromUtf8(kProposals));
        engine.SetFile(file);
    }

    // What a request may change: the proposal, the stored globals and documents, the photos.
    QString state() const
    {
        const Proposal *proposal = engine.GetProposal(QStringLiteral("{AB12}"));
        return (proposal ? ObjectToJsonString(*proposal) : QString()) + QLatin1Char('\n')
            + file->GlobalScriptProperties().valueOrDefault() + QLatin1Char('\n')
            + file->SignableDocuments().valueOrDefault() + QLatin1Char('\n') + cases.app.currentSignableDocument
            + QLatin1Char('\n') + QDir(photoFolder).entryList(QDir::Files, QDir::Name).join(QLatin1Char(','));
    }

    // The next input starts from the same proposal, documents and photos.
    void resetWhenChanged(const QString &before)
    {
        if (state() == before)
            return;
        resetProposal();
        file->SetSignableDocuments(Nullable<QString>());
        cases.app.currentSignableDocument.clear();
        for (const QString &name : QDir(photoFolder).entryList(QDir::Files))
            QFile::remove(QDir(photoFolder).filePath(name));
    }

    TestEngineApplication engineApplication;
    CaseStore cases;
    QTemporaryDir photos;
    QString photoFolder;
    TIBF_File *file = nullptr;
    TMeasuresEngine engine;
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
    QByteArray logoAnswer;
};

// The gate's rule written out: the report page's Origin (or none), the token from a browser page
// except for a preflight, and this server's Host.
inline bool FromReportPage(const http::RouteRequest &request, const QByteArray &token, const QByteArray &host)
{
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && origin != "null" && origin != "file://")
        return false;
    if (!origin.isEmpty() && request.method != "OPTIONS" && request.header("x-report-page-token") != token)
        return false;
    const QByteArray given = request.header("host");
    return request.headers.contains("host")
        && (given == host || given == "localhost:" + host.mid(host.lastIndexOf(':') + 1));
}

// Every page a stored or handed-over document names is in the photo folder.
inline void CheckDocumentsKeepTheirPages(const Served &state)
{
    const auto check = [&state](const TSignableDocument &document) {
        if (!document.isPDF && !document.isStoredAsPhotos)
            return;
        for (const QString &page : document.pages)
            if (!QFileInfo(QDir(state.photoFolder).filePath(page)).isFile())
                fail("a stored document lost a page");
    };
    const auto stored = DocumentFromJsonString<TSignableDocuments>(state.file->SignableDocuments().valueOrDefault());
    for (const auto &document : stored->documents)
        check(*document);
    if (!state.cases.app.currentSignableDocument.isEmpty())
        check(*DocumentFromJsonString<TSignableDocument>(state.cases.app.currentSignableDocument));
}

// What holds after any request, whatever its answer: a refused request changed nothing, stored
// documents keep their pages, the stored globals read, and a logo that comes back is the one the
// index names (a preflight for the logo's address is answered with no logo).
inline void CheckAfterRequest(const Served &state, const QByteArray &method, const QString &path, int status,
    const QByteArray &body, const QString &before)
{
    if (status == 403 && state.state() != before)
        fail("a refused request changed the file");
    CheckDocumentsKeepTheirPages(state);
    if (method == "GET" && path.startsWith(QStringLiteral("/photos/logo/")) && status == 200
        && body != state.logoAnswer)
        fail("another file came back as a logo");
    const QString globals = state.file->GlobalScriptProperties().valueOrDefault();
    if (!globals.isEmpty() && !ReadBodyRecord<GlobalProperties>(globals.toUtf8()))
        fail("the stored globals do not read");
}

} // namespace kirn::fuzz
