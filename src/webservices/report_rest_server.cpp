#include "webservices/report_rest_server.h"

#include "webservices/rest_photo_services.h"
#include "webservices/restful_report_component.h"

namespace kirn {

TReportRESTServer::TReportRESTServer(const ReportServerEnvironment &environment, int port)
{
    m_router.mount(QStringLiteral("/report"), TRestfulReportComponent::Routes(environment));
    m_router.mount(QStringLiteral("/photos"), TRestPhotoServices::Routes(environment));
    m_server = std::make_unique<http::LocalServer>(m_router, port);
}

TReportRESTServer::~TReportRESTServer() = default;

void TReportRESTServer::StartServer()
{
    m_server->Start();
}

void TReportRESTServer::StopServer()
{
    m_server->Stop();
}

} // namespace kirn
