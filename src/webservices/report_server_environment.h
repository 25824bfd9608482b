// What the report server's resources reach outside themselves: the served model's slot and the
// folders of photos and logos. The program passes the application object's; tests their own.
#pragma once

#include "webservices/rest_service_model.h"

#include <QString>

#include <functional>

namespace kirn {

struct ReportServerEnvironment {
    ServedModelSlot *servedModel = nullptr;
    std::function<QString()> photoPath;
};

} // namespace kirn
