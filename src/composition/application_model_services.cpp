/*
 * Passes the model's requests on to the application: value lists to a free function, messages to
 * the log and then to the dialog service.
 */
#include "composition/application_model_services.h"

#include "app/dialog_service.h"
#include "app/value_lists.h"
#include "helpers/log.h"

namespace kirn {

QStringList ApplicationModelServices::GetValueListStrings(
    const TIBF_Program *program, const QString &valueListClassIdentifier, bool &isManualEntry) const
{
    // The qualifier reaches the free function; the bare name would find this method and call it
    // again without end.
    return kirn::GetValueListStrings(program, valueListClassIdentifier, isManualEntry);
}

void ApplicationModelServices::ShowMessage(const QString &message) const
{
    Log(ltInfo, message);
    GDialogService().ShowMessage(message);
}

} // namespace kirn
