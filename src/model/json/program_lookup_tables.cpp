/*
 * Parses a program's lookup tables from JSON into objects the caller owns. Text that is still
 * packed has to go through UnpackText first.
 */
#include "model/json/program_lookup_tables.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(JSONProgramLookupTableSimpleItem)
KIRN_DEFINE_JSON_MODEL(JSONProgramLookupTableSimple)
KIRN_DEFINE_JSON_MODEL(JSONProgramLookupTableDualItem)
KIRN_DEFINE_JSON_MODEL(JSONProgramLookupTableDual)
KIRN_DEFINE_JSON_MODEL(JSONProgramLookupTables)

std::unique_ptr<JSONProgramLookupTables> JSONProgramLookupTables::FromJsonString(const QString &text)
{
    return DocumentFromJsonString<JSONProgramLookupTables>(text);
}

} // namespace kirn
