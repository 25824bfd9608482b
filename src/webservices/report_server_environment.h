// What the report server's resources reach outside themselves: the served model's slot, the
// application object whose current file, settings and signable-document event the main-thread
// routes use, and the photo folder. The program passes the application object's; tests their own.
#pragma once

#include "platform/http/router.h"
#include "webservices/main_thread_hand_over.h"
#include "webservices/rest_service_model.h"

#include <QString>

#include <functional>
#include <optional>

namespace kirn {

class TVOApplication;

struct ReportServerEnvironment {
    ServedModelSlot *servedModel = nullptr;
    TVOApplication *application = nullptr;
    std::function<QString()> photoPath;
    // Set by the server, which cancels its waiting jobs when it stops.
    MainThreadHandOver *mainThread = nullptr;
};

// The job's result from the main thread; none, with 503 set, when the server stopped before the
// job ended. The job must own what it uses: once `started`, it ends even after a stop.
template <typename R>
std::optional<R> OnMainThread(const ReportServerEnvironment &environment, http::RouteReply &reply,
    std::function<R()> job, bool *started = nullptr)
{
    std::optional<R> result = environment.mainThread->Call<R>(std::move(job), started);
    if (!result) {
        reply = http::RouteReply();
        reply.status = 503;
    }
    return result;
}

} // namespace kirn
