// Turns a program's lookup-table column (JSON, or packed JSON) into the dictionaries the rules
// look values up in: table name -> key -> value, names and keys in lower case; a dual table's key
// is its two keys joined by "##". Duplicate tables and keys are logged; the first one wins.
#pragma once

#include "app/vo_application.h"

#include <optional>

namespace kirn {

// The tables of the column; none when the column holds no tables or they did not parse. Raises
// JsonReadError when the column is neither packed text nor JSON.
std::optional<ProgramLookupTables> ReadProgramLookupTables(const QString &column);

} // namespace kirn
