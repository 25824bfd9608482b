/*
 * Converts reflected records to and from JSON by walking the fields of their class info. Reading
 * parses the text into a shared document, fills the record and keeps, in records that have a read
 * form, a pointer to their part of that document. Writing puts such a record over its form, so
 * untouched and unknown members stay as they came; other records are written whole. The outermost
 * record also keeps its source text, which is returned when the JSON written equals the document
 * read. JSON that does not suit a member raises JsonReadError.
 */
#include "model/json/json_marshaller.h"

#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/json/json_omit_when_empty.h"

#include <cmath>
#include <limits>
#include <memory>

namespace kirn {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// Recurses together with ObjectToJson through nested records and arrays.
OrderedJson valueToJson(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return nullptr;
    case Value::Kind::Boolean:
        return value.toBool();
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return value.toInt64();
    case Value::Kind::Double: {
        const double number = value.toDouble();
        // JSON has no notation for infinity or NaN, so they become null, which on reading leaves a
        // plain member at the value it holds.
        if (!std::isfinite(number))
            return nullptr;
        return number;
    }
    case Value::Kind::Text:
        return utf8(value.toText());
    case Value::Kind::DateTime:
        return utf8(value.toDateTime().toIsoText());
    case Value::Kind::Guid:
        return utf8(GuidToText(value.toGuid()));
    case Value::Kind::Enumeration:
        // Written by name, although scalarValue reads an ordinal as well.
        return utf8(value.toEnum().name);
    case Value::Kind::Object: {
        const ReflectedObject *object = value.toObject();
        // Raw values and both array kinds are reflected objects too, so they are tested first;
        // otherwise they would be written as records, field by field.
        if (const auto *raw = dynamic_cast<const JsonRawValue *>(object))
            return raw->json();
        if (const auto *records = dynamic_cast<const JsonArrayBase *>(object)) {
            OrderedJson array = OrderedJson::array();
            for (qsizetype i = 0; i < records->count(); ++i) {
                const ReflectedObject *item = records->itemAt(i);
                // Null keeps the place of an absent record in the output, but readArray skips null
                // elements, so the list reads back shorter.
                array.push_back(item ? ObjectToJson(*item) : OrderedJson(nullptr));
            }
            return array;
        }
        if (const auto *values = dynamic_cast<const JsonValueArrayBase *>(object)) {
            OrderedJson array = OrderedJson::array();
            for (qsizetype i = 0; i < values->count(); ++i)
                array.push_back(valueToJson(values->valueAt(i)));
            return array;
        }
        return ObjectToJson(*object);
    }
    case Value::Kind::List:
        break;
    }
    throw Error(QStringLiteral("Entity lists are not written to JSON models"));
}

// Empty text, the zero date, an array without records or no value at all.
bool holdsNothing(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return true;
    case Value::Kind::Text:
        return value.toText().isEmpty();
    case Value::Kind::DateTime:
        return value.toDateTime().isZero();
    case Value::Kind::Object:
        if (const auto *records = dynamic_cast<const JsonArrayBase *>(value.toObject()))
            return records->count() == 0;
        // Only record arrays are counted: an empty array of plain values counts as holding
        // something, as do 0 and false below.
        return false;
    default:
        return false;
    }
}

[[noreturn]] void misfit(const FieldInfo &field, const OrderedJson &json)
{
    // Quotes at most 40 characters of the JSON, so that a large nested value does not fill the
    // message.
    throw JsonReadError(QStringLiteral("Member \"%1\" of %2 cannot take the JSON %3 %4")
                            .arg(JsonKeyOf(field), field.owner().name(), QString::fromLatin1(json.type_name()),
                                fromUtf8(json.dump()).left(40)));
}

