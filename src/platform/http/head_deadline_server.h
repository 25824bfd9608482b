// An HTTP server whose connections have one deadline for their request line and headers as a
// whole. The library's read time-out bounds each read alone: a client that sends a byte within
// each time-out holds its worker thread for as long as it likes, and as many such clients as
// workers keep every other request waiting. Here a read that would end after the deadline fails,
// which closes the connection and frees its worker.
#pragma once

#include <chrono>
#include <memory>

namespace httplib {
class Server;
}

namespace kirn::http {

// The server, with that deadline for every connection's request line and headers.
std::unique_ptr<httplib::Server> MakeHeadDeadlineServer(std::chrono::milliseconds deadline);

// Called once the request's headers are in (the pre-routing handler does): the rest of the request
// on this thread has only the per-read time-out.
void HeadersArrived();

} // namespace kirn::http
