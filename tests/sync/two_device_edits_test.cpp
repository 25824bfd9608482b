// Two devices edit one file of the seed at random, then both synchronise: this device (a real store
// and synchronisation runs) and another device that sends its edited copy to the test server first.
// The edits: client values, notes added, edited and removed (the server's own note has no
// identifier), items added, counted and removed, areas added and renamed, a document's fields, a
// drawing's shapes, a measure's price and a proposal's title. What must hold, worked out from what
// each side holds and not from the merge: every edit the other side did not also change ends on
// this device and on the server; each thing both changed, each its own way, is asked once, in words
// (no JSON, no Base64, no internal names, the two sides never alike), and after the person's choice
// holds the chosen side's value; the file the server's document names shows the merged fields.
#include "other_device_edit.h"
#include "sync_run_fixture.h"

#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "fixtures/generated_cases.h"
#include "fixtures/shown_pdf.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "model/vo_file_base_copy.h"
#include "orm/base64_lines.h"
#include "orm/photos_encode_decode.h"
#include "sync/file_base_copies.h"
#include "sync/filled_form.h"
#include "sync/merged_copy.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace kirn {

// Draws two lists of small edits and an answer, applies one list to this device's stored copy and
// the other to the server's copy, synchronises, and compares both ends with a result computed
// separately. applyEdits changes the JSON of a copy, thingsOf flattens a copy into named values,
// and expectedOf combines the values of base, this device and server. The fixture carries server
// and store from one case to the next, so a case begins by resetting both. The base has to be read
// before the edits, and both edited copies before the first run, because synchronising changes
// them.
enum class EditKind {
    ClientValue,
    AddNote,
    EditNote,
    RemoveNote,
    AddItem,
    CountItem,
    RemoveItem,
    AddArea,
    RenameArea,
    Sign,
    Agree,
    AddShape,
    UndoShape,
    MeasurePrice,
    ProposalTitle
};

// One edit: what, on which of the seed's things (an index into a small list, so that the two
// devices often meet), and which value (an index into a small list of values).
struct Edit {
    // genEdit draws target from 0 to 3 and value from 0 to 2. applyEdits reduces target with a
    // remainder where a kind has fewer than four things, and ignores whichever number a kind has
    // no use for.
    EditKind kind = EditKind::ClientValue;
    int target = 0;
    int value = 0;
};

// RapidCheck finds this overload through the argument's namespace when it prints a counterexample,
// so it has to stay in the namespace of the type it prints.
void showValue(EditKind kind, std::ostream &os)
{
    // Indexed by the enumerator's number: a kind added to or moved in EditKind needs the same
    // change here, or a failing mix is printed under wrong names.
    static const char *const kNames[]
        = { "ClientValue", "AddNote", "EditNote", "RemoveNote", "AddItem", "CountItem", "RemoveItem", "AddArea",
              "RenameArea", "Sign", "Agree", "AddShape", "UndoShape", "MeasurePrice", "ProposalTitle" };
    os << kNames[int(kind)];
}

void showValue(const Edit &edit, std::ostream &os)
{
    // Prints for example CountItem(2, 1), which reads as the third entry of kItems set to a count
    // of 5.
    showValue(edit.kind, os);
    os << "(" << edit.target << ", " << edit.value << ")";
}

