#include "model/model_registration.h"

#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_organization_extension.h"
#include "model/ibf_time_record.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_user_links.h"
#include "model/ibf_value_list.h"
#include "model/ivf_organization.h"
#include "model/ivf_user_extension.h"

namespace kirn {

namespace {

// Registers the class, and makes and frees one instance of it at once, as the model's start-up
// does for every entity class it creates.
template <typename T> void registerAndTouch()
{
    RegisterClass<T>();
    T instance;
}

} // namespace

void RegisterModelClasses()
{
    // The organisation and user framework.
    registerAndTouch<TIVF_Organization>();
    registerAndTouch<TIVF_OrganizationInformationItem>();
    registerAndTouch<TIVF_UserExtension>();
    registerAndTouch<TIVF_OrganizationExtension>();
    registerAndTouch<TIVF_ErrorLogEntry>();
    // The building model, in its start-up order; the user request is registered but not made.
    registerAndTouch<TIBF_Area>();
    registerAndTouch<TIBF_Building>();
    registerAndTouch<TIBF_File>();
    registerAndTouch<TIBF_ControlAreaItem>();
    registerAndTouch<TIBF_ProjectInfo>();
    registerAndTouch<TIBF_TieredCost>();
    registerAndTouch<TIBF_Utility>();
    registerAndTouch<TIBF_OrganizationStateStore>();
    registerAndTouch<TIBF_UserExtension>();
    registerAndTouch<TIBF_Program>();
    registerAndTouch<TIBF_OrganizationExtensionForBuildings>();
    registerAndTouch<TIBF_AreaItem>();
    registerAndTouch<TIBF_UserLinkAssignedToUsers>();
    registerAndTouch<TIBF_UserLinkVisibleToUsers>();
    registerAndTouch<TIBF_TimeRecord>();
    registerAndTouch<TIBF_LibrarySyncClassState>();
    registerAndTouch<TIBF_LibrarySyncUserState>();
    registerAndTouch<TIBF_OperatingSchedule>();
    registerAndTouch<TIBF_ClientInfo>();
    registerAndTouch<TIBF_ToDo>();
    registerAndTouch<TIBF_BuildingInfo>();
    registerAndTouch<TIBF_AreaItemClassMapping>();
    registerAndTouch<TIBF_MappingProperty>();
    registerAndTouch<TIBF_AreaItemClassMappingModule>();
    registerAndTouch<TIBF_ValueList>();
    registerAndTouch<TIBF_ValueListMapping>();
    RegisterClass<TIBF_UserRequest>();
}

} // namespace kirn
