// The three-way merge of two copies of one case file in the object-graph JSON format: this
// device's copy and the server's, each compared with the copy both were made from (the base).
// Objects are matched by type and "ID", members by key. A value changed on one side only takes
// that side's value; objects added on either side are kept; an object removed on one side and left
// as it was on the other is removed. A value changed on both sides to different values, and an
// object removed on one side but changed on the other, collide. The members every device keeps up
// to date by itself never collide: the time of the last save takes the later one, the item hash and
// the proposal results this device's (both are worked out again from the merged values), and the
// history records are merged record by record. The stage configurations are merged record by
// record too (each device makes its own record of a stage); only a setting both sides gave a
// value of their own collides, as the whole configuration. The documents kept in text members
// (notes, measures, proposals, signable documents, drawings) are merged inside, element by
// element (text_document_merge.h). An object its history marks removed on one side and changed on
// the other collides as a removal does.
//
// All three documents must come from the same writer (the device's own), so that a value that did
// not change reads the same on every side.
#pragma once

#include "orm/json_value.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kirn {

// A value both sides changed, each in its own way.
struct MergeCollision {
    QString objectType; // "$typename" ("ZAZ_ClientInfo")
    QString objectID; // its "ID"
    // The member's key ("PhoneCell"); empty when the object itself was removed on one side.
    QString member;
    // Inside the document the member keeps as text: where the value stands (a TextPathKey, never
    // shown); empty for the member's whole value.
    QString within;
    // Each side's value as compact JSON text; empty on the side that removed the object (or the
    // document's element).
    QString mine;
    QString theirs;
};

// Which side's value a collision takes in the merged document.
enum class CollisionSide { Mine, Theirs };

struct ObjectGraphMergeResult {
    // The merged document (compact JSON), root and numbering as the writer makes them.
    std::string document;
    std::vector<MergeCollision> collisions;
};

ObjectGraphMergeResult MergeObjectGraphs(
    const JsonValue &base, const JsonValue &mine, const JsonValue &theirs, CollisionSide colliding);

// One value of an object of a document; with an empty member and value, the object's removal.
struct ObjectMemberValue {
    QString objectType;
    QString objectID;
    QString member;
    QString value; // compact JSON text

    friend bool operator==(const ObjectMemberValue &, const ObjectMemberValue &) = default;
};

// What was changed since the base: the objects of `base` that `now` removed (gone, or marked removed
// by their history), each as its removal, then the values of objects `now` shares with `base` that
// differ there. Objects added since, lists and the members kept up to date by every device are left
// out.
std::vector<ObjectMemberValue> ChangedValues(const JsonValue &base, const JsonValue &now);

// The objects of one document by type and "ID", for looking up single values.
class ObjectGraphIndex {
public:
    explicit ObjectGraphIndex(const JsonValue &document);
    ~ObjectGraphIndex();
    ObjectGraphIndex(const ObjectGraphIndex &) = delete;
    ObjectGraphIndex &operator=(const ObjectGraphIndex &) = delete;

    // Whether the document holds the object, not marked removed by its history.
    bool holds(const QString &objectType, const QString &objectID) const;
    // The member's value as compact JSON text; none when the object or the member is absent.
    std::optional<QString> valueOf(const QString &objectType, const QString &objectID, const QString &member) const;
    // The object's "Name" text, or "Company" for the client; empty when it has neither.
    QString nameOf(const QString &objectType, const QString &objectID) const;
    // The "ID" of the object a member refers to (an item's area); empty when it refers to none.
    QString referenceOf(const QString &objectType, const QString &objectID, const QString &member) const;
    // The name of the first object of that type whose member holds that text, letter case aside
    // (an area by its compare identifier); empty when there is none.
    QString nameWhere(const QString &objectType, const QString &member, const QString &text) const;

    // The parsed objects, shared with the merge.
    struct Graph;

private:
    std::unique_ptr<Graph> m_graph;
};

// Whether a member is one every device keeps up to date by itself (the time of the last save, the
// item hash, the proposal results, the history records): it never collides and is not named.
bool IsKeptUpToDateByEveryDevice(const QString &member);

} // namespace kirn