namespace {

using S = TVLXSyncStage;
using Json = nlohmann::ordered_json;

const QString kInspectorName = QStringLiteral("ivo.inspector");
const QString kInspectorPassword = QStringLiteral("Inspect/Pass=2");
const std::string kAgreement = "Service agreement";
const QString kFormFile = QStringLiteral("file1_agreement.pdf");
// Stand for states that have no value of their own: an item still in the copy but marked deleted,
// and (kAbsent) a thing the copy does not hold. As plain strings they compare like any other
// value, so a removal against an edit counts as a collision.
const std::string kRemoved = "(removed)";
const std::string kAbsent = "(absent)";

// The seed's things the edits aim at.
const char *const kClientMembers[] = { "PhoneCell", "Zip", "City" };
// One row for each entry of kClientMembers. The last two cities differ in trailing spaces alone:
// expectedOf counts them as two different changes, and the test wants the question's two texts to
// differ even after simplified(), so the question has to make the spaces visible in some other
// way.
const char *const kClientValues[3][3]
    = { { "555-0101", "555-0102", "555-0103" }, { "01971", "01972", "01973" }, { "Lynn", "Salem ", "Salem  " } };
// The first row is for the note without an identifier, the second for the note kNoteWithID names;
// applyEdits picks the row with the same remainder that picks the note.
const char *const kNoteTexts[2][3]
    = { { "Customer asks for a quote before July", "Customer asks for a quote before August", "Customer calls back" },
          { "Gate code at the front", "Gate code at the side", "No gate code" } };
const char *const kNoteWithID = "{B0000000-0000-4000-8000-0000000000A1}";
const char *const kItems[] = { "{E0000001-0000-4000-8000-000000000000}", "{E0000001-0000-4000-8000-000000000001}",
    "{E0000001-0001-4000-8000-000000000000}", "{E0000001-0001-4000-8000-000000000001}" };
const char *const kAreas[] = { "{A0000001-0000-4000-8000-000000000000}", "{A0000001-0000-4000-8000-000000000001}" };
const char *const kAreaNames[2][3]
    = { { "Lobby east", "Front lobby", "Reception" }, { "Back office", "Office 2", "Studio" } };
const char *const kSignatures[] = { "Ina Installer", "Ivo Inspector", "Ida Inspector" };
const double kPrices[] = { 12.0, 12.65, 13.0 };
const char *const kTitles[] = { "Spring offer", "Summer offer", "Autumn offer" };
const char *const kDrawing = "{D0000000-0000-4000-8000-0000000000D1}";
const char *const kProposal = "{C1000000-0000-4000-8000-0000000000C1}";

// Changes of values come more often than additions, so that the two devices often change one
// thing; the first kind is where a failing mix shrinks to.
rc::Gen<Edit> genEdit()
{
    using K = EditKind;
    // The weights add up to 25, so a client value comes up in 3 of 25 edits on average and an
    // added area in 1 of 25. The upper bound of inRange is exclusive.
    return rc::gen::build<Edit>(
        rc::gen::set(&Edit::kind,
            rc::gen::weightedElement<EditKind>({ { 3, K::ClientValue }, { 1, K::AddNote }, { 3, K::EditNote },
                { 1, K::RemoveNote }, { 1, K::AddItem }, { 2, K::CountItem }, { 1, K::RemoveItem }, { 1, K::AddArea },
                { 2, K::RenameArea }, { 2, K::Sign }, { 1, K::Agree }, { 2, K::AddShape }, { 1, K::UndoShape },
                { 2, K::MeasurePrice }, { 2, K::ProposalTitle } })),
        rc::gen::set(&Edit::target, rc::gen::inRange(0, 4)), rc::gen::set(&Edit::value, rc::gen::inRange(0, 3)));
}

// Up to eight edits a side, each drawn from the whole ranges (RapidCheck would narrow them in its
// first cases); a failing list shrinks edit by edit.
rc::Gen<std::vector<Edit>> genEdits()
{
    return rc::gen::resize(8, rc::gen::container<std::vector<Edit>>(rc::gen::resize(rc::kNominalSize, genEdit())));
}

// --- The object graph, edited as a device edits it --------------------------------------------

JsonValue *objectWith(JsonValue &value, const std::string &type, const std::string &id)
{
    // Searches depth first and wants both type and identifier to match, so an object that merely
    // refers to another by "$ref" is passed over. The pointer leads into the tree itself: adding
    // to the list that contains the object can make it dangle.
    if (value.isObject()) {
        const JsonValue *typeName = value.find("$typename");
        const JsonValue *key = value.find("ID");
        if (typeName && typeName->text == type && key && key->text == id)
            return &value;
        for (JsonMember &member : value.members)
            if (JsonValue *found = objectWith(member.value, type, id))
                return found;
    } else if (value.isArray()) {
        for (JsonValue &element : value.elements)
            if (JsonValue *found = objectWith(element, type, id))
                return found;
    }
    return nullptr;
}

JsonValue *memberOf(JsonValue &object, const std::string &key)
{
    // Gives a changeable pointer to the first member of that key, or null. Adding a member to the
    // same object afterwards can invalidate it.
    for (JsonMember &member : object.members)
        if (member.key == key)
            return &member.value;
    return nullptr;
}

void setInteger(JsonValue &object, const std::string &key, qint64 number)
{
    JsonValue value;
    value.kind = JsonValue::Integer;
    value.integer = number;
    // Number and text have to agree, since thingsOf reads an item's count from the text. An
    // existing member is replaced in place and keeps its position; a missing one is added at the
    // end.
    value.text = std::to_string(number);
    if (JsonValue *member = memberOf(object, key))
        *member = value;
    else
        object.members.push_back({ key, value });
}

std::string textOf(const JsonValue &object, const std::string &key)
{
    const JsonValue *value = object.find(key);
    // A missing member, one of another kind and an empty text all give the empty string, so
    // callers cannot tell them apart.
    return value && value->kind == JsonValue::Text ? value->text : std::string();
}

qint64 largestId(const JsonValue &value)
{
    // Zero when nothing carries a "$id". Callers add one to get a number that is free in the whole
    // graph: with 41 as the largest, the new object gets 42.
    qint64 largest = 0;
    if (value.isObject()) {
        if (const JsonValue *id = value.find("$id"); id && id->kind == JsonValue::Integer)
            largest = id->integer;
        for (const JsonMember &member : value.members)
            largest = std::max(largest, largestId(member.value));
    } else if (value.isArray()) {
        for (const JsonValue &element : value.elements)
            largest = std::max(largest, largestId(element));
    }
    return largest;
}

// A text member holding a document: plain JSON, or Base64 of it.
Json documentIn(const JsonValue &root, const std::string &key, bool base64)
{
    const std::string text = textOf(root, key);
    // An empty text becomes an empty object, so that an edit can create the first list in it by
    // key.
    if (text.empty())
        return Json::object();
    // With exceptions switched off, text that is not JSON gives a discarded value instead of
    // ending the test with a throw.
    if (base64)
        return Json::parse(DecodeBase64Lines(QString::fromStdString(text)).toStdString(), nullptr, false);
    return Json::parse(text, nullptr, false);
}

void setDocument(JsonValue &root, const std::string &key, const Json &document, bool base64)
{
    SetText(root, key,
        base64 ? EncodeBase64LinesUtf8(QString::fromStdString(document.dump())).toStdString() : document.dump());
}

// An identifier of something a side adds: the side's letter and the edit's order in its last group.
std::string ownId(const char *first, char side, size_t order)
{
    // The last group has twelve characters: the side, zeros, and the order. Side B and order 3
    // give B00000000003. The side letters A and B are hexadecimal digits, so the result still
    // reads as a GUID, and two sides never produce the same one.
    const std::string number = std::to_string(order);
    return std::string("{") + first + "-0000-4000-8000-" + side + std::string(11 - number.size(), '0') + number + "}";
}

// A shape each side draws of its own: kind, colour and place by the side and the edit's order.
Json shapeOf(char side, int order, int value)
{
    // Apart from one another: the base's shape, this device's and the other device's.
    const double x = 40 + 37 * order + (side == 'A' ? 0 : side == 'B' ? 300 : 600);
    // The starting points never coincide: with orders 0 to 7, x runs from 40 to 299 for side A and
    // from 340 to 599 for side B, and is 640 for the base's shape. This matters because thingsOf
    // identifies a shape by its whole content; equal shapes from both sides would count as one
    // thing.
    const double y = 60 + 23 * value;
    const int colours[] = { -16777216, -65536, -16776961 };
    const char *const kinds[] = { "path", "rect", "ellipse" };
    const std::string kind = kinds[value];
    // Filled for the kind "path" alone. Side B, order 2 and value 0 give x 414 and y 60, hence
    // "M414,60 L444,72 " with its trailing space.
    const std::string path = kind == "path" ? "M" + std::to_string(int(x)) + "," + std::to_string(int(y)) + " L"
            + std::to_string(int(x) + 30) + "," + std::to_string(int(y) + 12) + " "
                                            : std::string();
    return { { "pathType", kind }, { "pathData", path }, { "foreGroundColor", colours[value] },
        { "backGroundColor", -1 }, { "lineThickness", 2.0 }, { "noFill", true },
        { "boundingRectangle", Json::array({ x, y, x + 50, y + 30 }) } };
}

// The agreement's fields as the PDF dialog finds them in the form.
Json discoveredFields()
{
    // applyEdits picks the fields by position, signature first and tick second, so the order here
    // must not change.
    return Json::array({ { { "annotationType", "signature" }, { "name", "Signature" }, { "linkedImageIndex", -1 },
                             { "isCheckmarked", false }, { "text", "" }, { "textFont", "" }, { "textFontSize", 0.0 },
                             { "textMaxCharactersPerLine", 20 }, { "textMaxLines", 2 }, { "annotationIndex", 0 },
                             { "pageIndex", 0 } },
        { { "annotationType", "checkmark" }, { "name", "Agree" }, { "linkedImageIndex", -1 },
            { "isCheckmarked", false }, { "text", "" }, { "textFont", "" }, { "textFontSize", 0.0 },
            { "textMaxCharactersPerLine", 0 }, { "textMaxLines", 0 }, { "annotationIndex", 1 }, { "pageIndex", 0 } } });
}

// Applies one side's edits to its copy. The side's letter makes what it adds its own.
void applyEdits(JsonValue &root, const std::vector<Edit> &edits, char side)
{
    // Edits apply one after the other to the same tree, so a later one sees what an earlier one
    // left. An edit whose target is gone does nothing, which keeps each generated list valid.
    for (size_t order = 0; order < edits.size(); ++order) {
        const Edit &edit = edits[order];
        const std::string own = std::string(1, side) + std::to_string(order);
        switch (edit.kind) {
        case EditKind::ClientValue: {
            // Targets 0 and 3 both mean PhoneCell, 1 means Zip and 2 means City.
            const int member = edit.target % 3;
            if (JsonValue *client = objectWith(root, "ZAZ_ClientInfo", "{C0000001-0000-4000-8000-000000000001}"))
                SetText(*client, kClientMembers[member], kClientValues[member][edit.value]);
            break;
        }
        case EditKind::AddNote:
        case EditKind::EditNote:
        case EditKind::RemoveNote: {
            Json notes = documentIn(root, "FileNotes", false);
            Json &list = notes["textNotes"];
            const int note = edit.target % 2;
            // Notes added by either side carry an identifier of their own and match neither
            // branch, so edits and removals reach the two notes of the base and no others.
            const auto isTarget = [&](const Json &element) {
                return note == 0 ? !element.contains("id") : element.value("id", "") == kNoteWithID;
            };
            if (edit.kind == EditKind::AddNote) {
                list.push_back(
                    { { "id", ownId("B0000000", side, order) }, { "hash", "" }, { "text", "A note " + own } });
            } else {
                // Stops at the first match. After erase the iterator is no longer valid, so the
                // loop must end before it is advanced.
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (!isTarget(*it))
                        continue;
                    if (edit.kind == EditKind::RemoveNote)
                        list.erase(it);
                    else
                        (*it)["text"] = kNoteTexts[note][edit.value];
                    break;
                }
            }
            setDocument(root, "FileNotes", notes, false);
            break;
        }
        case EditKind::AddItem: {
            JsonValue *area = objectWith(root, "ZAZ_Area", kAreas[edit.target % 2]);
            JsonValue *items = area ? memberOf(*area, "AreaItems") : nullptr;
            // Without the area or its list there is nowhere to put an item, and the edit is
            // dropped.
            if (!items)
                break;
            const std::string id = ownId("E0000000", side, order);
            // The item refers back to its area through the area's "$id", and its own "$id" is one
            // above the largest in the graph, taken before the item is added. The order number in
            // the name makes each added item recognisable in a failure's text.
            const Json item = { { "$typename", "ZAZ_AreaItem" }, { "$id", largestId(root) + 1 }, { "ID", id },
                { "Name", "Lamp " + own }, { "ClassIdentifier", "Lamp" }, { "ItemCount", 1 },
                { "Area", { { "$ref", area->find("$id")->integer } } } };
            // Going through text turns the nlohmann value into the tree's own type. The push may
            // move the list's elements, so pointers to other items in it must not be used
            // afterwards.
            items->elements.push_back(*ParseJson(item.dump()));
            break;
        }
        case EditKind::CountItem:
        case EditKind::RemoveItem: {
            // The target is used without a remainder, since kItems has as many entries as there
            // are targets.
            JsonValue *item = objectWith(root, "ZAZ_AreaItem", kItems[edit.target]);
            if (!item)
                break;
            // A count becomes 4, 5 or 6. A removal leaves the item in its list and marks it in its
            // History, which thingsOf reads as removed whatever the count. One side counting and
            // the other removing the same item is therefore a collision, while both removing it is
            // not.
            if (edit.kind == EditKind::CountItem)
                setInteger(*item, "ItemCount", 4 + edit.value);
            else
                SetText(*item, "History", R"({"stages":[],"itemState":"iosDeleted"})");
            break;
        }
        case EditKind::AddArea: {
            JsonValue *areas = memberOf(root, "Areas");
            if (!areas)
                break;
            const std::string id = ownId("A0000000", side, order);
            // The reference in File points to "$id" 1, which has to be the file's own object.
            // Later edits never aim at an added area, because they choose from kAreas.
            const Json area = { { "$typename", "ZAZ_Area" }, { "$id", largestId(root) + 1 }, { "ID", id },
                { "Name", "Area " + own }, { "AreaCount", 1 }, { "File", { { "$ref", 1 } } }, { "CompareID", id },
                { "AreaItems", Json::array() } };
            areas->elements.push_back(*ParseJson(area.dump()));
            break;
        }
        case EditKind::RenameArea:
            if (JsonValue *area = objectWith(root, "ZAZ_Area", kAreas[edit.target % 2]))
                SetText(*area, "Name", kAreaNames[edit.target % 2][edit.value]);
            break;
        case EditKind::Sign:
        case EditKind::Agree: {
            Json documents = documentIn(root, "SignableDocuments", false);
            for (Json &document : documents["documents"]) {
                if (document.value("name", "") != kAgreement)
                    continue;
                // The first fill puts in both fields; a later one finds them there and leaves the
                // other field as it was, so signing and ticking in one list add up.
                if (!document.contains("pdfAnnotationItems") || document["pdfAnnotationItems"].empty())
                    document["pdfAnnotationItems"] = discoveredFields();
                Json &field = document["pdfAnnotationItems"][edit.kind == EditKind::Sign ? 0 : 1];
                if (edit.kind == EditKind::Sign) {
                    // Both fields begin with a linkedImageIndex of -1; a filled signature gets 1
                    // and a tick gets 0. Ticking has one possible result, so two devices that both
                    // tick agree and are not asked.
                    field["text"] = kSignatures[edit.value];
                    field["linkedImageIndex"] = 1;
                } else {
                    field["isCheckmarked"] = true;
                    field["linkedImageIndex"] = 0;
                }
                document["isPDFAnnotationsProcessed"] = true;
                // The count has to equal the number of entries discoveredFields returns.
                document["pdfDocumentAnnotationCount"] = 2;
            }
            setDocument(root, "SignableDocuments", documents, false);
            break;
        }
        case EditKind::AddShape:
        case EditKind::UndoShape: {
            Json drawings = documentIn(root, "FileDrawings", false);
            for (Json &drawing : drawings["drawings"]) {
                if (drawing.value("id", "") != kDrawing)
                    continue;
                Json &shapes = drawing["data"];
                // An undo takes the first shape, at the start the base's own, so both devices can
                // remove the same one. After that it takes whatever the side drew earliest.
                if (edit.kind == EditKind::AddShape)
                    shapes.push_back(shapeOf(side, int(order), edit.value));
                else if (!shapes.empty())
                    shapes.erase(shapes.begin());
                // The canvas's size is the screen's the drawing was last shown on.
                drawing["targetSize"] = Json::array({ side == 'A' ? 1024.0 : 800.0, 600.0 });
            }
            setDocument(root, "FileDrawings", drawings, false);
            break;
        }
        case EditKind::MeasurePrice: {
            // All transformations get the same price, which lets thingsOf treat the prices as a
            // single value. The proposals below are handled likewise with their titles.
            Json measures = documentIn(root, "FileMeasures", true);
            for (Json &measure : measures["items"])
                for (Json &transformation : measure["transformations"])
                    transformation["actionV1"]["unitItemPrice"] = kPrices[edit.value];
            setDocument(root, "FileMeasures", measures, true);
            break;
        }
        case EditKind::ProposalTitle: {
            Json proposals = documentIn(root, "FileProposals", true);
            for (Json &proposal : proposals["items"])
                proposal["title"] = kTitles[edit.value];
            setDocument(root, "FileProposals", proposals, true);
            break;
        }
        }
    }
}

