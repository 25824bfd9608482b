/*
 * Finds a program's lookup tables in the application's map, giving null without an application or
 * entry; callers borrow the result.
 */
#include "rules/program_lookup_tables.h"

#include "app/vo_application.h"

namespace kirn {

const TProgramLookupTables *FindProgramLookupTables(const QUuid &programId)
{
    if (!GApplication)
        return nullptr;
    const auto found = GApplication->programsLookupTables.find(programId);
    return found == GApplication->programsLookupTables.end() ? nullptr : &found->second;
}

} // namespace kirn
