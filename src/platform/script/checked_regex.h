// Regular expressions offered to scripts, through PCRE2 with bounded matching: a pattern that
// would backtrack without end (such as "(a+)+$" on a long text) stops at the match or depth limit
// with LimitError instead of freezing the program. Matching is case-sensitive, "^" and "$" see the
// whole text as one line, "." does not match a line break, and an empty match does not count.
#pragma once

#include "helpers/error.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kirn::script {

// An invalid pattern, or a text PCRE2 cannot read.
class RegexError : public kirn::Error {
public:
    using kirn::Error::Error;
};

struct RegexLimits {
    quint32 matchLimit = 1'000'000; // backtracking steps of one match attempt
    quint32 depthLimit = 10'000; // nested backtracking points
    quint32 heapLimitKib = 32 * 1024; // memory for backtracking
};

class CheckedRegex {
public:
    // Raises RegexError when the pattern does not compile.
    explicit CheckedRegex(const QString &pattern, const RegexLimits &limits = {});
    ~CheckedRegex();
    CheckedRegex(const CheckedRegex &) = delete;
    CheckedRegex &operator=(const CheckedRegex &) = delete;

    // Whether the pattern matches somewhere in the input.
    bool isMatch(const QString &input);
    // Every match, left to right without overlap, replaced by the expanded replacement: $n and \n
    // (one digit, two when the pattern has that many groups), ${n}, ${name}, \g<name>, $& and \&
    // (the match), $` (before it), $' (after it), $_ (the input), $+ (the highest-numbered group that took part),
    // $$ and \\ (the character itself).
    QString replace(const QString &input, const QString &replacement);
    // The input cut at the matches; after each piece the text of the highest-numbered group that
    // took part in the match, if any. An empty input gives no pieces.
    QStringList split(const QString &input);

private:
    struct Match;
    // The next match at or after `offset`; false when there is none.
    bool next(const QString &input, qsizetype offset, Match &match);
    QString expand(const QString &replacement, const QString &input, const Match &match) const;

    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace kirn::script
