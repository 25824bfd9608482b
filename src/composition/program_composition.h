// The program's composition at start: the application object sits below the engines, and the
// lower libraries reach what lies above them only through interfaces that someone installs. This
// installs them all for the running program and removes them again when it ends: the rules' and
// the measures engine's parts of the case engines, the application's answers to the measures
// engine, the rules' measures-engine factory, the model's services (value lists, messages) and
// the object-graph reader's timing over the performance meter, the screens it registers and the
// device camera the photo screens and dialogs use; and, when asked, the report page's local server.
#pragma once

#include <memory>
#include <optional>

namespace kirn {

class ApplicationModelServices;
class EngineApplicationAnswers;
class ProgramCaseEngines;
class PerformanceGraphMeter;
class ProgramReportServer;
class TVOApplication;

class ProgramComposition {
public:
    // Installs everything for the application object, which must outlive the composition. With a
    // report port the report server listens on it (0: a port the system chooses) until the end.
    explicit ProgramComposition(TVOApplication &application, std::optional<int> reportPort = std::nullopt);
    // Restores the defaults of every interface it installed.
    ~ProgramComposition();
    ProgramComposition(const ProgramComposition &) = delete;
    ProgramComposition &operator=(const ProgramComposition &) = delete;

    // None unless a report port was given.
    ProgramReportServer *reportServer() const { return m_reportServer.get(); }

private:
    std::unique_ptr<ProgramCaseEngines> m_caseEngines;
    std::unique_ptr<EngineApplicationAnswers> m_engineApplication;
    std::unique_ptr<ApplicationModelServices> m_modelServices;
    std::unique_ptr<PerformanceGraphMeter> m_graphMeter;
    std::unique_ptr<ProgramReportServer> m_reportServer;
};

} // namespace kirn