// --- What a copy holds, thing by thing ---------------------------------------------------------

using Things = std::map<std::string, std::string>;

// Flattens a copy into a map from a readable key to a text, such as "area {...}" to its name. What
// has no key here, for instance a drawing's target size or its links, gets no expected value; a
// question about it would match no expected thing and fail the case.
Things thingsOf(const JsonValue &root)
{
    Things things;
    // objectWith wants a changeable tree, so the search runs on a copy.
    JsonValue copy = root;
    if (JsonValue *client = objectWith(copy, "ZAZ_ClientInfo", "{C0000001-0000-4000-8000-000000000001}"))
        for (const char *member : kClientMembers)
            things[std::string("client ") + member] = textOf(*client, member);
    for (const Json &note : documentIn(root, "FileNotes", false).value("textNotes", Json::array()))
        things["note " + note.value("id", std::string("without identifier"))] = note.value("text", "");
    // Visits the whole graph, so items are found in whichever area they lie, added ones included.
    std::function<void(const JsonValue &)> walk = [&](const JsonValue &value) {
        if (value.isObject()) {
            const std::string type = textOf(value, "$typename");
            if (type == "ZAZ_AreaItem") {
                const JsonValue *count = value.find("ItemCount");
                // The deletion mark is looked at first and hides name and count. Otherwise the two
                // are joined, as in "Lamp A3 x1", so a change of either is a change of one and the
                // same thing.
                things["item " + textOf(value, "ID")] = textOf(value, "History").find("iosDeleted") != std::string::npos
                    ? kRemoved
                    : textOf(value, "Name") + " x" + (count ? count->text : "?");
            } else if (type == "ZAZ_Area") {
                things["area " + textOf(value, "ID")] = textOf(value, "Name");
            }
            for (const JsonMember &member : value.members)
                walk(member.value);
        } else if (value.isArray()) {
            for (const JsonValue &element : value.elements)
                walk(element);
        }
    };
    walk(root);
    for (const Json &document : documentIn(root, "SignableDocuments", false).value("documents", Json::array())) {
        if (document.value("name", "") != kAgreement)
            continue;
        // Set before the fields are read: an agreement whose fields were never put in compares
        // equal to one with an empty signature and no tick.
        things["field Signature"] = "";
        things["field Agree"] = "no";
        for (const Json &field : document.value("pdfAnnotationItems", Json::array())) {
            if (field.value("name", "") == "Signature")
                things["field Signature"] = field.value("text", "");
            if (field.value("name", "") == "Agree")
                things["field Agree"] = field.value("isCheckmarked", false) ? "yes" : "no";
        }
    }
    // The whole text of the shape is its key and the value is constant. A shape is thus either
    // there or absent and can never collide; a merge that rewrites one of its numbers shows up as
    // a missing shape.
    for (const Json &drawing : documentIn(root, "FileDrawings", false).value("drawings", Json::array()))
        for (const Json &shape : drawing.value("data", Json::array()))
            things["shape " + shape.dump()] = "drawn";
    // Seventeen significant digits tell any two doubles apart, so a price that changed slightly on
    // its way is noticed.
    for (const Json &measure : documentIn(root, "FileMeasures", true).value("items", Json::array()))
        for (const Json &transformation : measure.value("transformations", Json::array()))
            things["measure price"]
                = QString::number(transformation["actionV1"].value("unitItemPrice", 0.0), 'g', 17).toStdString();
    for (const Json &proposal : documentIn(root, "FileProposals", true).value("items", Json::array()))
        things["proposal title"] = proposal.value("title", "");
    return things;
}

