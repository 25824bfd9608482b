/*
 * Registers the client record of a file and gives it a class identifier, its expressions and its
 * dynamic visibilities, the last converted from and to one text column.
 */
#include "model/ibf_client_info.h"

#include "model/record_support.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_ClientInfo)

void TIBF_ClientInfo::DescribeClass(ClassBuilder<TIBF_ClientInfo> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Client Info"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_ClientInfo(KIRN_DESCRIBE)
}

QString TIBF_ClientInfo::GetClassIdentifier() const
{
    // A null identifier turns into an empty string here, so null and empty both end in the default
    // mapping name, while any other text is returned unchanged.
    const QString identifier = FClassIdentifier.valueOrDefault();
    return identifier.isEmpty() ? QStringLiteral("DefaultClientInfoMapping") : identifier;
}

QStringList TIBF_ClientInfo::GetSExpressions() const
{
    return NonEmptyTexts(FSExpressions);
}

DynamicVisibilitiesPtr TIBF_ClientInfo::GetDynamicVisibilities() const
{
    return DynamicVisibilitiesFromColumn(FDynamicVisibility);
}

void TIBF_ClientInfo::SetDynamicVisibilities(const JSONDynamicVisibilities *value)
{
    // Goes through the setter because DynamicVisibility is a Tracked row.
    SetDynamicVisibility(DynamicVisibilitiesColumnText(value));
}

void TIBF_ClientInfo::OnSaving()
{
    TBOBaseObject::OnSaving();
}

} // namespace kirn
