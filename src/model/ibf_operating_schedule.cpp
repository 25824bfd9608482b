/*
 * Gives the class builder the schedule's entity attributes, its key and its members, which come
 * from the same macro that declares them in the class.
 */
#include "model/ibf_operating_schedule.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_OperatingSchedule)

void TIBF_OperatingSchedule::DescribeClass(ClassBuilder<TIBF_OperatingSchedule> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Operating Schedule"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_OperatingSchedule(KIRN_DESCRIBE)
}

} // namespace kirn
