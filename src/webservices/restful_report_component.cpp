/*
 * Builds the route table under "/report" and handles the requests that read or edit the served
 * proposal. Those handlers take the report lock, find the model in its slot and ask the engine for
 * the proposal that the projection names. Edits share one templated path, in which a small struct
 * for each kind of entry supplies the engine calls and the fields that the page may set. The
 * handlers for the file, the account and the globals come from ReportFileRoutes.
 */
#include "webservices/restful_report_component.h"

#include "model/json/measure_result_dtos.h"
#include "model/json/proposals.h"
#include "orm/kirn_json.h"
#include "proposal/measures_engine.h"
#include "webservices/report_file_routes.h"
#include "webservices/request_bodies.h"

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
    // The text is parsed back so that single values can be blanked by key; the projection itself
    // is const and shared with the engine, so it is not changed.
    OrderedJson json = TextToJson(TKIRNJson::ObjectToJsonString(projection, TKIRNJsonConverterMethod::cmNull));
    // Blanked only where present, so that no key is added to the answer.
    if (json.contains("fileHash"))
        json["fileHash"] = "";
    // A userData that is null or not an object has no keys to look up and is left as it is.
    if (json.contains("userData") && json["userData"].is_object() && json["userData"].contains("ExternalSystemUserPWD"))
        json["userData"]["ExternalSystemUserPWD"] = "";
    return JsonToText(json).toUtf8();
}

// The served model under the held report lock, or none.
const TRESTServiceModel *served(const ReportServerEnvironment &environment)
{
    // Either the slot pointer or the slot itself may be null. The result holds only while the
    // caller keeps the lock, because publishing a new model frees this one.
    return environment.servedModel ? *environment.servedModel : nullptr;
}

// The projection gives the id and the engine gives the proposal, so a model that lacks either one
// has none to serve. Callers test the result for null.
Proposal *servedProposal(const TRESTServiceModel &model)
{
    if (!model.measureEngine || !model.resultProjections)
        return nullptr;
    return model.measureEngine->GetProposal(model.resultProjections->proposalID);
}

// The id goes in as it stands, without JSON escaping; addEntry passes the id of the entry that the
// engine has just made.
QByteArray newIdText(const QString &id)
{
    return QStringLiteral("{ \"id\": \"%1\" }").arg(id).toUtf8();
}

// The engine's operations on one kind of the served proposal's additional entries. The engine
// compares ids exactly, so it is given the found proposal's own id.
struct CostItemEdits {
    using Record = AdditionalCostItem;
    static Record *add(TMeasuresEngine &engine, const QString &proposalID)
    {
        return engine.AddAddtionalProposalItem(proposalID);
    }
    // Null means no such entry, which changeEntry and deleteEntry answer with 404.
    static Record *find(const TMeasuresEngine &engine, const QString &proposalID, const QString &id)
    {
        return engine.GetAddtionalProposalItem(proposalID, id);
    }
    static void remove(TMeasuresEngine &engine, const QString &proposalID, const QString &id)
    {
        engine.DeleteAddtionalProposalItem(proposalID, id);
    }
    // What the page may change; the id stays the engine's.
    static void take(Record &item, const Record &from)
    {
        item.title = from.title;
        item.cost = from.cost;
        item.marginPercent = from.marginPercent;
    }
};

// Has the same shape as CostItemEdits: Record, add, find, remove and take are what the entry
// templates below call, so another kind of entry would need the same five.
struct IncentiveEdits {
    using Record = ManualIncentive;
    static Record *add(TMeasuresEngine &engine, const QString &proposalID)
    {
        return engine.AddAdditionalProposalIncentive(proposalID);
    }
    static Record *find(const TMeasuresEngine &engine, const QString &proposalID, const QString &id)
    {
        return engine.GetAdditionalProposalIncentive(proposalID, id);
    }
    static void remove(TMeasuresEngine &engine, const QString &proposalID, const QString &id)
    {
        engine.DeleteAdditionalProposalIncentive(proposalID, id);
    }
    // All four fields are copied whether or not the body named them; one left out brings whatever
    // value the parsed record holds for it.
    static void take(Record &incentive, const Record &from)
    {
        incentive.title = from.title;
        incentive.comment = from.comment;
        incentive.amount = from.amount;
        incentive.lockKeyAspects = from.lockKeyAspects;
    }
};

