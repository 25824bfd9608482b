// The "/report" routes that read or change the current file, the settings or the account: their
// work on those runs on the main thread through the server's hand-over, never under the report
// lock.
#pragma once

#include "platform/http/router.h"
#include "webservices/report_server_environment.h"

namespace kirn {

struct ReportFileRoutes {
    // GET "/file": the current file as object-graph JSON while a model is served.
    static http::RouteHandler File(const ReportServerEnvironment &environment);
    // GET "/configXML": the account, its password left empty.
    static http::RouteHandler Config(const ReportServerEnvironment &environment);
    // GET "/user": the user and organisation.
    static http::RouteHandler User(const ReportServerEnvironment &environment);
    // GET and POST "/globals": the current file's global script properties.
    static http::RouteHandler ReadGlobals(const ReportServerEnvironment &environment);
    static http::RouteHandler StoreGlobals(const ReportServerEnvironment &environment);
    // POST "/pdf": a PDF the page generated, kept among the file's signable documents.
    static http::RouteHandler StorePdf(const ReportServerEnvironment &environment);
};

} // namespace kirn
