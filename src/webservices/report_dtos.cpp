/*
 * Expands the JSON model definitions behind the user, configuration and PDF records.
 */
#include "webservices/report_dtos.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TUserJSON)
KIRN_DEFINE_JSON_MODEL(TConfigJSON)
KIRN_DEFINE_JSON_MODEL(TPDFDocumentDTO)

} // namespace kirn