// Runs an edit of the served proposal under the report lock: 400 without a model (or without the
// body that `needsBody` asks for), else the edit with the engine and the proposal.
void editServedProposal(const ReportServerEnvironment &environment, const http::RouteRequest &request,
    http::RouteReply &reply, bool needsBody, const std::function<void(TMeasuresEngine &, const Proposal &)> &edit)
{
    // The type for replies without JSON; addEntry sets the JSON type when it succeeds.
    reply.contentType = "text/plain; charset=UTF-8";
    // Taken before the model is looked up and held until the edit returns, so that the model
    // cannot be replaced while the callback uses its engine and proposal.
    ReportLockHolder hold;
    const TRESTServiceModel *model = served(environment);
    const Proposal *proposal = model ? servedProposal(*model) : nullptr;
    // One test covers an empty slot, a model without engine or projection, and a proposal that the
    // engine does not find.
    if (!proposal || (needsBody && !request.hasBody())) {
        reply.status = 400;
        return;
    }
    // A proposal is found only through a model with an engine, so neither pointer is null here.
    edit(*model->measureEngine, *proposal);
}

// PUT: a new entry taking the body's values (not its id); the reply names the new id.
template <typename Edits>
void addEntry(const ReportServerEnvironment &env, const http::RouteRequest &request, http::RouteReply &reply)
{
    // Capturing by reference works because the edit runs before editServedProposal returns.
    editServedProposal(env, request, reply, true, [&](TMeasuresEngine &engine, const Proposal &proposal) {
        // Read before the engine is asked for an entry, so that an unreadable body leaves no blank
        // entry behind.
        const auto body = ReadBodyRecord<typename Edits::Record>(request.body);
        if (!body) {
            reply.status = 400;
            return;
        }
        auto *added = Edits::add(engine, proposal.id);
        Edits::take(*added, *body);
        // The page needs this id to change or delete the entry later.
        reply.setText(newIdText(added->id), kJson);
    });
}

// POST: the entry with the body's id takes the body's values.
template <typename Edits>
void changeEntry(const ReportServerEnvironment &env, const http::RouteRequest &request, http::RouteReply &reply)
{
    editServedProposal(env, request, reply, true, [&](TMeasuresEngine &engine, const Proposal &proposal) {
        const auto body = ReadBodyRecord<typename Edits::Record>(request.body);
        if (!body) {
            reply.status = 400;
            return;
        }
        // The id comes from the body here, but from the path in deleteEntry. It is used only for
        // the lookup and is not written to the entry.
        auto *existing = Edits::find(engine, proposal.id, body->id);
        if (!existing) {
            reply.status = 404;
            return;
        }
        Edits::take(*existing, *body);
    });
}

// DELETE: the entry with the path's id.
template <typename Edits>
void deleteEntry(const ReportServerEnvironment &env, const http::RouteRequest &request, http::RouteReply &reply)
{
    editServedProposal(env, request, reply, false, [&](TMeasuresEngine &engine, const Proposal &proposal) {
        const QString id = request.parameter(QStringLiteral("id"));
        // remove returns nothing, so this lookup is what tells an unknown id from a deletion.
        if (!Edits::find(engine, proposal.id, id))
            reply.status = 404;
        else
            Edits::remove(engine, proposal.id, id);
    });
}

