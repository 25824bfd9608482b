// What the exit checklist reports before a worker leaves a site: the item classes the program's
// measures are written for that the file lacks.
#pragma once

#include <QStringList>

namespace kirn {

class TUniqueFileItems;

// The program's item classes that no group of the file holds, sorted; letter case is disregarded
// in the comparison and in the sort, and each class is named once, as first met.
QStringList MissingBuildingObjects(const QStringList &programClasses, const TUniqueFileItems &fileItems);

} // namespace kirn