// An integral JSON number as a 64-bit integer; false when it is not one.
bool integralNumber(const OrderedJson &json, qint64 &out)
{
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        // A larger unsigned number, from 9223372036854775808 on, has no signed 64-bit value.
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(number);
        return true;
    }
    // The library's is_number_integer is true for unsigned numbers as well, so the unsigned case
    // has to come first.
    if (json.is_number_integer()) {
        out = json.get<std::int64_t>();
        return true;
    }
    if (json.is_number_float()) {
        const double number = json.get<double>();
        // 3.0 is taken as 3 and 3.5 is refused. The bound lies below 2^63 (about 9.22e18), past
        // which the cast would be undefined.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e18)
            return false;
        out = qint64(number);
        return true;
    }
    return false;
}

// The JSON whole number is one a double holds exactly.
bool exactAsDouble(const OrderedJson &json)
{
    constexpr double kExactBound = 9007199254740992.0; // 2^53
    // Past 2^53 the number is cast back and compared: 9007199254740993 becomes 9007199254740992
    // and is refused, while 9007199254740994 survives. The upper limits below are checked before
    // the casts, because 18446744073709551615 rounds up to 2^64, which no longer fits the integer
    // type.
    const double number = json.get<double>();
    if (std::fabs(number) < kExactBound)
        return true;
    if (json.is_number_unsigned())
        return number < 18446744073709551616.0 && std::uint64_t(number) == json.get<std::uint64_t>();
    return number < 9223372036854775808.0 && std::int64_t(number) == json.get<std::int64_t>();
}

// The value of a JSON scalar for a member of the given type.
Value scalarValue(const FieldInfo &field, const TypeInfo &type, const OrderedJson &json)
{
    // A case returns when the JSON fits and otherwise breaks out to misfit, so the text "5" is
    // refused for a number rather than converted. A null from an array of plain values ends there
    // too; readField deals with null before it calls this.
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        if (json.is_string())
            return Value::text(fromUtf8(json.get<std::string>()));
        break;
    case TypeInfo::Kind::Integer: {
        qint64 number = 0;
        // The range is checked before narrowing: 2147483648 is refused rather than wrapped to a
        // negative number.
        if (integralNumber(json, number) && number >= std::numeric_limits<qint32>::min()
            && number <= std::numeric_limits<qint32>::max())
            return Value::int32(qint32(number));
        break;
    }
    case TypeInfo::Kind::Int64: {
        qint64 number = 0;
        if (integralNumber(json, number))
            return Value::int64(number);
        break;
    }
    case TypeInfo::Kind::Double:
        // A whole number past 2^53 that a double would round is refused: written back, it would be
        // another number.
        if (json.is_number_float() || ((json.is_number_integer() || json.is_number_unsigned()) && exactAsDouble(json)))
            return Value::number(json.get<double>());
        break;
    case TypeInfo::Kind::Boolean:
        if (json.is_boolean())
            return Value::boolean(json.get<bool>());
        break;
    case TypeInfo::Kind::DateTime:
        if (json.is_string()) {
            const Nullable<DateTime> date = DateTime::fromIsoText(fromUtf8(json.get<std::string>()));
            if (date.hasValue())
                return Value::dateTime(date.value());
        }
        break;
    case TypeInfo::Kind::Guid:
        if (json.is_string()) {
            bool ok = false;
            const QUuid guid = TextToGuid(fromUtf8(json.get<std::string>()), &ok);
            if (ok)
                return Value::guid(guid);
        }
        break;
    case TypeInfo::Kind::Enumeration:
        if (json.is_string()) {
            const QString name = fromUtf8(json.get<std::string>());
            const int ordinal = type.enumInfo()->ordinalOf(name);
            if (ordinal >= 0)
                return Value::enumeration(ordinal, type.enumInfo()->valueName(ordinal));
        } else {
            // An ordinal counts from 0, so with three values 0 to 2 are taken and 3 is refused.
            qint64 ordinal = 0;
            if (integralNumber(json, ordinal) && ordinal >= 0 && ordinal < type.enumInfo()->count())
                return Value::enumeration(int(ordinal), type.enumInfo()->valueName(int(ordinal)));
        }
        break;
    default:
        break;
    }
    misfit(field, json);
}

using JsonHolder = std::shared_ptr<const OrderedJson>;

