/*
 * Writes a model object as compact JSON by walking its fields through reflection.
 * ObjectToJsonString makes one SafeNumberWriter per call; writeObject takes the fields in the
 * order the class lists them, drops those isLeftOut names, gets the key from keyOf and passes the
 * value to writeValue, which branches on its kind. Nested objects and arrays lead through
 * writeObjectValue back to writeObject or writeValue, so the same options and number rules hold at
 * every depth. The output gathers in one JsonTextWriter and becomes a QString at the end.
 */
#include "orm/kirn_json.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "orm/base64_lines.h"
#include "orm/json_text_writer.h"

#include "model/json/json_members.h"
#include "model/reflection.h"

#include <cmath>

namespace kirn {

namespace {

constexpr qint64 kNonFiniteStandIn = 999999999;

class SafeNumberWriter {
public:
    SafeNumberWriter(TKIRNJsonConverterMethod method, TJsonOptions options)
        : m_method(method)
        , m_options(options)
    {
    }

    // Only members pass through isLeftOut. Array items and the root object are written even when
    // they are empty, so positions in an array do not shift.
    void writeObject(const ReflectedObject &object)
    {
        m_out.beginObject();
        for (const FieldInfo *field : object.GetClassInfo().fields()) {
            const Value value = field->getValue(object);
            if (isLeftOut(value))
                continue;
            m_out.key(keyOf(*field));
            writeValue(value);
        }
        m_out.endObject();
    }

    QString text() const { return QString::fromUtf8(m_out.text().data(), qsizetype(m_out.text().size())); }

private:
    bool bytesAsBase64() const { return m_options.testFlag(joBytesFormatBase64); }

    // Empty texts and empty arrays are left out where the options say so; null always stays.
    bool isLeftOut(const Value &value) const
    {
        const bool noEmptyStrings = m_options.testFlag(joIgnoreEmptyStrings);
        const bool noEmptyArrays = m_options.testFlag(joIgnoreEmptyArrays);
        if (!noEmptyStrings && !noEmptyArrays)
            return false;
        if (value.kind() == Value::Kind::Text)
            return noEmptyStrings && value.toText().isEmpty();
        if (value.kind() != Value::Kind::Object)
            return false;
        const ReflectedObject *object = value.toObject();
        // Under Base64 a byte array becomes a text, so an empty one follows joIgnoreEmptyStrings
        // and not joIgnoreEmptyArrays. Without Base64 it goes on to the array tests below.
        if (const auto *bytes = dynamic_cast<const JsonByteArray *>(object); bytes && bytesAsBase64())
            return noEmptyStrings && bytes->bytes().isEmpty();
        if (const auto *records = dynamic_cast<const JsonArrayBase *>(object))
            return noEmptyArrays && records->count() == 0;
        if (const auto *values = dynamic_cast<const JsonValueArrayBase *>(object))
            return noEmptyArrays && values->count() == 0;
        return false;
    }

    QString keyOf(const FieldInfo &field) const
    {
        if (const auto *declared = field.GetCustomAttribute<JsonKeyAttribute>())
            return declared->key;
        QString key = field.name();
        // The length test keeps a field named just "F" from ending up with an empty key.
        // FTotalCost becomes TotalCost here, and then totalcost, TOTALCOST, TotalCost or, by
        // default, totalCost.
        if (key.size() > 1 && key.startsWith(QLatin1Char('F')))
            key.remove(0, 1);
        if (m_options.testFlag(joIndentCaseLower))
            return key.toLower();
        if (m_options.testFlag(joIndentCaseUpper))
            return key.toUpper();
        if (m_options.testFlag(joIndentCasePreserve))
            return key;
        if (!key.isEmpty())
            key[0] = key[0].toLower();
        return key;
    }

