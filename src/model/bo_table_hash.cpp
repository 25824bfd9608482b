/*
 * Registers TBOTableHash with reflection as an entity: class attributes, then a key in an
 * explicitly named column, then the header's member list.
 */
#include "model/bo_table_hash.h"

namespace kirn {

KIRN_DEFINE_CLASS(TBOTableHash)

void TBOTableHash::DescribeClass(ClassBuilder<TBOTableHash> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id, DisplayName("Tabel Hashes"),
        DisplayGroupOrder("Account~~##~~Connection")));
    builder.key(QStringLiteral("BOTableHash_ID"));
    KIRN_MEMBERS_TBOTableHash(KIRN_DESCRIBE)
}

} // namespace kirn
