/*
 * Builds the route handlers that serve the current file, configuration, user data and globals, and
 * that store globals and PDF documents. Each handler keeps its own copy of the environment and
 * passes work on the application object to OnMainThread, while body parsing and Base64 decoding
 * happen before that. An empty result from OnMainThread means the job gave no value, and the
 * handler then leaves the reply as it stands. Both storing routes call SaveAnchor after a
 * successful change.
 */
#include "webservices/report_file_routes.h"

#include "app/shown_script_states.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "model/ibf_file.h"
#include "model/json/global_properties.h"
#include "model/vo_settings.h"
#include "orm/kirn_json.h"
#include "orm/object_graph_writer.h"
#include "webservices/report_dtos.h"
#include "webservices/report_pdf_store.h"
#include "webservices/request_bodies.h"

#include <QDir>

namespace kirn {

namespace {

const QByteArray kJson = "application/json";
const QByteArray kNoModel = "{\"resultProjections\": null }";

TVOApplication &applicationOf(const ReportServerEnvironment &environment)
{
    if (!environment.application)
        throw Error(QStringLiteral("The report server has no application object."));
    return *environment.application;
}

bool isModelServed(const ReportServerEnvironment &environment)
{
    // The holder lives until the return value is computed, so the pointer test and the read of the
    // flag happen under one hold of the lock.
    ReportLockHolder hold;
    return environment.servedModel && *environment.servedModel;
}

void sendRead(const QByteArray &json, http::RouteReply &reply)
{
    reply.setText(json, kJson);
    http::AddReadCorsHeaders(reply);
}

TConfigJSON configOf(const TVOSettings *settings)
{
    // Without settings the record goes out with its default values, so the page still gets a
    // configuration object.
    TConfigJSON config;
    if (settings) {
        config.url = settings->PortalURL();
        config.userName = settings->Username();
        // The page has no use for the account password: it is never served.
        config.pwd = QString();
        config.build = settings->KIRNVersion();
        config.company = settings->Company();
    }
    return config;
}

TUserJSON userOf(const TVOSettings *settings)
{
    TUserJSON user;
    // Missing settings and missing user data end the same way, in a record with default values.
    const TVOUserData *data = settings ? settings->GetUserData() : nullptr;
    if (data) {
        user.fullName = data->FullName();
        user.organization = data->organization();
        user.organizationAddress = data->address();
        user.organizationCity = data->city();
        user.organizationState = data->state();
        user.organizationZip = data->zip();
        user.auditorEmail = data->email();
        user.auditorPhone = data->phone1();
    }
    return user;
}

// What the main thread found of the stored globals: none without a current file.
struct StoredGlobals {
    bool hasFile = false;
    QString text;
};

} // namespace

http::RouteHandler ReportFileRoutes::File(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &, http::RouteReply &reply) {
        // This test comes before applicationOf, so a request without a served model gets the fixed
        // answer even when there is no application object, instead of an exception.
        if (!isModelServed(environment)) {
            reply.setText(kNoModel, kJson);
            return;
        }
        TVOApplication *application = &applicationOf(environment);
        // The file is turned into bytes inside the job, so no pointer into the model leaves the
        // main thread.
        const auto json = OnMainThread<QByteArray>(environment, reply, [application] {
            TVeltrinJsonSerializer serializer;
            return QByteArray::fromStdString(serializer.ToJsonUtf8(application->CurrentFile()));
        });
        if (json)
            sendRead(*json, reply);
    };
}

http::RouteHandler ReportFileRoutes::Config(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &, http::RouteReply &reply) {
        TVOApplication *application = &applicationOf(environment);
        const auto json = OnMainThread<QByteArray>(environment, reply, [application] {
            // The settings are read and converted within the job as well; only the finished text
            // comes back to the handler.
            return TKIRNJson::ObjectToJsonString(configOf(application->Settings()), TKIRNJsonConverterMethod::cm999999)
                .toUtf8();
        });
        if (json)
            sendRead(*json, reply);
    };
}

http::RouteHandler ReportFileRoutes::User(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &, http::RouteReply &reply) {
        TVOApplication *application = &applicationOf(environment);
        const auto json = OnMainThread<QByteArray>(environment, reply, [application] {
            return TKIRNJson::ObjectToJsonString(userOf(application->Settings()), TKIRNJsonConverterMethod::cm999999)
                .toUtf8();
        });
        if (json)
            sendRead(*json, reply);
    };
}

