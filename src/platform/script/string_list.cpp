/*
 * Publishes two string list classes to scripts and implements the list behind them. Two maker
 * functions describe the classes as tables of lambdas, which cast the object they are given to
 * StringList and go on to its methods or public fields; shared getters build each table once and
 * keep it. The texts in items are the single store: Text, CommaText, DelimitedText, Values and
 * Names are computed from it when read, and the first four change it when assigned. Length, memory
 * and work are reported to the limits of the run as texts are read and built.
 */
#include "platform/script/string_list.h"

#include "platform/script/memory_tally.h"
#include "platform/script/run_meter.h"
#include "platform/script/sandbox.h"
#include "platform/script/system_library.h"

#include <algorithm>

namespace kirn::script {

namespace {

// The cast is unchecked: a member registered here must be called with a StringList, which is what
// the constructors of both classes make.
StringList &self(ScriptObject &object)
{
    return static_cast<StringList &>(object);
}

// Delimiter and QuoteChar hold one UTF-16 unit, so an empty text, a longer one and a character
// that needs a surrogate pair are refused before the caller takes element 0.
QString oneChar(const Value &value)
{
    const QString text = value.toString();
    if (text.size() != 1)
        throw ValueError(
            QStringLiteral("A single character is expected: '%1'").arg(text), ExceptionKind::EStringListError);
    return text;
}

// The memory of one entry: its place in the list and its text, counted as if the text were its own.
qint64 entryBytes(const QString &text)
{
    // For "abc" this is sizeof(QString) plus 6 bytes.
    return qint64(sizeof(QString)) + qint64(text.size()) * qint64(sizeof(QChar));
}

void add(StringList &list, const QString &text)
{
    // Both checks come before the append, so the list is unchanged if either of them throws.
    checkArrayLength(qint64(list.items.size()) + 1);
    chargeMemory(entryBytes(text));
    list.items.append(text);
}

// Work counted where it is done many times over, handed to the run's meter in portions.
class WorkTally {
public:
    void add(qint64 units)
    {
        m_units += units;
        // Units gather until a full portion is reached, which keeps the meter out of the inner
        // loops of Sort and the searches. What remains below one portion goes away with the tally.
        if (m_units >= RunMeter::kWorkPerClockReading) {
            chargeWork(m_units);
            m_units = 0;
        }
    }

private:
    qint64 m_units = 0;
};

std::shared_ptr<ScriptClass> makeStringListClass()
{
    auto c = std::make_shared<ScriptClass>(QStringLiteral("TStringList"));
    // The lambda asks for the class when a script runs it. Asking while the table is being built
    // would re-enter the initialisation of the static that is waiting for this function.
    c->addClassMethod(QStringLiteral("Create"), 0, 0,
        [](std::span<Value>) { return Value::object(std::make_shared<StringList>(StringList::stringListClass())); });
    c->addMethod(QStringLiteral("Add"), 1, 1, [](ScriptObject &object, std::span<Value> args) {
        StringList &list = self(object);
        add(list, args[0].toString());
        // The index of the new entry: the first Add to an empty list returns 0.
        return Value(qint64(list.items.size()) - 1);
    });
    c->addProperty(QStringLiteral("Count"),
        [](ScriptObject &object, std::span<const Value>) { return Value(qint64(self(object).items.size())); });
    // The closing true makes this the default property, so list[i] and list.Strings[i] reach the
    // same two lambdas.
    c->addIndexedProperty(
        QStringLiteral("Strings"), 1,
        [](ScriptObject &object, std::span<const Value> index) {
            // The index stays 64 bits wide until checkIndex has passed it; narrowing it first
            // could turn a huge index into a valid one where qsizetype is smaller.
            const qint64 i = index[0].toInt64();
            self(object).checkIndex(i);
            return Value(self(object).items[qsizetype(i)]);
        },
        [](ScriptObject &object, std::span<const Value> index, const Value &value) {
            const qint64 i = index[0].toInt64();
            self(object).checkIndex(i);
            const QString text = value.toString();
            // The whole new text is charged, with nothing credited for the text it replaces.
            chargeMemory(entryBytes(text));
            self(object).items[qsizetype(i)] = text;
        },
        true);
    c->addMethod(QStringLiteral("IndexOf"), 1, 1, [](ScriptObject &object, std::span<Value> args) {
        return Value(qint64(self(object).indexOf(args[0].toString())));
    });
    c->addMethod(QStringLiteral("Delete"), 1, 1, [](ScriptObject &object, std::span<Value> args) {
        const qint64 i = args[0].toInt64();
        self(object).checkIndex(i);
        self(object).items.removeAt(qsizetype(i));
        return Value();
    });
    c->addMethod(QStringLiteral("Clear"), 0, 0, [](ScriptObject &object, std::span<Value>) {
        self(object).items.clear();
        return Value();
    });
    c->addMethod(QStringLiteral("Sort"), 0, 0, [](ScriptObject &object, std::span<Value>) {
        QStringList &items = self(object).items;
        WorkTally work;
        // The sort is stable, so entries that differ only in case keep their order: "b", "A", "a"
        // becomes "A", "a", "b". A comparison is counted as one unit plus the length of the
        // shorter text.
        std::stable_sort(items.begin(), items.end(), [&work](const QString &a, const QString &b) {
            work.add(1 + std::min(a.size(), b.size()));
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return Value();
    });
    c->addProperty(
        QStringLiteral("Text"), [](ScriptObject &object, std::span<const Value>) { return Value(self(object).text()); },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            self(object).setText(value.toString());
        });
    // The comma is fixed here whatever Delimiter says, but QuoteChar and StrictDelimiter still
    // apply.
    c->addProperty(
        QStringLiteral("CommaText"),
        [](ScriptObject &object, std::span<const Value>) { return Value(self(object).delimitedText(u',')); },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            self(object).setDelimitedText(value.toString(), u',');
        });
    c->addProperty(
        QStringLiteral("DelimitedText"),
        [](ScriptObject &object, std::span<const Value>) {
            return Value(self(object).delimitedText(self(object).delimiter));
        },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            // The delimiter is read at the moment of the assignment, so a script sets Delimiter,
            // QuoteChar and StrictDelimiter first; changing them later does not split the items
            // again.
            self(object).setDelimitedText(value.toString(), self(object).delimiter);
        });
    c->addProperty(
        QStringLiteral("Delimiter"),
        [](ScriptObject &object, std::span<const Value>) { return Value(QString(self(object).delimiter)); },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            self(object).delimiter = oneChar(value)[0];
        });
    c->addProperty(
        QStringLiteral("QuoteChar"),
        [](ScriptObject &object, std::span<const Value>) { return Value(QString(self(object).quoteChar)); },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            self(object).quoteChar = oneChar(value)[0];
        });
    c->addProperty(
        QStringLiteral("StrictDelimiter"),
        [](ScriptObject &object, std::span<const Value>) { return Value(self(object).strictDelimiter); },
        [](ScriptObject &object, std::span<const Value>, const Value &value) {
            self(object).strictDelimiter = value.toBool();
        });
    c->addIndexedProperty(
        QStringLiteral("Values"), 1,
        [](ScriptObject &object, std::span<const Value> index) {
            return Value(self(object).value(index[0].toString()));
        },
        [](ScriptObject &object, std::span<const Value> index, const Value &value) {
            self(object).setValue(index[0].toString(), value.toString());
        });
    c->addIndexedProperty(QStringLiteral("Names"), 1, [](ScriptObject &object, std::span<const Value> index) {
        const qint64 i = index[0].toInt64();
        self(object).checkIndex(i);
        const QString &item = self(object).items[qsizetype(i)];
        // The name ends at the first equals sign: "a=b=c" gives "a", and an entry without the sign
        // gives an empty name.
        const qsizetype equals = item.indexOf(u'=');
        return Value(equals < 0 ? QString() : item.left(equals));
    });
    return c;
}

