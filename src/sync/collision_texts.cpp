/*
 * Puts the outcome of a merge into words a person can read: what an object, member or document
 * element is called, and what each side's value of it was. CollisionInWords describes one
 * collision; ReplacedValueNotices compares what this device sent with the current copy and the
 * file's history. Names come from ObjectLabel, MemberLabel and placeInWords, values from wordsOf,
 * and a pair of values goes through shortened and tellApart so that the two sides can be told
 * apart. Values arrive as JSON text, where an empty text stands for a side without a value.
 * Nothing is kept between calls but constant tables and patterns.
 */
#include "sync/collision_texts.h"

#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/stage_models.h"
#include "model/reflection.h"
#include "model/stored_names.h"
#include "orm/base64_lines.h"
#include "orm/json_text_writer.h"
#include "orm/text_document_merge.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <algorithm>

namespace kirn {

namespace {

// Counted in QChars without the "…" marks, so a value cut at both ends takes up 62.
constexpr qsizetype kLongestValueInWords = 60;
// Before the first difference of two long values, this much of what they share is shown.
constexpr qsizetype kSharedBeforeDifference = 20;
constexpr qsizetype kFirstWordsOfANote = 30;

// tellApart compares finished words with kChangedWords, so these texts also serve as markers: a
// place that means "changed" has to use the constant and not a spelling of its own.
const QString kRemovedWords = QStringLiteral("(removed)");
const QString kChangedWords = QStringLiteral("(changed)");
const QString kEmptyWords = QStringLiteral("(empty)");
const QString kAreaItemType = QStringLiteral("ZAZ_AreaItem");
const QString kAreaType = QStringLiteral("ZAZ_Area");

// The class behind a stored type name. A name without a stored-name mapping is looked up as a
// class name itself; the result can be null, which callers test for.
const ClassInfo *classOfType(const QString &objectType)
{
    const QString className = ClassNameOfStoredName(objectType);
    return Reflection().FindTypeBySimpleName(className.isEmpty() ? objectType : className);
}

// The text of a value given as JSON text; none when it is not a text.
std::optional<QString> textOf(const QString &jsonText)
{
    // With exceptions turned off, text that does not parse gives a discarded value. That is not a
    // string, so it ends as "none" like a number or null does.
    const nlohmann::json value = nlohmann::json::parse(jsonText.toStdString(), nullptr, false);
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// The value of a JSON text, discarded when the text is empty or does not parse. Callers rely on
// the difference between discarded and the JSON value null: wordsOf reads the first as "(removed)"
// and the second as "(empty)".
OrderedJson jsonOf(const QString &jsonText)
{
    if (jsonText.isEmpty())
        return OrderedJson(OrderedJson::value_t::discarded);
    return OrderedJson::parse(jsonText.toStdString(), nullptr, false);
}

QString qText(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// An object that lacks the member, a member that is not a string and a value that is no object all
// give an empty text, so callers can chain lookups without checking the shape first.
QString stringMember(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return QString();
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? qText(it->get<std::string>()) : QString();
}

// "unitItemPrice" → "unit item price", "AreaItem" → "area item".
QString splitWords(const QString &name)
{
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_')) {
            words += QLatin1Char(' ');
            continue;
        }
        // A blank goes in only where a capital follows something other than a capital or an
        // underscore, so a run of capitals stays one word: "areaCompareID" becomes "area compare
        // id".
        if (c.isUpper() && i > 0 && !name.at(i - 1).isUpper() && name.at(i - 1) != QLatin1Char('_'))
            words += QLatin1Char(' ');
        words += c.toLower();
    }
    return words.simplified();
}

// A class without a display name is named by its class name in words ("TIBF_AreaItem": "Area Item").
QString kindOf(const QString &objectType)
{
    // Settled before the class lookup, so an area item reads "Item" whatever display name its
    // class has.
    if (objectType == kAreaItemType)
        return QStringLiteral("Item");
    const ClassInfo *objectClass = classOfType(objectType);
    if (const DisplayNameAttribute *kind
        = objectClass ? objectClass->GetCustomAttribute<DisplayNameAttribute>() : nullptr)
        return kind->name;
    QString name = objectClass ? objectClass->name() : objectType;
    // The order matters because only the first matching prefix is taken off: with "T" in front,
    // "TIBF_AreaItem" would lose one letter and keep "IBF_".
    for (const char *prefix : { "TIBF_", "TIVF_", "ZAZ_", "IVF_", "TVO", "T" })
        if (name.startsWith(QLatin1String(prefix))) {
            name = name.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    // splitWords lowers all letters and only the first is raised again, so "AreaItem" gives "Area
    // item". The check for empty words keeps words[0] inside the text when nothing is left after
    // the prefix.
    QString words = splitWords(name);
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

// Text a person cannot read: a JSON object or list, or a long run of Base64.
bool looksCoded(const QString &text)
{
    // Forty characters of the Base64 alphabet in a row are enough, anywhere in the text. A blank,
    // a line break or a full stop ends a run, so ordinary sentences do not match. The pattern is
    // built once and shared by later calls.
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/=]{40,}"));
    const QString trimmed = text.trimmed();
    // An opening bracket alone does not make a text coded; it must also parse as JSON. A note that
    // starts with "[urgent] call back" therefore stays readable.
    if ((trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('[')))
        && !nlohmann::json::parse(trimmed.toStdString(), nullptr, false).is_discarded())
        return true;
    return base64Run.match(text).hasMatch();
}

// The first words of a note, cut after a word.
QString firstWords(const QString &text)
{
    const QString simple = text.simplified();
    if (simple.size() <= kFirstWordsOfANote)
        return simple;
    // The search runs backwards from index 30, so a blank right after the 30th character still
    // keeps 30 whole characters. When the last blank lies before index 15, or there is none (-1),
    // the text is cut at 30 inside a word, since otherwise hardly anything of it would be left.
    qsizetype cut = simple.lastIndexOf(QLatin1Char(' '), kFirstWordsOfANote);
    if (cut < kFirstWordsOfANote / 2)
        cut = kFirstWordsOfANote;
    return simple.left(cut) + QStringLiteral("…");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The name of the item an area-item text holds (Base64 of its object graph).
QString itemNameOfText(const QString &base64)
{
    // The member is "Name" with a capital, unlike the "name" of document elements. Text that does
    // not decode to a JSON object gives an empty name, which callers replace with words of their
    // own.
    const QByteArray json = DecodeBase64Lines(base64);
    const OrderedJson item = OrderedJson::parse(json.toStdString(), nullptr, false);
    return stringMember(item, "Name");
}

// The name of a document member in words. The table holds keys whose split form would not tell a
// reader enough, such as "jsonObject", which would read "json object"; other keys go through
// splitWords.
QString fieldInWords(const std::string &key)
{
    static const std::vector<std::pair<std::string_view, const char *>> kFields = { { "jsonObject", "item" },
        { "usedInProposal", "use in the proposal" }, { "data", "shapes" }, { "position", "place" },
        { "isSigned", "signed" }, { "isDeleted", "removed" }, { "photoPath", "photo" }, { "areaCompareID", "area" },
        { "measureIDs", "measures" }, { "scopeMeasureID", "measures it builds on" } };
    for (const auto &[name, words] : kFields)
        if (key == name)
            return QString::fromLatin1(words);
    return splitWords(qText(key));
}

// Whole numbers are written from their integer value and do not pass through a double, so long
// ones keep all their digits. Fractions take the usual number format, in which two close values
// can look the same; firstDifference then writes them more exactly.
QString numberInWords(const OrderedJson &value)
{
    if (value.is_number_integer())
        return IntToText(value.get<qint64>());
    if (value.is_number_unsigned())
        return IntToText(qint64(value.get<quint64>()));
    return FloatToText(value.get<double>());
}

// A number of a drawing (a coordinate) as a person reads it: whole where it is whole.
QString coordinateInWords(const OrderedJson &value)
{
    // Rounds to the nearest whole number, so 120.4 reads 120 and a very small move can give the
    // same words on both sides; tellApart deals with that case.
    return value.is_number() ? IntToText(qRound64(value.get<double>())) : QStringLiteral("?");
}

// A point of a drawing, [[x, y], x, y] or [x, y]: the last x and y win, as the drawing reads it.
QString pointInWords(const OrderedJson &point)
{
    // Counting from the end serves both forms: in [[1, 2], 3, 4] and in [3, 4] the last two
    // entries are 3 and 4. With fewer than two entries there is no point to name.
    if (!point.is_array() || point.size() < 2)
        return QStringLiteral("?");
    return coordinateInWords(point[point.size() - 2]) + QStringLiteral(", ") + coordinateInWords(point.back());
}

// The colours of the drawing screen by name; another one as "coloured".
QString colourInWords(const OrderedJson &argb)
{
    static const std::pair<quint32, const char *> kColours[] = { { 0xFF000000, "black" }, { 0xFF808080, "grey" },
        { 0xFFFFFFFF, "white" }, { 0xFFFF0000, "red" }, { 0xFF008000, "green" }, { 0xFF0000FF, "blue" },
        { 0xFFFFFF00, "yellow" }, { 0xFF800080, "purple" }, { 0xFFA52A2A, "brown" } };
    // Going through qint64 to quint32 lets a colour stored as a negative 32-bit number match as
    // well: -65536 wraps to 0xFFFF0000, "red". The alpha byte is part of the comparison, so a
    // half-transparent red reads "coloured". A missing colour counts as 0, which is not in the
    // table.
    const quint32 colour = argb.is_number() ? quint32(argb.get<qint64>()) : 0;
    for (const auto &[value, name] : kColours)
        if (value == colour)
            return QString::fromLatin1(name);
    return QStringLiteral("coloured");
}

// The points a pen stroke passes, as its path text names them (numbers in pairs).
std::vector<std::pair<QString, QString>> strokePoints(const QString &path)
{
    // Command letters, commas and blanks are skipped, and a minus sign starts a new number, so
    // "10-20" gives 10 and -20. "M 10 20 L 30.6 40" gives the points 10, 20 and 31, 40.
    static const QRegularExpression number(QStringLiteral("-?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?"));
    QStringList numbers;
    for (auto match = number.globalMatch(path); match.hasNext();)
        numbers << match.next().captured();
    std::vector<std::pair<QString, QString>> points;
    // The bound i + 1 leaves out a last number that has no partner.
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(coordinateInWords(TextToFloat(numbers[i])), coordinateInWords(TextToFloat(numbers[i + 1])));
    return points;
}

// One shape of a drawing: its kind, colour and place ("red rectangle from 100, 120 to 160, 150").
QString shapeInWords(const OrderedJson &shape)
{
    const QString type = stringMember(shape, "pathType");
    // value() throws on anything but an object, hence the test before it. A shape without the
    // member gets a null colour, which reads "coloured".
    const QString colour
        = colourInWords(shape.is_object() ? shape.value("foreGroundColor", OrderedJson()) : OrderedJson());
    // A pen stroke is placed by the first and last point of its path, not by a rectangle. A path
    // without a pair of numbers is named by colour alone.
    if (type == QLatin1String("path")) {
        const auto points = strokePoints(stringMember(shape, "pathData"));
        QString words = colour + QStringLiteral(" pen stroke");
        if (!points.empty())
            words += QStringLiteral(" from ") + points.front().first + QStringLiteral(", ") + points.front().second
                + QStringLiteral(" to ") + points.back().first + QStringLiteral(", ") + points.back().second;
        return words;
    }
    static const std::pair<const char *, const char *> kKinds[]
        = { { "rect", "rectangle" }, { "ellipse", "ellipse" }, { "line", "line" }, { "text", "text" } };
    QString kind = QStringLiteral("shape");
    for (const auto &[name, words] : kKinds)
        if (type == QLatin1String(name))
            kind = QString::fromLatin1(words);
    QString words = colour + QLatin1Char(' ') + kind;
    const OrderedJson corners = shape.is_object() ? shape.value("boundingRectangle", OrderedJson()) : OrderedJson();
    // Entries 0 to 3 are read by position, so a shorter list is left out and the shape is named by
    // colour and kind only.
    if (corners.is_array() && corners.size() >= 4)
        words += QStringLiteral(" from ") + coordinateInWords(corners[0]) + QStringLiteral(", ")
            + coordinateInWords(corners[1]) + QStringLiteral(" to ") + coordinateInWords(corners[2])
            + QStringLiteral(", ") + coordinateInWords(corners[3]);
    return words;
}

// A value as a person reads it: the text itself, a number, yes or no; what holds more by its
// count or its name; never JSON or Base64.
QString wordsOf(const OrderedJson &value, const std::string &key)
{
    // Has to come first: a discarded value stands for a side that holds nothing, and none of the
    // tests below would catch it, so it would end as "(changed)".
    if (value.is_discarded())
        return kRemovedWords;
    if (value.is_null())
        return kEmptyWords;
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value.is_number())
        return numberInWords(value);
    if (value.is_string()) {
        const QString text = qText(value.get<std::string>());
        if (text.trimmed().isEmpty())
            return kEmptyWords;
        // The item inside a measure is Base64 and would read "(changed)" by the test further down;
        // its name says more. When no name can be read, the words still say that it is an item.
        if (key == "jsonObject") {
            const QString name = itemNameOfText(text);
            return name.isEmpty() ? QStringLiteral("(another item)") : name;
        }
        return looksCoded(text) ? kChangedWords : text;
    }
    if (value.is_array()) {
        const qsizetype count = qsizetype(value.size());
        if (count == 0)
            return QStringLiteral("(none)");
        // The key decides how a list reads, since the numbers of a place or the parts of a shape
        // mean nothing by themselves. Callers that have no key pass an empty one and get the
        // general treatment below.
        if (key == "data") {
            QStringList shapes;
            for (const OrderedJson &shape : value)
                shapes << shapeInWords(shape);
            return shapes.join(QStringLiteral("; "));
        }
        if (key == "position")
            return QStringLiteral("at ") + pointInWords(value);
        if (key == "pages")
            return count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count);
        QStringList words;
        for (const OrderedJson &element : value) {
            if (element.is_object()) {
                // "name" goes before "title". The first object that has neither turns the whole
                // list into a count, so names already gathered are dropped: three entries of which
                // the second is nameless read "3 entries".
                const QString name = stringMember(element, "name").isEmpty() ? stringMember(element, "title")
                                                                             : stringMember(element, "name");
                if (name.isEmpty())
                    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
                words << name;
            } else if (element.is_array()) {
                return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
            } else {
                // Passed with an empty key, because the key belongs to the list and not to its
                // elements. A list of 1 and true reads "1, yes".
                words << wordsOf(element, std::string());
            }
        }
        return words.join(QStringLiteral(", "));
    }
    // An object is known by the first of these members that holds readable text; coded text is
    // passed over so that no JSON or Base64 gets shown.
    for (const char *name : { "title", "name", "text" })
        if (const QString text = stringMember(value, name); !text.isEmpty() && !looksCoded(text))
            return text;
    return kChangedWords;
}

// Both values in words; one too long to show is shortened where the two differ.
std::pair<QString, QString> shortened(QString mine, QString theirs)
{
    if (mine.size() <= kLongestValueInWords && theirs.size() <= kLongestValueInWords)
        return { mine, theirs };
    // Counts the characters both texts share at the start. The cut begins 20 before the first
    // difference, so a reader sees some common text and then the point where they part.
    qsizetype shared = 0;
    while (shared < mine.size() && shared < theirs.size() && mine.at(shared) == theirs.at(shared))
        ++shared;
    const qsizetype start = std::max<qsizetype>(0, shared - kSharedBeforeDifference);
    // For two texts of 100 characters alike in the first 50, start is 30: characters 30 to 89 are
    // shown with "…" at both ends. A side of 60 or fewer stays whole even when the other is cut.
    // For 80 against 120 characters with the first 80 shared, start is 60, so the shorter shows
    // its last 20 and the longer its last 60.
    const auto cut = [start](const QString &words) {
        if (words.size() <= kLongestValueInWords)
            return words;
        const qsizetype from = std::min(start, words.size());
        QString part = words.mid(from, kLongestValueInWords);
        if (from > 0)
            part.prepend(QStringLiteral("…"));
        if (from + kLongestValueInWords < words.size())
            part += QStringLiteral("…");
        return part;
    };
    return { cut(mine), cut(theirs) };
}

// Two values a person would take for the same: alike but for runs of blanks.
bool readAlike(const QString &a, const QString &b)
{
    return a.simplified() == b.simplified();
}

// A text with its blanks and line breaks shown, where they are what differs.
QString blanksShown(QString text)
{
    // Works on its own copy of the text. The marks are not blanks, so readAlike no longer folds
    // them and tellApart can see the difference. Dropping "\r" lets a line end of "\r\n" show as
    // one "↵"; two texts that differ in "\r" alone still come out the same here.
    return text.replace(QLatin1Char(' '), QStringLiteral("·"))
        .replace(QLatin1Char('\t'), QStringLiteral("→"))
        .replace(QLatin1Char('\n'), QStringLiteral("↵"))
        .remove(QLatin1Char('\r'));
}

// A value that a text carries coded (JSON, or Base64 of JSON, as an item inside a measure); none.
std::optional<OrderedJson> decodedText(const QString &text)
{
    // Plain JSON is tried before Base64. Only an object or a list counts as coded content: the
    // text "12" also parses as JSON, but it is a number someone typed and is no container to look
    // into.
    OrderedJson json = OrderedJson::parse(text.toStdString(), nullptr, false);
    if (json.is_object() || json.is_array())
        return json;
    if (IsBase64Lines(text.trimmed())) {
        json = OrderedJson::parse(DecodeBase64Lines(text.trimmed()).toStdString(), nullptr, false);
        if (json.is_object() || json.is_array())
            return json;
    }
    return std::nullopt;
}

// Where two values first differ, in words: the member or element that differs and each side's
// value of it, so that two values whose usual words are the same (two items of one name, two
// numbers alike in fifteen digits) read apart.
std::pair<QString, QString> firstDifference(const OrderedJson &a, const OrderedJson &b, const std::string &key)
{
    // The branches go by the kinds of both values. Texts, numbers, objects and lists of equal
    // length are compared in detail; a pair of different kinds, or lists of different length,
    // falls through to the plain words at the end.
    if (a.is_string() && b.is_string()) {
        const QString textA = qText(a.get<std::string>());
        const QString textB = qText(b.get<std::string>());
        // Must come before the decoding: texts that differ in blanks alone are shown with the
        // blanks marked, since any other wording of them would read the same again.
        if (readAlike(textA, textB))
            return shortened(blanksShown(textA), blanksShown(textB));
        const std::optional<OrderedJson> codedA = decodedText(textA);
        const std::optional<OrderedJson> codedB = decodedText(textB);
        // Looks inside only when both sides decode, with the same key, so that two items of one
        // name are told apart by the member that differs.
        if (codedA && codedB)
            return firstDifference(*codedA, *codedB, key);
        // A coded text that does not decode (a document that does not read) is no value to show.
        const auto readable = [](const QString &text) {
            const QString trimmed = text.trimmed();
            return !looksCoded(text) && !trimmed.startsWith(QLatin1Char('{')) && !trimmed.startsWith(QLatin1Char('['));
        };
        // Where neither side is readable both become "(changed)", which tellApart recognises and
        // turns into words for each side.
        return shortened(readable(textA) ? textA : kChangedWords, readable(textB) ? textB : kChangedWords);
    }
    if (a.is_number() && b.is_number()) {
        // Whole numbers are exact as they are. Fractions are written by FormatJsonFloat in place
        // of the usual format, and a closing ".0" is dropped so that 2.0 reads "2".
        const auto exact = [](const OrderedJson &number) {
            if (!number.is_number_float())
                return numberInWords(number);
            QString text = QString::fromStdString(FormatJsonFloat(number.get<double>()));
            if (text.endsWith(QLatin1String(".0")))
                text.chop(2);
            return text;
        };
        return { exact(a), exact(b) };
    }
    if (a.is_object() && b.is_object()) {
        // Gives the difference in one member, or none when both sides hold it with equal values. A
        // side that lacks the member reads "(empty)". The field's words go in front at each level,
        // so {"place": {"x": 1}} against {"place": {"x": 2}} gives "place x 1" and "place x 2".
        const auto member = [&](const std::string &name) -> std::optional<std::pair<QString, QString>> {
            const auto inA = a.find(name);
            const auto inB = b.find(name);
            if (inA != a.end() && inB != b.end() && *inA == *inB)
                return std::nullopt;
            const QString field = fieldInWords(name) + QLatin1Char(' ');
            if (inA == a.end() || inB == b.end())
                return std::make_pair(field + (inA == a.end() ? kEmptyWords : wordsOf(*inA, name)),
                    field + (inB == b.end() ? kEmptyWords : wordsOf(*inB, name)));
            const auto [wordsA, wordsB] = firstDifference(*inA, *inB, name);
            return std::make_pair(field + wordsA, field + wordsB);
        };
        // The first loop sees the members of a, including those b lacks; the second is needed for
        // members that only b has. The first difference ends the search, so further ones are not
        // mentioned.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (const auto difference = member(it.key()))
                return *difference;
        for (auto it = b.begin(); it != b.end(); ++it)
            if (const auto difference = member(it.key()))
                return *difference;
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            // The usual words of the first unequal pair are enough when they differ. When they
            // read alike, as two untitled objects do with "(changed)", the search goes one level
            // deeper into that pair.
            const QString wordsA = wordsOf(a[i], key);
            const QString wordsB = wordsOf(b[i], key);
            if (!readAlike(wordsA, wordsB))
                return { wordsA, wordsB };
            return firstDifference(a[i], b[i], key);
        }
    }
    return { wordsOf(a, key), wordsOf(b, key) };
}