std::string valueIn(const Things &things, const std::string &key)
{
    // Absence is returned as a value, which lets expectedOf and differences treat adding and
    // removing like any other change.
    const auto it = things.find(key);
    return it == things.end() ? kAbsent : it->second;
}

struct Expected {
    Things things; // kAbsent where the thing is gone
    std::set<std::string> asked; // the things both changed, each its own way
};

// Each thing as the three copies hold it: one side's change wins over the base, a change on both
// sides is asked and takes the chosen side's.
Expected expectedOf(const Things &base, const Things &mine, const Things &theirs, bool keepMine)
{
    Expected expected;
    std::set<std::string> keys;
    // Keys come from all three copies. A thing only the base still has must be checked as absent,
    // and one that a single side added must be checked as present.
    for (const Things *things : { &base, &mine, &theirs })
        for (const auto &[key, value] : *things)
            keys.insert(key);
    for (const std::string &key : keys) {
        const std::string o = valueIn(base, key);
        const std::string a = valueIn(mine, key);
        const std::string b = valueIn(theirs, key);
        // The order of the tests matters. With the title "Proposal 1" in the base, "Spring offer"
        // here and "Proposal 1" there, b equals o and this device's title stands. With "Spring
        // offer" here and "Autumn offer" there neither shortcut applies: the title is asked, and
        // keepMine decides. The same change on both sides passes the first test and is not asked.
        if (a == b || b == o) {
            expected.things[key] = a;
        } else if (a == o) {
            expected.things[key] = b;
        } else {
            expected.things[key] = keepMine ? a : b;
            expected.asked.insert(key);
        }
    }
    return expected;
}

