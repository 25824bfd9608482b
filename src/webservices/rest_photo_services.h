// The resources under "/photos": the file's photos and the utilities' logos for the report page.
#pragma once

#include "platform/http/router.h"
#include "webservices/report_server_environment.h"

#include <vector>

namespace kirn {

class TRestPhotoServices {
public:
    static std::vector<http::Route> Routes(const ReportServerEnvironment &environment);
};

} // namespace kirn