// The two sides' words, told apart where they would read alike.
void tellApart(
    QString &mine, QString &theirs, const QString &mineJson, const QString &theirsJson, const std::string &key)
{
    // Words that already differ are left as they are, so this can be called on any pair and called
    // again after the words were changed.
    if (!readAlike(mine, theirs))
        return;
    // Starts again from the full JSON, not from the words, because those may have been shortened
    // or reduced to a name that both sides share.
    const auto [differenceMine, differenceTheirs] = firstDifference(jsonOf(mineJson), jsonOf(theirsJson), key);
    if (!readAlike(differenceMine, differenceTheirs)) {
        mine = differenceMine;
        theirs = differenceTheirs;
        return;
    }
    // Nothing a person can read tells them apart (two texts that do not read): each as its side's.
    if (mine == kChangedWords && theirs == kChangedWords) {
        mine = QStringLiteral("(changed here)");
        theirs = QStringLiteral("(changed on the server)");
        return;
    }
    // The last resort: the words are the same but the values are not, for example two numbers
    // whose written forms agree, so each side gets a note of where it comes from.
    mine += QStringLiteral(" (as on this device)");
    theirs += QStringLiteral(" (as on the server)");
}

// The document a member of an object holds in a copy; null when the copy lacks it.
OrderedJson documentOf(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID,
    const QString &member, TextDocumentKind kind)
{
    // Two layers come off here: the copy gives the member's value as JSON text, that JSON is a
    // string, and the string holds the document. A member that is missing or is no string gives
    // null, which has no places to find.
    const std::optional<QString> value = copy.valueOf(objectType, objectID, member);
    const std::optional<QString> text = value ? textOf(*value) : std::nullopt;
    if (!text)
        return OrderedJson();
    return ReadTextDocument(kind, text->toStdString());
}

