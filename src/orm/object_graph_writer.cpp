#include "orm/object_graph_writer.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "orm/base64_lines.h"
#include "orm/json_text_writer.h"

#include "model/bo_base_object.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"
#include "model/stored_names.h"

namespace kirn {

QString MemberKey(const QString &fieldName)
{
    return fieldName.startsWith(QLatin1Char('F')) ? fieldName.mid(1) : fieldName;
}

QString DocumentTypeName(const ClassInfo &classInfo)
{
    return StoredClassName(classInfo.name());
}

TVeltrinJsonSerializer::TVeltrinJsonSerializer()
    : m_uuencodePropertyNames { QStringLiteral("FFileMeasures"), QStringLiteral("FFileProposals"),
        QStringLiteral("FMeasureLibrary") }
{
}

void TVeltrinJsonSerializer::beginDocument()
{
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
    if (const auto it = m_objectMap.constFind(entity); it != m_objectMap.constEnd()) {
        out.beginObject();
        out.key("$ref");
        out.integer(it.value());
        out.endObject();
        return;
    }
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
    for (const FieldInfo *field : classInfo.fields()) {
        if (isExcluded(*field))
            continue;
        if (idOnly && field->name() != QLatin1String("ID"))
            continue;
        if (field->IsDefined<MobileNoSyncAttribute>())
            continue;
        if (field->IsDefined<SyncOIDOnlyAttribute>()) {
            out.key(MemberKey(field->name()));
            ReferenceBase *reference = field->reference(*entity);
            writeEntity(out, reference ? reference->object() : nullptr, false, true);
            continue;
        }
        writeMember(out, *entity, *field);
    }
    out.endObject();
}

void TVeltrinJsonSerializer::writeMember(JsonTextWriter &out, TBOBaseObject &entity, const FieldInfo &field)
{
    const TypeInfo &type = field.type();
    out.key(MemberKey(field.name()));
    switch (type.kind()) {
    case TypeInfo::Kind::Reference:
    case TypeInfo::Kind::Object: {
        ReferenceBase *reference = field.reference(entity);
        writeEntity(out, reference ? reference->object() : nullptr, false, false);
        return;
    }
    case TypeInfo::Kind::List:
        writeList(out, field.list(entity));
        return;
    default:
        break;
    }

    const Value value = field.getValue(entity);
    if (value.isEmpty()) {
        out.null();
        return;
    }
    switch (type.kind()) {
    case TypeInfo::Kind::Guid: {
        const QUuid guid = value.toGuid();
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
        if (m_uuencodePropertyNames.contains(field.name(), Qt::CaseInsensitive))
            out.string(EncodeBase64LinesUtf8(value.toText()));
        else
            out.string(value.toText());
        return;
    default:
        throw Error(QStringLiteral("Cannot serialize/deserialize member \"%1.%2\". Unsupported type: %3")
                        .arg(field.owner().name(), field.name(), type.name()));
    }
}

} // namespace kirn
