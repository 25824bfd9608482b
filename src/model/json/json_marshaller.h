// The one JSON marshaller of the models kept in entity columns, driven by the reflection registry:
// members in declaration order; keys from a declared JsonKey, else the field name without its
// leading "F" and with a lower-case first letter; dates as ISO 8601 text marked UTC, written from
// the value held; enumerations by value name; an absent record or a nullable without value as
// null; byte arrays as arrays of numbers. Reading leaves members whose key is missing as they are.
#pragma once

#include "helpers/error.h"
#include "model/json/json_members.h"
#include "model/json/json_nesting.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QUuid>

#include <memory>
#include <string_view>

namespace kirn {

using OrderedJson = nlohmann::ordered_json;

// Text that is not JSON, or JSON that does not fit the model.
class JsonReadError : public Error {
public:
    using Error::Error;
};

// The key a field is written under.
QString JsonKeyOf(const FieldInfo &field);

// A record read from text (JsonStringToObject, DocumentFromJsonString) is written over the form it
// was read in: members that did not change stay as they came, members the model does not know
// stay, and a member the text left out is added only when it holds what a new record does not.
// Other records are written whole.
OrderedJson ObjectToJson(const ReflectedObject &object);
// Raises JsonReadError when the JSON is not an object or a member does not fit. The records read
// keep no form: JSON in hand is the program's own (a copy of a record) or an answer only read.
void JsonToObject(const OrderedJson &json, ReflectedObject &object);

// Compact JSON text.
QString JsonToText(const OrderedJson &json);
// Raises JsonReadError for text that is not JSON or nests deeper than kMaxJsonDepth.
OrderedJson TextToJson(const QString &text);
// The value of the text, or a discarded value when it is not JSON; raises JsonReadError when it
// nests deeper than kMaxJsonDepth, so that the refusal carries its reason.
OrderedJson BytesToJsonOrDiscarded(std::string_view utf8);

// A document read from text that did not change gives that text again.
QString ObjectToJsonString(const ReflectedObject &object);
// Fills the object from the text; the empty text leaves it as it is. Raises JsonReadError.
void JsonStringToObject(const QString &text, ReflectedObject &object);

// A new document read from the text; the empty text gives a new empty document. Raises
// JsonReadError for text that is not a JSON object of the model (also for the literal null).
template <typename T> std::unique_ptr<T> DocumentFromJsonString(const QString &text)
{
    auto document = std::make_unique<T>();
    JsonStringToObject(text, *document);
    return document;
}

// Logs that the JSON text of an entity's column could not be read, naming the entity class, its
// key and the column.
void LogBadColumnJson(const QString &entityClass, const QUuid &key, const QString &column, const QString &error);

// A document read from an entity column, or none after logging the failure: the caller then gives
// its neutral result and leaves the column as it is.
template <typename T>
std::unique_ptr<T> ReadColumnDocument(
    const QString &text, const QString &entityClass, const QUuid &key, const QString &column)
{
    try {
        return DocumentFromJsonString<T>(text);
    } catch (const Error &error) {
        LogBadColumnJson(entityClass, key, column, error.message());
        return nullptr;
    }
}

} // namespace kirn
