// What this system writes back of an object it read from a server's document is what it read,
// with only the changes made here applied: members the model does not know, members the document
// left out and the form of each value (null in a text member, an integer in a number member, a
// number in a text member) go back as they came. While the reader reads an object, a recorder
// notes its members in document order; the record, kept with the object
// (TBOBaseObject::MembersAsRead) and in the store, holds only what the writer cannot work out from
// the model by itself, and the writer follows it.
//
// A record is a JSON array of entries in document order:
//   "FName"                  the member of that field, written from the model
//   "FFirst...FLast"         the fields from FFirst through FLast in the writer's order, so written
//   ["key", value]           a member the model does not keep, written as it came
//   ["key", value, "FName"]  the member of that field in the form it came in, written so while the
//                            field still holds what that form reads as, else from the model
// Fields the document did not carry are written after these only when they hold something a new
// object does not. An object whose document held every member the writer writes, in the writer's
// order and form, has an empty record, as has an object made on this device: both are written as
// the writer always writes them.
#pragma once

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace kirn {

class ClassInfo;
class FieldInfo;
class JsonValue;
class TBOBaseObject;

// The fields a writer writes of an object of the class, in its order: every field but those kept
// off the server (MobileNoSync). Built once per class.
const std::vector<const FieldInfo *> &WrittenFieldsOf(const ClassInfo &classInfo);

// A member of a plain kind: not a reference, owned object or list.
bool IsPlainMember(const FieldInfo &field);

// True when the field of the object holds what it holds in a new object of its class: an empty
// list, no object, or the value a new object has. Loads a lazy reference or list.
bool HoldsNewObjectValue(const FieldInfo &field, TBOBaseObject &object);

class MembersAsReadRecorder {
public:
    explicit MembersAsReadRecorder(const ClassInfo &classInfo);

    // A member the model keeps in `field`, after the reader stored it in the object. `writersKey`:
    // the document names it by the key the writer gives it.
    void addField(std::string_view key, bool writersKey, const FieldInfo &field, const JsonValue &value,
        const TBOBaseObject &object);
    // A member the model does not keep.
    void addUnknown(std::string_view key, const JsonValue &value);

    // The record of the members added; empty when the writer writes them as they came by itself.
    QByteArray record() const;

private:
    struct Entry {
        const FieldInfo *field = nullptr; // none for a member the model does not keep
        std::string key; // kept members only
        std::string value; // kept members only: the value as compact JSON text
        bool kept = false;
    };

    const ClassInfo &m_classInfo;
    std::vector<Entry> m_entries;
};

// One member of a record, runs spelled out.
struct MemberAsRead {
    // The field the member is kept in; none for a member the model does not keep.
    const FieldInfo *field = nullptr;
    // Kept in the form it came in: the document's key and value. Else written from the model.
    bool kept = false;
    std::string key;
    const JsonValue *value = nullptr;
};

// The members of an object's record in document order; fields the class no longer has are left
// out. False when the record does not read: the object is then written as the writer always
// writes it. `storage` holds the parsed record the members point into.
bool ReadMembersAsRead(
    const QByteArray &record, const ClassInfo &classInfo, JsonValue &storage, std::vector<MemberAsRead> &members);

} // namespace kirn
