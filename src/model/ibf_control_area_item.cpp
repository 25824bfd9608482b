/*
 * Registers the record that links a controlling item to a controlled one, using the rows in its
 * header.
 */
#include "model/ibf_control_area_item.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_ControlAreaItem)

void TIBF_ControlAreaItem::DescribeClass(ClassBuilder<TIBF_ControlAreaItem> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Control Area Item"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_ControlAreaItem(KIRN_DESCRIBE)
}

} // namespace kirn
