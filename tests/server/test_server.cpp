/*
 * Registers the REST routes of the organisation on an HTTP server, together with resources under
 * "/_test/" that let a test inject faults and look at what happened. A request first passes
 * applyFault, which may delay or answer it, then its route's handler, and finally the post-routing
 * step that logs it. Handlers for clients are mostly wrapped in authorized, which turns the access
 * token into a user identifier. Organisation data is guarded by the state's mutex, while faults
 * and the request log have mutexes of their own. Handlers take the state lock themselves and keep
 * it while they use references into the data.
 */
#include "test_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kirn::testserver {

namespace {

void sendJson(httplib::Response &response, const Json &json, int status = 200)
{
    response.status = status;
    response.set_content(json.dump(), "application/json; charset=utf-8");
}

// Client routes get the service prefix here; the "/_test/" resources are registered without it.
std::string route(const char *path)
{
    return std::string(kServicePrefix) + path;
}

// The body as JSON; discarded when it is not.
Json bodyJson(const httplib::Request &request)
{
    // Parsing does not throw: for text that is not JSON the result fails is_object(), which the
    // handlers check before they read a member.
    return Json::parse(request.body, nullptr, false);
}

bool isAssigned(const std::vector<std::string> &users, const std::string &userId)
{
    return std::find(users.begin(), users.end(), userId) != users.end();
}

// HTTP wants an entity tag in double quotes, and If-Match is compared with the quotes included. A
// file without a version gets a pair of quotes with nothing between them.
std::string entityTag(const std::string &version)
{
    return '"' + version + '"';
}

// A device names the version its copy was made from; a copy that changed since is not replaced.
// A device that names none (an older one) replaces the copy as before.
bool changedSinceDeviceCopy(const httplib::Request &request, const SeedFile *file)
{
    if (!request.has_header("If-Match"))
        return false;
    const std::string wanted = request.get_header_value("If-Match");
    // "*" accepts whatever copy exists and so fails only for an unknown file. A named version
    // fails for an unknown file as well, and for one whose current tag differs.
    return wanted != "*" ? file == nullptr || wanted != entityTag(file->version()) : file == nullptr;
}

// The "Date" header every origin server with a clock sends (IMF-fixdate).
std::string httpDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    // Names are spelled out here because the header needs the English ones, whatever the process's
    // locale is.
    static const char *const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char *const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
        months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string photoNameOf(std::string uri)
{
    for (const std::string prefix : { "portal://", "mobile://" }) {
        if (uri.rfind(prefix, 0) == 0)
            uri = uri.substr(prefix.size());
    }
    return uri;
}

} // namespace

// The handlers capture this object and use the state by reference, so both must live until the
// server has stopped listening.
TestServer::TestServer(httplib::Server &server, OrganisationState &state)
    : m_server(server)
    , m_state(state)
{
    // Handled ends the processing before any route runs; Unhandled lets the request go on to its
    // route.
    m_server.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        return applyFault(request, response) ? httplib::Server::HandlerResponse::Handled
                                             : httplib::Server::HandlerResponse::Unhandled;
    });
    // Logged before the answer is written, so a test that has its answer finds the line.
    m_server.set_post_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        if (m_sendsDate)
            response.set_header("Date", httpDate());
        logRequest(request, response);
    });
    routeTokens();
    routeUsers();
    routeDefinitions();
    routePrograms();
    routeFiles();
    routePhotos();
    routeActivitiesAndEmail();
    routeTestResources();
}

// Wraps a handler so that it runs only with a valid token, passed in the "accessToken" query
// parameter, and receives the identifier of the token's user. Otherwise the answer is 401 and the
// handler is not called.
httplib::Server::Handler TestServer::authorized(
    std::function<void(const httplib::Request &, httplib::Response &, const std::string &)> handler)
{
    return [this, handler](const httplib::Request &request, httplib::Response &response) {
        std::optional<std::string> userId;
        {
            // The lock ends with this block, before the handler runs: handlers lock the same
            // mutex, and std::mutex cannot be locked twice by one thread.
            std::lock_guard lock(m_state.mutex);
            userId = m_state.userOfToken(request.get_param_value("accessToken"));
        }
        if (!userId) {
            response.status = 401;
            response.set_content("Access token missing or not valid", "text/plain");
            return;
        }
        handler(request, response, *userId);
    };
}

