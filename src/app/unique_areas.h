// The areas of a file grouped by comparison identifier, newest group first. A snapshot: it does
// not follow later changes of the file; Collect builds it anew.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_Area;
class TIBF_File;

class TUniqueArea {
public:
    explicit TUniqueArea(const QString &hash)
        : hash(hash)
    {
    }

    // The group's areas in file order; not owned.
    QList<TIBF_Area *> areas;
    // The areas' CompareID as braced upper-case GUID text.
    QString hash;
};

class TUniqueAreas {
public:
    explicit TUniqueAreas(const TIBF_File *file);
    // Deleted areas included; an area without CompareID joins the all-zero group.
    void Collect(const TIBF_File *file);

    std::vector<std::unique_ptr<TUniqueArea>> Items;
};

} // namespace kirn
