// The user's synchronisation state of library classes, one class state per library class.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_LibrarySyncClassState;

// clang-format off
#define KIRN_MEMBERS_TIBF_LibrarySyncClassState(E) \
    E(VALUE, QString, State, Plain, (D, L, DisplayName("State")), ()) \
    E(VALUE, QString, ClassName, Plain, (D, L, Group("General"), DisplayName("Class Name")), ())

// ClassStates is joined with ForeignJoin rather than MappedBy because a class state has no member
// that points back to its user state.
#define KIRN_MEMBERS_TIBF_LibrarySyncUserState(E) \
    E(LIST, TIBF_LibrarySyncClassState, ClassStates, FClassStates, (D, L, Group("General"), DisplayName("Class States")), (ForeignJoin)) \
    E(VALUE, DateTime, LastSyncDate, Plain, (D, L, Group("General"), DisplayName("Last Sync Date")), ())
// clang-format on

class TIBF_LibrarySyncClassState : public TBOBaseObject {
    KIRN_ENTITY(TIBF_LibrarySyncClassState, TBOBaseObject)
    KIRN_MEMBERS_TIBF_LibrarySyncClassState(KIRN_DECLARE)
};

// LastSyncDate is one value for the whole user state, while State is kept per class in
// ClassStates. TIBF_UserExtension holds this object through SyncUserState, a reference marked
// Owned and NoSync.
class TIBF_LibrarySyncUserState : public TBOBaseObject {
    KIRN_ENTITY(TIBF_LibrarySyncUserState, TBOBaseObject)
    KIRN_MEMBERS_TIBF_LibrarySyncUserState(KIRN_DECLARE)
};

} // namespace kirn
