/*
 * Registers the building record with the class builder, taking its members from the rows in the
 * header's macro.
 */
#include "model/ibf_building.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_Building)

void TIBF_Building::DescribeClass(ClassBuilder<TIBF_Building> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Building"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_Building(KIRN_DESCRIBE)
}

} // namespace kirn
