// One line of the catalog's CSV files: fields separated by commas, a field that begins with a
// double quote is quoted (its quotes are removed, two double quotes inside stand for one), and
// nothing is trimmed.
#pragma once

#include <QStringList>
#include <QStringView>

namespace kirn {

// Sets *ok to false for an unterminated quote (the field then runs to the end of the line).
QStringList SplitCsvLine(QStringView line, bool *ok);

} // namespace kirn
