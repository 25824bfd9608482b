/*
 * Describes the usage record to the class builder, with the key set before the members from the
 * header's list.
 */
#include "model/ibf_time_record.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_TimeRecord)

void TIBF_TimeRecord::DescribeClass(ClassBuilder<TIBF_TimeRecord> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Time Record"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_TimeRecord(KIRN_DESCRIBE)
}

} // namespace kirn
