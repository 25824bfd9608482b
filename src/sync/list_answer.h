// Reading a list answer of the server: a JSON array of objects, one record per element.
#pragma once

#include "model/json/json_marshaller.h"

#include <QString>

namespace kirn {

// What is wrong with an answer whose body (`json`, discarded when it is not JSON) is not the JSON
// object ('{') or array ('[') asked for.
inline QString UnreadableAnswerText(const OrderedJson &json, char expected)
{
    if (json.is_discarded())
        return QStringLiteral("The server's answer could not be read: it is empty or not JSON");
    return expected == '[' ? QStringLiteral("The server's answer is not the list the program asked for")
                           : QStringLiteral("The server's answer is not the record the program asked for");
}

// Reads every element of a JSON array into a new record appended to `list`; false (the list left
// empty, `errorText` saying what is wrong) when the JSON is not an array. An element that is not
// an object raises.
template <typename T> bool ReadListAnswer(const OrderedJson &json, JsonArray<T> &list, QString &errorText)
{
    list.clear();
    if (!json.is_array()) {
        errorText = UnreadableAnswerText(json, '[');
        return false;
    }
    for (const OrderedJson &element : json)
        JsonToObject(element, list.appendNew());
    return true;
}

} // namespace kirn