std::shared_ptr<ScriptClass> makeVeltrinStringListClass()
{
    // The parent is kept as a plain pointer, which stays valid because the static in
    // sharedStringListClass holds the class. Members not added here are found through it.
    auto c = std::make_shared<ScriptClass>(
        QStringLiteral("TVeltrinStringList"), StringList::sharedStringListClass().get());
    c->addClassMethod(QStringLiteral("CreateList"), 0, 0, [](std::span<Value>) {
        return Value::object(std::make_shared<StringList>(StringList::veltrinStringListClass()));
    });
    // Create is added again because a class's own members are found before inherited ones: the
    // parent's Create would make an object whose class is TStringList.
    c->addClassMethod(QStringLiteral("Create"), 0, 0, [](std::span<Value>) {
        return Value::object(std::make_shared<StringList>(StringList::veltrinStringListClass()));
    });
    return c;
}

} // namespace

std::shared_ptr<const ScriptClass> StringList::sharedStringListClass()
{
    // The initialisation of a local static runs once even when several threads arrive together, so
    // all callers share one class object.
    static const std::shared_ptr<const ScriptClass> instance = makeStringListClass();
    return instance;
}

std::shared_ptr<const ScriptClass> StringList::sharedVeltrinStringListClass()
{
    static const std::shared_ptr<const ScriptClass> instance = makeVeltrinStringListClass();
    return instance;
}

