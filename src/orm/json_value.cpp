/*
 * Turns JSON text into a JsonValue tree and back into compact text. ParseJson hands the bytes to
 * nlohmann's SAX parser, which calls TreeBuilder as it goes: slot() places scalars and opened
 * containers, close() fills a container with its gathered children, and the root is moved out once
 * the parse has succeeded. Numbers keep their text beside their value, and appendJson writes that
 * text instead of formatting a double. A handler that returns false stops the parse; whyNot, when
 * set, tells the caller the reason.
 */
#include "orm/json_value.h"

#include "orm/json_text_writer.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <limits>

namespace kirn {

namespace {

// Builds the tree from the parser's events. The children of each open container are gathered in a
// scratch vector of its depth, whose memory is kept from one container to the next, and moved into
// the container in one piece when it ends: a container's own vector is allocated once, at its
// final size. An open container is the last entry of its parent's scratch vector, which does not
// grow while it is open, so the pointers to open containers stay valid.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;
    bool complete = false;

    bool null() override
    {
        slot(JsonValue::Null);
        return added();
    }
    bool boolean(bool value) override
    {
        slot(JsonValue::Boolean).boolean = value;
        return added();
    }
    bool number_integer(number_integer_t value) override
    {
        JsonValue &v = slot(JsonValue::Integer);
        v.integer = value;
        v.real = double(value);
        v.text = std::to_string(value);
        return added();
    }
    // nlohmann reports a non-negative whole number here and a negative one through number_integer.
    // Up to 9223372036854775807 it becomes an Integer; 9223372036854775808 becomes a Real whose
    // integer stays 0 and whose real is a double, while text keeps every digit.
    bool number_unsigned(number_unsigned_t value) override
    {
        const bool fits = value <= number_unsigned_t(std::numeric_limits<qint64>::max());
        JsonValue &v = slot(fits ? JsonValue::Integer : JsonValue::Real);
        v.text = std::to_string(value);
        v.real = double(value);
        if (fits)
            v.integer = qint64(value);
        return added();
    }
    // The parser passes the number's source text along, so 1.50 is kept as "1.50" beside the
    // double 1.5 and is written back with its trailing zero.
    bool number_float(number_float_t value, const string_t &text) override
    {
        JsonValue &v = slot(JsonValue::Real);
        v.real = value;
        v.text = text;
        return added();
    }
    bool string(string_t &value) override
    {
        slot(JsonValue::Text).text = std::move(value);
        return added();
    }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override { return open(JsonValue::Object); }
    bool key(string_t &value) override
    {
        // The key waits here until slot() makes the member for the next value. For a nested
        // object, slot() takes it on opening, before the inner keys overwrite it.
        m_pendingKey = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonValue::Array); }
    bool end_array() override { return close(); }
    // Turns the parser's error into the words the caller sees. Too deep nesting does not come
    // through here: open() sets whyNot itself and returns false, which ends the parse without an
    // error event.
    bool parse_error(
        std::size_t position, const std::string &lastToken, const nlohmann::detail::exception &error) override
    {
        // nlohmann's out_of_range 406: a number beyond what a double holds (1e400).
        if (error.id == 406)
            whyNot = QStringLiteral("the number %1 is too large").arg(QString::fromStdString(lastToken).left(40));
        else if (std::string_view(error.what()).find("end of input") != std::string_view::npos)
            whyNot = QStringLiteral("the text breaks off before its end");
        else
            whyNot = QStringLiteral("the text is not JSON (at byte %1)").arg(position);
        return false;
    }

    QString whyNot;

private:
    // A new value of the kind, in the open container (or as the root).
    JsonValue &slot(JsonValue::Kind kind)
    {
        // With no container open, this value is the document itself. Otherwise the reference
        // returned leads into a scratch vector whose next emplace_back may move it, so callers
        // fill a scalar in at once.
        if (m_stack.empty()) {
            root.kind = kind;
            return root;
        }
        const size_t depth = m_stack.size() - 1;
        if (m_stack.back()->kind == JsonValue::Array) {
            JsonValue &element = m_elements[depth].emplace_back();
            element.kind = kind;
            return element;
        }
        JsonMember &member = m_members[depth].emplace_back();
        member.key = std::move(m_pendingKey);
        member.value.kind = kind;
        return member.value;
    }
    bool added()
    {
        if (m_stack.empty())
            complete = true;
        return true;
    }
    // Places the container in its parent first, while slot() still sees the parent on top of the
    // stack, then makes it the top. For {"a":[1,2]} the object is root, the array goes into
    // m_members[0] under "a", and 1 and 2 go into m_elements[1].
    bool open(JsonValue::Kind kind)
    {
        // The stack holds the containers already open, so exactly kMaxJsonDepth levels are
        // accepted. This also bounds appendJson's recursion over a parsed tree.
        if (int(m_stack.size()) >= kMaxJsonDepth) {
            whyNot = QStringLiteral("the text nests deeper than %1 levels").arg(kMaxJsonDepth);
            return false;
        }
        m_stack.push_back(&slot(kind));
        // Growing the outer vectors moves the inner ones but not their heap buffers, so the
        // pointers in m_stack still lead to the same values.
        if (m_members.size() < m_stack.size()) {
            m_members.resize(m_stack.size());
            m_elements.resize(m_stack.size());
        }
        return true;
    }
    bool close()
    {
        JsonValue &container = *m_stack.back();
        const size_t depth = m_stack.size() - 1;
        if (container.kind == JsonValue::Object) {
            std::vector<JsonMember> &gathered = m_members[depth];
            container.members.assign(
                std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
            gathered.clear();
        } else {
            std::vector<JsonValue> &gathered = m_elements[depth];
            container.elements.assign(
                std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
            gathered.clear();
        }
        // Popped before added(), which takes an empty stack to mean that the root is finished.
        m_stack.pop_back();
        return added();
    }

    std::vector<JsonValue *> m_stack;
    std::vector<std::vector<JsonMember>> m_members; // per depth: members of the open object
    std::vector<std::vector<JsonValue>> m_elements; // per depth: elements of the open array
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

std::optional<JsonValue> ParseJson(std::string_view utf8, QString *whyNot)
{
    TreeBuilder builder;
    // The last two arguments make the parse strict, so anything but white space after the value is
    // an error, and leave comments disallowed.
    const bool ok = nlohmann::json::sax_parse(
        utf8.begin(), utf8.end(), &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok || !builder.complete) {
        if (whyNot)
            *whyNot = builder.whyNot.isEmpty() ? QStringLiteral("the text is not JSON") : builder.whyNot;
        return std::nullopt;
    }
    return std::move(builder.root);
}

} // namespace kirn