// The proposal that holds a proposal copy of a measure, by its title; empty when none does.
QString proposalOfMeasure(
    const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID, const QString &measureID)
{
    // Looks through the proposals of the same object and takes the first that lists the measure.
    // The identifiers are compared without regard to case; entries that are no object or have no
    // list of measures are passed over.
    const OrderedJson proposals
        = documentOf(copy, objectType, objectID, QStringLiteral("FileProposals"), TextDocumentKind::Proposals);
    if (!proposals.is_object() || !proposals.contains("items") || !proposals["items"].is_array())
        return QString();
    for (const OrderedJson &proposal : proposals["items"]) {
        const auto ids = proposal.is_object() ? proposal.find("measureIDs") : proposal.end();
        if (ids == proposal.end() || !ids->is_array())
            continue;
        for (const OrderedJson &id : *ids)
            if (id.is_string() && qText(id.get<std::string>()).compare(measureID, Qt::CaseInsensitive) == 0)
                return stringMember(proposal, "title");
    }
    return QString();
}

// One element a path passes, in words: a note by its first words, a measure by its name, a
// recommended item by its name, an occurrence by its area.
QString elementInWords(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID,
    TextDocumentKind kind, const std::string &list, const OrderedJson &element)
{
    // Puts the title in quotes after the kind, or gives the kind alone when there is no title:
    // Proposal "Roof", or just Proposal.
    const auto titled = [&](const QString &kindWords, const char *key) {
        const QString title = stringMember(element, key);
        return title.isEmpty() ? kindWords : kindWords + QLatin1Char(' ') + quoted(title);
    };
    if (list == "textNotes" || list == "Notes") {
        const QString text = firstWords(stringMember(element, "text"));
        return text.isEmpty() ? QStringLiteral("Note") : QStringLiteral("Note ") + quoted(text);
    }
    if (list == "photoNotes") {
        const QString text = firstWords(stringMember(element, "text"));
        return text.isEmpty() ? QStringLiteral("Photo") : QStringLiteral("Photo ") + quoted(text);
    }
    // Two kinds of document call their list "items", so the list's name does not settle it; the
    // document's kind has to be asked first.
    if (list == "items" && kind == TextDocumentKind::Proposals)
        return titled(QStringLiteral("Proposal"), "title");
    if (list == "items") {
        QString words = titled(QStringLiteral("Measure"), "title");
        // The measure's title gets the proposal's title added, for instance Measure "Roof" of
        // Proposal "Basic", so that a copy made for a proposal is not taken for another measure of
        // the same title.
        if (stringMember(element, "usage") == QLatin1String("Proposal"))
            if (const QString proposal = proposalOfMeasure(copy, objectType, objectID, stringMember(element, "id"));
                !proposal.isEmpty())
                words += QStringLiteral(" of Proposal ") + quoted(proposal);
        return words;
    }
    if (list == "transformations" || list == "automaticAreaItems" || list == "accessories") {
        // The action lies under "actionV1" in some elements and is the element itself in others.
        // The pointer refers into the element, so nothing is copied.
        const OrderedJson *action
            = element.is_object() && element.contains("actionV1") ? &element["actionV1"] : &element;
        QString name = itemNameOfText(stringMember(*action, "jsonObject"));
        // Without a readable item the filter's hash is looked up among the area items of this
        // copy. The words stay general when that finds nothing either.
        if (name.isEmpty() && element.is_object() && element.contains("filter"))
            name = copy.nameWhere(
                kAreaItemType, QStringLiteral("AreaItemHashID"), stringMember(element["filter"], "filterHash"));
        return name.isEmpty() ? QStringLiteral("a recommended item") : name;
    }
    if (list == "targets" || list == "controlTargets") {
        const QString area
            = copy.nameWhere(kAreaType, QStringLiteral("CompareID"), stringMember(element, "areaCompareID"));
        // The leading "in " is more than wording: placeInWords looks for it to join the part with
        // a blank. With "controls " in front, the part is joined by a comma instead.
        const QString where = area.isEmpty() ? QStringLiteral("in an area") : QStringLiteral("in ") + area;
        return list == "targets" ? where : QStringLiteral("controls ") + where;
    }
    if (list == "manualIncentives" || list == "calculatedIncentives" || list == "additionalProposalIncentives")
        return titled(QStringLiteral("incentive"), "title");
    if (list == "additionalCosts")
        return titled(QStringLiteral("cost"), "title");
    if (list == "timeRecords")
        return QStringLiteral("time record");
    if (list == "documents")
        return titled(QStringLiteral("Document"), "name");
    if (list == "pdfAnnotationItems")
        return titled(QStringLiteral("field"), "name");
    if (list == "drawings")
        return titled(QStringLiteral("Drawing"), "title");
    if (list == "areaLinks")
        return titled(QStringLiteral("area link"), "name");
    if (list == "data")
        return shapeInWords(element);
    return fieldInWords(list);
}