// The thing a question's line is about, as thingsOf names it.
std::string thingAsked(const CollidingValue &value)
{
    const std::string type = value.objectType.toStdString();
    const std::string id = value.objectID.toStdString();
    const std::string member = value.member.toStdString();
    const std::string within = value.within.toStdString();
    if (type == "ZAZ_ClientInfo")
        return "client " + member;
    // The member is left out on purpose: count and deletion mark belong to one thing, so a
    // collision between them has to come as a single line.
    if (type == "ZAZ_AreaItem")
        return "item " + id;
    if (type == "ZAZ_Area")
        return "area " + id;
    if (member == "FileNotes") {
        // Cuts the identifier out of the path, skipping the four characters of "[id=". In
        // "textNotes[id=X1]" the bracket is at 9 and the closing one at 15, so 15 - 9 - 4 = 2
        // characters remain and the result is "note X1".
        const size_t id = within.find("[id=");
        return id == std::string::npos ? "note without identifier"
                                       : "note " + within.substr(id + 4, within.find(']', id) - id - 4);
    }
    // Of the two fields the signature alone can collide. Any other question is named as the tick,
    // which is never expected, and so fails the comparison.
    if (member == "SignableDocuments")
        return within.find("Signature") != std::string::npos ? "field Signature" : "field Agree";
    if (member == "FileMeasures")
        return "measure price";
    if (member == "FileProposals")
        return "proposal title";
    // No key of thingsOf looks like this, so an unforeseen question fails the comparison, with its
    // place readable in the name.
    return type + " " + member + " " + within;
}