// Shared by the client's download and by "/_test/file", so a test sees the same body and tag as a
// device. It locks the state itself; a caller must not hold the lock.
void TestServer::answerFile(const httplib::Request &request, httplib::Response &response)
{
    std::lock_guard lock(m_state.mutex);
    const auto file = m_state.files.find(request.get_param_value("id"));
    if (file == m_state.files.end()) {
        response.status = 404;
        return;
    }
    response.set_header("ETag", entityTag(file->second.version()));
    response.set_content(file->second.body, "application/json; charset=utf-8");
}

// Looks for an injected fault that fits the request and carries it out. True means that the answer
// is set and no route may run. False lets the request continue, possibly after a delay and with
// extra headers already on the response.
bool TestServer::applyFault(const httplib::Request &request, httplib::Response &response)
{
    // A copy, because the waiting below happens without the lock and the entry may be erased or
    // cleared in the meantime.
    Fault fault;
    {
        std::lock_guard lock(m_faultsMutex);
        // The first match in the order of injection wins. Method and path must be equal in full;
        // an empty id fits any request, otherwise the "id" parameter must match too.
        auto it = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault &candidate) {
            return candidate.method == request.method && candidate.path == request.path && candidate.times != 0
                && (candidate.id.empty() || candidate.id == request.get_param_value("id"));
        });
        if (it == m_faults.end())
            return false;
        // Lets the first matches through: with skip 2 the third matching request is the first to
        // be hit. Later faults for the same request are not tried while this one still skips.
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        fault = *it;
        // A positive count is used up and the fault then removed; a negative one is never counted
        // down and stays until the faults are cleared.
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
    }
    if (fault.delayMs > 0) {
        const std::pair<std::string, std::string> held { request.method, request.path };
        std::unique_lock lock(m_faultsMutex);
        // Listed while it waits, so that a test can see through "/_test/held" that the request has
        // arrived.
        m_held.push_back(held);
        const int releases = m_releases;
        // Ends after the delay or when releaseHeld raises the counter, whichever comes first.
        // Comparing with the value noted before the wait means that a spurious wake-up does not
        // end it.
        m_heldReleased.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [&] { return m_releases != releases; });
        // Several equal requests may be held at once. Which of the equal entries is erased makes
        // no difference.
        m_held.erase(std::find(m_held.begin(), m_held.end(), held));
    }
    const std::string contentType = fault.contentType.empty() ? "application/json" : fault.contentType;
    for (const auto &[name, value] : fault.headers)
        response.set_header(name, value);
    // Slow answer: the body leaves one byte at a time with a pause before each. The default body
    // of 4096 spaces at 10 ms per byte takes about 41 seconds.
    if (fault.dripMs > 0) {
        response.status = fault.status ? fault.status : 200;
        const std::string body = fault.body.empty() ? std::string(4096, ' ') : fault.body;
        // Read again here, since a release may have ended the delay above. With the older value
        // the first pause would end at once and break off the connection.
        int releases = 0;
        {
            std::lock_guard lock(m_faultsMutex);
            releases = m_releases;
        }
        // The provider runs after this function has returned, so it owns copies of the body, the
        // counter and the interval. The library calls it with a growing offset until the full size
        // is sent or it returns false.
        response.set_content_provider(body.size(), contentType,
            [this, body, releases, interval = fault.dripMs](size_t offset, size_t, httplib::DataSink &sink) {
                std::unique_lock lock(m_faultsMutex);
                if (m_heldReleased.wait_for(
                        lock, std::chrono::milliseconds(interval), [&] { return m_releases != releases; }))
                    return false; // cleared: the connection breaks off
                // Writing can block on a slow client, and the other requests need this mutex to
                // check for faults.
                lock.unlock();
                return sink.write(body.data() + offset, 1);
            });
        return true;
    }
    // Broken answer: the full length is announced but the connection ends early. Zero is a valid
    // value and sends no body at all, which is why "off" is negative.
    if (fault.cutAfter >= 0) {
        response.status = fault.status ? fault.status : 200;
        const std::string body = fault.body.empty() ? std::string(4096, ' ') : fault.body;
        // Stays at least one byte short of the announced length: cutAfter 10000 on the default
        // 4096 bytes gives 4095. The body is not empty at this point, so the subtraction cannot
        // wrap.
        const size_t cut = std::min(size_t(fault.cutAfter), body.size() - 1);
        response.set_content_provider(
            body.size(), "application/json", [body, cut](size_t offset, size_t, httplib::DataSink &sink) {
                // The first call writes everything up to the cut and reports success; the next
                // starts at the cut and returns false, which breaks off the connection.
                if (offset < cut)
                    sink.write(body.data() + offset, cut - offset);
                return offset < cut;
            });
        return true;
    }
    // Without a status the fault has no answer of its own. A fault with only a delay ends here,
    // and the request is then handled normally, just late.
    if (fault.status == 0)
        return false;
    response.status = fault.status;
    response.set_content(fault.body, contentType);
    // The answer comes before the request's body was read: the connection cannot carry another
    // request, so the client is told to open a new one.
    response.set_header("Connection", "close");
    return true;
}

