/*
 * Builds a seed folder for the test server with case files whose members, notes, scripts and
 * documents are drawn from one numeric seed. A copy of the base seed is taken, two programs get
 * new step scripts, and the first listed file serves as a template: missing objects are added,
 * members are redrawn by their reflected type, and measures and proposals are redrawn inside their
 * Base64. The result is dumped to text, where number markers become bare numbers and keys are
 * renewed, and then listed in files.json. The draws share one random state, so adding or moving a
 * draw changes the values drawn after it.
 */
#include "generated_case_files.h"

#include "model/reflection.h"
#include "model/stored_names.h"
#include "orm/members_as_read.h"
#include "orm/object_graph_writer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <rapidcheck.h>
#include <rapidcheck/detail/Configuration.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace kirn {

namespace {

using Json = nlohmann::ordered_json;

// The seed of the sample CI runs.
constexpr std::uint64_t kSampleSeed = 87;

// A number written in the file exactly as the table spells it: the writer puts the marker in a
// string, which is then replaced by the spelling itself.
Json spelled(const char *spelling)
{
    // A parsed number would lose its spelling: 1e2 held as a double is dumped as 100.0. The marker
    // survives as a string until withNumbersSpelled runs on the dumped text.
    return Json(std::string("@@number:") + spelling + "@@");
}

// Works on dumped text, not on a document: "@@number:1e2@@" with its quotes becomes a bare 1e2. A
// dump that holds markers has to pass through here before it is written, or readers meet strings
// where numbers belong.
std::string withNumbersSpelled(const std::string &text)
{
    static const QRegularExpression marker(QStringLiteral("\"@@number:([^@\"]*)@@\""));
    return QString::fromStdString(text).replace(marker, QStringLiteral("\\1")).toStdString();
}

// The tables per type. A value of a member may also be null or missing (nullopt).
const char *const kNumbers[] = { "0.30000000000000004", "1e2", "-0", "-0.0", "12.345678901234567", "3", "1E-7",
    "123456789012.5", "0", "-3.5", "1e15", "0.1" };
const char *const kIntegers[] = { "0", "-3", "1", "2", "2147483647", "-0", "12" };
const char *const kDates[] = { "2025-01-01T00:00:00.000Z", "0001-01-01T00:00:00", "9999-12-31T23:59:59.999Z",
    "2024-02-29T13:45:12.345+02:00", "2025-06-30T22:15:00.1234567Z", "1899-12-30T00:00:00.000Z", "2025-03-04T05:06:07Z",
    "2026-11-01 10:00:00.000", "" };
// The first two spell one key, with braces in capitals and bare in small letters. withNewKeys
// compares in capitals and leaves keys starting with 0F1E2D3C as drawn, so both spellings reach
// the file.
const char *const kGuids[] = { "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "" };

QString longText()
{
    // 26 characters repeated 60 times, less the trailing space that is trimmed: 1559 characters.
    return QStringLiteral("A long text that goes on. ").repeated(60).trimmed();
}

QStringList texts()
{
    // Beside plain words these cover an empty text, characters outside Latin-1, three kinds of
    // line break, tabs, outer spaces, markup and quotes, a no-break space, and texts that look
    // like a number or a null. None contains the number marker, so withNumbersSpelled cannot
    // mistake a drawn text for a number.
    return { QString(), QStringLiteral("Zoë Ørsted – ☀ 東京 🏠"), QStringLiteral("line one\r\nline two"),
        QStringLiteral("cr\ronly"), QStringLiteral("tab\tseparated\tvalues"), QStringLiteral("  padded  "), longText(),
        QStringLiteral("0.30000000000000004"), QStringLiteral("null"),
        QStringLiteral("<b>&amp;</b> \"quoted\" 'single' \\ back"), QStringLiteral("Ana\u00a0Lopez"),
        QStringLiteral("Plain words") };
}

// Draws whole numbers below a bound through RapidCheck's generator, from one seed.
class Draw {
public:
    explicit Draw(std::uint64_t seed)
        : m_random(seed)
    {
    }
    // The bound is excluded and must be above zero: below(3) gives 0, 1 or 2. Splitting advances
    // m_random, so successive calls draw independently, and only the generated value is taken,
    // without RapidCheck's shrinking.
    int below(int bound) { return rc::gen::inRange(0, bound)(m_random.split(), kSize).value(); }
    bool oneIn(int n) { return below(n) == 0; }
    // The length comes from the array's type, so a table can grow without a count to keep in step.
    // A pointer would not compile here.
    template <typename T, std::size_t N> const T &of(const T (&table)[N]) { return table[below(int(N))]; }
    QString text()
    {
        const QStringList all = texts();
        return all.at(below(int(all.size())));
    }

private:
    // RapidCheck narrows a range at small sizes; at 100, its nominal size, the whole range is
    // drawn from.
    static constexpr int kSize = 100;
    rc::Random m_random;
};

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A value of the member's type, or nullopt for a member left out.
std::optional<Json> drawValue(Draw &draw, const FieldInfo &field)
{
    // Of twelve outcomes, 0 leaves the member out, 1 sends null and the other ten go on to the
    // type. The caller erases the member for nullopt, which is different from writing a null.
    const TypeInfo &type = field.type();
    // One draw in six leaves the member out or sends null, as a server may.
    switch (draw.below(12)) {
    case 0:
        return std::nullopt;
    case 1:
        return Json(nullptr);
    default:
        break;
    }
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return Json(utf8(draw.text()));
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Int64:
        // Both widths share one table, so its entries have to fit 32 bits; 2147483647 is the
        // largest that does.
        return spelled(draw.of(kIntegers));
    case TypeInfo::Kind::Double:
        return spelled(draw.of(kNumbers));
    case TypeInfo::Kind::Boolean:
        return Json(draw.oneIn(2));
    case TypeInfo::Kind::DateTime:
        return Json(draw.of(kDates));
    case TypeInfo::Kind::Guid:
        return Json(draw.of(kGuids));
    case TypeInfo::Kind::Enumeration:
        // An enumeration without registered values has nothing to draw from, and below(0) has no
        // valid result, so such a member is left out.
        if (const EnumInfo *values = type.enumInfo(); values && values->count() > 0)
            return Json(utf8(values->valueName(draw.below(values->count()))));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Members that tie the file together or decide which screens it has: kept as the template has
// them (a file must still arrive, of its program, with its items of their classes).
bool isStructural(const QString &key)
{
    static const QStringList kKept = { QStringLiteral("ID"), QStringLiteral("ClassIdentifier"),
        QStringLiteral("FileType"), QStringLiteral("FileState"), QStringLiteral("FuelType"),
        QStringLiteral("AreaItemHashID"), QStringLiteral("CompareID"), QStringLiteral("IsArchived"),
        QStringLiteral("IsAuditStep"), QStringLiteral("AuditStepScript"), QStringLiteral("FileID"),
        QStringLiteral("MeasureID"), QStringLiteral("AllowedClassMappingModule") };
    // Names starting with a dollar sign, such as $id, $ref and $typename, carry the graph's links
    // and types; a drawn value there would break the references between objects.
    return key.startsWith(QLatin1Char('$')) || kKept.contains(key);
}

Json noteObject(Draw &draw, bool itemNote, const QString &hash)
{
    Json note = Json::object();
    // One identifier in four is empty. The others are fresh keys in braces and capitals.
    note["id"] = draw.oneIn(4) ? std::string() : utf8(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    if (itemNote)
        note["hash"] = utf8(hash);
    note["text"] = utf8(draw.text());
    switch (draw.below(3)) {
    case 0:
        break; // no date: missing
    case 1:
        note["lastChangedDateTime"] = nullptr;
        break;
    default:
        note["lastChangedDateTime"] = draw.of(kDates);
    }
    note["userID"] = draw.oneIn(3) ? std::string() : std::string("u-installer-1");
    note["userName"] = utf8(draw.text());
    return note;
}

Json numberList(Draw &draw)
{
    // Lengths around the twelve months of a year: an empty list, one short by a month, a full one
    // and one with a month too many.
    static const int kLengths[] = { 0, 11, 12, 13 };
    Json list = Json::array();
    for (int i = draw.of(kLengths); i > 0; --i)
        list.push_back(spelled(draw.of(kNumbers)));
    return list;
}

// Said of a JSON column whose text is the template's, null or missing.
constexpr const char *kKeepTemplate = "@@keep@@";

// The texts of the columns that hold JSON, drawn as their readers know them (or null, empty or
// not JSON at all). nullopt: not such a column, or the template's value kept.
std::optional<Json> drawJsonColumn(Draw &draw, const QString &key, const QStringList &itemHashes)
{
    // These columns hold JSON as text inside the file's JSON, so the numbers must be spelled here.
    // Once the outer dump escapes the inner quotes, a marker ends in @@\" and the pattern in
    // withNumbersSpelled no longer matches it.
    const auto dumped = [](const Json &document) { return Json(withNumbersSpelled(document.dump())); };
    // Three ways of holding no document: a JSON null, an empty text, and the word Null, which is
    // not valid JSON.
    const auto hollow = [&draw]() -> std::optional<Json> {
        switch (draw.below(3)) {
        case 0:
            return Json(nullptr);
        case 1:
            return Json(std::string());
        default:
            return Json(std::string("Null"));
        }
    };
    if (key == u"FileNotes" || key == u"AreaItemNotes") {
        if (draw.oneIn(4))
            return hollow();
        // nlohmann turns a brace list into an object when each element is a pair that starts with
        // a string. The empty lists are given as Json::array() so that they are arrays whatever
        // the drawn count, including zero.
        Json notes = { { "photoNotes", Json::array() }, { "textNotes", Json::array() } };
        for (int i = draw.below(4); i > 0; --i) {
            // A note of the file has no item and gets an empty hash, as does a note in a file
            // without items. Otherwise the hash is one of the file's own, so the note refers to an
            // item that exists.
            const QString hash = key == u"FileNotes" || itemHashes.isEmpty()
                ? QString()
                : itemHashes.at(draw.below(int(itemHashes.size())));
            notes["textNotes"].push_back(noteObject(draw, true, hash));
        }
        return dumped(notes);
    }
    if (key == u"Notes") {
        if (draw.oneIn(4))
            return hollow();
        Json notes = { { "Notes", Json::array() } };
        for (int i = draw.below(4); i > 0; --i)
            notes["Notes"].push_back(noteObject(draw, false, QString()));
        return dumped(notes);
    }
    if (key == u"SignableDocuments") {
        if (draw.oneIn(4))
            return hollow();
        Json documents = { { "documents", Json::array() } };
        for (int i = draw.below(3); i > 0; --i) {
            Json pages = Json::array();
            // Zero to two pages per document, each with the same page reference.
            for (int page = draw.below(3); page > 0; --page)
                pages.push_back("portal://missing-page.jpg");
            QString name = draw.text();
            documents["documents"].push_back({ { "name", utf8(name.isEmpty() ? QStringLiteral("Form") : name) },
                { "pages", pages }, { "isStoredAsPhotos", true }, { "isPDF", false }, { "isSigned", draw.oneIn(3) } });
        }
        return dumped(documents);
    }
    if (key == u"GlobalScriptProperties") {
        if (draw.oneIn(4))
            return hollow();
        Json properties = { { "items", Json::array() } };
        for (int i = draw.below(4); i > 0; --i)
            properties["items"].push_back({ { "name", utf8(draw.text()) }, { "value", utf8(draw.text()) } });
        return dumped(properties);
    }
    if (key == u"JSONData") {
        // Out of six draws, one gives no document, one gives a text cut off in the middle of a
        // list, and four give a complete document whose date is missing one time in four.
        switch (draw.below(6)) {
        case 0:
            return hollow();
        case 1:
            return Json(std::string("{\"date\": \"2025-01-01T00:00:00.000Z\", \"monthlyCosts\": [1, 2,"));
        default:
            break;
        }
        Json months = Json::object();
        if (!draw.oneIn(4))
            months["date"] = draw.of(kDates);
        months["monthlyCosts"] = numberList(draw);
        months["monthlyUsages"] = numberList(draw);
        return dumped(months);
    }
    if (key == u"AuditStepStateData" || key == u"AuditScriptDatas" || key == u"FileDrawings") {
        return draw.oneIn(2) ? hollow() : std::nullopt;
    }
    static const QStringList kKeptTexts = { QStringLiteral("Configuration"), QStringLiteral("History"),
        QStringLiteral("DynamicVisibility"), QStringLiteral("TransformationGroups"), QStringLiteral("ProposalResults"),
        QStringLiteral("SelectedPrograms"), QStringLiteral("SelectedFundingSources"), QStringLiteral("Attachments"),
        QStringLiteral("AreaNotes"), QStringLiteral("FilterProperty"), QStringLiteral("FileMeasures"),
        QStringLiteral("FileProposals") };
    // The marker tells drawObjects that this is a known column whose content is not drawn here. It
    // must differ from nullopt, which sends the member to drawValue instead.
    if (kKeptTexts.contains(key) || key.startsWith(QLatin1String("SExpressions")))
        return Json(std::string(kKeepTemplate));
    return std::nullopt;
}

// Every number and every text of a measure or proposal document drawn anew, except what ties it
// together (identifiers, keys, operations, filters, the item inside an action).
void drawInside(Draw &draw, Json &node, const std::string &key = std::string())
{
    static const QStringList kKept = { QStringLiteral("id"), QStringLiteral("templateMeasureID"),
        QStringLiteral("collectorMeasureID"), QStringLiteral("programID"), QStringLiteral("operation"),
        QStringLiteral("filterMode"), QStringLiteral("filterHash"), QStringLiteral("areaItemType"),
        QStringLiteral("transformationID"), QStringLiteral("jsonObject"), QStringLiteral("areaCompareID"),
        QStringLiteral("measureIDs"), QStringLiteral("usage"), QStringLiteral("measureType"),
        QStringLiteral("lastChanged"), QStringLiteral("lastChangedUserOID"), QStringLiteral("uniqueMeasureCode") };
    // The whole subtree under a kept key is left alone, not just a plain value. Array elements are
    // visited with their array's key, so a kept list such as measureIDs keeps its entries.
    if (kKept.contains(QString::fromStdString(key)))
        return;
    if (node.is_object()) {
        for (auto &[member, value] : node.items())
            drawInside(draw, value, member);
    } else if (node.is_array()) {
        for (Json &element : node)
            drawInside(draw, element, key);
    } else if (node.is_number_integer()) {
        // Whole numbers are tested first because is_number also holds for them. A count of 4 may
        // thus become -3 but not 12.345678901234567. Booleans and nulls match no branch and stay.
        node = spelled(draw.of(kIntegers));
    } else if (node.is_number()) {
        node = spelled(draw.of(kNumbers));
    } else if (node.is_string()) {
        node = utf8(draw.text());
    }
}

Json fromBase64(const Json &text)
{
    if (!text.is_string())
        return nullptr;
    // With exceptions off, a text that does not parse gives a discarded value. That is no object,
    // and neither is the null returned above, so the caller's is_object test covers both.
    return Json::parse(
        QByteArray::fromBase64(QByteArray::fromStdString(text.get<std::string>())).toStdString(), nullptr, false);
}

QString withNewKeys(QString text, int fileIndex);

// The measures and proposals of the file, their numbers and texts drawn (one proposal in three
// without measures), their keys those of the generated file.
void drawMeasuresAndProposals(Draw &draw, Json &file, int fileIndex)
{
    // The order matters: numbers and keys are rewritten in plain text, then encoded, because the
    // later pass over the whole file cannot see keys inside Base64. Using the same fileIndex gives
    // a key the same replacement in both places, so measures and proposals still match the file.
    const auto encoded = [fileIndex](const Json &document) {
        const QString text = withNewKeys(QString::fromStdString(withNumbersSpelled(document.dump())), fileIndex);
        return utf8(QString::fromLatin1(text.toUtf8().toBase64()));
    };
    // drawObjects has run by now and may have set the column to null or erased it. Both arrive
    // here as a null, and the column is then left as it was drawn.
    Json measures = fromBase64(file.value("FileMeasures", Json()));
    if (measures.is_object()) {
        drawInside(draw, measures);
        file["FileMeasures"] = encoded(measures);
    }
    Json proposals = fromBase64(file.value("FileProposals", Json()));
    if (proposals.is_object()) {
        drawInside(draw, proposals);
        // An emptied measure list is drawn after drawInside, which leaves measureIDs alone. A
        // missing items member becomes a null here, over which the loop does nothing.
        for (Json &proposal : proposals["items"])
            if (draw.oneIn(3))
                proposal["measureIDs"] = Json::array();
        file["FileProposals"] = encoded(proposals);
    }
}

void collectItemHashes(const Json &node, QStringList &hashes)
{
    if (node.is_object()) {
        // The hashes are gathered before anything is drawn. They stay valid because isStructural
        // keeps AreaItemHashID out of the drawing.
        if (node.value("$typename", std::string()) == "ZAZ_AreaItem" && node.contains("AreaItemHashID"))
            hashes << QString::fromStdString(node["AreaItemHashID"].get<std::string>());
        for (const auto &[member, value] : node.items())
            collectItemHashes(value, hashes);
    } else if (node.is_array()) {
        for (const Json &element : node)
            collectItemHashes(element, hashes);
    }
}

// Every member of every object of the graph: drawn by its type, or as the column's JSON, or kept.
void drawObjects(Draw &draw, Json &node, const QStringList &itemHashes)
{
    if (node.is_array()) {
        for (Json &element : node)
            drawObjects(draw, element, itemHashes);
        return;
    }
    if (!node.is_object())
        return;
    const std::string typeName = node.value("$typename", std::string());
    // An object without a type name gets no class: its children are still visited, but its own
    // members stay as they are.
    const ClassInfo *classInfo = typeName.empty()
        ? nullptr
        : Reflection().FindTypeBySimpleName(ClassNameOfStoredName(QString::fromStdString(typeName)));
    // Objects owned by this one first, then its own members.
    for (auto &[member, value] : node.items())
        if (value.is_object() || value.is_array())
            drawObjects(draw, value, itemHashes);
    // A program is referred to by its key only; a reference is no object of its own.
    if (!classInfo || node.contains("$ref") || typeName == "ZAZ_Program")
        return;
    // The loop follows the class's fields and not the members present, so a member the template
    // does not have can be added too. Members that are not plain are skipped, as their objects
    // were handled by the recursion above.
    for (const FieldInfo *field : WrittenFieldsOf(*classInfo)) {
        if (!IsPlainMember(*field))
            continue;
        const QString key = MemberKey(field->name());
        if (isStructural(key))
            continue;
        const std::string name = utf8(key);
        std::optional<Json> value;
        if (const std::optional<Json> column = drawJsonColumn(draw, key, itemHashes)) {
            // Half of these columns keep their text, a quarter become null and a quarter are
            // erased, because value stays empty when both draws fail.
            if (*column == Json(std::string(kKeepTemplate))) {
                if (draw.oneIn(2))
                    continue; // the template's text kept
                if (draw.oneIn(2))
                    value = Json(nullptr);
            } else {
                value = column;
            }
        } else {
            // Whatever drawJsonColumn gave no answer for is drawn by its reflected type.
            value = drawValue(draw, *field);
        }
        if (value)
            node[name] = *value;
        else
            node.erase(name);
    }
}

// Each key of the template made anew for the generated file, the programs' kept, consistently
// inside the texts too.
QString withNewKeys(QString text, int fileIndex)
{
    // The pattern leaves out braces, so a key in braces keeps them and a bare key stays bare.
    static const QRegularExpression guid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    QString result;
    qsizetype last = 0;
    auto match = guid.globalMatch(text);
    while (match.hasNext()) {
        const auto found = match.next();
        // Capitals make two spellings of a key one. The version 5 key is computed from the old key
        // and the file's number, so each mention within a file gets the same new key, while files
        // 1 and 2 get different ones.
        const QString key = found.captured().toUpper();
        result += text.mid(last, found.capturedStart() - last);
        if (key.startsWith(QLatin1String("B0000000-0000-4000-8000-0000000000B"))
            || key.startsWith(QLatin1String("0F1E2D3C")))
            result += found.captured();
        else
            result += QUuid::createUuidV5(QUuid(key), QStringLiteral("generated file %1").arg(fileIndex))
                          .toString(QUuid::WithoutBraces)
                          .toUpper();
        last = found.capturedEnd();
    }
    return result + text.mid(last);
}

Json readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Parsing throws on invalid JSON just as a missing file does above, so a broken base seed
    // stops the generation instead of giving an empty document.
    return Json::parse(file.readAll().toStdString());
}

void writeText(const QString &path, const std::string &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.data(), qint64(text.size())) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent.
    // QFile::copy does not replace an existing file, so the target should start out empty.
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

// A Pascal string literal of the script language.
QString scriptLiteral(const QString &text)
{
    QString quoted = text;
    // Quotes are doubled first, because the next steps insert quotes that must stay single. The
    // text it's becomes 'it''s', and a, line feed, b becomes 'a'#10'b'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Line breaks and tabs are written as character codes between the quoted parts.
    quoted.replace(QLatin1Char('\r'), QStringLiteral("'#13'")).replace(QLatin1Char('\n'), QStringLiteral("'#10'"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("'#9'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A state routine that works out a counter of looks, a drawn shared property and its step's texts
// for showing; its tap routine opens the file's electricity utility.
QString stepScript(Draw &draw)
{
    static const char *const kValues[] = { "0.1 + 0.2", "1e2", "-0", "True", "Null", "3" };
    // Half of the values are quoted texts; the others go in unquoted, so that the script sees an
    // expression such as 0.1 + 0.2. This draw comes before those in the list below, which a brace
    // list evaluates from left to right.
    const QString value = draw.oneIn(2) ? scriptLiteral(draw.text()) : QString::fromLatin1(draw.of(kValues));
    return QStringList({ QStringLiteral("procedure HandleState;"), QStringLiteral("begin"),
                           QStringLiteral("  DynamicUIConfiguration.isBtnAddUtilityVisible := True;"),
                           QStringLiteral("  State.isEnabled := True;"),
                           QStringLiteral("  KIRN.GlobalPropertySet('looks', KIRN.GlobalPropertyGetAsNumber('looks') "
                                          "+ 1);"),
                           QStringLiteral("  KIRN.GlobalPropertySet(%1, %2);").arg(scriptLiteral(draw.text()), value),
                           QStringLiteral("  KIRN.SetAuditStepDetailText(%1);").arg(scriptLiteral(draw.text())),
                           QStringLiteral("  KIRN.SetAuditStepHTMLText(%1);").arg(scriptLiteral(draw.text())),
                           QStringLiteral("end;"), QString(), QStringLiteral("procedure HandleClicked;"),
                           QStringLiteral("begin"), QStringLiteral("  KIRN.OpenUtilityByFuelType('Electricity');"),
                           QStringLiteral("end;"), QString(), QStringLiteral("begin"), QStringLiteral("end.") })
        .join(QLatin1Char('\n'));
}

Json auditScript(Draw &draw, const QString &id)
{
    Json script = { { "version", "1" }, { "order", 1 }, { "script", utf8(stepScript(draw)) },
        { "title", utf8(draw.text().isEmpty() ? QStringLiteral("Generated step") : draw.text()) },
        { "scriptID", utf8(id) } };
    // Each flag listed is switched on, so that none of them keeps the step from being evaluated.
    for (const char *flag :
        { "evaluateOnFTSiteAssessmentData", "evaluateOnFTProposalData", "evaluateOnFTInstallationData",
            "evaluateOnFTVerificationData", "evaluateOnFTSiteAssessmentDataNoTransformations",
            "evaluateOnFTInstallationDataNoTransformations", "evaluateOnFTVerificationDataNoTransformations",
            "evaluateOnFTCallbackNoTransformations", "evaluateOnFTMonitorInspection" })
        script[flag] = true;
    return script;
}

int highestId(const Json &node)
{
    // Zero when no object carries a number. With ids 1, 7 and 3 the result is 7, and
    // addMissingParts goes on from 8.
    int highest = 0;
    if (node.is_object()) {
        if (node.contains("$id") && node["$id"].is_number_integer())
            highest = node["$id"].get<int>();
        for (const auto &[member, value] : node.items())
            highest = std::max(highest, highestId(value));
    } else if (node.is_array()) {
        for (const Json &element : node)
            highest = std::max(highest, highestId(element));
    }
    return highest;
}

// The parts the template lacks, so that every kind of object is there to draw: building and
// project records, an operating schedule, and (for the file's own steps) a to-do step.
void addMissingParts(Draw &draw, Json &file, bool ownStep)
{
    // New objects need numbers that no other object has, since $ref links point to them. The links
    // added below refer to number 1, so the template must give that number to the file object.
    int next = highestId(file) + 1;
    const auto key = [&] { return utf8(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()); };
    // The three assignments replace what the template holds under these names, while the to-do
    // step is appended to the list. This has to run before drawObjects for the new objects to get
    // drawn members.
    file["BuildingInfo"] = { { "$typename", "ZAZ_BuildingInfo" }, { "$id", next++ }, { "ID", key() },
        { "ClassIdentifier", "BuildingInfo" } };
    file["ProjectInfo"] = { { "$typename", "ZAZ_ProjectInfo" }, { "$id", next++ }, { "ID", key() } };
    file["Operating_Schedules"] = Json::array({ { { "$typename", "ZAZ_OperatingSchedule" }, { "$id", next++ },
        { "ID", key() }, { "Name", "Generated hours" }, { "File", { { "$ref", 1 } } } } });
    if (ownStep) {
        file["ToDo"].push_back({ { "$typename", "ZAZ_ToDo" }, { "$id", next++ }, { "ID", key() },
            { "IsAuditStep", true }, { "AuditStepScript", auditScript(draw, QStringLiteral("GEN-STEP")).dump() },
            { "Backlink", { { "$ref", 1 } } } });
    }
}

} // namespace

std::uint64_t GeneratedSweepSeed()
{
    // RapidCheck reads RC_PARAMS into its configuration, so the seed named there also drives these
    // files.
    if (std::getenv("RC_PARAMS"))
        return rc::detail::configuration().testParams.seed;
    return kSampleSeed;
}

int GeneratedSweepCount()
{
    const char *params = std::getenv("RC_PARAMS");
    // RC_PARAMS may name only a seed; then the count stays at one instead of RapidCheck's default.
    // A max_success of 0 is raised to 1.
    if (params && QString::fromLatin1(params).contains(QLatin1String("max_success")))
        return std::max(1, rc::detail::configuration().testParams.maxSuccess);
    return 1;
}

int GeneratedSweepFiles()
{
    // A plain run makes only the first kind of file, the one whose program carries the step;
    // setting RC_PARAMS adds the file with a step of its own.
    return std::getenv("RC_PARAMS") ? 2 : 1;
}

QStringList WriteGeneratedSeed(const QString &baseSeed, const QString &folder, std::uint64_t seed, int files)
{
    Draw draw(seed);
    copyFolder(baseSeed, folder);
    // The copied case files go, so that the folder holds only the generated ones that the new
    // files.json lists. Programs and the rest of the base seed stay.
    QDir(folder + QStringLiteral("/files")).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/files"));

    // The lighting program's step works out properties and texts; the comfort program has no
    // steps, so that its files' own to-do steps run.
    const QString programs = folder + QStringLiteral("/programs/");
    Json lighting = readJson(programs + QStringLiteral("lighting.json"));
    lighting["AuditScriptItems"] = { { "scripts", Json::array({ auditScript(draw, QStringLiteral("GEN-1")) }) } };
    writeText(programs + QStringLiteral("lighting.json"), lighting.dump(1));
    Json comfort = readJson(programs + QStringLiteral("comfort.json"));
    comfort["AuditScriptItems"] = nullptr;
    writeText(programs + QStringLiteral("comfort.json"), comfort.dump(1));

    const Json templates = readJson(baseSeed + QStringLiteral("/files.json"));
    // The first entry is the template for both the file and its listing; an empty list throws
    // here.
    const Json &entry = templates.at(0);
    const Json fileTemplate
        = readJson(baseSeed + QStringLiteral("/files/") + QString::fromStdString(entry.at("file").get<std::string>()));
    Json list = Json::array();
    QStringList made;
    const struct {
        const char *program;
        bool ownStep;
        const char *fileID;
    } kinds[] = { { "{B0000000-0000-4000-8000-0000000000B1}", false, "GEN-1" },
        { "{B0000000-0000-4000-8000-0000000000B2}", true, "GEN-2" } };
    int index = 0;
    for (const auto &kind : kinds) {
        // The index counts from 1 and names the file: with files at 1 the loop stops before the
        // second kind, and a number above 2 still gives two files.
        if (++index > files)
            break;
        Json file = fileTemplate;
        file["FileID"] = kind.fileID;
        file["Program"]["ID"] = kind.program;
        addMissingParts(draw, file, kind.ownStep);
        // Parts are added first so that they are drawn too, hashes are collected before notes need
        // them, and measures come last because drawObjects decides whether their columns are still
        // there.
        QStringList hashes;
        collectItemHashes(file, hashes);
        drawObjects(draw, file, hashes);
        drawMeasuresAndProposals(draw, file, index);
        // Keys are renewed in the finished text, which also reaches those inside the JSON columns.
        // The program's key set above is kept by its prefix, so the file still belongs to its
        // program.
        const QString text = withNewKeys(QString::fromStdString(withNumbersSpelled(file.dump(1))), index);
        const QString name = QStringLiteral("generated%1.json").arg(index);
        writeText(folder + QStringLiteral("/files/") + name, utf8(text));

        Json listed = entry;
        listed["file"] = utf8(name);
        listed["assignedTo"] = Json::array({ "u-installer-1" });
        listed["locked"] = false;
        listed["photos"] = Json::array();
        listed["descriptor"]["programID"] = kind.program;
        // The descriptor goes through the same renewal with the same index, so its identifier
        // matches the one inside the file.
        listed["descriptor"]
            = Json::parse(utf8(withNewKeys(QString::fromStdString(listed["descriptor"].dump()), index)));
        list.push_back(listed);
        made << QStringLiteral("%1: %2, %3")
                    .arg(QString::fromLatin1(kind.fileID), name,
                        kind.ownStep ? QStringLiteral("a program without steps and the file's own step")
                                     : QStringLiteral("a program whose step works out properties and texts"));
    }
    writeText(folder + QStringLiteral("/files.json"), list.dump(1));
    return made;
}

} // namespace kirn
