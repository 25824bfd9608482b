// What the web engine needs of the process before the application object exists.
#pragma once

namespace kirn::web {

// Shares OpenGL contexts, as the web engine requires, and, only when the program runs as root,
// turns the web engine's sandbox off (it refuses to start as root otherwise).
void PrepareWebProcess();

// True when the program runs with root rights.
bool RunsAsRoot();

} // namespace kirn::web
