/*
 * Replaces or clears the served model under the report lock, so that a thread reading it under
 * that lock never sees it freed.
 */
#include "webservices/rest_service_model.h"

#include "model/json/measure_result_dtos.h"

namespace kirn {

std::recursive_mutex &TRESTServiceModel::ReportLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void PublishRESTData(ServedModelSlot &slot, std::unique_ptr<TRESTServiceModel> model)
{
    ReportLockHolder hold;
    delete slot;
    // From here the slot owns the model.
    slot = model.release();
}

void ClearRESTData(ServedModelSlot &slot)
{
    ReportLockHolder hold;
    delete slot;
    slot = nullptr;
}

} // namespace kirn