// A place inside a member's document in words, by the elements it passes (named as the copy names
// what they refer to).
QString placeInWords(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID,
    const QString &member, TextDocumentKind kind, const TextPlace *place)
{
    // An empty result tells the caller that this copy does not hold the place, so that it can try
    // another copy or fall back to the member's name.
    if (place == nullptr)
        return QString();
    QString words;
    // The parts follow the order of the path: a measure and its target give Measure "Roof" in
    // Kitchen, a measure and a cost are parted by a comma. The test includes the blank after "in",
    // so a part such as "incentive" gets the comma.
    for (const auto &[list, element] : place->elements) {
        const QString part = elementInWords(copy, objectType, objectID, kind, list, element);
        if (!words.isEmpty())
            words += part.startsWith(QLatin1String("in ")) ? QStringLiteral(" ") : QStringLiteral(", ");
        words += part;
    }
    // The words of a dated note do not say which object it belongs to, so the object's label is
    // added.
    if (kind == TextDocumentKind::DatedNotes)
        words += QStringLiteral(" of ") + ObjectLabel(copy, objectType, objectID);
    if (member == QLatin1String("AreaItemNotes") && !place->elements.empty()) {
        // The element names its area item by hash alone. When the copy has no item with that hash,
        // the note is named without it.
        const QString item = copy.nameWhere(
            kAreaItemType, QStringLiteral("AreaItemHashID"), stringMember(place->elements.front().second, "hash"));
        if (!item.isEmpty())
            words += QStringLiteral(" on ") + item;
    }
    if (words.isEmpty())
        words = MemberLabel(copy, objectType, objectID, member);
    return words;
}

