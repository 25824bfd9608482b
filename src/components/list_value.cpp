/*
 * Sorts constructor input into the empty, plain and bitmap kinds and reads it back as text or
 * Boolean, with every plain constructor going through the QVariant one, so that plain or empty is
 * decided in a single place.
 */
#include "components/list_value.h"

namespace kirn {

ListValue::ListValue(const QVariant &plain)
    : m_kind(plain.isValid() ? Kind::Plain : Kind::Empty)
    , m_plain(plain)
{
}

ListValue::ListValue(const QString &text)
    : ListValue(QVariant(text))
{
}

ListValue::ListValue(const char *text)
    : ListValue(QVariant(QString::fromUtf8(text)))
{
}

ListValue::ListValue(int number)
    : ListValue(QVariant(number))
{
}

ListValue::ListValue(double number)
    : ListValue(QVariant(number))
{
}

ListValue::ListValue(bool flag)
    : ListValue(QVariant(flag))
{
}

ListValue ListValue::fromBitmap(const QImage &bitmap)
{
    ListValue value;
    value.m_kind = Kind::Bitmap;
    value.m_bitmap = bitmap;
    return value;
}

QString ListValue::toString() const
{
    if (m_kind != Kind::Plain)
        return QString();
    // Fifteen significant digits without padding: 2.50 reads "2.5" and 3.0 reads "3".
    if (m_plain.typeId() == QMetaType::Double || m_plain.typeId() == QMetaType::Float)
        return QString::number(m_plain.toDouble(), 'g', 15);
    // QVariant itself would give lower-case "true" and "false".
    if (m_plain.typeId() == QMetaType::Bool)
        return m_plain.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return m_plain.toString();
}

bool ListValue::isBoolean() const
{
    return m_kind == Kind::Plain && m_plain.typeId() == QMetaType::Bool;
}

bool ListValue::toBoolean() const
{
    return isBoolean() && m_plain.toBool();
}

ListValue ListValue::copyPlain() const
{
    switch (m_kind) {
    case Kind::Plain:
        return ListValue(m_plain);
    case Kind::Bitmap:
        return fromBitmap(m_bitmap);
    case Kind::Empty:
    case Kind::Object:
        break;
    }
    // A data object ends here too, so its copy is an empty value.
    return ListValue();
}

} // namespace kirn
