/*
 * Registers the area record with the class builder and computes its floor area from width and
 * depth.
 */
#include "model/ibf_area.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_Area)

void TIBF_Area::DescribeClass(ClassBuilder<TIBF_Area> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Area"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_Area(KIRN_DESCRIBE) builder.method(QStringLiteral("GetSquareFeet"), &TIBF_Area::SquareFeet);
}

Nullable<double> TIBF_Area::SquareFeet() const
{
    // Height plays no part. A width of 0 is not null, so 0 by 12 gives 0, while a missing width
    // gives null; 12.5 by 8 gives 100.
    if (FWidth.isNull() || FDepth.isNull())
        return {};
    return FWidth.value() * FDepth.value();
}

void TIBF_Area::OnSaving()
{
    TBOBaseObject::OnSaving();
}

} // namespace kirn
