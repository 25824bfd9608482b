#include "model/model_registration.h"

#include "model/ibf_client_info.h"
#include "model/ivf_organization.h"
#include "model/ivf_user_extension.h"

namespace kirn {

void RegisterModelClasses()
{
    // The organisation and user framework first, then the building model.
    RegisterClass<TIVF_Organization>();
    RegisterClass<TIVF_OrganizationInformationItem>();
    RegisterClass<TIVF_UserExtension>();
    RegisterClass<TIVF_OrganizationExtension>();
    RegisterClass<TIVF_ErrorLogEntry>();
    RegisterClass<TIBF_ClientInfo>();
}

} // namespace kirn
