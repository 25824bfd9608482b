/*
 * Wires the running program together. The constructor makes the services, installs them where the
 * model, the rules and the engines look them up, registers functions that make the screens'
 * frames, and last makes the report server if a port is given. Services are installed as plain
 * pointers while this object owns them, so the destructor takes them out again before its members
 * go. The registered functions hold the application by reference and run later, so the application
 * must outlive their use.
 */
#include "composition/program_composition.h"

#include "app/performance_meter.h"
#include "app/screen_frames.h"
#include "app/vo_application.h"
#include "attachments/drawings.h"
#include "attachments/measures_and_notes.h"
#include "attachments/photo_device.h"
#include "composition/application_model_services.h"
#include "composition/case_measures_engines.h"
#include "composition/engine_application_answers.h"
#include "composition/program_report_server.h"
#include "orm/object_graph_meter.h"
#include "platform/camera/multimedia_camera.h"
#include "proposal/measures_engine_for_rules.h"
#include "rules/rules_measures_engine.h"
#include "rules/rules_program_reports.h"
#include "screens/case/account.h"
#include "screens/case/attachments.h"
#include "screens/case/building_info.h"
#include "screens/case/case_complete.h"
#include "screens/case/case_data.h"
#include "screens/case/client_info.h"
#include "screens/case/home.h"
#include "screens/case/new_file_with_program.h"
#include "screens/case/new_operating_schedule.h"
#include "screens/case/operating_schedules.h"
#include "screens/case/synchronize.h"
#include "screens/case/tiered_cost_screens.h"
#include "screens/case/view_edit_operating_schedule.h"
#include "screens/case/welcome.h"
#include "screens/inventory/list_view_display.h"
#include "screens/proposal/pop_measure_info.h"
#include "screens/proposal/pop_override_control_energy_reduction.h"
#include "screens/proposal/proposal_view_new.h"
#include "webservices/report_rest_server.h"

#include <QMutex>
#include <QMutexLocker>

