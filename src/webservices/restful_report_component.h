// The resources under "/report": the served proposal's projection and proposal for the report
// page, and the page's edits of its additional cost items and manual incentives.
#pragma once

#include "platform/http/router.h"
#include "webservices/report_server_environment.h"

#include <vector>

namespace kirn {

class TRestfulReportComponent {
public:
    static std::vector<http::Route> Routes(const ReportServerEnvironment &environment);
};

} // namespace kirn
