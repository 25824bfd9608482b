#include "webservices/restful_report_component.h"

#include "helpers/log.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/proposals.h"
#include "orm/kirn_json.h"
#include "proposal/measures_engine.h"

namespace kirn {

namespace {

const QByteArray kJson = "application/json";
const QByteArray kNoModel = "{\"resultProjections\": null }";

void preflight(const http::RouteRequest &, http::RouteReply &reply)
{
    http::AddFullCorsHeaders(reply);
}

// The projection's copy of the user carries the account password, and its file hash is made
// from it: the page gets both keys, empty.
QByteArray projectionWithoutSecrets(const ProposalResultProjections &projection)
{
    OrderedJson json = TextToJson(TKIRNJson::ObjectToJsonString(projection, TKIRNJsonConverterMethod::cmNull));
    if (json.contains("fileHash"))
        json["fileHash"] = "";
    if (json.contains("userData") && json["userData"].is_object() && json["userData"].contains("ExternalSystemUserPWD"))
        json["userData"]["ExternalSystemUserPWD"] = "";
    return JsonToText(json).toUtf8();
}

// The served model under the held report lock, or none.
const TRESTServiceModel *served(const ReportServerEnvironment &environment)
{
    return environment.servedModel ? *environment.servedModel : nullptr;
}

TMeasuresEngine *servedEngine(const ReportServerEnvironment &environment)
{
    return served(environment)->measureEngine;
}

Proposal *servedProposal(const TRESTServiceModel &model)
{
    if (!model.measureEngine || !model.resultProjections)
        return nullptr;
    return model.measureEngine->GetProposal(model.resultProjections->proposalID);
}

// The served proposal for an edit; none with 400 set without a model (or without the body that
// `needsBody` asks for).
Proposal *editedProposal(const ReportServerEnvironment &environment, const http::RouteRequest &request,
    http::RouteReply &reply, bool needsBody)
{
    const TRESTServiceModel *model = served(environment);
    Proposal *proposal = model ? servedProposal(*model) : nullptr;
    if (!proposal || (needsBody && !request.hasBody())) {
        reply.status = 400;
        return nullptr;
    }
    return proposal;
}

QByteArray newIdText(const QString &id)
{
    return QStringLiteral("{ \"id\": \"%1\" }").arg(id).toUtf8();
}

// The request's body as one record; none (and 400 set) when it cannot be read.
template <typename T> std::unique_ptr<T> readBody(const http::RouteRequest &request, http::RouteReply &reply)
{
    try {
        return DocumentFromJsonString<T>(QString::fromUtf8(request.body));
    } catch (const JsonReadError &error) {
        Log(ltExcept, QStringLiteral("Report server: unreadable request body: %1").arg(error.message()));
        reply.status = 400;
        return nullptr;
    }
}

} // namespace

std::vector<http::Route> TRestfulReportComponent::Routes(const ReportServerEnvironment &environment)
{
    const ReportServerEnvironment env = environment;
    std::vector<http::Route> routes;

    routes.push_back({ "GET", QStringLiteral("/resultProjections"), {}, kJson,
        [env](const http::RouteRequest &, http::RouteReply &reply) {
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            if (!model || !model->resultProjections) {
                reply.setText(kNoModel, kJson);
                return;
            }
            reply.setText(projectionWithoutSecrets(*model->resultProjections), kJson);
            http::AddReadCorsHeaders(reply);
        } });
    routes.push_back({ "OPTIONS", QStringLiteral("/additionalCostItems"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/additionalCostItems/{id}"), {}, {}, preflight });
    routes.push_back({ "GET", QStringLiteral("/proposal"), {}, kJson,
        [env](const http::RouteRequest &, http::RouteReply &reply) {
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            const Proposal *proposal = model ? servedProposal(*model) : nullptr;
            if (!proposal) {
                reply = http::RouteReply();
                reply.status = 400;
                return;
            }
            reply.setText(TKIRNJson::ObjectToJsonString(*proposal, TKIRNJsonConverterMethod::cm999999).toUtf8(), kJson);
            http::AddReadCorsHeaders(reply);
        } });
    routes.push_back({ "PUT", QStringLiteral("/additionalCostItems"), kJson, kJson,
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            Proposal *proposal = editedProposal(env, request, reply, true);
            const auto body = proposal ? readBody<AdditionalCostItem>(request, reply) : nullptr;
            if (body) {
                AdditionalCostItem *item = servedEngine(env)->AddAddtionalProposalItem(proposal->id);
                item->title = body->title;
                item->cost = body->cost;
                item->marginPercent = body->marginPercent;
                reply.setText(newIdText(item->id), kJson);
            }
        } });
    routes.push_back({ "POST", QStringLiteral("/additionalCostItems"), kJson, {},
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            if (!model || !servedProposal(*model) || !request.hasBody()) {
                reply.status = 400;
                return;
            }
            const auto body = readBody<AdditionalCostItem>(request, reply);
            if (!body)
                return;
            AdditionalCostItem *item
                = model->measureEngine->GetAddtionalProposalItem(model->resultProjections->proposalID, body->id);
            if (!item) {
                reply.status = 404;
                return;
            }
            item->title = body->title;
            item->cost = body->cost;
            item->marginPercent = body->marginPercent;
        } });
    routes.push_back({ "DELETE", QStringLiteral("/additionalCostItems/{id}"), {}, {},
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            Proposal *proposal = editedProposal(env, request, reply, false);
            if (!proposal)
                return;
            const QString id = request.parameter(QStringLiteral("id"));
            if (!servedEngine(env)->GetAddtionalProposalItem(proposal->id, id))
                reply.status = 404;
            else
                servedEngine(env)->DeleteAddtionalProposalItem(proposal->id, id);
        } });
    routes.push_back({ "OPTIONS", QStringLiteral("/ManualIncentive"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/ManualIncentive/{id}"), {}, {}, preflight });
    routes.push_back({ "PUT", QStringLiteral("/ManualIncentive"), kJson, kJson,
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            Proposal *proposal = editedProposal(env, request, reply, true);
            const auto body = proposal ? readBody<ManualIncentive>(request, reply) : nullptr;
            if (body) {
                ManualIncentive *incentive = servedEngine(env)->AddAdditionalProposalIncentive(proposal->id);
                incentive->title = body->title;
                incentive->comment = body->comment;
                incentive->amount = body->amount;
                incentive->lockKeyAspects = body->lockKeyAspects;
                reply.setText(newIdText(incentive->id), kJson);
            }
        } });
    routes.push_back({ "POST", QStringLiteral("/ManualIncentive"), kJson, {},
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            if (!model || !servedProposal(*model) || !request.hasBody()) {
                reply.status = 400;
                return;
            }
            const auto body = readBody<ManualIncentive>(request, reply);
            if (!body)
                return;
            ManualIncentive *incentive
                = model->measureEngine->GetAdditionalProposalIncentive(model->resultProjections->proposalID, body->id);
            if (!incentive) {
                reply.status = 404;
                return;
            }
            incentive->title = body->title;
            incentive->comment = body->comment;
            incentive->amount = body->amount;
            incentive->lockKeyAspects = body->lockKeyAspects;
        } });
    routes.push_back({ "DELETE", QStringLiteral("/ManualIncentive/{id}"), {}, {},
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            reply.contentType = "text/plain; charset=UTF-8";
            ReportLockHolder hold;
            Proposal *proposal = editedProposal(env, request, reply, false);
            if (!proposal)
                return;
            const QString id = request.parameter(QStringLiteral("id"));
            if (!servedEngine(env)->GetAdditionalProposalIncentive(proposal->id, id))
                reply.status = 404;
            else
                servedEngine(env)->DeleteAdditionalProposalIncentive(proposal->id, id);
        } });
    routes.push_back({ "OPTIONS", QStringLiteral("/pdf"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/globals"), {}, {},
        [](const http::RouteRequest &, http::RouteReply &reply) { http::AddGlobalsCorsHeaders(reply); } });
    return routes;
}

} // namespace kirn
