// What the device keeps of the server's copy of a case file to merge its own edits with another
// device's: the copy its own copy was last made from (downloaded, or accepted at an upload) with
// the server's version of it; while values of both sides collide, the server's newer copy, the
// colliding values in words and, once the person answered, the side chosen for them; and the
// values this device sent that the server still holds, and the digests of the copies it sent whose
// answers it has not had. One row per file, keyed by the file's identifier, read only when a merge
// or the question needs it; kept on the device only.
#pragma once

#include "model/class_builder.h"

#include <QByteArray>

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TVOFileBaseCopy(E) \
    E(VALUE, QString, ServerVersion, Plain, (), ()) \
    E(VALUE, Nullable<QString>, PackedDocument, Plain, (), ()) \
    E(VALUE, Nullable<QString>, PackedServerCopy, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ServerCopyVersion, Plain, (), ()) \
    E(VALUE, Nullable<QString>, CollidingValues, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ChosenSide, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SentValues, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SentCopyHashes, Plain, (), ())
// clang-format on

class TVOFileBaseCopy : public TBOBaseObject {
    KIRN_ENTITY(TVOFileBaseCopy, TBOBaseObject)
    KIRN_MEMBERS_TVOFileBaseCopy(KIRN_DECLARE)

        public :
        // The documents are kept compressed: a file's JSON text shrinks to about a tenth.
        QByteArray Document() const
    {
        return unpacked(PackedDocument());
    }
    void SetDocument(const QByteArray &document) { SetPackedDocument(packed(document)); }
    // The server's copy a person has still to choose against; empty when there is none.
    QByteArray ServerCopy() const { return unpacked(PackedServerCopy()); }
    void SetServerCopy(const QByteArray &document) { SetPackedServerCopy(packed(document)); }

private:
    static Nullable<QString> packed(const QByteArray &document);
    static QByteArray unpacked(const Nullable<QString> &text);
};

} // namespace kirn
