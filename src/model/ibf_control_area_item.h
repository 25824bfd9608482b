// Links a controlling item (a control) to one item it controls, with a count.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_AreaItem;

// clang-format off
#define KIRN_MEMBERS_TIBF_ControlAreaItem(E) \
    E(REF, TIBF_AreaItem, Control, FControl, Tracked, (DisplayName("Control"), D, L, Required), ()) \
    E(VALUE, QUuid, AreaItemLinkID, Plain, (DisplayName("Area Item"), D, L, Required), ()) \
    E(VALUE, Nullable<qint32>, ControlledCount, Tracked, (DisplayName("ControlledCount"), D, L), ())
// clang-format on

class TIBF_ControlAreaItem : public TBOBaseObject {
    KIRN_ENTITY(TIBF_ControlAreaItem, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ControlAreaItem(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_area_item.h"
