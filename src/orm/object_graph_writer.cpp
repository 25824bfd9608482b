/*
 * Walks the model depth first and writes straight to a JsonTextWriter. Each ToJsonUtf8 call resets
 * the numbering, then enters writeEntity or writeList, which recurse into each other through
 * writeField and writeMember; plain values end in WriteMemberValue. An entity that has a readable
 * record of its earlier document is written from that record, any other from its class's fields.
 * The numbering is state of the serializer, so one instance can write only one document at a time.
 */
#include "orm/object_graph_writer.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "orm/base64_lines.h"
#include "orm/json_text_writer.h"
#include "orm/json_value.h"
#include "orm/members_as_read.h"
#include "orm/object_graph_reader.h"

#include "model/bo_base_object.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"
#include "model/stored_names.h"

#include <QSet>

#include <optional>

namespace kirn {

QString MemberKey(const QString &fieldName)
{
    return fieldName.startsWith(QLatin1Char('F')) ? fieldName.mid(1) : fieldName;
}

QString DocumentTypeName(const ClassInfo &classInfo)
{
    return StoredClassName(classInfo.name());
}

bool IsBase64TextField(const FieldInfo &field)
{
    // These are field names with their leading "F", not the keys that MemberKey makes for the
    // document.
    static const QStringList names { QStringLiteral("FFileMeasures"), QStringLiteral("FFileProposals"),
        QStringLiteral("FMeasureLibrary") };
    return names.contains(field.name(), Qt::CaseInsensitive);
}

TVeltrinJsonSerializer::TVeltrinJsonSerializer() = default;

void TVeltrinJsonSerializer::beginDocument()
{
    // Both go back together: an entry left from an earlier document would turn an entity into a
    // "$ref" to an "$id" that this document does not hold.
    m_curId = 0;
    m_objectMap.clear();
}

QString TVeltrinJsonSerializer::ToJson(TBOBaseObject *entity)
{
    const std::string text = ToJsonUtf8(entity);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string TVeltrinJsonSerializer::ToJsonUtf8(TBOBaseObject *entity)
{
    beginDocument();
    JsonTextWriter out;
    writeEntity(out, entity, true, false);
    return out.takeText();
}

std::string TVeltrinJsonSerializer::ToJsonUtf8(ObjectListBase *list)
{
    beginDocument();
    JsonTextWriter out;
    writeList(out, list);
    return out.takeText();
}

void TVeltrinJsonSerializer::writeList(JsonTextWriter &out, ObjectListBase *list)
{
    out.beginArray();
    // A missing list becomes an empty array, while a missing element inside a list becomes null
    // through writeEntity.
    if (list) {
        const qsizetype count = list->count();
        for (qsizetype i = 0; i < count; ++i)
            writeEntity(out, list->itemAt(i), false, false);
    }
    out.endArray();
}

bool TVeltrinJsonSerializer::isExcluded(const FieldInfo &field) const
{
    return !excludedPropertyNames.isEmpty() && excludedPropertyNames.contains(field.name(), Qt::CaseInsensitive);
}

void TVeltrinJsonSerializer::writeEntity(JsonTextWriter &out, TBOBaseObject *entity, bool isSelfContained, bool idOnly)
{
    if (!entity) {
        out.null();
        return;
    }
    // Objects are told apart by address, so two instances with equal keys are both written whole.
    if (const auto it = m_objectMap.constFind(entity); it != m_objectMap.constEnd()) {
        out.beginObject();
        out.key("$ref");
        out.integer(it.value());
        out.endObject();
        return;
    }
    // The number is taken and stored before any member is written, which ends cycles. If a root
    // refers to a child that refers back, the root gets 1, the child 2, and the child's member
    // becomes {"$ref": 1} instead of recursing without end.
    const int id = ++m_curId;
    m_objectMap.insert(entity, id);

    const ClassInfo &classInfo = entity->GetClassInfo();
    out.beginObject();
    out.key("$typename");
    out.string(DocumentTypeName(classInfo));
    out.key("$id");
    out.integer(id);
    if (isSelfContained) {
        out.key("$selfcontained");
        out.boolean(true);
    }
    // Identity-only objects carry just the key field after the header members; if that field is
    // excluded or the class has none, "$typename" and "$id" stand alone.
    if (idOnly) {
        if (const FieldInfo *key = classInfo.keyField(); key && !isExcluded(*key))
            writeMember(out, *entity, *key);
    } else if (entity->MembersAsRead().isEmpty() || !writeMembersAsRead(out, *entity, classInfo)) {
        // Also the fallback for a record that does not read. writeMembersAsRead then returns false
        // before it has written anything, so no member comes out twice in the open object.
        writeMembers(out, *entity, classInfo);
    }
    out.endObject();
}

void TVeltrinJsonSerializer::writeMembers(JsonTextWriter &out, TBOBaseObject &entity, const ClassInfo &classInfo)
{
    for (const FieldInfo *field : WrittenFieldsOf(classInfo)) {
        if (!isExcluded(*field))
            writeField(out, entity, *field);
    }
}

bool TVeltrinJsonSerializer::writeMembersAsRead(JsonTextWriter &out, TBOBaseObject &entity, const ClassInfo &classInfo)
{
    JsonValue storage;
    std::vector<MemberAsRead> members;
    if (!ReadMembersAsRead(entity.MembersAsRead(), classInfo, storage, members))
        return false;
    QSet<const FieldInfo *> written;
    for (const MemberAsRead &member : members) {
        const FieldInfo *field = member.field;
        if (field) {
            if (isExcluded(*field))
                continue;
            // Noted before the branches below, so that however the member is written, the closing
            // loop does not write it again.
            written.insert(field);
        }
        // A reference or list is always written from the model.
        if (!member.kept || (field && !IsPlainMember(*field))) {
            writeField(out, entity, *field);
            continue;
        }
        // The form it came in, while the field holds what that form reads as: a value nobody
        // changed goes back as it came.
        if (field) {
            // No result means the recorded form gives no value for this field; the field's present
            // value is then written, as for a changed one. A recorded member without a field skips
            // this test and goes back raw.
            const std::optional<Value> asRead = MemberValueAsRead(*field, *member.value);
            if (!asRead || *asRead != field->getValue(entity)) {
                // The key comes from the record, not from MemberKey, so a changed value keeps the
                // key it arrived under.
                out.key(member.key);
                WriteMemberValue(out, *field, field->getValue(entity));
                continue;
            }
        }
        out.key(member.key);
        out.raw(member.value->jsonText());
    }
    // What the document did not carry goes up only when it was set here.
    for (const FieldInfo *field : WrittenFieldsOf(classInfo)) {
        if (!written.contains(field) && !isExcluded(*field) && !HoldsNewObjectValue(*field, entity))
            writeField(out, entity, *field);
    }
    return true;
}

void TVeltrinJsonSerializer::writeField(JsonTextWriter &out, TBOBaseObject &entity, const FieldInfo &field)
{
    if (field.IsDefined<SyncOIDOnlyAttribute>()) {
        out.key(MemberKey(field.name()));
        ReferenceBase *reference = field.reference(entity);
        // The object map is asked before idOnly counts, so an object already written comes out as
        // "$ref" here too.
        writeEntity(out, reference ? reference->object() : nullptr, false, true);
        return;
    }
    writeMember(out, entity, field);
}

void TVeltrinJsonSerializer::writeMember(JsonTextWriter &out, TBOBaseObject &entity, const FieldInfo &field)
{
    const TypeInfo &type = field.type();
    out.key(MemberKey(field.name()));
    switch (type.kind()) {
    case TypeInfo::Kind::Reference:
    case TypeInfo::Kind::Object: {
        ReferenceBase *reference = field.reference(entity);
        // The key is already out, so a value must follow: a missing object is passed on as nullptr
        // and written as null.
        writeEntity(out, reference ? reference->object() : nullptr, false, false);
        return;
    }
    case TypeInfo::Kind::List:
        writeList(out, field.list(entity));
        return;
    default:
        break;
    }
    WriteMemberValue(out, field, field.getValue(entity));
}

void WriteMemberValue(JsonTextWriter &out, const FieldInfo &field, const Value &value)
{
    const TypeInfo &type = field.type();
    // Tested ahead of the kind, so the conversions below see only filled values, and an empty
    // value of an unsupported kind gives null instead of the error.
    if (value.isEmpty()) {
        out.null();
        return;
    }
    switch (type.kind()) {
    case TypeInfo::Kind::Guid: {
        const QUuid guid = value.toGuid();
        // A null GUID counts as no value, like an empty one, and is not written as a text of
        // zeros.
        if (guid.isNull())
            out.null();
        else
            out.string(GuidToText(guid));
        return;
    }
    case TypeInfo::Kind::Boolean:
        out.boolean(value.toBool());
        return;
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Int64:
        out.integer(value.toInt64());
        return;
    case TypeInfo::Kind::Double:
        // A number that is not finite has no JSON form; it is written as a missing value.
        out.number(value.toDouble(), "null");
        return;
    case TypeInfo::Kind::DateTime:
        out.string(value.toDateTime().toShortText());
        return;
    case TypeInfo::Kind::Enumeration:
        out.string(value.toEnum().name);
        return;
    case TypeInfo::Kind::Text:
        if (IsBase64TextField(field))
            out.string(EncodeBase64LinesUtf8(value.toText()));
        else
            out.string(value.toText());
        return;
    default:
        // Within ToJsonUtf8 the exception drops the half-written text with its local writer; the
        // numbering left behind is cleared when the next document begins.
        throw Error(QStringLiteral("Cannot serialize/deserialize member \"%1.%2\". Unsupported type: %3")
                        .arg(field.owner().name(), field.name(), type.name()));
    }
}

} // namespace kirn
