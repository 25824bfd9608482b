// The standard exception classes in Delphi's hierarchy: every one descends from Exception, the
// integer faults from EIntError and the floating-point ones from EMathError (both under EExternal),
// the variant faults from EVariantError. Each has Create(message) making an object of its own class.
#pragma once

#include "platform/script/exception_kind.h"
#include "platform/script/host_table.h"
#include "platform/script/script_class.h"

namespace kirn::script {

const ScriptClass &standardExceptionClass(ExceptionKind kind);

// Publishes every standard exception class by its name.
void addExceptionClasses(HostTable &host);

} // namespace kirn::script
