/*
 * Joins the two resource trees in one router and ties them to the main-thread hand-over. The
 * hand-over opens before the listener starts and is cancelled before it stops.
 */
#include "webservices/report_rest_server.h"

#include "webservices/rest_photo_services.h"
#include "webservices/restful_report_component.h"

namespace kirn {

TReportRESTServer::TReportRESTServer(const ReportServerEnvironment &environment, int port, http::ConnectionTimes times)
{
    // The routes get a copy that points at this server's own hand-over, whatever the caller had
    // set.
    ReportServerEnvironment served = environment;
    served.mainThread = &m_mainThread;
    m_router.mount(QStringLiteral("/report"), TRestfulReportComponent::Routes(served));
    m_router.mount(QStringLiteral("/photos"), TRestPhotoServices::Routes(served));
    m_server = std::make_unique<http::LocalServer>(m_router, port, times);
}

TReportRESTServer::~TReportRESTServer()
{
    StopServer();
}

http::RouteReply TReportRESTServer::Answer(const http::RouteRequest &request) const
{
    if (m_server->Admits(request))
        return m_server->Answer(request);
    http::RouteReply refused;
    refused.status = 403;
    return refused;
}

void TReportRESTServer::StartServer()
{
    m_server->Stop();
    m_mainThread.Open();
    m_server->Start();
}

void TReportRESTServer::StopServer()
{
    // Comes first because a request still waiting for the main thread could hold up Stop(), which
    // lets answers under way end.
    m_mainThread.CancelPending();
    m_server->Stop();
}

} // namespace kirn
