/*
 * Describes two link entities of the same shape, each with a key and a single reference to its
 * file. Both carry the display name "Link User", so that text does not tell an assignment from a
 * visibility link; the class does.
 */
#include "model/ibf_user_links.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_UserLinkAssignedToUsers)

void TIBF_UserLinkAssignedToUsers::DescribeClass(ClassBuilder<TIBF_UserLinkAssignedToUsers> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Link User"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_UserLinkAssignedToUsers(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_UserLinkVisibleToUsers)

void TIBF_UserLinkVisibleToUsers::DescribeClass(ClassBuilder<TIBF_UserLinkVisibleToUsers> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Link User"), DisplayGroupOrder("")));
    builder.key();
    KIRN_MEMBERS_TIBF_UserLinkVisibleToUsers(KIRN_DESCRIBE)
}

} // namespace kirn