const ScriptClass &StringList::stringListClass()
{
    return *sharedStringListClass();
}

const ScriptClass &StringList::veltrinStringListClass()
{
    return *sharedVeltrinStringListClass();
}

void StringList::checkIndex(qint64 index) const
{
    // Valid indices run from 0 to Count-1, so an empty list refuses every index.
    if (index < 0 || index >= items.size())
        throw ValueError(QStringLiteral("List index out of bounds (%1)").arg(index), ExceptionKind::EStringListError);
}

void StringList::tallyMemory(MemoryTally &tally) const
{
    // Capacity is counted instead of size, since the list may hold room beyond its entries; the
    // texts are added separately below.
    tally.addBytes(qint64(items.capacity()) * qint64(sizeof(QString)));
    for (const QString &item : items)
        tally.addText(item);
}

QString StringList::text() const
{
    QString result;
    for (const QString &item : items) {
        // Checked before the text grows; the 2 stands for the line end. "ab" and "c" give 4 + 3 =
        // 7 characters, and an empty list gives an empty text.
        checkTextLength(qint64(result.size()) + item.size() + 2);
        chargeWork(1 + item.size());
        result += item;
        result += QStringLiteral("\r\n");
    }
    return result;
}

// Replaces the whole list. A line ends at CR, LF or the pair CR LF, so "a", CR LF, "b", LF, LF,
// "c" gives the four entries "a", "b", "" and "c".
void StringList::setText(const QString &text)
{
    items.clear();
    chargeWork(text.size());
    const auto append = [this](QString line) {
        checkArrayLength(qint64(items.size()) + 1);
        chargeMemory(entryBytes(line));
        items.append(std::move(line));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            append(text.mid(start, i - start));
            // The pair counts as one line end; without the extra step its LF would add an empty
            // entry.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A line end at the very end of the text adds no empty entry, so what text() wrote reads back
    // with the same count.
    if (start < text.size())
        append(text.mid(start));
}

QString StringList::delimitedText(QChar delimiterChar) const
{
    // A lone empty item is written as two quote characters, because an empty result would read
    // back as a list without items.
    if (items.size() == 1 && items[0].isEmpty())
        return QString(2, quoteChar);
    QString result;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString &item = items[n];
        // An item is quoted if reading it back bare would split or alter it. Blanks and control
        // characters matter only without StrictDelimiter, where they also separate items.
        const bool quote = std::any_of(item.begin(), item.end(),
            [&](QChar c) { return c == quoteChar || c == delimiterChar || (!strictDelimiter && c.unicode() <= u' '); });
        if (n > 0)
            result += delimiterChar;
        chargeWork(1 + item.size());
        if (quote) {
            // Quote characters inside the item are doubled, so a"b is written as "a""b" and
            // setDelimitedText can tell them from the closing one.
            QString doubled = item;
            doubled.replace(quoteChar, QString(2, quoteChar));
            result += quoteChar + doubled + quoteChar;
        } else {
            result += item;
        }
        checkTextLength(result.size());
    }
    return result;
}

