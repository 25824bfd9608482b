/*
 * Records how an object's members stood in the document it was read from, and expands such a
 * record again for writing. A MembersAsReadRecorder takes the members one at a time through
 * addField and addUnknown and stores key and value text only where the model alone would not give
 * them back; record() then folds the remaining fields into names and runs. ReadMembersAsRead turns
 * the bytes back into a flat list. Both sides take field positions from layoutOf, a per-class
 * cache guarded by a mutex.
 */
#include "orm/members_as_read.h"

#include "orm/json_text_writer.h"
#include "orm/json_value.h"
#include "orm/object_graph_writer.h"

#include "model/attributes.h"
#include "model/bo_base_object.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace kirn {

namespace {

// The separator of a run's first and last field ("FName...FCost"); no field name holds it.
constexpr std::string_view kRunSeparator = "...";

// Per class: the fields the writer writes and a new object to compare with.
struct ClassLayout {
    std::vector<const FieldInfo *> written;
    std::unordered_map<const FieldInfo *, size_t> position;
    // Stays null when the class cannot be instantiated; HoldsNewObjectValue then answers false for
    // a plain field, so it counts as changed.
    std::unique_ptr<ReflectedObject> newObject;
};

// Builds the layout on first use and keeps it until the program ends. The map owns each layout
// through a unique_ptr, so the reference returned stays valid when later classes make the map
// rehash, and a finished layout is not changed again, so it is read without the lock.
const ClassLayout &layoutOf(const ClassInfo &classInfo)
{
    static std::mutex mutex; // guards layouts
    static std::unordered_map<const ClassInfo *, std::unique_ptr<ClassLayout>> layouts;
    const std::lock_guard lock(mutex);
    std::unique_ptr<ClassLayout> &layout = layouts[&classInfo];
    if (!layout) {
        layout = std::make_unique<ClassLayout>();
        for (const FieldInfo *field : classInfo.fields()) {
            if (field->IsDefined<MobileNoSyncAttribute>())
                continue;
            layout->position.emplace(field, layout->written.size());
            layout->written.push_back(field);
        }
        // The mutex is held here and is not recursive, so creating the instance must not lead back
        // into layoutOf on this thread.
        if (classInfo.canCreateInstance())
            layout->newObject = classInfo.createInstance();
    }
    return *layout;
}

std::string utf8Text(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Whether the writer writes the field's value of the object exactly as `value` reads. The cases
// the reader meets most are answered without writing the value.
bool writesAsRead(const FieldInfo &field, const JsonValue &value, const TBOBaseObject &object)
{
    // A true lets the record carry only the field's name, which gives up the form the value came
    // in. A false merely costs space, as the member's text is then kept.
    const TypeInfo &type = field.type();
    switch (value.kind) {
    case JsonValue::Null:
        if (type.isNullable())
            return field.getValue(object).isEmpty();
        break;
    case JsonValue::Boolean:
        // Only the type is checked. The stored value is not compared, which relies on the reader
        // having stored this value before it calls addField.
        return type.kind() == TypeInfo::Kind::Boolean;
    case JsonValue::Text:
        // The reader stored the text as it is, which the writer writes as it is.
        if (type.kind() == TypeInfo::Kind::Text && !IsBase64TextField(field))
            return field.getValue(object) == Value::text(value.toText());
        break;
    case JsonValue::Integer:
        if (type.kind() == TypeInfo::Kind::Integer || type.kind() == TypeInfo::Kind::Int64) {
            const Value stored = field.getValue(object);
            return !stored.isEmpty() && stored.toInt64() == value.integer;
        }
        // The writer writes other numbers with a decimal point, and texts as texts.
        return false;
    case JsonValue::Object:
    case JsonValue::Array:
        return false;
    case JsonValue::Real:
        break;
    }
    // The remaining cases are settled by writing the value and comparing texts. In a double field
    // 0.10 reads as 0.1 and is written as "0.1", which differs from "0.10", so that member has to
    // be kept; 0.1 matches.
    JsonTextWriter out;
    WriteMemberValue(out, field, field.getValue(object));
    return out.text() == value.jsonText();
}

} // namespace

bool IsPlainMember(const FieldInfo &field)
{
    switch (field.type().kind()) {
    case TypeInfo::Kind::Reference:
    case TypeInfo::Kind::Object:
    case TypeInfo::Kind::List:
        return false;
    default:
        return true;
    }
}

const std::vector<const FieldInfo *> &WrittenFieldsOf(const ClassInfo &classInfo)
{
    return layoutOf(classInfo).written;
}

bool HoldsNewObjectValue(const FieldInfo &field, TBOBaseObject &object)
{
    switch (field.type().kind()) {
    case TypeInfo::Kind::List: {
        ObjectListBase *list = field.list(object);
        return !list || list->isEmpty();
    }
    case TypeInfo::Kind::Reference:
    case TypeInfo::Kind::Object: {
        ReferenceBase *reference = field.reference(object);
        return reference ? reference->object() == nullptr : field.getValue(object).isEmpty();
    }
    default:
        break;
    }
    const ReflectedObject *newObject = layoutOf(object.GetClassInfo()).newObject.get();
    if (!newObject)
        return false;
    return field.getValue(*newObject) == field.getValue(object);
}

MembersAsReadRecorder::MembersAsReadRecorder(const ClassInfo &classInfo)
    : m_classInfo(classInfo)
{
}

void MembersAsReadRecorder::addField(std::string_view key, bool writersKey, const FieldInfo &field,
    const JsonValue &value, const TBOBaseObject &object)
{
    // What the writer leaves out it leaves out again.
    if (field.IsDefined<MobileNoSyncAttribute>())
        return;
    Entry entry;
    entry.field = &field;
    // A reference or list is written from the model, whose objects keep their own members.
    if (IsPlainMember(field) && (!writersKey || !writesAsRead(field, value, object))) {
        // Kept because the key or the form differs from the writer's. In a double field the
        // document's 5 is kept, since the writer would give 5.0; a 5.0 under the writer's key
        // needs no more than the field's name.
        entry.kept = true;
        entry.key = key;
        entry.value = value.jsonText();
    }
    m_entries.push_back(std::move(entry));
}

// An entry without a field is always kept, which lets record() use the field of an entry that is
// not kept without a null test.
void MembersAsReadRecorder::addUnknown(std::string_view key, const JsonValue &value)
{
    Entry entry;
    entry.kept = true;
    entry.key = key;
    entry.value = value.jsonText();
    m_entries.push_back(std::move(entry));
}

QByteArray MembersAsReadRecorder::record() const
{
    const ClassLayout &layout = layoutOf(m_classInfo);
    const auto positionOf = [&layout](const FieldInfo *field) {
        const auto found = layout.position.find(field);
        return found == layout.position.end() ? layout.written.size() : found->second;
    };
    // Every member the writer writes, in its order and form, and nothing else: no record.
    if (m_entries.size() == layout.written.size()) {
        bool asWritten = true;
        // Equal counts alone are not enough: the same fields in another order, or one field read
        // twice, fail the position test.
        for (size_t i = 0; i < m_entries.size() && asWritten; ++i)
            asWritten = !m_entries[i].kept && positionOf(m_entries[i].field) == i;
        if (asWritten)
            return QByteArray();
    }
    JsonTextWriter out;
    out.beginArray();
    // A kept member or a jump in position ends a run. With written fields FA, FB, FC, FD and the
    // document order FA, FB, FD, FC, the entries are "FA...FB", "FD" and "FC".
    for (size_t i = 0; i < m_entries.size();) {
        const Entry &entry = m_entries[i];
        if (entry.kept) {
            out.beginArray();
            out.stringUtf8(entry.key);
            out.raw(entry.value);
            if (entry.field)
                out.string(entry.field->name());
            out.endArray();
            ++i;
            continue;
        }
        // The longest run of fields that follow each other in the writer's order.
        size_t last = i;
        while (last + 1 < m_entries.size() && !m_entries[last + 1].kept && m_entries[last + 1].field
            && positionOf(m_entries[last + 1].field) == positionOf(m_entries[last].field) + 1
            && positionOf(m_entries[last].field) < layout.written.size())
            ++last;
        if (last > i)
            out.stringUtf8(utf8Text(entry.field->name()) + std::string(kRunSeparator) + utf8Text(m_entries[last].field->name()));
        else
            out.string(entry.field->name());
        i = last + 1;
    }
    out.endArray();
    const std::string &text = out.text();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The value pointers in members lead into storage, so storage has to outlive them and stay
// unchanged. An empty record is not a JSON value and gives false, which sends the object down the
// usual writing path. After a false, members may hold part of the entries and must not be used.
bool ReadMembersAsRead(
    const QByteArray &record, const ClassInfo &classInfo, JsonValue &storage, std::vector<MemberAsRead> &members)
{
    members.clear();
    std::optional<JsonValue> parsed = ParseJson(record);
    if (!parsed || !parsed->isArray())
        return false;
    storage = std::move(*parsed);
    const ClassLayout &layout = layoutOf(classInfo);
    const auto fieldNamed = [&classInfo](std::string_view name) {
        return classInfo.FindField(QString::fromUtf8(name.data(), qsizetype(name.size())));
    };
    for (const JsonValue &entry : storage.elements) {
        if (entry.kind == JsonValue::Text) {
            const std::string_view text = entry.text;
            const size_t separator = text.find(kRunSeparator);
            if (separator == std::string_view::npos) {
                if (const FieldInfo *field = fieldNamed(text))
                    members.push_back({ field, false, {}, nullptr });
                continue;
            }
            const auto first = layout.position.find(fieldNamed(text.substr(0, separator)));
            const auto last = layout.position.find(fieldNamed(text.substr(separator + kRunSeparator.size())));
            if (first == layout.position.end() || last == layout.position.end())
                continue;
            // Both ends are included: with FA, FB, FC at 0, 1, 2, "FA...FC" gives three members.
            // Positions come from the class as it is now, so a field added between the ends since
            // the record was made is included too.
            for (size_t position = first->second; position <= last->second; ++position)
                members.push_back({ layout.written[position], false, {}, nullptr });
            continue;
        }
        // An entry that is neither a text nor an array of at least a key and a value makes the
        // whole record unreadable, instead of being skipped.
        if (!entry.isArray() || entry.elements.size() < 2 || entry.elements[0].kind != JsonValue::Text)
            return false;
        MemberAsRead member;
        member.kept = true;
        member.key = entry.elements[0].text;
        member.value = &entry.elements[1];
        if (entry.elements.size() > 2) {
            if (entry.elements[2].kind != JsonValue::Text)
                return false;
            member.field = fieldNamed(entry.elements[2].text);
            // A field the class no longer has: its member goes back as it came.
        }
        members.push_back(std::move(member));
    }
    return true;
}

} // namespace kirn