// Words a worker reads: no JSON, no Base64, none of the program's own names.
bool inPlainWords(const QString &text)
{
    // An unbroken run of 40 characters from the Base64 alphabet counts as encoded data. Ordinary
    // words stay below that, as spaces end a run; an identifier in braces is caught by the second
    // expression.
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/=]{40,}"));
    static const QRegularExpression internal(QStringLiteral(
        "ZAZ_|\\$typename|textNotes|pdfAnnotationItems|FileNotes|FileDrawings|FileMeasures|FileProposals|"
        "SignableDocuments|content=|id=|name=|areaCompareID|actionV1|unitItemPrice|[{}\\[\\]]"));
    return !base64Run.match(text).hasMatch() && !internal.match(text).hasMatch();
}

// The steps of one case, in the order the test calls them: startFromTheBase, editThere, editHere,
// syncFiles and differences. All cases run inside one test body and therefore on the same fixture
// object.
class TwoDeviceEditsTest : public SyncRunFixture {
protected:
    TwoDeviceEditsTest()
    {
        // The seed's file with a note that carries an identifier, a drawing with a shape and a link,
        // and a proposal: what the edits find in the copy both devices start from.
        std::optional<JsonValue> seed = ParseJson(server.file(kSeedFile1));
        // m_base stays empty, and the test's first assertion reports it.
        if (!seed)
            return;
        Json notes = documentIn(*seed, "FileNotes", false);
        notes["textNotes"].push_back({ { "id", kNoteWithID }, { "hash", "" }, { "text", "Gate code at the back" } });
        setDocument(*seed, "FileNotes", notes, false);
        // The link points to the first area, which RenameArea can rename while the link keeps its
        // own copy of the name.
        const Json link = { { "areaCompareID", kAreas[0] }, { "name", "Lobby" },
            { "position", Json::array({ Json::array({ 50.0, 50.0 }), 50.0, 50.0 }) },
            { "scale", Json::array({ 1.0, 1.0 }) } };
        setDocument(*seed, "FileDrawings",
            { { "drawings",
                Json::array({ { { "title", "Ground floor" }, { "id", kDrawing },
                    { "data", Json::array({ shapeOf('S', 0, 0) }) }, { "areaLinks", Json::array({ link }) },
                    { "targetSize", Json::array({ 800.0, 600.0 }) } } }) } },
            false);
        setDocument(*seed, "FileProposals",
            { { "items",
                Json::array(
                    { { { "id", kProposal }, { "title", "Proposal 1" }, { "measureIDs", Json::array() } } }) } },
            true);
        // Kept as text and not sent yet; each case uploads it anew. The form's bytes are read here
        // too, before any case has put a filled file on the server.
        m_base = seed->jsonText();
        m_form = server.photo(kFormFile);
        // The programs are fetched once, because the runs of the cases leave that stage out.
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
        runToEnd(*run);
    }

    // Runs the stages; the events of a run that failed, else empty.
    QString run(const std::vector<TVLXSyncStage> &stages, std::unique_ptr<TVLXSyncThread> *kept = nullptr)
    {
        // Both are reset before the start, so that neither an old event nor an earlier run's end
        // is taken for this one's.
        events.clear();
        auto sync = makeRun(stages);
        done = false;
        app.SetSynchronizing(true);
        sync->Execute();
        RunEventsUntil([this] { return done; }, 120000);
        app.SetSynchronizing(false);
        // The object manager is emptied after the run and the anchor looked up again. A file
        // pointer taken before a run must not be used after it; ask file1() again.
        store.ClearObjectManager();
        app.StartupObject().ReloadSettings();
        app.StartupObject().CheckAnchorObject();
        // A run that did not end within the two minutes counts as failed, and Success is asked
        // only of one that ended.
        const QString failure = done && sync->Success() ? QString() : events.join(QLatin1Char('\n'));
        // Hands the finished run to the caller, who reads from it which files were changed on both
        // sides.
        if (kept)
            *kept = std::move(sync);
        return failure;
    }
    QString syncFiles(std::unique_ptr<TVLXSyncThread> *kept)
    {
        // Uploads come before downloads. Photos are sent ahead of the files whose documents name
        // them, and fetched after the files.
        return run({ S::vlxssConnect, S::vlxssPostPhotos, S::vlxssPostFiles, S::vlxssPostUploadActivities,
                       S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssGetPhotos, S::vlxssDisConnect },
            kept);
    }

