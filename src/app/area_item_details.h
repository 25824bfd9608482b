// The detail texts of an area item for the inventory and proposal lists: which properties of an
// item class are its details (those marked with a detail rank), in rank order.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

class ClassInfo;
class TIBF_AreaItem;

// The readable properties carrying a detail rank, lowest rank first; ranks below 0 count as 0 and
// above 3 as 3.
QStringList GetAreaItemDetailPropertyNames(const ClassInfo &classInfo);
// No detail values are produced for any item.
QStringList GetAreaItemDetails(const TIBF_AreaItem &item);
// The first detail property's name and the first detail value, else two empty texts.
QStringList GetAreaItemMainDetailWithName(const TIBF_AreaItem &item);

} // namespace kirn
