/*
 * Turns a list of names into one comma-separated text and reads such a text back. Writing quotes
 * just the names that need it. Reading walks the text once by index, and reads past the end give a
 * NUL, so a missing closing quote simply ends the last item.
 */
#include "helpers/comma_text.h"

namespace kirn {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

// Blanks and control characters, which end an unquoted item.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool needsQuotes(const QString &name)
{
    for (const QChar c : name) {
        if (isBlank(c) || c == kQuote || c == kComma)
            return true;
    }
    return false;
}

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + text + kQuote;
}

} // namespace

QString ToCommaText(const QStringList &names)
{
    // Joined plainly, a list of one empty name would give an empty text, which reads back as no
    // names at all.
    if (names.size() == 1 && names.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(names.size());
    for (const QString &name : names)
        parts.append(needsQuotes(name) ? quoted(name) : name);
    return parts.join(kComma);
}

QStringList FromCommaText(const QString &text)
{
    QStringList items;
    const qsizetype size = text.size();
    // A NUL character ends the text, as it does for the readers of this form elsewhere.
    auto at = [&](qsizetype i) { return i < size ? text.at(i) : QChar(0); };
    auto skipBlanks = [&](qsizetype i) {
        while (at(i).unicode() != 0 && isBlank(at(i)))
            ++i;
        return i;
    };

    qsizetype i = skipBlanks(0);
    while (at(i).unicode() != 0) {
        QString item;
        if (at(i) == kQuote) {
            ++i;
            while (at(i).unicode() != 0) {
                if (at(i) == kQuote) {
                    // A quote directly followed by another stands for one quote character, so
                    // "a""b" reads as a"b; followed by anything else it closes the item.
                    if (at(i + 1) != kQuote) {
                        ++i;
                        break;
                    }
                    ++i;
                }
                item.append(at(i));
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (at(i).unicode() > 0x20 && at(i) != kComma)
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        i = skipBlanks(i);
        if (at(i) == kComma) {
            // The loop stops at the end of the text, so the empty item after the comma in "a," has
            // to be added here.
            if (at(i + 1).unicode() == 0)
                items.append(QString());
            i = skipBlanks(i + 1);
        }
    }
    return items;
}

} // namespace kirn