namespace kirn {

// The object-graph reader's timing kept in the program's performance meter. Files are read on the
// synchronisation thread too, and the meter itself guards nothing.
class PerformanceGraphMeter : public ObjectGraphMeter {
public:
    void Start(const QString &name) override
    {
        // The lock covers a single call, not the span from Start to Stop, so readings on two
        // threads may overlap in time but never touch the meter at once through this class.
        QMutexLocker lock(&m_meterMutex);
        perfMeter().Start(name);
    }
    void Stop(const QString &name) override
    {
        QMutexLocker lock(&m_meterMutex);
        perfMeter().Stop(name);
    }

private:
    QMutex m_meterMutex;
};

namespace {

// A screen whose frame is made on its tab with the presentation controller and the application.
template <typename Frame> void RegisterCaseScreen(TViewEnum view, TVOApplication &application)
{
    // Nothing is built here: the frame is made when the registered function is called. It suits
    // only frames whose constructor takes the tab, the controller and the application in this
    // order; others need a registration of their own, as TNotePhoto does.
    RegisterScreenFrame(view, [&application](QWidget *tab, TPresentationController &presentation) {
        return new Frame(tab, presentation, application);
    });
}

} // namespace

ProgramComposition::ProgramComposition(TVOApplication &application, std::optional<int> reportPort)
    : m_caseEngines(std::make_unique<ProgramCaseEngines>())
    , m_engineApplication(std::make_unique<EngineApplicationAnswers>(application))
    , m_modelServices(std::make_unique<ApplicationModelServices>())
    , m_graphMeter(std::make_unique<PerformanceGraphMeter>())
{
    // The services were all made in the initialiser list, so each pointer handed over from here on
    // already has its object behind it.
    InstallCaseEngines(m_caseEngines.get());
    InstallEngineApplication(m_engineApplication.get());
    InstallMeasuresEngineForRules();
    InstallModelServices(m_modelServices.get());
    InstallObjectGraphMeter(m_graphMeter.get());
    // The rules get a function, not a finished list, so the application is asked for a program's
    // reports at each call.
    InstallRulesProgramReports(
        [&application](const QUuid &programID) { return application.ProgramReportList(programID); });
    RegisterScreenFrame(TViewEnum::Drawings, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TDrawings(tab, presentation, application);
    });
    RegisterScreenFrame(
        TViewEnum::MeasuresAndNotes, [&application](QWidget *tab, TPresentationController &presentation) {
            return new TMeasuresAndNotes(tab, presentation, application);
        });
    RegisterScreenFrame(TViewEnum::PhotoDevice, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TPhotoDevice(tab, presentation, application);
    });
    // This frame takes no application, so it cannot go through RegisterCaseScreen.
    RegisterScreenFrame(TViewEnum::NotePhoto,
        [](QWidget *tab, TPresentationController &presentation) { return new TNotePhoto(tab, presentation); });
    // Only the way to make a camera is installed; each call of the factory makes a new one, and
    // none is made at program start by this line.
    camera::InstallCameraFactory([] { return std::make_unique<camera::MultimediaCamera>(); });
    RegisterScreenFrame(TViewEnum::Welcome, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TWelcome(tab, presentation, application);
    });
    RegisterScreenFrame(TViewEnum::Home, [&application](QWidget *tab, TPresentationController &presentation) {
        return new THome(tab, presentation, application);
    });
    RegisterScreenFrame(
        TViewEnum::NewFileWithProgram, [&application](QWidget *tab, TPresentationController &presentation) {
            return new TNewFileWithProgram(tab, presentation, application);
        });
    RegisterScreenFrame(TViewEnum::Synchronize, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TSynchronize(tab, presentation, application);
    });
    RegisterScreenFrame(TViewEnum::CaseData, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TCaseData(tab, presentation, application);
    });
    RegisterScreenFrame(TViewEnum::CaseComplete, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TCaseComplete(tab, presentation, application);
    });
    RegisterScreenFrame(TViewEnum::PopOverrideControlEnergyReduction,
        [&application](QWidget *tab, TPresentationController &presentation) {
            return new TPopOverrideControlEnergyReduction(tab, presentation, application);
        });
    RegisterScreenFrame(TViewEnum::PopMeasureInfo, [&application](QWidget *tab, TPresentationController &presentation) {
        return new TPopMeasureInfo(tab, presentation, application);
    });
    RegisterScreenFrame(
        TViewEnum::ListViewDisplay, [&application](QWidget *tab, TPresentationController &presentation) {
            return new TListViewDisplay(tab, presentation, application);
        });
    RegisterCaseScreen<TAccount>(TViewEnum::Account, application);
    RegisterCaseScreen<TAttachments>(TViewEnum::Attachments, application);
    // The report server is made below; the frame is made later, when the main window makes its tabs.
    RegisterScreenFrame(
        TViewEnum::EditProposalNew, [this, &application](QWidget *tab, TPresentationController &presentation) {
            // The server is looked up when the frame is made; at registration the pointer is still
            // null. If the program was composed without a report port, the restart function stays
            // empty, and the screen has to cope with that. The function captures this, so frames
            // may be made only while the composition lives.
            ReportServerRestart restart;
            if (m_reportServer)
                restart = [server = m_reportServer.get()] {
                    // Port and page token are read after the restart, so the screen gets the ones
                    // then in force. A failed restart gives a default address instead of the old
                    // one.
                    return server->Restart()
                        ? ReportServerAddress { server->server().port(), server->server().PageToken() }
                        : ReportServerAddress {};
                };
            return new TProposalViewNew(tab, presentation, application, std::move(restart));
        });
    RegisterCaseScreen<TClientInfo>(TViewEnum::ClientInfo, application);
    RegisterCaseScreen<TBuildingInfo>(TViewEnum::BuildingInfo, application);
    RegisterCaseScreen<TOperatingSchedules>(TViewEnum::OperatingSchedules, application);
    RegisterCaseScreen<TNewOperatingSchedule>(TViewEnum::NewOperatingSchedule, application);
    RegisterCaseScreen<TViewEditOperatingSchedule>(TViewEnum::ViewEditOperatingSchedule, application);
    RegisterCaseScreen<TNewTieredCost>(TViewEnum::NewTieredCost, application);
    RegisterCaseScreen<TViewEditTieredCost>(TViewEnum::ViewEditTieredCost, application);
    // The test asks whether a port was given, not which: a given 0 still makes a server, and only
    // an empty optional leaves it out. Coming last, the server finds every service above already
    // installed.
    if (reportPort)
        m_reportServer = std::make_unique<ProgramReportServer>(application, *reportPort);
}

// Takes down what the constructor set up, while the members still exist. After the reader and the
// server, the installed parts go in the reverse of the order in which they came. Null pointers and
// empty functions take their places, so that none of these places refers to a member once the
// members are destroyed after this body. A service newly installed in the constructor needs its
// removal here too.
ProgramComposition::~ProgramComposition()
{
    // The reader hashes through the services removed below.
    m_caseEngines->optionItemReadAhead().Stop();
    // Reset by hand, because as a plain member the server would live on until after this body,
    // when the services are already removed.
    m_reportServer.reset();
    camera::InstallCameraFactory({});
    InstallRulesProgramReports({});
    InstallObjectGraphMeter(nullptr);
    InstallModelServices(nullptr);
    InstallRulesMeasuresEngineFactory({});
    InstallEngineApplication(nullptr);
    InstallCaseEngines(nullptr);
}

} // namespace kirn