http::RouteHandler ReportFileRoutes::ReadGlobals(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &, http::RouteReply &reply) {
        TVOApplication *application = &applicationOf(environment);
        const auto stored = OnMainThread<StoredGlobals>(environment, reply, [application] {
            const TIBF_File *file = application->CurrentFile();
            // No current file yields an empty text, which the handler answers with the same empty
            // item list as a file without stored globals.
            return file ? StoredGlobals { true, ShownGlobalScriptProperties(*file) } : StoredGlobals();
        });
        if (!stored)
            return;
        // The stored text goes out as it is: a replacement of number texts would change strings too.
        if (stored->text.isEmpty())
            reply.setText("{\"items\":[]}", kJson);
        else
            sendRead(stored->text.toUtf8(), reply);
    };
}

http::RouteHandler ReportFileRoutes::StoreGlobals(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &request, http::RouteReply &reply) {
        TVOApplication *application = &applicationOf(environment);
        const QString text = RemoveWhiteSpaceOutsideStrings(QString::fromUtf8(request.body));
        // Parsing serves as a check only: the record is discarded and the text without outer white
        // space is what gets stored. A missing body counts as readable, because the job handles
        // that case by itself.
        const bool readable = !request.hasBody() || ReadBodyRecord<GlobalProperties>(text.toUtf8()) != nullptr;
        const bool hasBody = request.hasBody();
        const auto status = OnMainThread<int>(environment, reply, [application, text, readable, hasBody] {
            TIBF_File *file = application->CurrentFile();
            // The order of the tests sets the answer: an unreadable body gives 410 when there is
            // no current file and 400 when there is one. A request without a body gives 200 and
            // leaves the stored globals unchanged.
            if (!file)
                return 410;
            if (!hasBody)
                return 200;
            if (!readable)
                return 400;
            // The new text must be in the file before SaveAnchor runs, otherwise the save would
            // miss it.
            file->SetGlobalScriptProperties(text);
            application->SaveAnchor();
            return 200;
        });
        if (!status)
            return;
        reply.status = *status;
        if (*status != 410)
            http::AddGlobalsCorsHeaders(reply);
    };
}

http::RouteHandler ReportFileRoutes::StorePdf(const ReportServerEnvironment &environment)
{
    return [environment](const http::RouteRequest &request, http::RouteReply &reply) {
        // Set before any check, so that the 400 replies below carry these headers too.
        http::AddFullCorsHeaders(reply);
        if (!request.hasBody()) {
            reply.status = 400;
            return;
        }
        const auto document = ReadBodyRecord<TPDFDocumentDTO>(request.body);
        if (!document)
            throw Error(QStringLiteral("The PDF document is not readable."));
        const QString folder = environment.photoPath ? environment.photoPath() : QString();
        // The folder is made before the document is looked at, so a failure here raises an error
        // even when the PDF text is empty.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw Error(QStringLiteral("The photo folder could not be made."));
        // An empty document is accepted without storing anything: the status is left untouched and
        // the current file is not needed.
        if (document->pdf.isEmpty())
            return;
        const std::optional<QByteArray> pdf = DecodeMimeBase64(document->pdf);
        if (!pdf) {
            Log(ltExcept, QStringLiteral("Report server: the PDF document is not Base64"));
            throw Error(QStringLiteral("The PDF document is not Base64."));
        }
        TVOApplication *application = &applicationOf(environment);
        const QString identifier = document->identifier;
        const QString type = document->documentType;
        const QByteArray bytes = *pdf;
        // The job captures copies of the folder, the texts and the bytes, so it does not depend on
        // this handler's local variables if it ends after the handler has returned.
        const auto outcome = OnMainThread<ReportPdfOutcome>(environment, reply, [=] {
            TIBF_File *file = application->CurrentFile();
            if (!file)
                throw Error(QStringLiteral("There is no current file to keep the PDF document in."));
            const ReportPdfOutcome result = StoreReportPdf(*file, folder, identifier, type, bytes);
            // Only a stored document changes something worth saving; the other outcomes skip
            // SaveAnchor.
            if (result == ReportPdfOutcome::Stored)
                application->SaveAnchor();
            return result;
        });
        // Refused is the one outcome turned into a 400; with any other outcome the reply keeps its
        // status.
        if (outcome && *outcome == ReportPdfOutcome::Refused)
            reply.status = 400;
    };
}

} // namespace kirn
