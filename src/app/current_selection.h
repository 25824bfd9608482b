// The application's current file and program across a replacement of the object manager, which
// frees every object loaded before: taken by key before, found again afterwards (none when gone).
// The finer current objects (area, item, schedule, utility, tiered cost, control item) are let go.
#pragma once

#include <QUuid>

namespace kirn {

class CurrentSelection {
public:
    // Takes the keys of GApplication's current file and program (none without an application).
    CurrentSelection();
    // Looks them up in the store's present object manager.
    void FindAgain() const;

private:
    QUuid m_fileID;
    QUuid m_programID;
};

} // namespace kirn
