// A parsed JSON document that keeps what the object-graph format relies on and a map-based
// document loses: members in document order and repeated keys (an area item carries "ID" twice).
// Parsing is event-driven (nlohmann's SAX interface) into this small tree.
#pragma once

#include "model/json/json_nesting.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirn {

struct JsonMember;

class JsonValue {
public:
    // The kind numbers that appear in the reader's log lines.
    enum Kind { Text = 0, Integer = 1, Real = 2, Object = 3, Array = 4, Boolean = 5, Null = 6 };

    Kind kind = Null;
    // Text: the string (UTF-8); Integer and Real: the number's JSON text.
    std::string text;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<JsonValue> elements; // Array
    std::vector<JsonMember> members; // Object, in document order, repeated keys kept

    bool isObject() const { return kind == Object; }
    bool isArray() const { return kind == Array; }
    bool isNull() const { return kind == Null; }
    // The first member of that name (exact); none when absent or not an object.
    const JsonValue *find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Text: the string; numbers: their JSON text; true/false: "true"/"false"; else the JSON text.
    QString toText() const;
    // The value as compact JSON text.
    std::string jsonText() const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// The document, or none when the text is not one complete JSON value or nests deeper than
// kMaxJsonDepth; `whyNot`, when given, then says what is wrong with it in plain words.
std::optional<JsonValue> ParseJson(std::string_view utf8, QString *whyNot = nullptr);
inline std::optional<JsonValue> ParseJson(const QByteArray &utf8, QString *whyNot = nullptr)
{
    return ParseJson(std::string_view(utf8.constData(), size_t(utf8.size())), whyNot);
}
inline std::optional<JsonValue> ParseJson(const QString &text)
{
    return ParseJson(text.toUtf8());
}

} // namespace kirn
