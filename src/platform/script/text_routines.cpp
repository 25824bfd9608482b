// Text routines as Delphi's System and SysUtils units define them: 1-based positions, counts that
// clamp instead of failing, ASCII-only letter case in UpperCase, LowerCase and CompareText.
#include "platform/script/run_meter.h"
#include "platform/script/sandbox.h"
#include "platform/script/system_library.h"

#include <QStringView>

namespace kirn::script {

namespace {

// The two cases of an ASCII letter lie 32 apart; other characters, such as accented letters, come
// back unchanged.
QChar asciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

QString text(const Value &value)
{
    return value.toString();
}

// Comparisons of characters that one piece of a search may take.
constexpr qsizetype kSearchPieceWork = 1 << 20;

// QString::indexOf, a piece of starting points at a time with the work charged between pieces: a
// search for a long text that nearly matches everywhere compares its whole length at every point.
[[gnu::noinline]] qsizetype searchInPieces(const QString &s, const QString &sub, qsizetype from, Qt::CaseSensitivity cs)
{
    // The pattern must not be empty, since the next step divides by its length; searchText keeps
    // such a pattern out because its product is 0.
    const qsizetype n = s.size();
    const qsizetype m = sub.size();
    // A pattern of 4 characters gives 262144 starting points a piece; one longer than the piece's
    // work still gets a single starting point, so the loop advances.
    const qsizetype starts = std::max<qsizetype>(1, kSearchPieceWork / m);
    for (qsizetype first = from; first + m <= n; first += starts) {
        // A piece reaches m - 1 characters past its last starting point, so a match that begins
        // there fits whole. Neighbouring pieces overlap by that much and no match is lost between
        // them.
        const qsizetype piece = std::min(n - first, starts + m - 1);
        const qsizetype found = QStringView(s).mid(first, piece).indexOf(sub, 0, cs);
        // Charges the worst case, starting points times pattern length. Capping the length keeps
        // one charge at or below kSearchPieceWork.
        chargeWork(std::min(piece, starts) * std::min<qsizetype>(m, kSearchPieceWork));
        if (found >= 0)
            return first + found;
    }
    return -1;
}

// QString::indexOf within the sandbox's time limit.
inline qsizetype searchText(
    const QString &s, const QString &sub, qsizetype from, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    // A search that compares few characters at worst takes little time whatever the texts hold.
    if (qint64(s.size() - from) * sub.size() <= kSearchPieceWork)
        return s.indexOf(sub, from, cs);
    return searchInPieces(s, sub, from, cs);
}

// Positions are 1-based, and without a third argument the copy runs to the end. An index below 1
// becomes 1 without shortening the count.
Value copy(std::span<Value> args)
{
    const QString s = text(args[0]);
    qint64 index = args[1].toInt64();
    qint64 count = args.size() > 2 ? args[2].toInt64() : qint64(s.size());
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return Value(QString());
    // Clamps to what is left from index on: 10 characters from position 4 of "hello" become 5 - 4
    // + 1 = 2, giving "lo".
    count = std::min(count, qint64(s.size()) - index + 1);
    return Value(s.mid(qsizetype(index - 1), qsizetype(count)));
}

Value pos(std::span<Value> args)
{
    const QString sub = text(args[0]);
    if (sub.isEmpty())
        return Value(0);
    const QString s = text(args[1]);
    qint64 from = args.size() > 2 ? args[2].toInt64() : 1;
    if (from < 1 || from > s.size())
        return Value(0);
    // A failed search returns -1, which the added 1 turns into 0, the result for "not found"; a
    // hit becomes a 1-based position. The position counts from the start of the text, not from the
    // third argument.
    return Value(qint64(searchText(s, sub, qsizetype(from - 1))) + 1);
}

Value deleteChars(std::span<Value> args)
{
    QString s = text(args[0]);
    const qint64 index = args[1].toInt64();
    const qint64 count = args[2].toInt64();
    // Out-of-range positions and counts below 1 leave the argument untouched. The count is clamped
    // as in copy, so a huge one deletes to the end.
    if (index >= 1 && index <= s.size() && count > 0) {
        s.remove(qsizetype(index - 1), qsizetype(std::min(count, qint64(s.size()) - index + 1)));
        args[0] = Value(std::move(s));
    }
    return {};
}

Value insert(std::span<Value> args)
{
    const QString source = text(args[0]);
    QString s = text(args[1]);
    // An index of size + 1 appends; anything beyond is pulled back to it, and anything below 1
    // inserts at the front.
    qint64 index = std::clamp<qint64>(args[2].toInt64(), 1, qint64(s.size()) + 1);
    checkTextLength(qint64(s.size()) + source.size());
    s.insert(qsizetype(index - 1), source);
    // The result goes back through the second argument, which is registered as a var parameter.
    args[1] = Value(std::move(s));
    return {};
}

QString mapped(const QString &s, QChar (*map)(QChar))
{
    // The loop writes to a copy, so the caller's text keeps its case.
    QString result = s;
    for (QChar &c : result)
        c = map(c);
    return result;
}

// Blanks and control characters: what Trim removes.
bool isTrimmed(QChar c)
{
    return c.unicode() <= u' ';
}

Value trim(std::span<Value> args, bool left, bool right)
{
    const QString s = text(args[0]);
    qsizetype begin = 0;
    qsizetype end = s.size();
    if (left) {
        // Both loops stop where begin meets end: for three blanks the left one moves begin to 3,
        // the right one does nothing, and the result is empty.
        while (begin < end && isTrimmed(s[begin]))
            ++begin;
    }
    if (right) {
        while (end > begin && isTrimmed(s[end - 1]))
            --end;
    }
    return Value(s.mid(begin, end - begin));
}

// CompareText: the difference of the first pair of characters that differ after ASCII upper-casing,
// else the difference of the lengths.
int compareText(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Since upper case is compared, "_" (95) comes after "a", which counts as 65.
        const int d = int(asciiUpper(a[i]).unicode()) - int(asciiUpper(b[i]).unicode());
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}

// The flags of StringReplace: a set of rfReplaceAll and rfIgnoreCase.
constexpr int kReplaceAll = 0;
constexpr int kIgnoreCase = 1;

// Accepts a set, which arrives as an array of flag numbers, or a single flag given as a plain
// value.
bool hasFlag(const Value &flags, int flag)
{
    if (flags.isArray()) {
        for (const Value &item : flags.arrayValue().items) {
            if (item.toInt64() == flag)
                return true;
        }
        return false;
    }
    // Empty and null are ruled out first: rfReplaceAll is 0, so a missing value read as 0 would
    // count as that flag.
    return !flags.isEmptyOrNull() && flags.toInt64() == flag;
}

Value stringReplace(std::span<Value> args)
{
    const QString s = text(args[0]);
    const QString oldPattern = text(args[1]);
    const QString newPattern = text(args[2]);
    const bool all = args.size() > 3 && hasFlag(args[3], kReplaceAll);
    const Qt::CaseSensitivity cs
        = args.size() > 3 && hasFlag(args[3], kIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // An empty pattern would match at every position without moving on, so the text is returned as
    // it is.
    if (oldPattern.isEmpty())
        return Value(s);
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype found = searchText(s, oldPattern, from, cs);
        if (found < 0)
            break;
        chargeWork(1 + (found - from) + newPattern.size());
        result += QStringView(s).mid(from, found - from);
        result += newPattern;
        checkTextLength(qint64(result.size()) + (s.size() - found));
        // The search resumes behind the match in the source, so inserted text is not searched
        // again: replacing "aa" by "b" in "aaa" gives "ba".
        from = found + oldPattern.size();
        if (!all)
            break;
    }
    result += QStringView(s).mid(from);
    return Value(std::move(result));
}

Value quotedStr(std::span<Value> args)
{
    QString s = text(args[0]);
    // Inner apostrophes are doubled before the outer two are added: it's becomes 'it''s'.
    s.replace(u'\'', QStringLiteral("''"));
    checkTextLength(qint64(s.size()) + 2);
    return Value(u'\'' + s + u'\'');
}

} // namespace

// The numbers in braces are the fewest and the most arguments, then the mask of var parameters.
void addTextRoutines(HostTable &host)
{
    host.addFunction(QStringLiteral("Copy"), { 2, 3, 0, copy });
    host.addFunction(QStringLiteral("Pos"), { 2, 3, 0, pos });
    // Mask 1 has bit 0 set: the first argument is the text that is changed.
    host.addFunction(QStringLiteral("Delete"), { 3, 3, 1u, deleteChars });
    // Mask 2 has bit 1 set: the text changed here is the second argument, after the one to insert.
    host.addFunction(QStringLiteral("Insert"), { 3, 3, 2u, insert });
    host.addFunction(QStringLiteral("UpperCase"),
        { 1, 1, 0, [](std::span<Value> args) { return Value(mapped(text(args[0]), asciiUpper)); } });
    host.addFunction(QStringLiteral("LowerCase"),
        { 1, 1, 0, [](std::span<Value> args) { return Value(mapped(text(args[0]), asciiLower)); } });
    host.addFunction(QStringLiteral("Trim"), { 1, 1, 0, [](std::span<Value> args) { return trim(args, true, true); } });
    host.addFunction(
        QStringLiteral("TrimLeft"), { 1, 1, 0, [](std::span<Value> args) { return trim(args, true, false); } });
    host.addFunction(
        QStringLiteral("TrimRight"), { 1, 1, 0, [](std::span<Value> args) { return trim(args, false, true); } });
    host.addFunction(QStringLiteral("StringReplace"), { 3, 4, 0, stringReplace });
    // Published with the same constants that hasFlag compares with, so both sides must change
    // together.
    host.addValue(QStringLiteral("rfReplaceAll"), Value(kReplaceAll));
    host.addValue(QStringLiteral("rfIgnoreCase"), Value(kIgnoreCase));
    host.addFunction(QStringLiteral("QuotedStr"), { 1, 1, 0, quotedStr });
    host.addFunction(QStringLiteral("CompareText"),
        { 2, 2, 0, [](std::span<Value> args) { return Value(compareText(text(args[0]), text(args[1]))); } });
    host.addFunction(QStringLiteral("SameText"),
        { 2, 2, 0, [](std::span<Value> args) { return Value(compareText(text(args[0]), text(args[1])) == 0); } });
}

} // namespace kirn::script