// The object a value inside a member's document belongs to, in words; empty when the copy does not
// hold the path.
QString objectWithin(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID,
    const QString &member, const TextPath &path)
{
    // Only members that hold a document have places inside them; for others the answer is empty
    // and the caller uses the member's label.
    const std::optional<TextDocumentKind> kind = TextDocumentKindOf(member.toStdString());
    if (!kind)
        return QString();
    const std::optional<TextPlace> place
        = FindInTextDocument(*kind, documentOf(copy, objectType, objectID, member, *kind), path);
    // The pointer leads into the local optional, which lives until the call returns; placeInWords
    // must not keep it.
    return placeInWords(copy, objectType, objectID, member, *kind, place ? &*place : nullptr);
}

// Whether a record is of a removal against a change: the object itself, or an element of the
// member's document, removed on one side.
bool isRemovalRecord(const JSONModel_ReplacedValue &record)
{
    // No member means that the record is about the object as a whole.
    if (record.member.isEmpty())
        return true;
    if (record.within.isEmpty())
        return false;
    const TextPath path = TextPathFromKey(record.within.toStdString());
    // The last step decides: with an identity it names an element of a list, which can be removed
    // as a whole; with only a key it names a value inside an element.
    return !path.empty() && !path.back().identity.empty();
}