// Wakes requests that a fault delays or drips. It is called when the faults are cleared and at
// shutdown before the server stops, so that a long delay does not hold up the end.
void TestServer::releaseHeld()
{
    {
        std::lock_guard lock(m_faultsMutex);
        // A counter instead of a flag needs no reset: requests that start waiting later note the
        // new value and are not released by this call.
        ++m_releases;
    }
    m_heldReleased.notify_all();
}

// Adds one line of JSON per client request. It takes the state lock for the token check, so no
// caller may hold that lock.
void TestServer::logRequest(const httplib::Request &request, const httplib::Response &response)
{
    // The tests' own requests stay out, so that reading the log does not change it.
    if (request.path.rfind("/_test/", 0) == 0)
        return;
    Json line;
    line["method"] = request.method;
    line["path"] = request.path;
    Json params = Json::object();
    bool hasToken = false;
    bool tokenValid = false;
    for (const auto &param : request.params) {
        if (param.first == "accessToken") {
            hasToken = true;
            std::lock_guard lock(m_state.mutex);
            // Asks whether the token was ever issued, not whether it still works: a request after
            // sign-out has "tokenValid" true and status 401. The token itself is masked.
            tokenValid = m_state.issuedTokens.count(param.second) > 0;
            params[param.first] = "***";
        } else {
            params[param.first] = param.second;
        }
    }
    line["params"] = params;
    line["hasToken"] = hasToken;
    line["tokenValid"] = tokenValid;
    line["status"] = response.status;
    line["contentType"] = request.get_header_value("Content-Type");
    line["accept"] = request.get_header_value("Accept");
    line["ifMatch"] = request.get_header_value("If-Match");
    // Every header's name, so that a test sees a header line a request should never have carried.
    Json headerNames = Json::array();
    for (const auto &header : request.headers)
        headerNames.push_back(header.first);
    line["headerNames"] = headerNames;
    line["bodySize"] = request.body.size();
    // Taken only for the append; the line is built beforehand, outside this lock.
    std::lock_guard lock(m_requestLogMutex);
    m_requestLog.push_back(line.dump());
}

void TestServer::routeTokens()
{
    m_server.Post(route("Tokens/Token"), [this](const httplib::Request &request, httplib::Response &response) {
        const Json credentials = bodyJson(request);
        // A body that is no JSON object gives 400, wrong credentials give 401, so a test can tell
        // a malformed request from a refused one.
        if (!credentials.is_object()) {
            response.status = 400;
            return;
        }
        std::lock_guard lock(m_state.mutex);
        for (const SeedUser &user : m_state.users) {
            if (user.userName == credentials.value("userName", "")
                && user.password == credentials.value("passWord", "")) {
                const std::string userId = user.profile.value("id", "");
                // Each sign-in issues another token and leaves the user's earlier ones valid.
                sendJson(response,
                    { { "token", m_state.issueToken(userId) }, { "userID", userId },
                        { "fullName", user.profile.value("fullName", "") } });
                return;
            }
        }
        response.status = 401;
        response.set_content("Username or password wrong", "text/plain");
    });
    m_server.Delete(route("Tokens/Token"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            // Later requests with this token get 401 from authorized. The set of issued tokens is
            // left alone for the log.
            m_state.tokens.erase(request.get_param_value("accessToken"));
            response.status = 200;
        }));
}

