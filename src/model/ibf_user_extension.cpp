/*
 * Describes the anchor object of the local store and the user requests that it lists.
 */
#include "model/ibf_user_extension.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_UserExtension)

void TIBF_UserExtension::DescribeClass(ClassBuilder<TIBF_UserExtension> &builder)
{
    using namespace declare;
    // Anchor stands where other entities have Id, and builder.key() is not called, because the
    // base TIVF_UserExtension already describes the key.
    builder.classAttributes(
        specs(Entity, Automapping, Anchor, DisplayName("User Extension"), DisplayGroupOrder("General")));
    KIRN_MEMBERS_TIBF_UserExtension(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_UserRequest)

void TIBF_UserRequest::DescribeClass(ClassBuilder<TIBF_UserRequest> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    // The list describes the properties with SenderID first, and memberOrder then puts FIsDeclined
    // first among the fields. The field names are plain strings that the compiler cannot check, so
    // a renamed, added or removed member must be changed there by hand.
    KIRN_MEMBERS_TIBF_UserRequest(KIRN_DESCRIBE)
        builder.memberOrder({ QStringLiteral("FIsDeclined"), QStringLiteral("FComment"), QStringLiteral("FSenderID"),
            QStringLiteral("FFileID"), QStringLiteral("FOriginalProgramTitle") });
}

} // namespace kirn
