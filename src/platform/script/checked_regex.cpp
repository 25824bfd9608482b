/*
 * Compiles a pattern once with PCRE2 and uses it to test, replace in and split texts, with limits
 * on backtracking and on running time. The public operations go through next(), which searches
 * from an offset and copies the positions it finds into a Match; replace() hands that Match to
 * expand() to fill in the replacement, and split() cuts the text around it. Both loops go on from
 * the end of the match, so they rely on next() refusing empty matches. A search changes the PCRE2
 * objects in Data, so one CheckedRegex cannot run two searches at the same time.
 */
#include "platform/script/checked_regex.h"

#include "platform/script/event_budget.h"
#include "platform/script/run_meter.h"
#include "platform/script/sandbox.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <vector>

namespace kirn::script {

struct CheckedRegex::Data {
    pcre2_code *code = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_match_data *matchData = nullptr;
    quint32 groupCount = 0;
    RegexLimits limits;
};

// Positions count UTF-16 units, as QString does, so they go into mid() and left() unchanged. Index
// 0 is the whole match.
struct CheckedRegex::Match {
    // Start and end of the whole match and of each group; -1 for a group that took no part.
    std::vector<qsizetype> starts;
    std::vector<qsizetype> ends;
};

namespace {

QString errorText(int code)
{
    // The size is given in 16-bit units, not bytes. A negative length means that PCRE2 knows no
    // such code or that the text did not fit; the bare number is shown then.
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    return length < 0 ? QStringLiteral("error %1").arg(code)
                      : QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

PCRE2_SPTR16 units(const QString &text)
{
    // The pointer leads into the string's own buffer and holds only while that string lives
    // unchanged. utf16() ends the text with a zero, which the group name lookup in expand() needs
    // because it passes no length.
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

// Starting points tried in one call of the matcher: few at first, more while calls stay quick.
constexpr qsizetype kFirstWindow = 16;
constexpr qsizetype kLargestWindow = qsizetype(1) << 20;

} // namespace

CheckedRegex::CheckedRegex(const QString &pattern, const RegexLimits &limits)
    : m_data(std::make_unique<Data>())
{
    m_data->limits = limits;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // Without PCRE2_USE_OFFSET_LIMIT here, pcre2_match would refuse the offset limit that next()
    // sets.
    m_data->code = pcre2_compile(
        units(pattern), PCRE2_SIZE(pattern.size()), PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT, &error, &errorOffset, nullptr);
    if (!m_data->code)
        throw RegexError(QStringLiteral("Error in regular expression at offset %1: %2")
                             .arg(qulonglong(errorOffset))
                             .arg(errorText(error)));
    pcre2_pattern_info(m_data->code, PCRE2_INFO_CAPTURECOUNT, &m_data->groupCount);
    m_data->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(m_data->context, limits.matchLimit);
    pcre2_set_depth_limit(m_data->context, limits.depthLimit);
    pcre2_set_heap_limit(m_data->context, limits.heapLimitKib);
    // Made from the pattern, the result vector has room for the whole match and each group, so a
    // successful match does not return 0 for lack of space.
    m_data->matchData = pcre2_match_data_create_from_pattern(m_data->code, nullptr);
}

CheckedRegex::~CheckedRegex()
{
    pcre2_match_data_free(m_data->matchData);
    pcre2_match_context_free(m_data->context);
    pcre2_code_free(m_data->code);
}

bool CheckedRegex::next(const QString &input, qsizetype offset, Match &match)
{
    // The match limit bounds the work at one starting point only: a pattern that costs nearly that
    // much at every point of a long text would still take hours in one call. The starting points
    // are therefore tried a window at a time, and the run's clock is read between two windows.
    const qsizetype length = input.size();
    qsizetype window = kFirstWindow;
    qsizetype start = offset;
    int rc = PCRE2_ERROR_NOMATCH;
    for (;;) {
        // The last starting point is inclusive, hence the - 1. With 100 characters and quick calls
        // the windows are 0 to 15, 16 to 47 and 48 to 100.
        const qsizetype lastStart = std::min(length, start + window - 1);
        pcre2_set_offset_limit(m_data->context, PCRE2_SIZE(lastStart));
        const qint64 before = budgetClockNanoseconds();
        // The whole text is passed with a start offset rather than a cut copy, so lookbehind still
        // sees what precedes the window and "^" does not match at its edge. The offset limit
        // restricts where a match starts, not where it ends.
        rc = pcre2_match(m_data->code, units(input), PCRE2_SIZE(length), PCRE2_SIZE(start), PCRE2_NOTEMPTY,
            m_data->matchData, m_data->context);
        if (rc != PCRE2_ERROR_NOMATCH || lastStart >= length)
            break;
        const bool quick = budgetClockNanoseconds() == before;
        // A quick window costs one unit for each starting point, so 16 to 47 costs 32. If the
        // clock has moved, the fixed price of a reading is charged and the next window is halved,
        // though never below 16.
        chargeWork(quick ? lastStart - start + 1 : RunMeter::kWorkPerClockReading);
        window = quick ? std::min(window * 2, kLargestWindow) : std::max(window / 2, kFirstWindow);
        start = lastStart + 1;
    }
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    // The limit codes are negative too, so they must be tested before the general rc < 0 below.
    if (rc == PCRE2_ERROR_MATCHLIMIT)
        throw LimitError(
            QStringLiteral("Regular expression match limit exceeded (%1 steps)").arg(m_data->limits.matchLimit),
            LimitKind::Regex);
    if (rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY)
        throw LimitError(QStringLiteral("Regular expression depth limit exceeded"), LimitKind::Regex);
    if (rc < 0)
        throw RegexError(QStringLiteral("Regular expression failed: %1").arg(errorText(rc)));
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(m_data->matchData);
    const size_t groups = size_t(m_data->groupCount) + 1;
    // The caller reuses one Match for successive searches, so positions from the previous match
    // must be wiped first.
    match.starts.assign(groups, -1);
    match.ends.assign(groups, -1);
    // rc is one more than the highest group that was set. For "(a)|(b)", a match of "a" gives rc 2
    // and group 2 keeps its -1; a match of "b" gives rc 3 and group 1 is found unset.
    for (size_t g = 0; g < groups && g < size_t(rc); ++g) {
        if (vector[2 * g] == PCRE2_UNSET)
            continue;
        match.starts[g] = qsizetype(vector[2 * g]);
        match.ends[g] = qsizetype(vector[2 * g + 1]);
    }
    return true;
}

bool CheckedRegex::isMatch(const QString &input)
{
    Match match;
    return next(input, 0, match);
}

// Reads the replacement once from left to right; inserted text is not scanned again for markers.
// The Match must come from a successful next() on the same input.
QString CheckedRegex::expand(const QString &replacement, const QString &input, const Match &match) const
{
    const qsizetype groups = qsizetype(m_data->groupCount);
    auto group = [&](qsizetype g) -> QString {
        if (g < 0 || g > groups || match.starts[size_t(g)] < 0)
            return QString();
        return input.mid(match.starts[size_t(g)], match.ends[size_t(g)] - match.starts[size_t(g)]);
    };
    auto named = [&](const QString &name) -> QString {
        bool isNumber = false;
        const int number = name.toInt(&isNumber);
        if (isNumber)
            return group(number);
        // A negative result, such as for an unknown name, becomes an empty text instead of an
        // error.
        const int g = pcre2_substring_number_from_name(m_data->code, units(name));
        return g < 0 ? QString() : group(g);
    };
    // A group number of one digit, or two when the pattern has that many groups.
    auto number = [&](qsizetype at, qsizetype &used) -> qsizetype {
        const int first = replacement[at].unicode() - u'0';
        // With 12 groups "$12" is group 12; with 5 groups it is group 1 followed by the character
        // 2. isDigit() also accepts digits of other scripts, which the comparison with 9 shuts
        // out.
        if (at + 1 < replacement.size() && replacement[at + 1].isDigit() && replacement[at + 1] <= u'9') {
            const int two = first * 10 + (replacement[at + 1].unicode() - u'0');
            if (two <= groups) {
                used = 2;
                return two;
            }
        }
        used = 1;
        return first;
    };
    QString out;
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        if ((c != u'$' && c != u'\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar d = replacement[i + 1];
        qsizetype used = 0;
        if (d >= u'0' && d <= u'9') {
            out += group(number(i + 1, used));
            i += used;
        } else if (d == u'&') {
            out += group(0);
            ++i;
        } else if (d == c) {
            out += c;
            ++i;
        } else if (c == u'$' && d == u'{' && replacement.indexOf(u'}', i + 2) > 0) {
            const qsizetype close = replacement.indexOf(u'}', i + 2);
            out += named(replacement.mid(i + 2, close - i - 2));
            i = close;
        } else if (c == u'\\' && d == u'g' && i + 2 < n && replacement[i + 2] == u'<'
            && replacement.indexOf(u'>', i + 3) > 0) {
            const qsizetype close = replacement.indexOf(u'>', i + 3);
            out += named(replacement.mid(i + 3, close - i - 3));
            i = close;
        } else if (c == u'$' && d == u'`') {
            out += input.left(match.starts[0]);
            ++i;
        } else if (c == u'$' && d == u'\'') {
            out += input.mid(match.ends[0]);
            ++i;
        } else if (c == u'$' && d == u'_') {
            out += input;
            ++i;
        } else if (c == u'$' && d == u'+') {
            qsizetype last = groups;
            while (last > 0 && match.starts[size_t(last)] < 0)
                --last;
            // When no group took part the result is empty; it does not fall back to the whole
            // match.
            out += last > 0 ? group(last) : QString();
            ++i;
        } else {
            // Only the marker is written here and the next character is read afresh, so "$x" stays
            // as it is and in "\$1" the backslash is kept while $1 is still expanded.
            out += c;
        }
        checkTextLength(out.size());
    }
    return out;
}

QString CheckedRegex::replace(const QString &input, const QString &replacement)
{
    QString result;
    qsizetype from = 0;
    Match match;
    while (from <= input.size() && next(input, from, match)) {
        chargeWork(1 + (match.ends[0] - from) + replacement.size());
        result += QStringView(input).mid(from, match.starts[0] - from);
        result += expand(replacement, input, match);
        // Counts the result so far plus the untouched rest of the input, the length the text would
        // have if no further match came.
        checkTextLength(qint64(result.size()) + (input.size() - match.ends[0]));
        from = match.ends[0];
    }
    result += QStringView(input).mid(from);
    return result;
}

QStringList CheckedRegex::split(const QString &input)
{
    QStringList pieces;
    if (input.isEmpty())
        return pieces;
    qsizetype from = 0;
    Match match;
    while (from <= input.size() && next(input, from, match)) {
        chargeWork(1 + (match.ends[0] - from));
        pieces.append(input.mid(from, match.starts[0] - from));
        // g is unsigned, so the loop has to stop at 1; group 0, the separator itself, is not
        // added. Splitting "a,b" at "(,)" gives "a", "," and "b".
        for (size_t g = match.starts.size() - 1; g >= 1; --g) {
            if (match.starts[g] >= 0) {
                pieces.append(input.mid(match.starts[g], match.ends[g] - match.starts[g]));
                break;
            }
        }
        checkArrayLength(pieces.size());
        from = match.ends[0];
    }
    // A match at the very end leaves an empty last piece: "a," split at "," gives "a" and "".
    pieces.append(input.mid(from));
    return pieces;
}

} // namespace kirn::script
