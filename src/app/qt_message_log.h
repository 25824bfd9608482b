// Qt's own messages, above all the web engine's start-up lines and the report page's console, go
// into the system's log instead of onto the terminal; only critical and fatal ones still reach the
// terminal as well.
#pragma once

namespace kirn {

// Installs the routing once for the running program; the handler it replaces keeps the critical
// and fatal messages.
void InstallQtMessageLog();
// Puts the handler back that was there before (tests).
void RemoveQtMessageLog();

} // namespace kirn
