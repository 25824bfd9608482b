/*
 * Describes the organisation and its information items as two keyed entities. The list on the
 * organisation and the reference on the item are two ends of one relation, declared in the
 * header's macros.
 */
#include "model/ivf_organization.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIVF_Organization)

void TIVF_Organization::DescribeClass(ClassBuilder<TIVF_Organization> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Organization"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIVF_Organization(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIVF_OrganizationInformationItem)

void TIVF_OrganizationInformationItem::DescribeClass(ClassBuilder<TIVF_OrganizationInformationItem> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Organization Information Item"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIVF_OrganizationInformationItem(KIRN_DESCRIBE)
}

} // namespace kirn
