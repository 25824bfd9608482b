// The allowed values of a property from a value list: from a temporary override, from the
// program's value lists, or, without a program, from the catalog's CSV file of that name.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

class TIBF_Program;

// Sets isManualEntries only when the program's manual-entry settings name the list; callers set
// their default first. Names are compared exactly.
QStringList GetValueListStrings(const TIBF_Program *program, const QString &name, bool &isManualEntries);
// The names of the program's value lists in order; empty without a program.
QStringList GetProgramValueListNames(const TIBF_Program *program);

} // namespace kirn