void TestServer::routeUsers()
{
    m_server.Get(route("Users/User"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            const SeedUser *user = m_state.userById(request.get_param_value("id"));
            if (!user) {
                response.status = 404;
                return;
            }
            sendJson(response, user->profile);
        }));
    m_server.Post(route("Users/User"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &userId) {
            const Json profile = bodyJson(request);
            // The identifier in the body must be that of the token's user, so a client replaces
            // only its own profile.
            if (!profile.is_object() || profile.value("id", "") != userId) {
                response.status = 400;
                return;
            }
            std::lock_guard lock(m_state.mutex);
            // The profile is replaced as a whole, not merged: members missing from the upload are
            // gone afterwards.
            for (SeedUser &user : m_state.users)
                if (user.profile.value("id", "") == userId)
                    user.profile = profile;
            response.status = 200;
        }));
}

void TestServer::routeDefinitions()
{
    // Makes a handler for one of the state's JSON members. The pointer to member is resolved at
    // request time, so the answer shows the data as it is then.
    const auto listOf = [this](Json OrganisationState::*member) {
        return authorized([this, member](const httplib::Request &, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            sendJson(response, m_state.*member);
        });
    };
    m_server.Get(route("ValueListTypes"), listOf(&OrganisationState::valueListTypes));
    m_server.Get(route("AreaItemTypes/MappingGroups"), listOf(&OrganisationState::mappingGroups));
    m_server.Get(route("ValueListItems"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            const std::string classIdentifier = request.get_param_value("classIdentifier");
            const auto items = m_state.valueListItems.find(classIdentifier);
            // A class that the seed does not list gives 404, unlike one that is listed with an
            // empty array.
            if (items == m_state.valueListItems.end()) {
                response.status = 404;
                return;
            }
            sendJson(response, *items);
        }));
    m_server.Get(route("AreaItems/AreaItemsForUserAsZIP"),
        authorized([this](const httplib::Request &, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            response.set_content(m_state.catalogZip, "application/zip");
        }));
    m_server.Get(route("AreaItems/ListHash"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            const auto items = m_state.catalogItems.find(request.get_param_value("classIdentifier"));
            if (items == m_state.catalogItems.end()) {
                response.status = 404;
                return;
            }
            // Equal rows give equal hashes while this process runs. The standard does not promise
            // the same std::hash value in another run, so it must not be stored as a fixed
            // expectation.
            sendJson(response, { { "hash", std::to_string(std::hash<std::string>()(items->dump())) } });
        }));
    m_server.Get(route("AreaItems/AllAreaItemCounts"),
        authorized([this](const httplib::Request &, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            Json counts = Json::array();
            for (const auto &[classIdentifier, rows] : m_state.catalogItems.items())
                counts.push_back({ { "typeName", classIdentifier }, { "name", classIdentifier }, { "tag", "" },
                    { "navigationItem", "" }, { "count", rows.size() } });
            sendJson(response, counts);
        }));
    m_server.Get(route("AreaItems/AreaItemSearchAndPage"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            std::lock_guard lock(m_state.mutex);
            const auto rows = m_state.catalogItems.find(request.get_param_value("classIdentifier"));
            if (rows == m_state.catalogItems.end()) {
                // An unknown class is answered with an empty object and status 200, without an
                // "items" member; ListHash gives 404 for the same class.
                sendJson(response, Json::object());
                return;
            }
            // The leading "0" turns a missing parameter into 0 where std::stoul would throw on
            // empty text; "25" becomes "025", which is still read as decimal 25.
            const size_t start = std::stoul("0" + request.get_param_value("startIndex"));
            const size_t count = std::stoul("0" + request.get_param_value("itemCount"));
            Json page = Json::array();
            // The end of the rows cuts the page: start 20 and count 10 on 25 rows give the rows 20
            // to 24. A start past the end gives an empty page.
            for (size_t i = start; i < rows->size() && i < start + count; ++i)
                page.push_back((*rows)[i]);
            sendJson(response, { { "items", page } });
        }));
}

