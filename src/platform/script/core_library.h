// The routines that belong to the language itself rather than to a library: Inc, Dec, Length,
// High, Low, Ord, Chr and Assigned, and the standard exception classes. Every interpreter has them; a host may replace
// or remove them.
#pragma once

#include "platform/script/host_table.h"

namespace kirn::script {

void addCoreLibrary(HostTable &host);

} // namespace kirn::script