// An element of a document that stands, not marked deleted.
bool holdsElement(const std::optional<TextPlace> &place)
{
    if (!place)
        return false;
    // An element marked "isDeleted": true counts as gone, just like one that is missing, so both
    // ways of removing read the same to undoneInWords. A mark that is not a boolean is ignored.
    const OrderedJson &element = place->value;
    const auto deleted = element.is_object() ? element.find("isDeleted") : element.end();
    return !(element.is_object() && deleted != element.end() && deleted->is_boolean() && deleted->get<bool>());
}

// The object or element a removal record names, in words, when this device's sent change or
// removal is the one the choice undid; empty otherwise.
QString undoneInWords(const ObjectGraphIndex &copy, const ObjectGraphIndex *before,
    const std::vector<ObjectMemberValue> &sent, const JSONModel_ReplacedValue &record, bool removalUndone)
{
    const auto sentOf = [&](const ObjectMemberValue &value) {
        return value.objectType == record.objectType && value.objectID == record.objectID;
    };
    if (record.member.isEmpty()) {
        // In the sent values an entry without a member stands for the removal of the object, and
        // an entry with a member for a change to it. The two lists of entries are asked separately
        // because the same object can appear many times.
        const bool sentRemoval = std::any_of(sent.begin(), sent.end(),
            [&](const ObjectMemberValue &value) { return sentOf(value) && value.member.isEmpty(); });
        const bool sentChange = std::any_of(sent.begin(), sent.end(),
            [&](const ObjectMemberValue &value) { return sentOf(value) && !value.member.isEmpty(); });
        const bool heldNow = copy.holds(record.objectType, record.objectID);
        // Each case needs two things: that this device sent it, and that the copy now shows the
        // opposite. An undone removal needs the object to be there now, an undone change needs it
        // to be gone. Without the first test, choices about other devices' changes would be
        // reported here too.
        if (removalUndone ? !(sentRemoval && heldNow) : !(sentChange && !heldNow))
            return QString();
        // Named as a copy that still holds the object names it.
        const bool inCopy = copy.valueOf(record.objectType, record.objectID, QStringLiteral("ID")).has_value();
        return ObjectLabel(inCopy || before == nullptr ? copy : *before, record.objectType, record.objectID);
    }
    const std::optional<TextDocumentKind> kind = TextDocumentKindOf(record.member.toStdString());
    // For an element the proof is the document this device sent for that member. Without such an
    // entry, or with a value that is no text, nothing of this device's was undone.
    const auto sentText = std::find_if(sent.begin(), sent.end(),
        [&](const ObjectMemberValue &value) { return sentOf(value) && value.member == record.member; });
    const std::optional<QString> text = sentText != sent.end() ? textOf(sentText->value) : std::nullopt;
    if (!kind || !text)
        return QString();
    const TextPath path = TextPathFromKey(record.within.toStdString());
    const std::optional<TextPlace> sentPlace
        = FindInTextDocument(*kind, ReadTextDocument(*kind, text->toStdString()), path);
    const std::optional<TextPlace> nowPlace
        = FindInTextDocument(*kind, documentOf(copy, record.objectType, record.objectID, record.member, *kind), path);
    if (removalUndone) {
        // An undone removal: the sent document does not hold the element, or marks it deleted,
        // while the copy does hold it. It can be named from the copy.
        if (holdsElement(sentPlace) || !holdsElement(nowPlace))
            return QString();
        return placeInWords(copy, record.objectType, record.objectID, record.member, *kind, &*nowPlace);
    }
    // An undone change: the element sent must equal the replaced value exactly, or the record is
    // about some other device's version. The element is gone from the copy, so it is named from
    // the sent document.
    if (!holdsElement(sentPlace) || sentPlace->value != jsonOf(record.replacedValue) || holdsElement(nowPlace))
        return QString();
    return placeInWords(copy, record.objectType, record.objectID, record.member, *kind, &*sentPlace);
}

} // namespace

QString FileNameOfFile(TIBF_File &file)
{
    // The company is the name a person knows the file by; a file without client or company goes by
    // its identifier, so the result is as good as the identifier in that case.
    const TIBF_ClientInfo *client = file.ClientInfo();
    const QString company = client ? client->Company() : QString();
    return company.isEmpty() ? file.FileID() : company;
}

QString ObjectLabel(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID)
{
    const QString label = kindOf(objectType);
    const QString name = copy.nameOf(objectType, objectID);
    QString words = name.isEmpty() ? label : label + QLatin1Char(' ') + quoted(name);
    if (objectType == kAreaItemType) {
        // Items of one name can stand in several areas, so the area is added where the copy can
        // name it: Item "Window" in Kitchen. A missing reference or a nameless area leaves that
        // part out.
        const QString areaID = copy.referenceOf(objectType, objectID, QStringLiteral("Area"));
        if (const QString area = areaID.isEmpty() ? QString() : copy.nameOf(kAreaType, areaID); !area.isEmpty())
            words += QStringLiteral(" in ") + area;
    }
    return words;
}

