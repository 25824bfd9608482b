// The anchor of the local store (the user on this device, whose transfer list names every file
// kept here) and the user requests it holds.
#pragma once

#include "model/ivf_user_extension.h"

namespace kirn {

class TIBF_File;
class TIBF_LibrarySyncUserState;
class TIBF_TimeRecord;
class TIBF_UserRequest;

// clang-format off
#define KIRN_MEMBERS_TIBF_UserExtension(E) \
    E(VALUE, Nullable<QUuid>, MobileAppID, Plain, (DisplayName("Mobile App ID")), (NoSync)) \
    E(LIST, TIBF_TimeRecord, UsageRecords, FUsageRecords, (D, L, Group("General"), DisplayName("Usage Records")), (MappedBy{"FBacklink"}, NoSync)) \
    E(VALUE, QString, MobileDeviceName, Plain, (DisplayName("Mobile Device Name")), (NoSync)) \
    E(REF, TIBF_LibrarySyncUserState, SyncUserState, FSyncUserState, Plain, (D, L, Group("General"), DisplayName("Sync User State")), (Owned, NoSync)) \
    E(LIST, TIBF_File, TransferFiles, FTransferFiles, (D, L, DisplayName("Transfer Files"), SyncIn, SyncOut), (ForeignJoin)) \
    E(LIST, TIBF_UserRequest, UserRequests, FUserRequests, (), (NoSync))

// Properties in their order; the members are declared in another (see memberOrder).
#define KIRN_MEMBERS_TIBF_UserRequest(E) \
    E(VALUE, QString, SenderID, Tracked, (), ()) \
    E(VALUE, QString, FileID, Tracked, (), ()) \
    E(VALUE, QString, OriginalProgramTitle, Tracked, (), ()) \
    E(VALUE, QString, Comment, Tracked, (), ()) \
    E(VALUE, bool, IsDeclined, Tracked, (), ())
// clang-format on

class TIBF_UserExtension : public TIVF_UserExtension {
    KIRN_CLASS(TIBF_UserExtension, TIVF_UserExtension)
    KIRN_MEMBERS_TIBF_UserExtension(KIRN_DECLARE)
};

class TIBF_UserRequest : public TBOBaseObject {
    KIRN_ENTITY(TIBF_UserRequest, TBOBaseObject)
    KIRN_MEMBERS_TIBF_UserRequest(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_time_record.h"
