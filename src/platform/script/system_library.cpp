/*
 * Fills a host table with the script library by calling each group's registration in turn.
 */
#include "platform/script/system_library.h"

namespace kirn::script {

void addSystemLibrary(HostTable &host)
{
    addTextRoutines(host);
    addNumberRoutines(host);
    addDateRoutines(host);
    addVariantRoutines(host);
    addFormatRoutines(host);
    addStringListClasses(host);
}

} // namespace kirn::script
