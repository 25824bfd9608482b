/*
 * Holds the program's one shared ShellServices, created on the first call.
 */
#include "app/controls/shell_services.h"

namespace kirn {

ShellServices &GetShellServices()
{
    static ShellServices services;
    return services;
}

} // namespace kirn
