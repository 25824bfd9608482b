// A hash per stored class, kept on the device only. Nothing writes its rows at present; clearing
// all non-library objects leaves them, resetting all local data empties them.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TBOTableHash(E) \
    E(VALUE, QString, TypeName, Tracked, (), ()) \
    E(VALUE, QString, Hash, Tracked, (), ())
// clang-format on

class TBOTableHash : public TBOBaseObject {
    KIRN_ENTITY(TBOTableHash, TBOBaseObject)
    KIRN_MEMBERS_TBOTableHash(KIRN_DECLARE)
};

} // namespace kirn
