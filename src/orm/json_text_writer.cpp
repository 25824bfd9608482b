/*
 * Builds JSON text in one growing string, with no whitespace between tokens. Every value and key
 * passes through beforeValue, which places the commas from a stack holding one flag per open
 * container. Strings end up as UTF-8, whether they come as UTF-16 or as UTF-8, and share one
 * escaping routine for ASCII. The writer does not check the sequence of calls: the caller has to
 * pair begin with end and follow each key with one value.
 */
#include "orm/json_text_writer.h"

#include <charconv>
#include <cmath>

namespace kirn {

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendEscapedAscii(std::string &out, unsigned char c)
{
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '/':
        out += "\\/";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    } else {
        out += char(c);
    }
}

// Only the one-byte branch needs escaping, as longer forms consist of bytes from 0x80 up. Example:
// U+20AC gives E2 82 AC.
void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        appendEscapedAscii(out, static_cast<unsigned char>(code));
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

void AppendJsonString(std::string &out, const QString &value)
{
    out += '"';
    const QChar *chars = value.constData();
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 0x80) {
            appendEscapedAscii(out, static_cast<unsigned char>(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1].unicode())) {
            // Both halves make one code point: D83D DE00 is U+1F600, written as F0 9F 98 80. The
            // extra step keeps the low half from being handled again as a lone one.
            appendUtf8(out, QChar::surrogateToUcs4(c, chars[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, 0xFFFD); // a lone half of a pair has no UTF-8 form
        } else {
            appendUtf8(out, c);
        }
    }
    out += '"';
}

// Bytes from 0x80 up are copied unchecked, so the value must already be valid UTF-8.
void AppendJsonStringUtf8(std::string &out, std::string_view value)
{
    out += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            appendEscapedAscii(out, byte);
        else
            out += c;
    }
    out += '"';
}

// Gives the shortest digits that read back as the same double, always with a point or an exponent:
// 5 becomes "5.0", 1e17 "1E17" and 1.5e-7 "1.5E-7". The value must be finite; number() sorts out
// the others beforehand.
std::string FormatJsonFloat(double value)
{
    // Zero would otherwise fall below 1e-5 and come out as "0E0". Since -0.0 equals 0, only
    // signbit tells them apart.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::string text;
    if (magnitude >= 1e-5 && magnitude < 1e17) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, result.ptr);
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        const std::string_view raw(buffer, size_t(result.ptr - buffer));
        const size_t e = raw.find('e');
        text.assign(raw.substr(0, e));
        text += 'E';
        std::string_view exponent = raw.substr(e + 1);
        if (!exponent.empty() && exponent.front() == '+')
            exponent.remove_prefix(1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (negative) {
            text += '-';
            exponent.remove_prefix(1);
        }
        // to_chars writes at least two exponent digits, so "07" is cut to "7"; the size test keeps
        // one digit.
        while (exponent.size() > 1 && exponent.front() == '0')
            exponent.remove_prefix(1);
        text += exponent;
    }
    if (text.find('.') == std::string::npos && text.find('E') == std::string::npos)
        text += ".0";
    return text;
}

void JsonTextWriter::beforeValue()
{
    // A value right after its key takes no comma, as key() has already placed it. In {"a":1,"b":2}
    // the comma comes from key "b", which finds the object's flag cleared by "a".
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text += ',';
        m_first.back() = false;
    }
}

void JsonTextWriter::beginObject()
{
    // Has to come before the push, so that the comma is decided by the enclosing container's flag
    // and not by the new one's.
    beforeValue();
    m_text += '{';
    m_first.push_back(true);
}

void JsonTextWriter::endObject()
{
    m_text += '}';
    // Needs a container still open: pop_back on an empty vector is undefined.
    m_first.pop_back();
}

void JsonTextWriter::beginArray()
{
    beforeValue();
    m_text += '[';
    m_first.push_back(true);
}

void JsonTextWriter::endArray()
{
    m_text += ']';
    m_first.pop_back();
}

void JsonTextWriter::key(std::string_view name)
{
    beforeValue();
    AppendJsonStringUtf8(m_text, name);
    m_text += ':';
    m_afterKey = true;
}

void JsonTextWriter::key(const QString &name)
{
    beforeValue();
    AppendJsonString(m_text, name);
    m_text += ':';
    m_afterKey = true;
}

void JsonTextWriter::string(const QString &value)
{
    beforeValue();
    AppendJsonString(m_text, value);
}

void JsonTextWriter::stringUtf8(std::string_view value)
{
    beforeValue();
    AppendJsonStringUtf8(m_text, value);
}

void JsonTextWriter::integer(qint64 value)
{
    beforeValue();
    // The longest qint64, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, result.ptr);
}

// nonFiniteText goes out without quotes or escaping, so the caller chooses a token its reader
// accepts.
void JsonTextWriter::number(double value, std::string_view nonFiniteText)
{
    beforeValue();
    if (std::isfinite(value))
        m_text += FormatJsonFloat(value);
    else
        m_text += nonFiniteText;
}

void JsonTextWriter::boolean(bool value)
{
    beforeValue();
    m_text += value ? "true" : "false";
}

void JsonTextWriter::null()
{
    beforeValue();
    m_text += "null";
}

// The text is inserted unchecked and counts as one value for the commas, so it must be exactly one
// complete JSON value.
void JsonTextWriter::raw(std::string_view json)
{
    beforeValue();
    m_text += json;
}

} // namespace kirn