    // Null when this device does not hold the file, as forgetFile and startFromTheBase expect.
    TIBF_File *file1() { return store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1)); }

    // This device lets go of the file, whatever an earlier case left of it.
    void forgetFile()
    {
        TIBF_File *file = file1();
        if (file == nullptr)
            return;
        TVeltrinObjectManager *manager = store.ObjectManager();
        std::vector<TBOBaseObject *> removed;
        // The state may exist without being stored; RemoveAll gets it only if the manager knows
        // it.
        if (TVOFileState *state = RemoveFileStateObjectForFile(file); state && manager->IsManaged(state))
            removed.push_back(state);
        // Taken off the anchor's list before the deletion, so that the anchor saved below no
        // longer refers to the file.
        app.StartupObject().anchorObject->TransferFiles().remove(file);
        removed.push_back(file);
        // Looked up through the file's identifier, hence while the file object still exists.
        if (TVOFileBaseCopy *base = BaseCopyOfFile(file->ID()))
            removed.push_back(base);
        // The checks stay off until the anchor is saved as well, because in between, stored rows
        // can still refer to deleted ones.
        store.DisableForeignKeys();
        manager->RemoveAll(removed);
        app.SaveAnchor();
        store.EnableForeignKeys();
    }

    // Each case from the base: the server holds it, this device downloads it.
    void startFromTheBase()
    {
        // The upload replaces whatever the previous case left on the server. The device then drops
        // its file, with its marks and base copy, before the download, so that no old change or
        // open question enters the new case. The run has no sending stage.
        OtherDeviceUploads(server, kSeedFile1, kInspectorName, kInspectorPassword, m_base);
        forgetFile();
        const QString failure = run({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssGetPhotos, S::vlxssDisConnect });
        RC_ASSERT(failure.isEmpty());
        RC_ASSERT(file1() != nullptr);
    }

    // This device's edits, stored as its screens store them: the copy changed and marked, what the
    // program works out from it worked out (a filled document's file drawn).
    void editHere(const std::vector<Edit> &edits)
    {
        // No edits means no mark either: the file then counts as unchanged here, which is the case
        // of one side editing.
        if (edits.empty())
            return;
        TIBF_File *file = file1();
        const TVOFileBaseCopy *base = BaseCopyOfFile(file->ID());
        RC_ASSERT(base != nullptr);
        std::optional<JsonValue> copy = ParseJson(DocumentOfFile(*file));
        RC_ASSERT(copy.has_value());
        applyEdits(*copy, edits, 'A');
        const std::string edited = copy->jsonText();
        app.SetSynchronizing(true);
        // Only the copy is new; the base's document and server version are passed on as they were,
        // so that the next run can still tell this device's edits from what it downloaded. From
        // here on the returned pointer is the one to use, and the mark below goes on it.
        file = StoreMergedCopy(file->ID(), QByteArray::fromStdString(edited), base->Document(), base->ServerVersion());
        app.SetSynchronizing(false);
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }

    // The other device's edits, sent before this device synchronises, a filled document's file with
    // them (drawn on that device from the form).
    void editThere(const std::vector<Edit> &edits)
    {
        if (edits.empty())
            return;
        std::optional<JsonValue> copy = ParseJson(server.file(kSeedFile1));
        RC_ASSERT(copy.has_value());
        applyEdits(*copy, edits, 'B');
        // Only these two kinds change the agreement's fields. Other mixes need no drawn file, and
        // the changed copy can be uploaded directly.
        const bool fills = std::any_of(edits.begin(), edits.end(),
            [](const Edit &edit) { return edit.kind == EditKind::Sign || edit.kind == EditKind::Agree; });
        if (!fills) {
            OtherDeviceUploads(server, kSeedFile1, kInspectorName, kInspectorPassword, copy->jsonText());
            return;
        }
        Json documents = documentIn(*copy, "SignableDocuments", false);
        // A folder of its own for the other device: what is drawn there reaches this device only
        // by way of the server. It disappears at the end of the method.
        QTemporaryDir photos;
        QFile form(QDir(photos.path()).filePath(kFormFile));
        RC_ASSERT(form.open(QIODevice::WriteOnly) && form.write(m_form) == m_form.size());
        // Closing writes out what is still buffered; the drawing step opens the form by its path.
        form.close();
        auto signable = DocumentFromJsonString<TSignableDocuments>(QString::fromStdString(documents.dump()));
        for (const auto &document : signable->documents) {
            QString error;
            RC_ASSERT(BringFilledFileInLine(*document, error, photos.path()));
            // A first page that still names the form means nothing was drawn, and there is no file
            // to send.
            if (document->isPDF && document->pages.at(0) != FormOfDocument(*document)) {
                QFile filled(PhotoFileForReference(document->pages.at(0), photos.path()));
                RC_ASSERT(filled.open(QIODevice::ReadOnly));
                OtherDevicePutsPhoto(server, kInspectorName, kInspectorPassword,
                    QFileInfo(filled.fileName()).fileName(), filled.readAll());
            }
        }
        // Drawing changed the page references, so the document is written back before the upload.
        // The photos have gone out already, so the server gets each drawn file before the copy
        // that names it.
        SetText(*copy, "SignableDocuments", ObjectToJsonString(*signable).toStdString());
        OtherDeviceUploads(server, kSeedFile1, kInspectorName, kInspectorPassword, copy->jsonText());
    }

    // The things of this device's copy and of the server's, against what must hold; each
    // difference in words.
    QStringList differences(const Expected &expected)
    {
        QStringList found;
        const std::optional<JsonValue> here = ParseJson(DocumentOfFile(*file1()));
        const std::optional<JsonValue> there = ParseJson(server.file(kSeedFile1));
        if (!here || !there)
            return { QStringLiteral("a copy does not read") };
        // Both ends are held against the same expectation. A thing expected to be absent is
        // checked too, because valueIn gives kAbsent for it.
        for (const auto &[where, things] :
            { std::make_pair("this device", thingsOf(*here)), std::make_pair("the server", thingsOf(*there)) })
            for (const auto &[key, value] : expected.things)
                if (valueIn(things, key) != value)
                    found << QStringLiteral("%1 holds %2 = \"%3\", not \"%4\"")
                                 .arg(QLatin1String(where), QString::fromStdString(key),
                                     QString::fromStdString(valueIn(things, key)), QString::fromStdString(value));
        // The file the server's document names shows its fields.
        for (const Json &document : documentIn(*there, "SignableDocuments", false).value("documents", Json::array())) {
            if (document.value("name", "") != kAgreement)
                continue;
            const QString page = QString::fromStdString(document["pages"][0].get<std::string>());
            const auto [text, crossed] = ShownByPdf(server.photo(TPhotosEncodeDecode::PhotoFileName(page)));
            const std::string signature = expected.things.at("field Signature");
            // Checks each possible name both ways: with "Ivo Inspector" expected, that name must
            // show and the other two must not. With an empty signature none may show, which also
            // catches a drawing left over from the side that was not chosen.
            for (const char *name : kSignatures)
                if (text.contains(QLatin1String(name)) != (signature == name))
                    found << QStringLiteral("the server's document %1 %2")
                                 .arg(page,
                                     text.contains(QLatin1String(name))
                                         ? QStringLiteral("shows %1").arg(QLatin1String(name))
                                         : QStringLiteral("lacks %1").arg(QLatin1String(name)));
            if (crossed != (expected.things.at("field Agree") == "yes"))
                found << QStringLiteral("the server's document %1 shows Agree %2")
                             .arg(page, crossed ? QStringLiteral("ticked") : QStringLiteral("unticked"));
        }
        return found;
    }

    // The prepared file's text, the common start of all cases; not changed after the constructor.
    std::string m_base;
    // The unfilled form as the server first held it, from which the other device draws its filled
    // file.
    QByteArray m_form;
};

