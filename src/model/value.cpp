/*
 * Builds and reads the tagged value over one std::variant, whose alternative index doubles as the
 * Kind. A typed read asks std::get_if for its own alternative, then tries the integer conversions
 * it allows, and otherwise ends in invalidType, which throws an error made from the wanted type
 * and the debugText of what is held.
 */
#include "model/value.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "helpers/number_text.h"

namespace kirn {

Value Value::object(ReflectedObject *value)
{
    // Index 9 is Kind::Object, and 10 below is Kind::List: kind() casts the variant's index, so
    // the enumerators and the variant's alternatives must keep the same order. A null pointer is
    // stored as Empty, so an Object value never holds null and isEmpty() finds a missing
    // reference.
    return value ? Value(Storage(std::in_place_index<9>, value)) : Value();
}

Value Value::list(ObjectListBase *value)
{
    return value ? Value(Storage(std::in_place_index<10>, value)) : Value();
}

void Value::invalidType(const char *wanted) const
{
    // Both texts go into one arg() call, so a "%2" inside a held text is not taken for a
    // placeholder.
    throw Error(QStringLiteral("Invalid value type: %1 wanted, %2 given").arg(QLatin1String(wanted), debugText()));
}

bool Value::toBool() const
{
    if (const bool *v = std::get_if<bool>(&m_storage))
        return *v;
    invalidType("Boolean");
}

qint32 Value::toInt32() const
{
    if (const qint32 *v = std::get_if<qint32>(&m_storage))
        return *v;
    // The one narrowing read: a 64-bit 2147483647 is returned, 2147483648 raises the error instead
    // of wrapping round.
    if (const qint64 *v = std::get_if<qint64>(&m_storage); v && *v >= INT32_MIN && *v <= INT32_MAX)
        return static_cast<qint32>(*v);
    invalidType("Integer");
}

qint64 Value::toInt64() const
{
    if (const qint64 *v = std::get_if<qint64>(&m_storage))
        return *v;
    if (const qint32 *v = std::get_if<qint32>(&m_storage))
        return *v;
    invalidType("Int64");
}

double Value::toDouble() const
{
    if (const double *v = std::get_if<double>(&m_storage))
        return *v;
    if (const qint32 *v = std::get_if<qint32>(&m_storage))
        return *v;
    // Beyond 2^53 a double cannot hold every integer, so 9007199254740993 reads as
    // 9007199254740992.
    if (const qint64 *v = std::get_if<qint64>(&m_storage))
        return static_cast<double>(*v);
    invalidType("Double");
}

QString Value::toText() const
{
    if (const QString *v = std::get_if<QString>(&m_storage))
        return *v;
    invalidType("string");
}

DateTime Value::toDateTime() const
{
    if (const DateTime *v = std::get_if<DateTime>(&m_storage))
        return *v;
    invalidType("TDateTime");
}

QUuid Value::toGuid() const
{
    if (const QUuid *v = std::get_if<QUuid>(&m_storage))
        return *v;
    invalidType("TGUID");
}

EnumValue Value::toEnum() const
{
    if (const EnumValue *v = std::get_if<EnumValue>(&m_storage))
        return *v;
    invalidType("enumeration");
}

ReflectedObject *Value::toObject() const
{
    // Unlike the scalar reads, which raise an error on Empty, the two pointer reads give null, the
    // counterpart of object() and list() turning null into Empty.
    if (isEmpty())
        return nullptr;
    if (ReflectedObject *const *v = std::get_if<ReflectedObject *>(&m_storage))
        return *v;
    invalidType("object");
}

ObjectListBase *Value::toList() const
{
    if (isEmpty())
        return nullptr;
    if (ObjectListBase *const *v = std::get_if<ObjectListBase *>(&m_storage))
        return *v;
    invalidType("list");
}

QString Value::debugText() const
{
    switch (kind()) {
    case Kind::Empty:
        return QStringLiteral("Empty");
    case Kind::Boolean:
        return QStringLiteral("Boolean ")
            + (std::get<bool>(m_storage) ? QStringLiteral("True") : QStringLiteral("False"));
    case Kind::Int32:
        return QStringLiteral("Integer ") + IntToText(std::get<qint32>(m_storage));
    case Kind::Int64:
        return QStringLiteral("Int64 ") + IntToText(std::get<qint64>(m_storage));
    case Kind::Double:
        return QStringLiteral("Double ") + FloatToText(std::get<double>(m_storage));
    case Kind::Text:
        return QStringLiteral("Text \"%1\"").arg(std::get<QString>(m_storage));
    case Kind::DateTime:
        return QStringLiteral("TDateTime ") + std::get<DateTime>(m_storage).toText();
    case Kind::Guid:
        return QStringLiteral("TGUID ") + GuidToText(std::get<QUuid>(m_storage));
    case Kind::Enumeration:
        return QStringLiteral("Enumeration ") + std::get<EnumValue>(m_storage).name;
    case Kind::Object:
        return QStringLiteral("Object");
    case Kind::List:
        return QStringLiteral("List");
    }
    return QString();
}

} // namespace kirn
