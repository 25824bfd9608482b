// A worker's device for the looking-only tests: the real program on a home folder of its own,
// started in this process (optionally with a synchronisation at start, as "--sync" asks for) or as
// the built program itself, a new process on the same store.
#pragma once

#include "fixtures/program_device.h"
#include "screens/case/controller_synchronize.h"

#include <optional>

namespace kirn {

class LookDevice : public ProgramDevice {
public:
    // Builds and shows the program; with a run kind, the program synchronises at start and
    // runDone/runSucceeded tell when and how it ended.
    void start(std::optional<TSyncRunKind> syncAtStart = std::nullopt);
    void stop() { stopProgram(); }
    // The built program as a new process on this device's folders: started, left until its start
    // presented a screen, then asked to end. Empty on success, else what went wrong.
    QString startProgramProcess() const { return startAndEndProgramProcess(); }

    QString databaseFile() const;

    // Every row of the query, its columns joined by '|', rows by '\n', from a connection of its own.
    QString stored(const QString &sql) const;
    void execute(const QString &sql) const;

    bool runDone = false;
    bool runSucceeded = false;
};

// Taps the named widget through the window as a finger does, once the widget is there.
void TapNamed(LookDevice &device, const QString &objectName);
// Types the text over what the named box holds, key by key.
void TypeInto(LookDevice &device, const QString &objectName, const QString &text);

} // namespace kirn
