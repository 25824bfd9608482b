/*
 * Describes the building extension of an organisation and the separate entity that keeps its ID
 * counters, taking the members of both from the header's macros.
 */
#include "model/ibf_organization_extension.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_OrganizationExtensionForBuildings)

void TIBF_OrganizationExtensionForBuildings::DescribeClass(
    ClassBuilder<TIBF_OrganizationExtensionForBuildings> &builder)
{
    using namespace declare;
    // There is no Id and no builder.key() here, because the base TIVF_OrganizationExtension
    // describes both, along with the link to the organisation.
    builder.classAttributes(
        specs(Entity, Automapping, DisplayName("Organization Extension Building"), DisplayGroupOrder("")));
    KIRN_MEMBERS_TIBF_OrganizationExtensionForBuildings(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_OrganizationStateStore)

void TIBF_OrganizationStateStore::DescribeClass(ClassBuilder<TIBF_OrganizationStateStore> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Organization State Store"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_OrganizationStateStore(KIRN_DESCRIBE)
}

} // namespace kirn
