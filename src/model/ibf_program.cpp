/*
 * Describes the program entity to the class builder: attributes first, then the key, then the
 * header's long member list.
 */
#include "model/ibf_program.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_Program)

void TIBF_Program::DescribeClass(ClassBuilder<TIBF_Program> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Program"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_Program(KIRN_DESCRIBE)
}

} // namespace kirn
