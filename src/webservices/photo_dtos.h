// The transfer record of a photo or logo sent to the report page.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class TPhotoDTO;

// clang-format off
#define KIRN_JSON_MEMBERS_TPhotoDTO(E) \
    E(QString, identifier) \
    E(QString, photo)
// clang-format on

class TPhotoDTO : public ReflectedObject {
    KIRN_JSON_MODEL(TPhotoDTO)
};

} // namespace kirn
