// The stage configuration and history of new areas and items, the step from newly created to
// active after an upload, and the installation progress of the files without transformations.
#pragma once

#include <QString>

namespace kirn {

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;

// A fresh configuration with the one stage and a history marking the area newly created in it.
void SetupNewAreaStage(TIBF_Area *area, qint32 stageID);
void SetupNewAreaItemStage(TIBF_AreaItem *item, qint32 stageID);
// Every area and item history of the file in the state newly created becomes active; other
// histories are not rewritten.
void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File *file);
// 0 no result yet, 1 succeeded, 2 failed, judged by the stage state of the application's current
// stage and the kind of the application's current file (which must be set).
int GetAreaItemInstallationState(const TIBF_AreaItem *item);
// Installed and total pieces of the visible items of the visible areas, each weighted by area
// count times item count (below 1 weighs 1); a failed installation counts as progress too.
void GetInstallationProgressNoTransformations(const TIBF_File *file, int &installedCount, int &totalCount);
// The same over all areas and items, without visibility, for the items of that hash.
void GetInstallationProgressForHashNoTransformations(
    const TIBF_File *file, const QString &itemHash, int &installedCount, int &totalCount);

} // namespace kirn
