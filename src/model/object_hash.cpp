/*
 * Collects the value texts of an object in one byte buffer and digests it with MD5.
 * appendObjectHashInput picks the columns, from the class mapping for an area item and from
 * reflection otherwise, and appendValueText turns each into text through the appendText overloads.
 * GetObjectHashInput and GetObjectHash share that path, so except for an area the bytes of the
 * first are what the second digests. Column order, number format and the treatment of missing
 * values all shape the hash.
 */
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
        // Types of the date-time kind are told apart by name; only the exact name "TDateTime"
        // passes.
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

// The texts of the hashed types. A nullable without value adds nothing.
void appendText(QByteArray &buffer, const QString &text)
{
    appendAscii(buffer, text);
}

void appendText(QByteArray &buffer, qint32 number)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars has room for every number
    // and its error code needs no look.
    char text[16];
    buffer.append(text, std::to_chars(text, text + sizeof text, number).ptr - text);
}

void appendText(QByteArray &buffer, double number)
{
    char text[kFloatTextCapacity];
    buffer.append(text, FloatToAscii(number, text));
}

// A plain Boolean is written as its ordinal.
void appendText(QByteArray &buffer, bool value)
{
    buffer.append(value ? '1' : '0');
}

// A nullable Boolean is written as the original's variant Boolean.
void appendText(QByteArray &buffer, const Nullable<bool> &value)
{
    // True adds "-1" here but "1" for a plain Boolean, so making a column nullable changes the
    // hash; false gives "0" in both.
    if (value.hasValue())
        buffer.append(value.value() ? "-1" : "0");
}

template <typename T> void appendText(QByteArray &buffer, const Nullable<T> &value)
{
    if (value.hasValue())
        appendText(buffer, value.value());
}

// Reads the member itself where the property has one, which saves a Value per column.
template <typename T>
bool appendMemberText(QByteArray &buffer, const PropertyInfo &property, const ReflectedObject &object)
{
    const T *member = property.memberOf<T>(object);
    if (member)
        appendText(buffer, *member);
    // True means the member was found, even if it was a nullable without value that added nothing;
    // false sends the caller on to the Value.
    return member != nullptr;
}

template <typename T>
bool appendMemberText(QByteArray &buffer, const PropertyInfo &property, const ReflectedObject &object, bool nullable)
{
    return nullable ? appendMemberText<Nullable<T>>(buffer, property, object)
                    : appendMemberText<T>(buffer, property, object);
}

void appendValueText(QByteArray &buffer, const PropertyInfo &property, const ReflectedObject &object)
{
    const TypeInfo &type = property.type();
    const bool nullable = type.isNullable();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        // Slots are a member type of their own and are tried before QString; an empty view adds no
        // bytes.
        if (const SlotText *slot = property.memberOf<SlotText>(object)) {
            appendAscii(buffer, slot->view());
            return;
        }
        if (appendMemberText<QString>(buffer, property, object, nullable))
            return;
        break;
    case TypeInfo::Kind::Integer:
        if (appendMemberText<qint32>(buffer, property, object, nullable))
            return;
        break;
    case TypeInfo::Kind::Double:
        if (appendMemberText<double>(buffer, property, object, nullable))
            return;
        break;
    case TypeInfo::Kind::Boolean:
        if (appendMemberText<bool>(buffer, property, object, nullable))
            return;
        break;
    default:
        break;
    }

    // Reached by date-times and enumerations, which have no direct path above, and by properties
    // without a member of the expected type. The texts must match the direct path, or the hash
    // would depend on how a property is stored.
    const Value value = property.getValue(object);
    if (value.isEmpty())
        return;
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        appendText(buffer, value.toText());
        break;
    case TypeInfo::Kind::Integer:
        appendText(buffer, value.toInt32());
        break;
    case TypeInfo::Kind::Double:
        appendText(buffer, value.toDouble());
        break;
    case TypeInfo::Kind::Boolean:
        // Wrapping selects the nullable overload, so true gives "-1" as on the direct path.
        if (nullable)
            appendText(buffer, Nullable<bool>(value.toBool()));
        else
            appendText(buffer, value.toBool());
        break;
    case TypeInfo::Kind::DateTime:
        appendAscii(buffer, value.toDateTime().toText());
        break;
    case TypeInfo::Kind::Enumeration:
        appendText(buffer, qint32(value.toEnum().ordinal));
        break;
    default:
        break;
    }
}

void appendObjectHashInput(QByteArray &buffer, const TBOBaseObject &object)
{
    const ClassInfo &objectClass = object.GetClassInfo();
    if (objectClass.inheritsFrom(TIBF_AreaItem::staticClassInfo())) {
        const TAreaItemClassMappingAccessor accessor(&object);
        // Without a valid mapping not even the class identifier and name are added, so the input
        // stays empty.
        if (!accessor.IsValidMapping())
            return;
        // The order of the mapping's list decides the byte order, and identifier and name follow.
        // Integer columns 12 and 3, identifier "X" and name "Y" give "123XY".
        for (const PropertyInfo *column : accessor.Mapping()->HashedProperties)
            appendValueText(buffer, *column, object);
        const auto &item = static_cast<const TIBF_AreaItem &>(object);
        appendAscii(buffer, item.ClassIdentifier());
        appendAscii(buffer, item.Name());
        return;
    }
    for (const PropertyInfo *property : objectClass.properties()) {
        if (TakesPartInObjectHash(*property))
            appendValueText(buffer, *property, object);
    }
}

} // namespace

QByteArray GetObjectHashInput(const TBOBaseObject &object)
{
    QByteArray buffer;
    appendObjectHashInput(buffer, object);
    return buffer;
}

QString GetObjectHash(const TBOBaseObject &object)
{
    if (object.GetClassInfo().inheritsFrom(TIBF_Area::staticClassInfo()))
        return QString();
    // Hashing is frequent (every save of an item, whole files on a rehash), on the main and the
    // synchronisation thread: each thread reuses its input buffer and digest state.
    thread_local QByteArray input;
    thread_local QCryptographicHash md5(QCryptographicHash::Md5);
    // Resizing to zero empties the buffer but keeps its memory for the next object on this thread.
    input.resize(0);
    appendObjectHashInput(input, object);
    md5.reset();
    md5.addData(input);
    const QByteArrayView digest = md5.resultView();
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // Each of the 16 digest bytes becomes two digits, high half first: 0x3A gives "3A". The loop
    // writes every position, so the string may start uninitialised.
    QString hash(digest.size() * 2, Qt::Uninitialized);
    QChar *out = hash.data();
    for (const char byte : digest) {
        *out++ = QLatin1Char(hexDigits[(uchar(byte) >> 4) & 0xF]);
        *out++ = QLatin1Char(hexDigits[uchar(byte) & 0xF]);
    }
    return hash;
}

} // namespace kirn