    void writeNumber(double number)
    {
        if (std::isfinite(number)) {
            m_out.number(number);
        } else if (m_method == TKIRNJsonConverterMethod::cmNull) {
            m_out.null();
        } else {
            // NaN is not less than 0 and so becomes 999999999, as positive infinity does; only
            // negative infinity gets the minus sign.
            m_out.integer(number < 0 ? -kNonFiniteStandIn : kNonFiniteStandIn);
        }
    }

    void writeDate(const DateTime &date)
    {
        // joDateIsUTC also chooses the time spec for Unix seconds, not just for the ISO text. ISO
        // 8601 is what remains when the Unix option is absent, so joDateFormatISO8601 itself is
        // not tested here.
        const bool isUtc = m_options.testFlag(joDateIsUTC);
        if (m_options.testFlag(joDateFormatUnix)) {
            m_out.integer(date.toQDateTime(isUtc ? Qt::UTC : Qt::LocalTime).toSecsSinceEpoch());
        } else if (isUtc) {
            m_out.string(date.toIsoText());
        } else {
            // A local time carries its offset from UTC.
            m_out.string(date.toQDateTime(Qt::LocalTime).toString(Qt::ISODateWithMs));
        }
    }

    void writeValue(const Value &value)
    {
        switch (value.kind()) {
        case Value::Kind::Empty:
            m_out.null();
            return;
        case Value::Kind::Boolean:
            m_out.boolean(value.toBool());
            return;
        case Value::Kind::Int32:
        case Value::Kind::Int64:
            m_out.integer(value.toInt64());
            return;
        case Value::Kind::Double:
            writeNumber(value.toDouble());
            return;
        case Value::Kind::Text:
            m_out.string(value.toText());
            return;
        case Value::Kind::DateTime:
            writeDate(value.toDateTime());
            return;
        case Value::Kind::Guid:
            m_out.string(GuidToText(value.toGuid()));
            return;
        case Value::Kind::Enumeration:
            m_out.string(value.toEnum().name);
            return;
        case Value::Kind::Object:
            writeObjectValue(*value.toObject());
            return;
        case Value::Kind::List:
            break;
        }
        // Reached for a list only. The half-built text goes away with the writer, and the caller
        // of ObjectToJsonString gets the exception and no string.
        throw Error(QStringLiteral("Entity lists are not written to JSON models"));
    }

    // Chooses the JSON shape from the object's type: Base64 text, array of objects, array of plain
    // values, and an ordinary object for everything else. isLeftOut tests the same types in the
    // same order, so a new array type needs a branch in both.
    void writeObjectValue(const ReflectedObject &object)
    {
        if (const auto *bytes = dynamic_cast<const JsonByteArray *>(&object); bytes && bytesAsBase64()) {
            m_out.string(EncodeBase64Lines(bytes->bytes()));
            return;
        }
        if (const auto *records = dynamic_cast<const JsonArrayBase *>(&object)) {
            m_out.beginArray();
            for (qsizetype i = 0; i < records->count(); ++i) {
                // A missing item is written as null, so that later items keep their index.
                if (const ReflectedObject *item = records->itemAt(i))
                    writeObject(*item);
                else
                    m_out.null();
            }
            m_out.endArray();
            return;
        }
        if (const auto *values = dynamic_cast<const JsonValueArrayBase *>(&object)) {
            m_out.beginArray();
            // Items go through writeValue, so a NaN inside an array is replaced just like one in a
            // field.
            for (qsizetype i = 0; i < values->count(); ++i)
                writeValue(values->valueAt(i));
            m_out.endArray();
            return;
        }
        writeObject(object);
    }

    TKIRNJsonConverterMethod m_method;
    TJsonOptions m_options;
    JsonTextWriter m_out;
};

} // namespace

QString TKIRNJson::ObjectToJsonString(
    const ReflectedObject &object, TKIRNJsonConverterMethod method, TJsonOptions options)
{
    SafeNumberWriter writer(method, options);
    writer.writeObject(object);
    return writer.text();
}

} // namespace kirn
