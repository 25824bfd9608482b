// The transfer records of the photo resources: a photo or logo sent to the report page, and a
// document of pages that the page sends back.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class TPhotoDTO;

// clang-format off
#define KIRN_JSON_MEMBERS_TPhotoDTO(E) \
    E(QString, identifier) \
    E(QString, photo)

#define KIRN_JSON_MEMBERS_TSignableDocumentDTO(E) \
    E(QString, identifier) \
    E(JsonTextArray, pages)
// clang-format on

class TPhotoDTO : public ReflectedObject {
    KIRN_JSON_MODEL(TPhotoDTO)
};

class TSignableDocumentDTO : public ReflectedObject {
    KIRN_JSON_MODEL(TSignableDocumentDTO)
};

} // namespace kirn