void TestServer::routePrograms()
{
    // One handler maker for both listings; the flag decides whether programs not assigned to the
    // token's user are left out.
    const auto descriptors = [this](bool onlyAssigned) {
        return authorized(
            [this, onlyAssigned](const httplib::Request &, httplib::Response &response, const std::string &userId) {
                std::lock_guard lock(m_state.mutex);
                Json list = Json::array();
                for (const SeedProgram &program : m_state.programs)
                    if (!onlyAssigned || isAssigned(program.assignedTo, userId))
                        list.push_back(program.descriptor);
                sendJson(response, list);
            });
    };
    m_server.Get(route("Programs"), descriptors(false));
    m_server.Get(route("Programs/AssignedPrograms"), descriptors(true));
    const auto program
        = authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
              std::lock_guard lock(m_state.mutex);
              for (const SeedProgram &candidate : m_state.programs) {
                  if (candidate.descriptor.value("id", "") == request.get_param_value("id")) {
                      sendJson(response, candidate.program);
                      return;
                  }
              }
              response.status = 404;
          });
    // Both routes share one handler and send the same JSON.
    m_server.Get(route("Programs/Program"), program);
    m_server.Get(route("Programs/ProgramCompressed"), program);
}

void TestServer::routeFiles()
{
    m_server.Get(route("Files/AssignedFiles"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &userId) {
            // Only the exact text "true" hides closed files; any other value, or none, lists them
            // too.
            const bool onlyOpen = request.get_param_value("onlyOpenFiles") == "true";
            std::lock_guard lock(m_state.mutex);
            Json list = Json::array();
            for (const std::string &id : m_state.fileOrder) {
                // at() relies on each identifier in fileOrder having an entry in the map, so code
                // that adds a file must fill both.
                const SeedFile &file = m_state.files.at(id);
                if (isAssigned(file.assignedTo, userId) && !(onlyOpen && file.closed))
                    list.push_back(file.descriptor);
            }
            sendJson(response, list);
        }));
    m_server.Get(route("Files/File"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            // No lock here, because answerFile takes it.
            answerFile(request, response);
        }));
    // Builds the handler for both kinds of upload. The checks run in a fixed order: locked (409),
    // changed since the device's copy (412), not a file (400). Only then is anything stored. With
    // failedBefore the text is set aside, and the file's body and version stay as they are.
    const auto upload = [this](bool failedBefore) {
        return authorized([this, failedBefore](
                              const httplib::Request &request, httplib::Response &response, const std::string &userId) {
            const std::string id = request.get_param_value("id");
            // Parsed before the lock is taken, so a large upload does not hold up other requests
            // meanwhile.
            const Json body = bodyJson(request);
            std::lock_guard lock(m_state.mutex);
            auto file = m_state.files.find(id);
            if (file != m_state.files.end() && file->second.locked) {
                response.status = 409;
                response.set_content("File is locked", "text/plain");
                return;
            }
            if (changedSinceDeviceCopy(request, file != m_state.files.end() ? &file->second : nullptr)) {
                // The copy the server holds already is no other device's edit: the device's earlier
                // upload of it was taken, but the answer was lost. The upload is taken again without
                // a new version, and the device learns the version.
                if (file != m_state.files.end() && body.is_object()
                    && body == Json::parse(file->second.body, nullptr, false)) {
                    // The comparison was made on parsed JSON, so different spacing alone does not
                    // make a copy count as changed.
                    if (failedBefore) {
                        file->second.failedUploads.push_back(request.body);
                    } else {
                        ++file->second.uploads;
                        if (request.get_param_value("markAsDone") == "true")
                            file->second.closed = true;
                    }
                    response.set_header("ETag", entityTag(file->second.version()));
                    sendJson(response, { { "ID", id } });
                    return;
                }
                // The current tag goes along if the file exists, which tells the device which
                // version it lost against.
                response.status = 412;
                if (file != m_state.files.end())
                    response.set_header("ETag", entityTag(file->second.version()));
                response.set_content("The file changed since this copy was downloaded", "text/plain");
                return;
            }
            if (!body.is_object() || body.value("$typename", "") != "ZAZ_File") {
                response.status = 400;
                response.reason = "Not a file";
                return;
            }
            // An unknown identifier creates the file, assigned to the uploading user and with a
            // minimal descriptor. This is reached only without If-Match, since any If-Match for an
            // unknown file has already ended in 412.
            if (file == m_state.files.end()) {
                SeedFile added;
                added.id = id;
                added.assignedTo = { userId };
                added.descriptor = { { "id", id }, { "fileInfo", { { "fileId", id } } } };
                // The order list and the map are extended together, as the listing requires.
                m_state.fileOrder.push_back(id);
                file = m_state.files.emplace(id, std::move(added)).first;
            }
            if (failedBefore) {
                file->second.failedUploads.push_back(request.body);
            } else {
                // The same file again replaces what was there: nothing else changes.
                file->second.body = request.body;
                // The new stamp is what version() returns from here on, so the tag sent below
                // already names the copy just stored.
                file->second.descriptor["fileInfo"]["lastUpdated"] = m_state.nextVersionStamp();
                ++file->second.uploads;
                // The mark only closes: a later upload without it does not open the file again.
                if (request.get_param_value("markAsDone") == "true")
                    file->second.closed = true;
            }
            response.set_header("ETag", entityTag(file->second.version()));
            sendJson(response, { { "ID", id } });
        });
    };
    m_server.Post(route("Files/PostOrPutFile"), upload(false));
    m_server.Put(route("Files/PutFailedFile"), upload(true));
}

