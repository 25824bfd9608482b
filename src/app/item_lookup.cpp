/*
 * Normalises the text that the type-ahead filter compares, by lowering letters and splitting into
 * words.
 */
#include "app/item_lookup.h"

namespace kirn::item_lookup {

// "ÄB" becomes "Äb", so accented letters still match by case.
QString LowerAZ(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lowered;
}

QStringList Words(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.unicode() <= ' ') {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    // The last word has no separator after it to close it.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// "a  b " equals "a b", but "ab" does not.
bool IsTrimmedEqual(const QString &a, const QString &b)
{
    return Words(a).join(QLatin1Char(' ')) == Words(b).join(QLatin1Char(' '));
}

} // namespace kirn::item_lookup
