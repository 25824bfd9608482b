// Whether an area or area item counts as present. A file keeps its deleted areas and items (only
// their history marks them) so that they can be recovered and the server learns of the removal;
// every list, count and total asks these routines first.
#pragma once

#include "model/ibf_file.h"

namespace kirn {

class TIBF_Area;
class TIBF_AreaItem;

// False when the area's history marks it deleted; an area without history is visible.
bool IsAreaVisible(const TIBF_Area *area);
// An item inside a deleted area counts as visible (the area hides it as a whole); otherwise a
// deleted item is hidden, and in the installation, verification and callback files without
// transformations an item without an entry for the stage is hidden too.
bool IsAreaItemVisible(const TIBF_AreaItem *item, TEnumFileType fileType, qint32 lastStageID);
// The area's count, 1 for a missing, zero or negative count; 0 for no area.
qint32 GetAreaMultiplicity(const TIBF_File *file, const TIBF_Area *area);
// The item counts of the area's visible items, 1 for a missing, zero or negative count; 0 for no
// area.
qint32 GetTotalAreaItemCount(const TIBF_Area *area, TEnumFileType fileType, qint32 lastStageID);
// The current stage of the file: the last element of its configuration; 0 for none.
qint32 GetLastStageID(const TIBF_File *file);

} // namespace kirn