void TestServer::routePhotos()
{
    m_server.Get(route("Photos/Photo"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            // Photos are stored under the bare name, so the scheme has to go before the lookup.
            const std::string name = photoNameOf(request.get_param_value("photoURI"));
            std::lock_guard lock(m_state.mutex);
            const auto photo = m_state.photos.find(name);
            if (photo == m_state.photos.end()) {
                response.status = 404;
                return;
            }
            sendJson(response, { { "name", name }, { "data", Base64Encode(photo->second) } });
        }));
    m_server.Put(route("Photos/Photo"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            const Json photo = bodyJson(request);
            std::string bytes;
            // The order matters: operator[] on a const object requires the member to exist, so
            // contains() comes first. The last condition also fills bytes. Missing data decodes to
            // an empty photo and is accepted.
            if (!photo.is_object() || !photo.contains("name") || !photo["name"].is_string()
                || !Base64Decode(photo.value("data", ""), bytes)) {
                response.status = 400;
                return;
            }
            std::lock_guard lock(m_state.mutex);
            const std::string name = photo["name"];
            // Devices send every photo again on every run: the same bytes again are answered 409,
            // while changed bytes (a document signed on the device keeps its name) replace the copy.
            const auto known = m_state.photos.find(name);
            if (known != m_state.photos.end() && known->second == bytes) {
                response.status = 409;
                return;
            }
            // Adds a new name or replaces changed bytes; both are answered 200.
            m_state.photos[name] = bytes;
            response.status = 200;
        }));
    m_server.Put(route("Photos/PhotoZip"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            // Expects a multipart part named "file" with the type of a ZIP archive. The archive is
            // only counted, not unpacked, so its photos do not appear among the stored ones.
            if (!request.has_file("file") || request.get_file_value("file").content_type != "application/zip") {
                response.status = 400;
                return;
            }
            std::lock_guard lock(m_state.mutex);
            ++m_state.photoZipUploads;
            response.status = 200;
        }));
}

void TestServer::routeActivitiesAndEmail()
{
    m_server.Put(route("FileActivities/Activity"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            const Json activity = bodyJson(request);
            if (!activity.is_object()) {
                response.status = 400;
                return;
            }
            std::lock_guard lock(m_state.mutex);
            // An activity must belong to a file the server knows; a missing "fileID" is looked up
            // as empty text.
            if (!m_state.files.count(activity.value("fileID", ""))) {
                response.status = 404;
                return;
            }
            m_state.activities.push_back(activity);
            response.status = 200;
        }));
    m_server.Put(route("Email"),
        authorized([this](const httplib::Request &request, httplib::Response &response, const std::string &) {
            const Json email = bodyJson(request);
            // A recipient is the only member required. The message is kept for the snapshot and
            // not sent anywhere.
            if (!email.is_object() || email.value("sendTo", "").empty()) {
                response.status = 400;
                return;
            }
            std::lock_guard lock(m_state.mutex);
            m_state.emails.push_back(email);
            response.status = 200;
        }));
}

