/*
 * Describes the stored class and packs its documents: qCompress, then Base64, so that binary data
 * fits a text member; unpacked undoes both in reverse.
 */
#include "model/vo_file_base_copy.h"

namespace kirn {

KIRN_DEFINE_CLASS(TVOFileBaseCopy)

void TVOFileBaseCopy::DescribeClass(ClassBuilder<TVOFileBaseCopy> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id));
    builder.key(QStringLiteral("VOFileBaseCopy_ID"));
    KIRN_MEMBERS_TVOFileBaseCopy(KIRN_DESCRIBE)
}

Nullable<QString> TVOFileBaseCopy::packed(const QByteArray &document)
{
    // Empty is stored as no value, which unpacked turns back into an empty array.
    if (document.isEmpty())
        return Nullable<QString>();
    return QString::fromLatin1(qCompress(document).toBase64());
}

QByteArray TVOFileBaseCopy::unpacked(const Nullable<QString> &text)
{
    if (!text.hasValue() || text.value().isEmpty())
        return QByteArray();
    return qUncompress(QByteArray::fromBase64(text.value().toLatin1()));
}

} // namespace kirn
