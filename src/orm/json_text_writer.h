// A small streaming writer of compact JSON text (UTF-8). It writes members in the order given and
// allows a key more than once, which the object-graph format needs. Strings use the two-character
// escapes \" \\ \/ \b \f \n \r \t and \u00XX for every other control character; everything else is
// written as itself.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace kirn {

class JsonTextWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void key(const char *name) { key(std::string_view(name)); }
    void key(const QString &name);
    void string(const QString &value);
    void stringUtf8(std::string_view value);
    void integer(qint64 value);
    // A finite number in the format's float form ("5.0", "0.1", "1E20"); a number that is not
    // finite is written as `nonFiniteText` (for example "null").
    void number(double value, std::string_view nonFiniteText = "null");
    void boolean(bool value);
    void null();
    // A value that is JSON text already (compact), written as it stands.
    void raw(std::string_view json);

    const std::string &text() const { return m_text; }
    std::string takeText() { return std::move(m_text); }

private:
    void beforeValue();

    std::string m_text;
    std::vector<bool> m_first; // per open container: no element written yet
    bool m_afterKey = false;
};

// The float form of the object-graph format: the shortest text that reads back as the same
// double (at most 17 significant digits), "." as decimal separator, exponent form with "E" below
// 1E-5 and from 1E17 on, and ".0" appended when the text has neither "." nor "E".
std::string FormatJsonFloat(double value);

// Appends `value` as a JSON string (with quotes) to `out`.
void AppendJsonString(std::string &out, const QString &value);
void AppendJsonStringUtf8(std::string &out, std::string_view value);

} // namespace kirn
