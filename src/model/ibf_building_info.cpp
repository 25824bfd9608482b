/*
 * Registers the building record of a file and gives it a class identifier, its expressions and its
 * dynamic visibilities, the last converted from and to one text column.
 */
#include "model/ibf_building_info.h"

#include "model/record_support.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_BuildingInfo)

void TIBF_BuildingInfo::DescribeClass(ClassBuilder<TIBF_BuildingInfo> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Building Info"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_BuildingInfo(KIRN_DESCRIBE)
}

QString TIBF_BuildingInfo::GetClassIdentifier() const
{
    // A null identifier turns into an empty string here, so the single test below covers both null
    // and empty.
    const QString identifier = FClassIdentifier.valueOrDefault();
    return identifier.isEmpty() ? QStringLiteral("DefaultBuildingInfoMapping") : identifier;
}

QStringList TIBF_BuildingInfo::GetSExpressions() const
{
    return NonEmptyTexts(FSExpressions);
}

DynamicVisibilitiesPtr TIBF_BuildingInfo::GetDynamicVisibilities() const
{
    return DynamicVisibilitiesFromColumn(FDynamicVisibility);
}

void TIBF_BuildingInfo::SetDynamicVisibilities(const JSONDynamicVisibilities *value)
{
    // Goes through the setter because DynamicVisibility is a Tracked row.
    SetDynamicVisibility(DynamicVisibilitiesColumnText(value));
}

} // namespace kirn
