/*
 * Expands the model definition macro for the user profile class.
 */
#include "model/json/vlx_model_user.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TVLXModel_User)

} // namespace kirn