// Replaces the list with the parts of the text. With the default settings a, "b,c", gives "a",
// then "b,c" from the quoted part, then an empty item for the closing comma.
void StringList::setDelimitedText(const QString &text, QChar delimiterChar)
{
    items.clear();
    chargeWork(text.size());
    const qsizetype n = text.size();
    // Tests the position as well as the character, so the loops that skip blanks stop at the end
    // of the text.
    auto blank = [&](qsizetype i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= u' '; };
    qsizetype i = 0;
    if (!strictDelimiter) {
        while (blank(i))
            ++i;
    }
    while (i < n) {
        QString item;
        if (text[i] == quoteChar) {
            // A quoted item: doubled quote characters stand for one; it ends at the next single one.
            ++i;
            while (i < n) {
                if (text[i] == quoteChar) {
                    if (i + 1 < n && text[i + 1] == quoteChar) {
                        item += quoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // Without StrictDelimiter a blank ends a bare item too, so "a b" gives two items; with
            // it the blank stays part of one.
            while (i < n && text[i] != delimiterChar && (strictDelimiter || text[i].unicode() > u' '))
                ++i;
            item = text.mid(start, i - start);
        }
        checkArrayLength(qint64(items.size()) + 1);
        chargeMemory(entryBytes(item));
        items.append(item);
        if (!strictDelimiter) {
            while (blank(i))
                ++i;
        }
        // A delimiter as the last character stands for one more, empty item, which the outer loop
        // would not see because it ends at n.
        if (i < n && text[i] == delimiterChar) {
            if (i + 1 == n)
                items.append(QString());
            ++i;
            if (!strictDelimiter) {
                while (blank(i))
                    ++i;
            }
        }
    }
}

qsizetype StringList::indexOf(const QString &text) const
{
    WorkTally work;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Counts the length of the shorter text, whether or not the two differ early.
        work.add(1 + std::min(items[i].size(), text.size()));
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Finds the first entry whose part before the first equals sign is the name, ignoring case.
// Entries without the sign do not match, even if their whole text is the name.
qsizetype StringList::indexOfName(const QString &name) const
{
    WorkTally work;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype equals = items[i].indexOf(u'=');
        work.add(1 + (equals < 0 ? items[i].size() : equals));
        if (equals >= 0 && QStringView(items[i]).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StringList::value(const QString &name) const
{
    const qsizetype i = indexOfName(name);
    // The value is all that follows the first equals sign: "k=1=2" gives "1=2". A missing name and
    // an entry "k=" both give an empty text.
    return i < 0 ? QString() : items[i].mid(items[i].indexOf(u'=') + 1);
}

void StringList::setValue(const QString &name, const QString &text)
{
    const qsizetype i = indexOfName(name);
    // Assigning an empty text removes the first entry of that name, or does nothing if there is
    // none.
    if (text.isEmpty()) {
        if (i >= 0)
            items.removeAt(i);
    } else {
        checkTextLength(qint64(name.size()) + 1 + text.size());
        const QString entry = name + u'=' + text;
        // Replacing an entry leaves the count as it is, so the list length is checked only when
        // the entry is new.
        if (i < 0)
            checkArrayLength(qint64(items.size()) + 1);
        chargeMemory(entryBytes(entry));
        if (i < 0)
            items.append(entry);
        else
            items[i] = entry;
    }
}

void addStringListClasses(HostTable &host)
{
    // Each host table receives the same two shared class objects.
    host.addClass(StringList::sharedStringListClass());
    host.addClass(StringList::sharedVeltrinStringListClass());
}

} // namespace kirn::script
