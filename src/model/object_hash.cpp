#include "model/object_hash.h"

#include "helpers/number_text.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"

#include <QCryptographicHash>

#include <charconv>

namespace kirn {

namespace {

void appendAscii(QByteArray &buffer, QStringView text)
{
    const qsizetype start = buffer.size();
    buffer.resize(start + text.size());
    char *out = buffer.data() + start;
    for (const QChar c : text)
        *out++ = c.unicode() < 128 ? char(c.unicode()) : '?';
}

// Whether values of the type take part in the hash: text, 32-bit integers, doubles, Booleans,
// date-times and enumerations, and the nullable text, integer, double and Boolean. Not: GUIDs,
// 64-bit integers, times of day, nullable date-times, references and lists.
bool isHashable(const TypeInfo &type)
{
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Double:
    case TypeInfo::Kind::Boolean:
        return true;
    case TypeInfo::Kind::DateTime:
        return !type.isNullable() && type.name() == u"TDateTime";
    case TypeInfo::Kind::Enumeration:
        return !type.isNullable();
    default:
        return false;
    }
}

} // namespace

bool TakesPartInObjectHash(const PropertyInfo &property)
{
    return !property.type().IsGenericTList() && isHashable(property.type()) && property.isWritable()
        && !property.IsDefined<ExcludeFromHashAttribute>();
}

namespace {

void appendNumber(QByteArray &buffer, qint64 number)
{
    char text[24];
    buffer.append(text, std::to_chars(text, text + sizeof text, number).ptr - text);
}

// Appends the value's text; a nullable without value adds nothing.
void appendValueText(QByteArray &buffer, const PropertyInfo &property, const ReflectedObject &object)
{
    const Value value = property.getValue(object);
    if (value.isEmpty())
        return;
    const TypeInfo &type = property.type();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        appendAscii(buffer, value.toText());
        break;
    case TypeInfo::Kind::Integer:
        appendNumber(buffer, value.toInt32());
        break;
    case TypeInfo::Kind::Double: {
        char text[kFloatTextCapacity];
        buffer.append(text, FloatToAscii(value.toDouble(), text));
        break;
    }
    case TypeInfo::Kind::Boolean:
        // A nullable Boolean is written as the original's variant Boolean, a plain one as its ordinal.
        if (type.isNullable())
            buffer.append(value.toBool() ? "-1" : "0");
        else
            buffer.append(value.toBool() ? '1' : '0');
        break;
    case TypeInfo::Kind::DateTime:
        appendAscii(buffer, value.toDateTime().toText());
        break;
    case TypeInfo::Kind::Enumeration:
        appendNumber(buffer, value.toEnum().ordinal);
        break;
    default:
        break;
    }
}

} // namespace

QByteArray GetObjectHashInput(const TBOBaseObject &object)
{
    QByteArray buffer;
    buffer.reserve(1024);
    const ClassInfo &objectClass = object.GetClassInfo();
    if (objectClass.inheritsFrom(TIBF_AreaItem::staticClassInfo())) {
        const TAreaItemClassMappingAccessor accessor(&object);
        if (!accessor.IsValidMapping())
            return buffer;
        for (const PropertyInfo *column : accessor.Mapping()->HashedProperties)
            appendValueText(buffer, *column, object);
        const auto &item = static_cast<const TIBF_AreaItem &>(object);
        appendAscii(buffer, item.ClassIdentifier());
        appendAscii(buffer, item.Name());
        return buffer;
    }
    for (const PropertyInfo *property : objectClass.properties()) {
        if (TakesPartInObjectHash(*property))
            appendValueText(buffer, *property, object);
    }
    return buffer;
}

QString GetObjectHash(const TBOBaseObject &object)
{
    if (object.GetClassInfo().inheritsFrom(TIBF_Area::staticClassInfo()))
        return QString();
    const QByteArray digest = QCryptographicHash::hash(GetObjectHashInput(object), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

} // namespace kirn