void readObject(const JsonHolder &holder, const OrderedJson &json, ReflectedObject &object);

void readArray(const JsonHolder &holder, const FieldInfo &field, ReflectedObject *arrayObject, const OrderedJson &json)
{
    if (auto *raw = dynamic_cast<JsonRawValue *>(arrayObject)) {
        // A raw value takes any JSON as it is, null included, so it is handled before the null and
        // array checks.
        raw->setJson(json);
        return;
    }
    if (auto *records = dynamic_cast<JsonArrayBase *>(arrayObject)) {
        // Reading replaces the records instead of adding to them, and null leaves the list empty.
        records->clear();
        if (json.is_null())
            return;
        if (!json.is_array())
            misfit(field, json);
        for (const OrderedJson &element : json) {
            // A null element has no record to hold.
            if (!element.is_null())
                readObject(holder, element, records->appendNew());
        }
        return;
    }
    if (auto *values = dynamic_cast<JsonValueArrayBase *>(arrayObject)) {
        values->clear();
        if (json.is_null())
            return;
        if (!json.is_array())
            misfit(field, json);
        for (const OrderedJson &element : json) {
            try {
                // A JsonReadError from scalarValue already names the member and passes unchanged;
                // any other Error raised for the element is turned into a misfit that names it.
                values->appendValue(scalarValue(field, values->elementType(), element));
            } catch (const JsonReadError &) {
                throw;
            } catch (const Error &) {
                misfit(field, element);
            }
        }
        return;
    }
    misfit(field, json);
}

void readField(const JsonHolder &holder, const FieldInfo &field, ReflectedObject &object, const OrderedJson &json)
{
    const TypeInfo &type = field.type();
    switch (type.kind()) {
    case TypeInfo::Kind::List:
        // The list object is fetched from the record and filled in place, not replaced through
        // setValue.
        readArray(holder, field, field.getValue(object).toObject(), json);
        return;
    case TypeInfo::Kind::Object: {
        if (json.is_null()) {
            field.setValue(object, Value());
            return;
        }
        if (!json.is_object() || !type.referencedClass())
            misfit(field, json);
        // The new record is held here until it has been read completely. If reading throws, it is
        // freed and the member keeps what it had.
        std::unique_ptr<ReflectedObject> record = type.referencedClass()->createInstance();
        readObject(holder, json, *record);
        field.setValue(object, Value::object(record.release()));
        return;
    }
    case TypeInfo::Kind::Reference:
        misfit(field, json);
    default:
        break;
    }
    if (json.is_null()) {
        // null clears an optional value; a plain value keeps what it holds.
        if (type.isNullable())
            field.setValue(object, Value());
        return;
    }
    field.setValue(object, scalarValue(field, type, json));
}

// Reads the record from `json`, a part of the document `holder` keeps, and keeps its form; without
// a holder it keeps none.
void readObject(const JsonHolder &holder, const OrderedJson &json, ReflectedObject &object)
{
    if (!json.is_object())
        throw JsonReadError(QStringLiteral("%1 expects a JSON object, not %2")
                                .arg(object.GetClassInfo().name(), QString::fromLatin1(json.type_name())));
    if (JsonReadForm *form = object.jsonReadForm()) {
        // The pointer aims at this part but shares ownership of the whole document, so a nested
        // record keeps the document alive even after the outer record is gone. Without a holder, a
        // form from an earlier read is dropped.
        form->json = holder ? JsonHolder(holder, &json) : JsonHolder();
        // The text belonged to an earlier read; JsonStringToObject sets the new one afterwards, on
        // the outermost record only.
        form->text.reset();
    }
    for (const FieldInfo *field : object.GetClassInfo().fields()) {
        // A key the JSON lacks leaves its member untouched, so reading into a used record merges.
        // Fields are set one by one, and an exception midway leaves the earlier ones changed.
        const auto it = json.find(utf8(JsonKeyOf(*field)));
        if (it == json.end())
            continue;
        readField(holder, *field, object, *it);
    }
}

