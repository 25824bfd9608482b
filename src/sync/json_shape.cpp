/*
 * Walks the bytes once from front to back and tells whether they form one JSON text with the
 * wanted root, keeping no parsed values. wholeTextOf runs the grammar as a small state machine and
 * hands strings, numbers and words to helpers that move the shared cursor past what they accept.
 * The first failure ends the check; the cursor may then stand in the middle of a token, so a
 * ShapeCheck serves for one call only.
 */
#include "sync/json_shape.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kirn {

namespace {

class ShapeCheck {
public:
    // Only pointers into the text are kept, so its bytes must outlive the check.
    explicit ShapeCheck(std::string_view text)
        : m_at(reinterpret_cast<const unsigned char *>(text.data()))
        , m_end(m_at + text.size())
    {
        // The length is tested first, so a shorter text is not read past its end. A text of the
        // mark alone counts as empty and fails.
        if (text.size() >= 3 && m_at[0] == 0xEF && m_at[1] == 0xBB && m_at[2] == 0xBF)
            m_at += 3;
    }

    // The root's bracket is only looked at here and consumed by the loop. For {"a":[1]} the stack
    // grows to "{" and then "{[", the 1 leads to AfterValue, and the two closing brackets empty it
    // again; the end of the text then gives true.
    bool wholeTextOf(char opening)
    {
        skipSpace();
        if (m_at == m_end || *m_at != static_cast<unsigned char>(opening))
            return false;
        // Containers open at the moment, innermost last; no recursion, so any depth is fine.
        std::string open;
        enum class Next { Value, Key, AfterValue } next = Next::Value;
        for (;;) {
            skipSpace();
            // The text may end only after a complete value with nothing open: "[1" stops after a
            // value too, but its bracket is still on the stack.
            if (m_at == m_end)
                return next == Next::AfterValue && open.empty();
            switch (next) {
            case Next::Value:
                if (*m_at == '{' || *m_at == '[') {
                    const char kind = char(*m_at++);
                    open.push_back(kind);
                    skipSpace();
                    // An empty container is closed here and nowhere else. After a comma the next
                    // state takes no closing bracket, which is how [1,] and {"a":1,} are refused.
                    if (m_at != m_end && *m_at == (kind == '{' ? '}' : ']')) {
                        ++m_at;
                        open.pop_back();
                        next = Next::AfterValue;
                    } else {
                        next = kind == '{' ? Next::Key : Next::Value;
                    }
                    continue;
                }
                if (!scalar())
                    return false;
                next = Next::AfterValue;
                continue;
            case Next::Key:
                if (*m_at != '"' || !string())
                    return false;
                skipSpace();
                if (m_at == m_end || *m_at != ':')
                    return false;
                ++m_at;
                next = Next::Value;
                continue;
            case Next::AfterValue:
                if (open.empty())
                    return false; // something after the root
                if (*m_at == ',') {
                    ++m_at;
                    next = open.back() == '{' ? Next::Key : Next::Value;
                } else if (*m_at == (open.back() == '{' ? '}' : ']')) {
                    ++m_at;
                    open.pop_back();
                } else {
                    return false;
                }
                continue;
            }
        }
    }

private:
    // These four are the only white space JSON knows; a form feed or a no-break space between
    // tokens fails the check.
    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Needs a byte at the cursor. The first byte picks the kind; whatever fits no other kind goes
    // to number(), which refuses it unless it is a minus or a digit.
    bool scalar()
    {
        switch (*m_at) {
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    // The remaining length is compared first, so a cut-off word is not read past the end. What
    // follows the word is left to the caller: in "nullx" the x fails as neither a comma nor a
    // closing bracket.
    bool word(std::string_view expected)
    {
        if (size_t(m_end - m_at) < expected.size()
            || std::string_view(reinterpret_cast<const char *>(m_at), expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    bool digits()
    {
        const unsigned char *start = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != start;
    }

    bool number()
    {
        const unsigned char *start = m_at;
        if (!numberGrammar())
            return false;
        // The full reader refuses a number beyond a double (one below it reads as 0), whatever
        // the locale of the moment says a decimal point is.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        // strtod_l needs a closing zero byte, which the viewed text need not have, hence the copy.
        // 1e400 becomes infinity and is refused, while 1e-400 passes.
        const std::string token(reinterpret_cast<const char *>(start), size_t(m_at - start));
        return !std::isinf(strtod_l(token.c_str(), nullptr, cLocale));
    }

    // Takes the longest number from the cursor on. A leading zero stands alone, so in "01" the 1
    // is left over and fails in the caller. "-", "1." and "1e" fail here for want of a digit.
    bool numberGrammar()
    {
        if (*m_at == '-')
            ++m_at;
        if (m_at == m_end)
            return false;
        if (*m_at == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!digits())
                return false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    // Four hexadecimal digits after "\u"; -1 when they are not.
    int hexQuad()
    {
        // All four bytes must be there before the first is read. Each digit shifts the value by
        // four bits: 00e9 gives 0, 0, 14 and 14 * 16 + 9 = 233.
        if (m_end - m_at < 4)
            return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_at++;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return -1;
        }
        return value;
    }

    bool escape()
    {
        if (m_at == m_end)
            return false;
        const unsigned char c = *m_at++;
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't')
            return true;
        if (c != 'u')
            return false;
        const int unit = hexQuad();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            const int low = hexQuad();
            // A failed hexQuad gives -1, which lies outside this range and so needs no test of its
            // own.
            return low >= 0xDC00 && low <= 0xDFFF;
        }
        return true;
    }

    // Takes one following byte of a UTF-8 sequence. Callers narrow the bounds for the second byte
    // where the lead byte calls for it.
    bool continuation(unsigned char low = 0x80, unsigned char high = 0xBF)
    {
        if (m_at == m_end || *m_at < low || *m_at > high)
            return false;
        ++m_at;
        return true;
    }

    // One well-formed UTF-8 sequence of two to four bytes.
    bool multiByte()
    {
        const unsigned char c = *m_at++;
        if (c >= 0xC2 && c <= 0xDF)
            return continuation();
        // Below 0xA0 the sequence would spell a character that fits in two bytes; such overlong
        // forms are not UTF-8. The 0x90 after 0xF0 does the same for four bytes.
        if (c == 0xE0)
            return continuation(0xA0, 0xBF) && continuation();
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return continuation() && continuation();
        // Beyond 0x9F lie the surrogates U+D800 to U+DFFF, which UTF-8 may not encode.
        if (c == 0xED)
            return continuation(0x80, 0x9F) && continuation();
        if (c == 0xF0)
            return continuation(0x90, 0xBF) && continuation() && continuation();
        if (c >= 0xF1 && c <= 0xF3)
            return continuation() && continuation() && continuation();
        // Beyond 0x8F the value would pass U+10FFFF, the last code point.
        if (c == 0xF4)
            return continuation(0x80, 0x8F) && continuation() && continuation();
        return false;
    }

    // Steps over the bytes of a string that need no look of their own: ASCII from space on, but
    // neither the quote nor the backslash. Sixteen at a time where the processor allows; bodies
    // are mostly such bytes.
    void skipPlainStringBytes()
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        // A signed comparison: bytes from 0x80 on count as negative, so one test finds both the
        // control characters and the start of a multi-byte sequence.
        const __m128i space = _mm_set1_epi8(0x20);
        // Runs only while sixteen bytes are left, so that the load stays inside the text.
        while (m_end - m_at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_at));
            const __m128i special
                = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                    _mm_cmplt_epi8(bytes, space));
            const int mask = _mm_movemask_epi8(special);
            if (mask != 0) {
                // Bit i of the mask stands for byte i, so the lowest set bit is the first special
                // byte: a mask of binary 101000 moves the cursor by 3.
                m_at += __builtin_ctz(unsigned(mask));
                return;
            }
            m_at += 16;
        }
#endif
        // Takes the last bytes short of sixteen, or the whole run without SSE2. It must stop at
        // the same bytes as the block above, or the verdict would depend on the processor.
        while (m_at != m_end && *m_at >= 0x20 && *m_at < 0x80 && *m_at != '"' && *m_at != '\\')
            ++m_at;
    }

    // Starts on the opening quote and ends behind the closing one. Raw control characters, a line
    // feed among them, are refused, as JSON wants them escaped; a text that ends inside the string
    // fails.
    bool string()
    {
        ++m_at; // the opening quote
        for (;;) {
            skipPlainStringBytes();
            if (m_at == m_end)
                break;
            const unsigned char c = *m_at;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                if (!escape())
                    return false;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++m_at;
            } else if (!multiByte()) {
                return false;
            }
        }
        return false;
    }

    // The next byte not yet checked; it may equal m_end and must be compared with it before it is
    // read.
    const unsigned char *m_at;
    const unsigned char *m_end;
};

} // namespace

bool IsJsonTextOf(std::string_view text, char opening)
{
    return ShapeCheck(text).wholeTextOf(opening);
}

} // namespace kirn
