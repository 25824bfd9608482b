/*
 * Describes the value-list mapping and the value-list entry, both with bare entity attributes and
 * no display name.
 */
#include "model/ibf_value_list.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_ValueListMapping)

void TIBF_ValueListMapping::DescribeClass(ClassBuilder<TIBF_ValueListMapping> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    KIRN_MEMBERS_TIBF_ValueListMapping(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_ValueList)

void TIBF_ValueList::DescribeClass(ClassBuilder<TIBF_ValueList> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    // The memberOrder call after the list sets a field order that differs from the property order.
    // It names FOrganization too, although that reference is Ignored and has no join column.
    KIRN_MEMBERS_TIBF_ValueList(KIRN_DESCRIBE)
        builder.memberOrder({ QStringLiteral("FFloatValue"), QStringLiteral("FStringValue"),
            QStringLiteral("FIntegerValue"), QStringLiteral("FClassIdentifier"), QStringLiteral("FOrganization") });
}

} // namespace kirn
