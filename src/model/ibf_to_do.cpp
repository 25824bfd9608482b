/*
 * Describes the to-do entity to the class builder, expanding the same member list that declares
 * its fields.
 */
#include "model/ibf_to_do.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_ToDo)

void TIBF_ToDo::DescribeClass(ClassBuilder<TIBF_ToDo> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("To Do"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_ToDo(KIRN_DESCRIBE)
}

} // namespace kirn
