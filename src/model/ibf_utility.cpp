/*
 * Describes a utility and its price tiers as two entities with keys of their own. They are tied
 * together by the TieredCosts list on one side and the Utility reference on the other, both
 * declared in the header's member lists.
 */
#include "model/ibf_utility.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_Utility)

void TIBF_Utility::DescribeClass(ClassBuilder<TIBF_Utility> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Utility"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_Utility(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_TieredCost)

void TIBF_TieredCost::DescribeClass(ClassBuilder<TIBF_TieredCost> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Tiered Cost"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_TieredCost(KIRN_DESCRIBE)
}

} // namespace kirn
