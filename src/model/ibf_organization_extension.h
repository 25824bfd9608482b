// The building model's organisation extension and the organisation's counters.
#pragma once

#include "model/ivf_user_extension.h"

namespace kirn {

class TIVF_Organization;

// clang-format off
#define KIRN_MEMBERS_TIBF_OrganizationExtensionForBuildings(E) \
    E(VALUE, QString, BusinessType, Plain, (D, L, DisplayName("Business Type"), ValueList("ZAZ_VL_OrganizationBusinessType", true)), ()) \
    E(VALUE, QString, BusinessFunction, Plain, (D, L, DisplayName("Business Function"), ValueList("ZAZ_VL_OrganizationBusinessFunction", true)), ())

// Both counters are nullable, so a counter that was never set can be told apart from one that
// stands at 0, and code that reads them has to handle the unset case. Organization and IDPrefix
// are marked Required.
#define KIRN_MEMBERS_TIBF_OrganizationStateStore(E) \
    E(VALUE, Nullable<qint32>, ProjectIDCounter, Tracked, (D, L, DisplayName("Project ID Counter")), ()) \
    E(VALUE, Nullable<qint32>, FileIDCounter, Tracked, (D, L, DisplayName("File ID COunter")), ()) \
    E(REF, TIVF_Organization, Organization, FOrganization, Tracked, (D, L, DisplayName("Organization"), Required), ()) \
    E(VALUE, QString, IDPrefix, Tracked, (D, L, DisplayName("ID Prefix"), Required), ())
// clang-format on

class TIBF_OrganizationExtensionForBuildings : public TIVF_OrganizationExtension {
    // KIRN_CLASS takes the place of KIRN_ENTITY here because the parent is another model class and
    // not TBOBaseObject itself.
    KIRN_CLASS(TIBF_OrganizationExtensionForBuildings, TIVF_OrganizationExtension)
    KIRN_MEMBERS_TIBF_OrganizationExtensionForBuildings(KIRN_DECLARE)
};

// The reference runs one way: the store points at its organisation, but TIVF_Organization has no
// member that leads back to the store.
class TIBF_OrganizationStateStore : public TBOBaseObject {
    KIRN_ENTITY(TIBF_OrganizationStateStore, TBOBaseObject)
    KIRN_MEMBERS_TIBF_OrganizationStateStore(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ivf_organization.h"
