// The three-way merge of the JSON documents a case file keeps in text members: the text and photo
// notes, the records' dated notes, the measures and the proposals (Base64 inside the file's object
// graph), the signable documents and the drawings. Lists are merged element by element, each
// element found by its identity (its identifier, else what names it, else its content); objects
// member by member; values one by one. Only a value both sides changed to different values
// collides, and an element removed on one side (gone, or marked deleted) and changed on the other.
// What the program works out again after a merge never collides: the item hashes a note or a
// measure names (this device's is kept, and the rehash of the merged file carries the new hash
// into them), the time of a last change (the later one), and a measure's count that followed its
// existing item's count (it follows the merged item).
#pragma once

#include "model/json/json_marshaller.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirn {

enum class TextDocumentKind { Notes, DatedNotes, Measures, Proposals, SignableDocuments, Drawings };

// The kind of document a member keeps, by the member's key; none for any other member.
std::optional<TextDocumentKind> TextDocumentKindOf(std::string_view member);

// One step into a document: a member of an object, or an element of a list by its identity.
struct TextStep {
    std::string key;
    std::string identity; // empty for a member

    friend bool operator==(const TextStep &, const TextStep &) = default;
};
using TextPath = std::vector<TextStep>;

// A path as one text, kept with a question and in the history's records; never shown.
std::string TextPathKey(const TextPath &path);
TextPath TextPathFromKey(std::string_view key);

// A value both sides changed, each in its own way; or, when the path ends at a list element, an
// element removed on one side and changed on the other (the removing side's value is discarded).
struct TextCollision {
    TextPath path;
    OrderedJson mine;
    OrderedJson theirs;

    bool isRemoval() const { return !path.empty() && !path.back().identity.empty(); }
};

enum class TextSide { Base, Mine, Theirs };

struct TextMergeContext {
    // The side whose values a collision takes in the merged document.
    bool takesMine = true;
    // The count of the existing item with that hash in the area with that compare identifier, as
    // one side holds it; none when that side holds no such item.
    std::function<std::optional<qint64>(TextSide, const std::string &hash, const std::string &areaCompareID)> itemCount;
};

struct TextMergeResult {
    // The merged member as the object graph holds it (the text of the document; Base64 for the
    // measures and the proposals).
    std::string text;
    std::vector<TextCollision> collisions;
};

// The member's texts merged; none when a side's text does not read as its document (the member
// then collides as one value). `base` is none when the base holds no such member.
std::optional<TextMergeResult> MergeTextDocuments(TextDocumentKind kind, const std::string *base,
    const std::string &mine, const std::string &theirs, const TextMergeContext &context);

// The document a member's text holds: null for an empty text or "null", discarded when it does
// not read.
OrderedJson ReadTextDocument(TextDocumentKind kind, const std::string &text);

// The document a member's text holds as far as a person's work wrote it: without the figures the
// program works out again (the item hashes it names) and the stamps of a last change. Null for an
// empty text, discarded when the text does not read.
OrderedJson PersonsPartOfTextDocument(TextDocumentKind kind, const std::string &text);

// What stands at a path of a document: the value, and each list element the path passes with its
// list's key, outermost first (what names the value). None when the path leads nowhere.
struct TextPlace {
    OrderedJson value;
    std::vector<std::pair<std::string, OrderedJson>> elements;
};
std::optional<TextPlace> FindInTextDocument(TextDocumentKind kind, const OrderedJson &document, const TextPath &path);

} // namespace kirn
