// The links of a file to the users it is assigned and visible to.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_File;

// clang-format off
#define KIRN_MEMBERS_TIBF_UserLinkAssignedToUsers(E) \
    E(REF, TIBF_File, FileBacklink, FFileBacklink, Tracked, (D, L, DisplayName("File")), ())

#define KIRN_MEMBERS_TIBF_UserLinkVisibleToUsers(E) \
    E(REF, TIBF_File, FileBacklink, FFileBacklink, Tracked, (D, L, DisplayName("Backlink")), ())
// clang-format on

class TIBF_UserLinkAssignedToUsers : public TBOBaseObject {
    KIRN_ENTITY(TIBF_UserLinkAssignedToUsers, TBOBaseObject)
    KIRN_MEMBERS_TIBF_UserLinkAssignedToUsers(KIRN_DECLARE)
};

class TIBF_UserLinkVisibleToUsers : public TBOBaseObject {
    KIRN_ENTITY(TIBF_UserLinkVisibleToUsers, TBOBaseObject)
    KIRN_MEMBERS_TIBF_UserLinkVisibleToUsers(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
