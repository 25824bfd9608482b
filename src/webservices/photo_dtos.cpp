#include "webservices/photo_dtos.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TPhotoDTO)

} // namespace kirn
