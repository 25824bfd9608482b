// The records of a document array as plain pointers, for loops that hand them out or compare them.
#pragma once

#include "model/json/json_members.h"

#include <QList>

namespace kirn {

template <typename T> QList<T *> Items(const JsonArray<T> &array)
{
    QList<T *> items;
    items.reserve(array.count());
    for (const auto &item : array)
        items.append(item.get());
    return items;
}

} // namespace kirn
