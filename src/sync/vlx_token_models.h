// The login request and answer of the server's token resource.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TVLXModel_TokenRequestCredentials(E) \
    E(QString, userName) \
    E(QString, passWord)

#define KIRN_JSON_MEMBERS_TVLXModel_Token(E) \
    E(QString, token) \
    E(QString, userID) \
    E(QString, fullName)
// clang-format on

class TVLXModel_TokenRequestCredentials : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_TokenRequestCredentials)
};

class TVLXModel_Token : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_Token)
};

} // namespace kirn
