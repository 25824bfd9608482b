// The signed-in user's profile as the server describes it; the proposal results carry a copy of it
// for the report page.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class TVLXModel_User;

// clang-format off
#define KIRN_JSON_MEMBERS_TVLXModel_User(E) \
    E(QString, userName) \
    E(QString, fullName) \
    E(QString, address) \
    E(QString, zip) \
    E(QString, email) \
    E(QString, phone1) \
    E(QString, phone2) \
    E(QString, fax) \
    E(QString, organization) \
    E(QString, city) \
    E(QString, state) \
    E(QString, organizationID) \
    E(QString, role) \
    E(QString, appContainer) \
    E(QString, ExternalSystemUserID, JsonKey("ExternalSystemUserID")) \
    E(QString, ExternalSystemUserPWD, JsonKey("ExternalSystemUserPWD")) \
    E(QString, id)
// clang-format on

class TVLXModel_User : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_User)
};

} // namespace kirn