TEST_F(TwoDeviceEditsTest, EveryEditNotMadeOnBothSidesEndsEverywhereAndEachCollisionIsAskedOnce)
{
    ASSERT_FALSE(m_base.empty());
    // Twelve generated mixes in CI: RC_PARAMS="seed=N max_success=M" runs others (README).
    CheckGenerated(12, 89, [this] {
        struct {
            std::vector<Edit> mine;
            std::vector<Edit> theirs;
            bool keepMine; // the person's answer, where both changed one thing
        } mix { *genEdits(), *genEdits(), *rc::gen::arbitrary<bool>() };
        RC_TAG(mix.mine.empty() || mix.theirs.empty() ? "one side edits" : "both sides edit");

        startFromTheBase();
        // The three snapshots are read back from where the copies are stored rather than taken
        // from the edit lists. Edits that cancel out or hit nothing thus count as no change, and
        // the expectation starts from what each side really holds.
        const Things base = thingsOf(*ParseJson(server.file(kSeedFile1)));
        editThere(mix.theirs);
        const Things theirs = thingsOf(*ParseJson(server.file(kSeedFile1)));
        editHere(mix.mine);
        const Things mine = thingsOf(*ParseJson(DocumentOfFile(*file1())));
        const Expected expected = expectedOf(base, mine, theirs, mix.keepMine);
        RC_CLASSIFY(!expected.asked.empty(), "asked");

        std::unique_ptr<TVLXSyncThread> first;
        // Also with collisions the run itself has to succeed; a file held back for a question is
        // not a failure.
        const QString failure = syncFiles(&first);
        RC_LOG() << failure.toStdString();
        RC_ASSERT(failure.isEmpty());
        if (!expected.asked.empty()) {
            // Held back: one question, a line for each thing both changed, in words.
            RC_ASSERT(first->changedOnBothSides.size() == 1);
            RC_ASSERT(IsFileChangedOnBothSides(file1()));
            // A multiset, so that a thing asked twice fails the comparison below although a set
            // would hide it.
            std::multiset<std::string> asked;
            for (const CollidingValue &value : CollidingValuesOf(*file1())) {
                asked.insert(thingAsked(value));
                RC_LOG() << value.object.toStdString() << " | " << value.field.toStdString() << " | "
                         << value.mine.toStdString() << " | " << value.theirs.toStdString() << "\n";
                for (const QString &text : { value.object, value.field, value.mine, value.theirs })
                    RC_ASSERT(inPlainWords(text));
                RC_ASSERT(value.mine.simplified() != value.theirs.simplified());
            }
            RC_ASSERT(asked == std::multiset<std::string>(expected.asked.begin(), expected.asked.end()));
            // One answer for all lines of the file, matching the single keepMine in expectedOf.
            // The second run carries it out and must not ask again.
            ChooseForCollidingValues(*file1(), mix.keepMine ? CollisionSide::Mine : CollisionSide::Theirs);
            std::unique_ptr<TVLXSyncThread> second;
            RC_ASSERT(syncFiles(&second).isEmpty());
            RC_ASSERT(second->changedOnBothSides.isEmpty());
        } else {
            RC_ASSERT(first->changedOnBothSides.isEmpty());
        }
        // Checked after the last run: a mark still there would mean that this device's changes are
        // waiting to be sent.
        RC_ASSERT(!IsFileMarkedAsChanged(file1()));
        const QStringList found = differences(expected);
        for (const QString &line : found)
            RC_LOG() << line.toStdString() << "\n";
        RC_ASSERT(found.isEmpty());
    });
}

} // namespace
} // namespace kirn
