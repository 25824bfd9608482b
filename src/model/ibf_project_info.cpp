/*
 * Describes the project record and implements its access to script expressions and dynamic
 * visibilities. The visibilities are kept as text in one nullable column, and the getter and
 * setter convert between that text and objects through helpers from record_support.h.
 */
#include "model/ibf_project_info.h"

#include "model/record_support.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_ProjectInfo)

void TIBF_ProjectInfo::DescribeClass(ClassBuilder<TIBF_ProjectInfo> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Project"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_ProjectInfo(KIRN_DESCRIBE)
}

QStringList TIBF_ProjectInfo::GetSExpressions() const
{
    return NonEmptyTexts(FSExpressions);
}

DynamicVisibilitiesPtr TIBF_ProjectInfo::GetDynamicVisibilities() const
{
    return DynamicVisibilitiesFromColumn(FDynamicVisibility);
}

void TIBF_ProjectInfo::SetDynamicVisibilities(const JSONDynamicVisibilities *value)
{
    // Storing through the property setter instead of assigning FDynamicVisibility keeps to the
    // path of a Tracked member.
    SetDynamicVisibility(DynamicVisibilitiesColumnText(value));
}

} // namespace kirn
