// The logo list of a program and of the logo index: which logo file belongs to which utility.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class JSONProgramLogo;

// clang-format off
#define KIRN_JSON_MEMBERS_JSONProgramLogo(E) \
    E(QString, utilityName) \
    E(QString, logoFilename)

#define KIRN_JSON_MEMBERS_JSONProgramLogos(E) \
    E(JsonArray<JSONProgramLogo>, items)
// clang-format on

class JSONProgramLogo : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLogo)
};

class JSONProgramLogos : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLogos)
};

} // namespace kirn
