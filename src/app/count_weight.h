// How many times an area or item counts: its count, where missing, zero and negative counts weigh 1.
#pragma once

#include "helpers/nullable.h"

#include <QtGlobal>

namespace kirn {

inline qint32 CountWeight(const Nullable<qint32> &count)
{
    const qint32 value = count.valueOr(0);
    return value < 1 ? 1 : value;
}

} // namespace kirn
