#include "orm/json_value.h"

#include "orm/json_text_writer.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace kirn {

namespace {

// Builds the tree from the parser's events. The open containers are kept as pointers: a parent's
// vector grows only after its open child has ended, so the pointers stay valid.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;
    bool complete = false;

    bool null() override { return add(JsonValue()); }
    bool boolean(bool value) override
    {
        JsonValue v;
        v.kind = JsonValue::Boolean;
        v.boolean = value;
        return add(std::move(v));
    }
    bool number_integer(number_integer_t value) override
    {
        JsonValue v;
        v.kind = JsonValue::Integer;
        v.integer = value;
        v.real = double(value);
        v.text = std::to_string(value);
        return add(std::move(v));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        JsonValue v;
        v.text = std::to_string(value);
        v.real = double(value);
        if (value <= number_unsigned_t(std::numeric_limits<qint64>::max())) {
            v.kind = JsonValue::Integer;
            v.integer = qint64(value);
        } else {
            v.kind = JsonValue::Real;
        }
        return add(std::move(v));
    }
    bool number_float(number_float_t value, const string_t &text) override
    {
        JsonValue v;
        v.kind = JsonValue::Real;
        v.real = value;
        v.text = text;
        return add(std::move(v));
    }
    bool string(string_t &value) override
    {
        JsonValue v;
        v.kind = JsonValue::Text;
        v.text = std::move(value);
        return add(std::move(v));
    }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override { return open(JsonValue::Object); }
    bool key(string_t &value) override
    {
        m_pendingKey = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonValue::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    JsonValue *place(JsonValue &&value)
    {
        if (m_stack.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue &parent = *m_stack.back();
        if (parent.kind == JsonValue::Array) {
            parent.elements.push_back(std::move(value));
            return &parent.elements.back();
        }
        parent.members.push_back(JsonMember { std::move(m_pendingKey), std::move(value) });
        return &parent.members.back().value;
    }
    bool add(JsonValue &&value)
    {
        place(std::move(value));
        if (m_stack.empty())
            complete = true;
        return true;
    }
    bool open(JsonValue::Kind kind)
    {
        if (int(m_stack.size()) >= kMaxJsonDepth)
            return false;
        JsonValue v;
        v.kind = kind;
        m_stack.push_back(place(std::move(v)));
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        if (m_stack.empty())
            complete = true;
        return true;
    }

    std::vector<JsonValue *> m_stack;
    std::string m_pendingKey;
};

void appendJson(std::string &out, const JsonValue &value)
{
    switch (value.kind) {
    case JsonValue::Text:
        AppendJsonStringUtf8(out, value.text);
        break;
    case JsonValue::Integer:
    case JsonValue::Real:
        out += value.text;
        break;
    case JsonValue::Boolean:
        out += value.boolean ? "true" : "false";
        break;
    case JsonValue::Null:
        out += "null";
        break;
    case JsonValue::Array:
        out += '[';
        for (size_t i = 0; i < value.elements.size(); ++i) {
            if (i)
                out += ',';
            appendJson(out, value.elements[i]);
        }
        out += ']';
        break;
    case JsonValue::Object:
        out += '{';
        for (size_t i = 0; i < value.members.size(); ++i) {
            if (i)
                out += ',';
            AppendJsonStringUtf8(out, value.members[i].key);
            out += ':';
            appendJson(out, value.members[i].value);
        }
        out += '}';
        break;
    }
}

} // namespace

const JsonValue *JsonValue::find(std::string_view key) const
{
    for (const JsonMember &member : members) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

QString JsonValue::toText() const
{
    switch (kind) {
    case Text:
    case Integer:
    case Real:
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    case Boolean:
        return boolean ? QStringLiteral("true") : QStringLiteral("false");
    default: {
        const std::string json = jsonText();
        return QString::fromUtf8(json.data(), qsizetype(json.size()));
    }
    }
}

std::string JsonValue::jsonText() const
{
    std::string out;
    appendJson(out, *this);
    return out;
}

std::optional<JsonValue> ParseJson(std::string_view utf8)
{
    TreeBuilder builder;
    const bool ok = nlohmann::json::sax_parse(
        utf8.begin(), utf8.end(), &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok || !builder.complete)
        return std::nullopt;
    return std::move(builder.root);
}

} // namespace kirn
