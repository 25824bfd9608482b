/*
 * Describes two entities to the class builder, each with its attributes, its key and then its
 * members. The member lists are header macros expanded here with KIRN_DESCRIBE and in the class
 * bodies with KIRN_DECLARE, so one edit to a list changes both the fields and their description.
 */
#include "model/ibf_library_sync_state.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_LibrarySyncClassState)

void TIBF_LibrarySyncClassState::DescribeClass(ClassBuilder<TIBF_LibrarySyncClassState> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Library Sync State"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_LibrarySyncClassState(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_LibrarySyncUserState)

void TIBF_LibrarySyncUserState::DescribeClass(ClassBuilder<TIBF_LibrarySyncUserState> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(Entity, Automapping, Id, DisplayName("Library Sync User State"), DisplayGroupOrder("General")));
    builder.key();
    KIRN_MEMBERS_TIBF_LibrarySyncUserState(KIRN_DESCRIBE)
}

} // namespace kirn
