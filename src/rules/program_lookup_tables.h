// The lookup tables of a program, as the application built them at start-up from each program's
// lookup-table JSON. The engine borrows them and never keeps them beyond its own life.
#pragma once

#include "rules/expression_engine.h"

#include <QUuid>

namespace kirn {

// The tables of the program with that identifier; none when the program has none.
const TProgramLookupTables *FindProgramLookupTables(const QUuid &programId);

} // namespace kirn
