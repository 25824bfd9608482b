// A usage record of the user on this device.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// This is the far end of UsageRecords in TIBF_UserExtension, which names the member here as the
// text "FBacklink". Renaming the Backlink field means changing that MappedBy text as well.
class TIBF_UserExtension;

KIRN_ENUM(TEnumTimeRecordSource, KIRN, Portal)

// clang-format off
#define KIRN_MEMBERS_TIBF_TimeRecord(E) \
    E(VALUE, DateTime, SyncDate, Plain, (D, L, Group("General"), DisplayName("Sync Date")), ()) \
    E(VALUE, TEnumTimeRecordSource, Source, Plain, (D, L, Group("General"), DisplayName("Source")), ()) \
    E(VALUE, TimeOfDay, UsageTime, Plain, (D, L, Group("General"), DisplayName("Usage Time")), ()) \
    E(REF, TIBF_UserExtension, Backlink, FBacklink, Plain, (DisplayName("Backlink")), ())
// clang-format on

class TIBF_TimeRecord : public TBOBaseObject {
    // The members are all Plain, and the UsageRecords list that holds these records is marked
    // NoSync.
    KIRN_ENTITY(TIBF_TimeRecord, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TimeRecord(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_user_extension.h"
