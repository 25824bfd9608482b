// The running program: the application object, the composition that installs the engines and
// screens above it, and the main window, with the shell's answers that need all three. The
// program's entry and the end-to-end tests build the same program through this one class.
#pragma once

#include "app/view_main.h"
#include "app/vo_application.h"
#include "composition/program_composition.h"

#include <optional>

namespace kirn {

class RunningProgram {
public:
    // With a report port the report page's server listens on it (0: a port the system chooses).
    explicit RunningProgram(std::optional<int> reportPort);
    // Removes the shell's answers (and the signals' action) before the window and the engines go.
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // SIGTERM and SIGINT (sent by a logout of the session or a shutdown) end the program after
    // LeaveForProgramEnd. Undone when the program goes.
    void EndOnTerminationSignals();
    // The open dialogs are left as their Done leaves them and the current screen as closing the
    // window leaves it, so that what they store on leaving (a note or a value typed a moment ago) is
    // kept; no other screen is entered, and the window hides.
    void LeaveForProgramEnd();

    TVOApplication &application() { return m_application; }
    ProgramComposition &composition() { return m_composition; }
    TViewMain &window() { return m_window; }

private:
    // The program's fonts are registered before anything is built: a widget made earlier keeps the
    // platform's default font.
    static bool registerFonts();

    [[maybe_unused]] const bool m_fontsRegistered = registerFonts();
    TVOApplication m_application;
    ProgramComposition m_composition;
    TViewMain m_window;
};

} // namespace kirn
