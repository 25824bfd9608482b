// The system library of scripts: texts, numbers, dates, variants and the string list class, with
// Delphi's semantics and "." as decimal separator. It offers nothing that reaches files, processes,
// the network, the registry or dialogs, so a host that removes routines by name finds those absent.
#pragma once

#include "platform/script/host_table.h"

namespace kirn::script {

void addSystemLibrary(HostTable &host);

// The parts, one file each.
void addTextRoutines(HostTable &host);
void addNumberRoutines(HostTable &host);
void addDateRoutines(HostTable &host);
void addVariantRoutines(HostTable &host);
void addFormatRoutines(HostTable &host);
void addStringListClasses(HostTable &host);

} // namespace kirn::script