// These resources need no access token and are left out of the request log. They still pass
// applyFault like other requests.
void TestServer::routeTestResources()
{
    m_server.Post("/_test/faults", [this](const httplib::Request &request, httplib::Response &response) {
        const Json json = bodyJson(request);
        if (!json.is_object() || !json.contains("method") || !json.contains("path")) {
            response.status = 400;
            return;
        }
        Fault fault;
        fault.method = json["method"];
        // Has to be the full request path including the service prefix, because applyFault
        // compares it unshortened.
        fault.path = json["path"];
        // The defaults switch each effect off: status 0 gives no answer of its own, cutAfter -1 no
        // cut, delayMs and dripMs 0 no waiting. Only times defaults to "until cleared".
        fault.status = json.value("status", 0);
        fault.body = json.value("body", "");
        // Bytes that are not text (an archive) come in Base64.
        if (json.contains("bodyBase64") && !Base64Decode(json.value("bodyBase64", ""), fault.body)) {
            response.status = 400;
            return;
        }
        fault.delayMs = json.value("delayMs", 0);
        fault.cutAfter = json.value("cutAfter", -1);
        fault.times = json.value("times", -1);
        fault.skip = json.value("skip", 0);
        fault.dripMs = json.value("dripMs", 0);
        fault.contentType = json.value("contentType", "");
        // Values that are not text are written as JSON, so the number 30 becomes the header value
        // "30".
        if (json.contains("headers") && json["headers"].is_object())
            for (const auto &[name, value] : json["headers"].items())
                fault.headers.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
        fault.id = json.value("id", "");
        std::lock_guard lock(m_faultsMutex);
        m_faults.push_back(fault);
        response.status = 200;
    });
    m_server.Delete("/_test/faults", [this](const httplib::Request &, httplib::Response &response) {
        {
            // The list is emptied before the waiting requests are released. The block ends the
            // lock first, since releaseHeld takes the same mutex.
            std::lock_guard lock(m_faultsMutex);
            m_faults.clear();
        }
        releaseHeld();
        response.status = 200;
    });
    // Shows the requests now waiting in a delay; a dripping answer is not listed. A test can poll
    // this to act while a request is under way.
    m_server.Get("/_test/held", [this](const httplib::Request &, httplib::Response &response) {
        Json held = Json::array();
        {
            std::lock_guard lock(m_faultsMutex);
            for (const auto &[method, path] : m_held)
                held.push_back({ { "method", method }, { "path", path } });
        }
        sendJson(response, held);
    });
    // Returns the log as one JSON object per line, oldest first; reading does not empty it.
    m_server.Get("/_test/requests", [this](const httplib::Request &, httplib::Response &response) {
        std::string lines;
        {
            std::lock_guard lock(m_requestLogMutex);
            for (const std::string &line : m_requestLog)
                lines += line + "\n";
        }
        response.set_content(lines, "application/x-ndjson");
    });
    m_server.Delete("/_test/requests", [this](const httplib::Request &, httplib::Response &response) {
        std::lock_guard lock(m_requestLogMutex);
        m_requestLog.clear();
        response.status = 200;
    });
    // Returns the stored bytes as they are, without the Base64 and JSON wrapping of the client's
    // route, and expects the bare name.
    m_server.Get("/_test/photo", [this](const httplib::Request &request, httplib::Response &response) {
        std::lock_guard lock(m_state.mutex);
        const auto photo = m_state.photos.find(request.get_param_value("name"));
        if (photo == m_state.photos.end()) {
            response.status = 404;
            return;
        }
        response.set_content(photo->second, "application/octet-stream");
    });
    // {"send": false}: the answers from now on carry no "Date" header; true: they do again.
    m_server.Put("/_test/date", [this](const httplib::Request &request, httplib::Response &response) {
        const Json json = bodyJson(request);
        // Anything but a true or false value is refused, so a mistyped request leaves the setting
        // unchanged.
        if (!json.is_object() || !json.contains("send") || !json["send"].is_boolean()) {
            response.status = 400;
            return;
        }
        m_sendsDate = json["send"].get<bool>();
        response.status = 200;
    });
    // The file as the server holds it now, its last accepted upload.
    m_server.Get("/_test/file",
        [this](const httplib::Request &request, httplib::Response &response) { answerFile(request, response); });
    m_server.Get("/_test/state", [this](const httplib::Request &, httplib::Response &response) {
        // snapshot() does not lock by itself, so the lock is held here until the answer is built.
        std::lock_guard lock(m_state.mutex);
        sendJson(response, m_state.snapshot());
    });
}

} // namespace kirn::testserver