// The record as it was written before the form kept: every member in declaration order.
OrderedJson objectToJsonAsModel(const ReflectedObject &object)
{
    OrderedJson json = OrderedJson::object();
    for (const FieldInfo *field : object.GetClassInfo().fields()) {
        const Value value = field->getValue(object);
        if (field->GetCustomAttribute<JsonOmitWhenEmptyAttribute>() && holdsNothing(value))
            continue;
        json[utf8(JsonKeyOf(*field))] = valueToJson(value);
    }
    return json;
}

// The record written over the form it was read in: a member that holds what its form reads as
// stays as it came, a changed member takes its new value, a member the form did not hold is added
// only when it holds something a new record does not, and members the model does not know stay.
OrderedJson objectToJsonOverForm(const ReflectedObject &object, const JsonHolder &form)
{
    const ClassInfo &classInfo = object.GetClassInfo();
    // Starting from a copy of the form keeps its key order and the members the model does not
    // know.
    OrderedJson json = *form;
    std::unique_ptr<ReflectedObject> asRead; // the record as the form reads, made when needed
    std::unique_ptr<ReflectedObject> fresh; // a new record, made when needed
    for (const FieldInfo *field : classInfo.fields()) {
        const std::string key = utf8(JsonKeyOf(*field));
        const Value value = field->getValue(object);
        const bool omitted = field->GetCustomAttribute<JsonOmitWhenEmptyAttribute>() && holdsNothing(value);
        OrderedJson now = valueToJson(value);
        const auto it = form->find(key);
        if (it != form->end()) {
            // The cheap comparison comes first; the helper records below are built at most once,
            // and only if a member needs them.
            if (now == *it)
                continue;
            if (!asRead) {
                asRead = classInfo.createInstance();
                // The form is passed as holder so that nested records here are written over their
                // own forms, just as those of the live record are. Read without it, they would be
                // written whole and could look changed.
                readObject(form, *form, *asRead);
            }
            // Catches a member whose JSON was spelled differently from what the program writes. An
            // enumeration that came as ordinal 1 is written by name, but the record read from the
            // form gives the same name, so the 1 stays.
            if (now == valueToJson(field->getValue(*asRead)))
                continue;
            // A member changed to hold nothing loses its key if it carries the omit attribute;
            // without it, the empty value is written.
            if (omitted)
                json.erase(key);
            else
                json[key] = std::move(now);
            continue;
        }
        if (omitted)
            continue;
        if (!fresh)
            fresh = classInfo.createInstance();
        // If a new record holds 0 here, a member still at 0 stays absent, while one set to 5 is
        // added at the end.
        if (now != valueToJson(field->getValue(*fresh)))
            json[key] = std::move(now);
    }
    return json;
}

} // namespace

QString JsonKeyOf(const FieldInfo &field)
{
    // A declared key wins over the derived one: BudgetTypeID would otherwise become budgetTypeID.
    if (const auto *declared = field.GetCustomAttribute<JsonKeyAttribute>())
        return declared->key;
    QString key = field.name();
    // A leading capital F is dropped as a prefix if anything follows it: FName gives name, but
    // Funding would give unding, so such a name needs a declared key. A small f, as in funit,
    // stays.
    if (key.size() > 1 && key.startsWith(QLatin1Char('F')))
        key.remove(0, 1);
    if (!key.isEmpty())
        key[0] = key[0].toLower();
    return key;
}

OrderedJson ObjectToJson(const ReflectedObject &object)
{
    // Writing over a form creates further instances of the class to compare with, so a class that
    // cannot create them is written whole even if it has a form.
    const JsonReadForm *form = object.jsonReadForm();
    if (form && form->json && form->json->is_object() && object.GetClassInfo().canCreateInstance())
        return objectToJsonOverForm(object, form->json);
    return objectToJsonAsModel(object);
}