// One call adds three routes: for "/ManualIncentive", PUT and POST at that path and DELETE at
// "/ManualIncentive/{id}". The OPTIONS routes are not among them, so the caller adds those for
// both paths.
template <typename Edits>
void addEditRoutes(std::vector<http::Route> &routes, const ReportServerEnvironment &env, const QString &path)
{
    routes.push_back({ "PUT", path, kJson, kJson,
        [env](const http::RouteRequest &request, http::RouteReply &reply) { addEntry<Edits>(env, request, reply); } });
    routes.push_back({ "POST", path, kJson, {}, [env](const http::RouteRequest &request, http::RouteReply &reply) {
                          changeEntry<Edits>(env, request, reply);
                      } });
    routes.push_back({ "DELETE", path + QStringLiteral("/{id}"), {}, {},
        [env](
            const http::RouteRequest &request, http::RouteReply &reply) { deleteEntry<Edits>(env, request, reply); } });
}

} // namespace

std::vector<http::Route> TRestfulReportComponent::Routes(const ReportServerEnvironment &environment)
{
    // Each handler captures its own copy, since it runs after this function has returned; the
    // objects that the copy points to must live as long as the routes are used.
    const ReportServerEnvironment env = environment;
    std::vector<http::Route> routes;

    routes.push_back({ "GET", QStringLiteral("/resultProjections"), {}, kJson,
        [env](const http::RouteRequest &, http::RouteReply &reply) {
            // Held until the JSON text is made, so that PublishRESTData cannot free the model
            // meanwhile.
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            // Having no model is a normal state on this route and is answered with a null
            // projection, whereas "/proposal" answers 400.
            if (!model || !model->resultProjections) {
                reply.setText(kNoModel, kJson);
                return;
            }
            reply.setText(projectionWithoutSecrets(*model->resultProjections), kJson);
            http::AddReadCorsHeaders(reply);
        } });
    routes.push_back({ "GET", QStringLiteral("/file"), {}, kJson, ReportFileRoutes::File(env) });
    // Browsers ask before a cross-origin PUT or DELETE at the very path they will use, so the form
    // with an id needs its own OPTIONS route.
    routes.push_back({ "OPTIONS", QStringLiteral("/additionalCostItems"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/additionalCostItems/{id}"), {}, {}, preflight });
    routes.push_back({ "GET", QStringLiteral("/proposal"), {}, kJson,
        [env](const http::RouteRequest &, http::RouteReply &reply) {
            ReportLockHolder hold;
            const TRESTServiceModel *model = served(env);
            const Proposal *proposal = model ? servedProposal(*model) : nullptr;
            if (!proposal) {
                // A fresh reply drops anything already set for the JSON answer before the 400 goes
                // in.
                reply = http::RouteReply();
                reply.status = 400;
                return;
            }
            reply.setText(TKIRNJson::ObjectToJsonString(*proposal, TKIRNJsonConverterMethod::cm999999).toUtf8(), kJson);
            http::AddReadCorsHeaders(reply);
        } });
    addEditRoutes<CostItemEdits>(routes, env, QStringLiteral("/additionalCostItems"));
    routes.push_back({ "OPTIONS", QStringLiteral("/ManualIncentive"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/ManualIncentive/{id}"), {}, {}, preflight });
    addEditRoutes<IncentiveEdits>(routes, env, QStringLiteral("/ManualIncentive"));
    routes.push_back({ "GET", QStringLiteral("/configXML"), {}, kJson, ReportFileRoutes::Config(env) });
    routes.push_back({ "GET", QStringLiteral("/user"), {}, kJson, ReportFileRoutes::User(env) });
    routes.push_back({ "POST", QStringLiteral("/pdf"), {}, kJson, ReportFileRoutes::StorePdf(env) });
    routes.push_back({ "OPTIONS", QStringLiteral("/pdf"), {}, {}, preflight });
    // The globals have CORS headers of their own, so this path does not share preflight.
    routes.push_back({ "OPTIONS", QStringLiteral("/globals"), {}, {},
        [](const http::RouteRequest &, http::RouteReply &reply) { http::AddGlobalsCorsHeaders(reply); } });
    routes.push_back({ "GET", QStringLiteral("/globals"), {}, kJson, ReportFileRoutes::ReadGlobals(env) });
    routes.push_back({ "POST", QStringLiteral("/globals"), kJson, {}, ReportFileRoutes::StoreGlobals(env) });
    return routes;
}

} // namespace kirn
