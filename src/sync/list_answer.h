// Reading a list answer of the server: a JSON array of objects, one record per element.
#pragma once

#include "model/json/json_marshaller.h"

namespace kirn {

// Reads every element of a JSON array into a new record appended to `list`; false (and the list
// left empty) when the JSON is not an array. An element that is not an object raises.
template <typename T> bool ReadListAnswer(const OrderedJson &json, JsonArray<T> &list)
{
    list.clear();
    if (!json.is_array())
        return false;
    for (const OrderedJson &element : json)
        JsonToObject(element, list.appendNew());
    return true;
}

} // namespace kirn