QString MemberLabel(
    const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID, const QString &member)
{
    // The most specific name wins: first the name that the mapping of the object's class
    // identifier gives the member, then the display name on the class, then the member name
    // itself. Objects without a class identifier go straight to the second step.
    if (const std::optional<QString> classIdentifier
        = copy.valueOf(objectType, objectID, QStringLiteral("ClassIdentifier"))) {
        if (const std::optional<QString> identifier = textOf(*classIdentifier)) {
            if (const auto mapping = areaItemClassMappings.GetMapping(*identifier)) {
                // A property counts only when it is tied to a reflected property of this name, in
                // any case, and has a name to show; the test for null has to come before its use.
                for (const auto &property : mapping->Properties)
                    if (property->ReflectedProperty
                        && property->ReflectedProperty->name().compare(member, Qt::CaseInsensitive) == 0
                        && !property->Name.isEmpty())
                        return property->Name;
            }
        }
    }
    if (const ClassInfo *objectClass = classOfType(objectType))
        if (const PropertyInfo *property = objectClass->FindProperty(member))
            if (const auto *name = property->GetCustomAttribute<DisplayNameAttribute>(); name && !name->name.isEmpty())
                return name->name;
    return member;
}

QString ValueInWords(const QString &jsonText)
{
    const OrderedJson value = jsonOf(jsonText);
    // Text that is not JSON is shown as it is unless it looks coded. An empty text is also
    // discarded, but it takes this path and ends as "(empty)", not as the "(removed)" that wordsOf
    // would give.
    QString words
        = value.is_discarded() ? (looksCoded(jsonText) ? kChangedWords : jsonText) : wordsOf(value, std::string());
    if (words.trimmed().isEmpty())
        return kEmptyWords;
    // There is no second value to compare with, so the cut keeps the first 60 characters;
    // shortened would cut around a difference.
    if (words.size() > kLongestValueInWords)
        words = words.left(kLongestValueInWords) + QStringLiteral("…");
    return words;
}

std::pair<QString, QString> ValuesInWords(const QString &mineJson, const QString &theirsJson)
{
    // The same reading as in ValueInWords but without its cut: shortened needs both texts in full
    // to find where they part.
    const auto words = [](const QString &jsonText) {
        const OrderedJson value = jsonOf(jsonText);
        const QString text
            = value.is_discarded() ? (looksCoded(jsonText) ? kChangedWords : jsonText) : wordsOf(value, std::string());
        return text.trimmed().isEmpty() ? kEmptyWords : text;
    };
    return shortened(words(mineJson), words(theirsJson));
}

CollisionWords CollisionInWords(const ObjectGraphIndex &mine, const ObjectGraphIndex &theirs,
    const MergeCollision &collision, const ObjectGraphIndex *base)
{
    CollisionWords words;
    // The "ID" member serves as the test of whether a copy still has the object.
    const auto holds = [&](const ObjectGraphIndex &copy) {
        return copy.valueOf(collision.objectType, collision.objectID, QStringLiteral("ID")).has_value();
    };
    // Named as the copy that holds the object names it, this device's first.
    const ObjectGraphIndex &named = holds(mine) ? mine : theirs;
    // The object itself is removed on one side. An empty value on this device's side means that it
    // was removed here; otherwise the server's side is the one that removed it.
    if (collision.member.isEmpty()) {
        const bool removedHere = collision.mine.isEmpty();
        // The side that kept the object can still name it. The field stays empty, since no single
        // member is concerned.
        const ObjectGraphIndex &kept = removedHere ? theirs : mine;
        words.object = ObjectLabel(holds(kept) ? kept : named, collision.objectType, collision.objectID);
        words.mine = removedHere ? kRemovedWords : kChangedWords;
        words.theirs = removedHere ? kChangedWords : kRemovedWords;
        return words;
    }
    if (collision.within.isEmpty()) {
        words.object = ObjectLabel(named, collision.objectType, collision.objectID);
        words.field = MemberLabel(named, collision.objectType, collision.objectID, collision.member);
        // Shortened as a pair first and told apart afterwards: tellApart goes back to the full
        // JSON when the cut or the wording has hidden the difference.
        std::tie(words.mine, words.theirs) = ValuesInWords(collision.mine, collision.theirs);
        tellApart(words.mine, words.theirs, collision.mine, collision.theirs, std::string());
        // A document that did not read as one is no value a person can read; a plain sentence kept
        // where dated notes belong is.
        if (TextDocumentKindOf(collision.member.toStdString())) {
            // Stricter than looksCoded alone: a text that opens with a bracket is refused even
            // when it does not parse, because in these members it is a broken document and not a
            // sentence.
            const auto readable = [](const QString &jsonText) {
                const std::optional<QString> text = textOf(jsonText);
                const QString trimmed = text ? text->trimmed() : QString();
                return text && !trimmed.startsWith(QLatin1Char('{')) && !trimmed.startsWith(QLatin1Char('['))
                    && !looksCoded(*text);
            };
            if (!readable(collision.mine))
                words.mine = kChangedWords;
            if (!readable(collision.theirs))
                words.theirs = kChangedWords;
            // Needed a second time: the two replacements above may have made both sides
            // "(changed)" after the first call had told them apart.
            tellApart(words.mine, words.theirs, collision.mine, collision.theirs, std::string());
        }
        return words;
    }
    const TextPath path = TextPathFromKey(collision.within.toStdString());
    const bool removal = !path.empty() && !path.back().identity.empty();
    // An element found through the base (a note without an identifier, changed on both sides) is
    // named as both started from it.
    for (const ObjectGraphIndex *copy : { &mine, &theirs, base })
        if (words.object.isEmpty() && copy != nullptr)
            words.object = objectWithin(*copy, collision.objectType, collision.objectID, collision.member, path);
    if (words.object.isEmpty())
        words.object = MemberLabel(named, collision.objectType, collision.objectID, collision.member);
    // The path ends at an element and not at a value in it, so each side is either removed or
    // changed, and no field is named.
    if (removal) {
        words.mine = collision.mine.isEmpty() ? kRemovedWords : kChangedWords;
        words.theirs = collision.theirs.isEmpty() ? kRemovedWords : kChangedWords;
        return words;
    }
    // The last key also steers the wording: with "position" a list of two numbers reads "at 100,
    // 120", without it "100, 120".
    const std::string key = path.empty() ? std::string() : path.back().key;
    words.field = fieldInWords(key);
    // An empty side reads "(removed)" here, because jsonOf makes it a discarded value that goes
    // straight to wordsOf.
    std::tie(words.mine, words.theirs)
        = shortened(wordsOf(jsonOf(collision.mine), key), wordsOf(jsonOf(collision.theirs), key));
    tellApart(words.mine, words.theirs, collision.mine, collision.theirs, key);
    return words;
}

