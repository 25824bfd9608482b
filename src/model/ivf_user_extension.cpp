/*
 * Describes the two base extensions and the error-log entry. The bases supply the key for the
 * building model's classes that derive from them, which is why those describe none themselves.
 */
#include "model/ivf_user_extension.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIVF_UserExtension)

void TIVF_UserExtension::DescribeClass(ClassBuilder<TIVF_UserExtension> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("User Extension"), DisplayGroupOrder("")));
    // The description ends with the key because this base declares no members of its own;
    // TIBF_UserExtension adds them.
    builder.key();
}

KIRN_DEFINE_CLASS(TIVF_OrganizationExtension)

void TIVF_OrganizationExtension::DescribeClass(ClassBuilder<TIVF_OrganizationExtension> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Organization Extension"), DisplayGroupOrder("")));
    // TIBF_OrganizationExtensionForBuildings relies on this key, so removing it would leave that
    // class without one too.
    builder.key();
    KIRN_MEMBERS_TIVF_OrganizationExtension(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIVF_ErrorLogEntry)

void TIVF_ErrorLogEntry::DescribeClass(ClassBuilder<TIVF_ErrorLogEntry> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Error"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIVF_ErrorLogEntry(KIRN_DESCRIBE)
}

} // namespace kirn
