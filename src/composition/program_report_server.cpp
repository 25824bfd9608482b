/*
 * Keeps an HTTP server for the report page running as long as the object lives. The constructor
 * hands the server pointers into the application object and starts it, Restart stops and starts it
 * on demand, and the destructor stops it, so the application object must outlive this one.
 */
#include "composition/program_report_server.h"

#include "app/data_folders.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "webservices/report_rest_server.h"

namespace kirn {

ProgramReportServer::ProgramReportServer(TVOApplication &application, int port)
    : m_application(application)
{
    ReportServerEnvironment environment;
    environment.servedModel = &application.currentRESTData;
    environment.application = &application;
    environment.photoPath = [] { return GetPhotoPath(); };
    m_server = std::make_unique<TReportRESTServer>(environment, port);
    Restart();
}

ProgramReportServer::~ProgramReportServer()
{
    // The server goes first because it holds a pointer to the model that the next line clears.
    m_server->StopServer();
    ClearRESTData(m_application.currentRESTData);
}

bool ProgramReportServer::Restart()
{
    m_server->StopServer();
    try {
        m_server->StartServer();
        m_listening = true;
    } catch (const Error &error) {
        m_listening = false;
        Log(ltExcept,
            QStringLiteral("The local webserver for the report generation was not started.\r\nAnother application "
                           "already uses the local port.\r\nReport generation will not work until the other "
                           "application is closed. (%1)")
                .arg(error.message()));
    }
    return m_listening;
}

} // namespace kirn
