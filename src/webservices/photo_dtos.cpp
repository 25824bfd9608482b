/*
 * Expands the JSON model definitions behind the two photo transfer records.
 */
#include "webservices/photo_dtos.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TPhotoDTO)
KIRN_DEFINE_JSON_MODEL(TSignableDocumentDTO)

} // namespace kirn