QStringList ReplacedValueNotices(TIBF_File &file, const ObjectGraphIndex &copy,
    const std::vector<ObjectMemberValue> &sent, const ObjectGraphIndex *before)
{
    QStringList notices;
    if (sent.empty())
        return notices;
    std::unique_ptr<JSONModel_FileHistoryItems> history;
    try {
        // The history is read once for both passes below. If it throws, the notices are left out
        // and the caller gets an empty list, not an exception.
        history = JSONModel_FileHistoryItems::FromString(file.History().valueOrDefault());
    } catch (const std::exception &) {
        return notices; // a history that does not read names no choice
    }
    const auto chooser = [](const JSONModel_ReplacedValue &record) {
        return record.fullName.isEmpty() ? QStringLiteral("a person on another device")
                                         : record.fullName + QStringLiteral(" on another device");
    };
    for (const ObjectMemberValue &value : sent) {
        if (value.member.isEmpty())
            continue; // a removal: below
        const std::optional<QString> now = copy.valueOf(value.objectType, value.objectID, value.member);
        // An object or member that is gone gives no value, which differs from what was sent, so
        // the search goes on.
        if (now == value.value)
            continue; // the copy still holds what this device sent
        const std::optional<TextDocumentKind> kind = TextDocumentKindOf(value.member.toStdString());
        for (const auto &record : history->replacedValues) {
            // Records of a removal are left to the second pass, where they are worded as kept or
            // removed and not as one value against another.
            if (record->objectType != value.objectType || record->objectID != value.objectID
                || record->member != value.member || isRemovalRecord(*record))
                continue;
            QString object;
            QString field;
            std::pair<QString, QString> values;
            if (record->within.isEmpty()) {
                // The record must have replaced exactly the text this device sent. Otherwise the
                // choice was made over another value and is no news to this device.
                if (record->replacedValue != value.value)
                    continue;
                object = ObjectLabel(copy, value.objectType, value.objectID);
                field = MemberLabel(copy, value.objectType, value.objectID, value.member);
                values = { ValueInWords(value.value), ValueInWords(record->keptValue) };
                tellApart(values.first, values.second, value.value, record->keptValue, std::string());
            } else {
                // A value inside a document: this device had sent the replaced value there, and the
                // copy holds another.
                if (!kind)
                    continue;
                const TextPath path = TextPathFromKey(record->within.toStdString());
                const std::optional<QString> sentText = textOf(value.value);
                const std::optional<TextPlace> sentPlace = sentText
                    ? FindInTextDocument(*kind, ReadTextDocument(*kind, sentText->toStdString()), path)
                    : std::nullopt;
                const OrderedJson replaced = jsonOf(record->replacedValue);
                // The same test for a value inside a document: the sent document must hold the
                // replaced value at that very place. A record without a replaced value cannot
                // match.
                if (!sentPlace || replaced.is_discarded() || sentPlace->value != replaced)
                    continue;
                const std::optional<TextPlace> nowPlace = FindInTextDocument(
                    *kind, documentOf(copy, value.objectType, value.objectID, value.member, *kind), path);
                // The whole member may differ from what was sent while this place in it still has
                // the sent value, and then nothing was lost here. A place that is gone does count
                // as replaced.
                if (nowPlace && nowPlace->value == replaced)
                    continue;
                object = objectWithin(copy, value.objectType, value.objectID, value.member, path);
                // The copy may no longer hold the path, for example when the element around the
                // value was removed; the member's label then stands in.
                if (object.isEmpty())
                    object = MemberLabel(copy, value.objectType, value.objectID, value.member);
                const std::string key = path.empty() ? std::string() : path.back().key;
                field = fieldInWords(key);
                values = shortened(wordsOf(replaced, key), wordsOf(jsonOf(record->keptValue), key));
                tellApart(values.first, values.second, record->replacedValue, record->keptValue, key);
            }
            // Reads, for instance: Price of Item "Window" in Kitchen: this device's value 12 was
            // replaced by 15, as a person on another device chose; with the file's name in front.
            notices << FileNameOfFile(file) + QStringLiteral(": ") + field + QStringLiteral(" of ") + object
                    + QStringLiteral(": this device's value ") + values.first + QStringLiteral(" was replaced by ")
                    + values.second + QStringLiteral(", as ") + chooser(*record) + QStringLiteral(" chose");
            // Records inside a document do not stop the search, since several places of one
            // document can have been replaced, and each gets its own notice.
            if (record->within.isEmpty())
                break; // the whole value is named once
        }
    }
    // A removal this device sent that the choice undid, and a change it sent that the choice removed.
    for (const auto &record : history->replacedValues) {
        // Exactly one of the two values has to be empty, as that is what sets a removal against a
        // change. With both empty or both filled the record does not say which side removed.
        if (!isRemovalRecord(*record) || record->replacedValue.isEmpty() == record->keptValue.isEmpty())
            continue;
        // The replaced value is the side that lost. When it is empty, the removal lost and the
        // object or element was kept.
        const bool removalUndone = record->replacedValue.isEmpty();
        // The copy from before the merge is handed on because an object that the choice removed
        // can no longer be named from the current one. An empty answer means that this device had
        // no part in it.
        const QString object = undoneInWords(copy, before, sent, *record, removalUndone);
        if (object.isEmpty())
            continue;
        notices << FileNameOfFile(file) + QStringLiteral(": ") + object
                + (removalUndone ? QStringLiteral(", which this device removed, was kept, as ")
                                 : QStringLiteral(", which this device changed, was removed, as "))
                + chooser(*record) + QStringLiteral(" chose");
    }
    return notices;
}

} // namespace kirn