void JsonToObject(const OrderedJson &json, ReflectedObject &object)
{
    if (!json.is_object())
        throw JsonReadError(QStringLiteral("%1 expects a JSON object, not %2")
                                .arg(object.GetClassInfo().name(), QString::fromLatin1(json.type_name())));
    // JSON the program made itself (a copy of a record through JSON) or an answer it only reads: a
    // record read from it is the program's own, written whole.
    readObject(JsonHolder(), json, object);
}

QString JsonToText(const OrderedJson &json)
{
    // Compact output with non-ASCII characters as they are; a malformed UTF-8 sequence is replaced
    // instead of making the dump throw.
    return fromUtf8(json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

namespace {

// Refuses a container opened below kMaxJsonDepth others before the parser builds it.
OrderedJson parseWithinDepth(std::string_view utf8, bool allowExceptions)
{
    const auto limitDepth = [](int depth, OrderedJson::parse_event_t event, OrderedJson &) {
        // The outermost container is reported at depth 0, so exactly kMaxJsonDepth nested levels
        // pass and the next one is refused.
        if (depth >= kMaxJsonDepth
            && (event == OrderedJson::parse_event_t::object_start || event == OrderedJson::parse_event_t::array_start))
            throw JsonReadError(QStringLiteral("The JSON text nests deeper than %1 levels").arg(kMaxJsonDepth));
        return true;
    };
    return OrderedJson::parse(utf8.begin(), utf8.end(), limitDepth, allowExceptions);
}

} // namespace

OrderedJson TextToJson(const QString &text)
{
    try {
        // The parser sees only a view of the temporary UTF-8 string, which lives until the parse
        // has returned.
        return parseWithinDepth(utf8(text), true);
    } catch (const nlohmann::json::parse_error &error) {
        throw JsonReadError(QStringLiteral("The JSON text does not read (at byte %1)").arg(error.byte));
    } catch (const nlohmann::json::out_of_range &error) {
        // 406: a number beyond what a double holds; the library's message quotes it.
        const QString message = QString::fromUtf8(error.what());
        // Takes what stands between the first and the last quote, such as 1e999; without a pair of
        // quotes the number stays empty.
        const qsizetype from = message.indexOf(QLatin1Char('\''));
        const qsizetype to = message.lastIndexOf(QLatin1Char('\''));
        const QString number = from >= 0 && to > from ? message.mid(from + 1, to - from - 1).left(40) : QString();
        throw JsonReadError(QStringLiteral("The JSON text holds the number %1, too large for the program").arg(number));
    } catch (const nlohmann::json::exception &) {
        throw JsonReadError(QStringLiteral("The JSON text does not read"));
    }
}

OrderedJson BytesToJsonOrDiscarded(std::string_view utf8)
{
    // Malformed bytes give a discarded value, which the caller has to test for. Nesting that is
    // too deep still raises JsonReadError, since the depth check throws whatever this flag says.
    return parseWithinDepth(utf8, false);
}

QString ObjectToJsonString(const ReflectedObject &object)
{
    // For an unchanged record, writing over the form gives the form back, so the comparison below
    // holds and the text keeps its spacing and number spelling.
    const OrderedJson json = ObjectToJson(object);
    // A document that did not change keeps its text.
    if (const JsonReadForm *form = object.jsonReadForm(); form && form->text && form->json && json == *form->json)
        return *form->text;
    return JsonToText(json);
}

void JsonStringToObject(const QString &text, ReflectedObject &object)
{
    // Empty text changes nothing, neither the members nor a form kept from an earlier read.
    if (text.isEmpty())
        return;
    const JsonHolder document = std::make_shared<const OrderedJson>(TextToJson(text));
    readObject(document, *document, object);
    // Must follow readObject, which clears the text; if reading throws, no text is kept.
    if (JsonReadForm *form = object.jsonReadForm())
        form->text = std::make_shared<const QString>(text);
}

void LogBadColumnJson(const QString &entityClass, const QUuid &key, const QString &column, const QString &error)
{
    Log(ltExcept,
        QStringLiteral("Invalid JSON in column %1 of %2 %3: %4").arg(column, entityClass, GuidToText(key), error));
}

} // namespace kirn
