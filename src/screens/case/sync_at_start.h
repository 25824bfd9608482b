// A synchronisation asked for on the command line ("--sync all|files|programs"): the
// synchronisation screen opens once the program has started and the run's button is pressed.
#pragma once

#include "screens/case/controller_synchronize.h"

#include <QString>

#include <functional>
#include <optional>

namespace kirn {

class TPresentationController;
class TVOApplication;

// "all", "files" or "programs"; none for any other text.
std::optional<TSyncRunKind> SyncRunKindOfOption(const QString &text);

// Presents the synchronisation screen and presses the run's button. onEnd gets the run's success
// after its end, or false at once when the button cannot be pressed (no connection).
void SyncAtStart(TPresentationController &presentation, TSyncRunKind kind, std::function<void(bool success)> onEnd);

// Arranges SyncAtStart for the end of the program's start-up, and tells the start that it follows,
// so that the welcome screen of a device whose first synchronisation is not done yet starts no run
// of its own in the meantime. A start that cannot be made gives onEnd false.
void ArrangeSyncAtStart(TVOApplication &application, TSyncRunKind kind, std::function<void(bool success)> onEnd);

} // namespace kirn
