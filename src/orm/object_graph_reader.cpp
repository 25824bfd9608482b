/*
 * Turns a parsed JSON document into business objects, starting at the root and descending through
 * associations and lists back into readEntity. Each described object is looked up by class and
 * "ID" in a map that outlives a single read, or asked of the OnFindObject handler, which therefore
 * has to be set before reading; its members are then converted and stored. Numbers given by "$id"
 * live in a scope made for one read and let "$ref" point back to objects already met. A
 * "$reference" whose object is not yet known is queued, and the caller resolves it with
 * TryResolveReference once its owner has been read. A value that would be changed by storing it
 * mostly throws, which ends the whole read.
 */
#include "orm/object_graph_reader.h"

#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "orm/base64_lines.h"
#include "orm/json_value.h"
#include "orm/members_as_read.h"
#include "orm/object_graph_meter.h"
#include "orm/object_graph_writer.h"

#include "model/application_link.h"
#include "model/bo_base_object.h"
#include "model/enum_info.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"
#include "model/stored_names.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace kirn {

namespace {

QString fromUtf8(const std::string &text)
{
    // The size is passed along, so a text with a zero character inside is not cut off there.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool isMarkerKey(const std::string &key)
{
    // readMembers skips these keys: they describe the object and are neither stored nor recorded.
    // "$reference" is not needed here, because readEntity hands such an object to readReferenced
    // before any member is read.
    return key == "$id" || key == "$typename" || key == "$ref" || key == "$selfcontained";
}

// Server keys that name members this system does not keep; they are passed over without a log.
bool isSilentKey(const QString &prefixedKey)
{
    // Compared with the key after readMembers has put an underscore before it: "_Lifetime" stands
    // for the key "Lifetime" and "__File" for "_File". Letter case counts. The value is still
    // recorded, so only the log line is saved.
    static const QStringList keys { QStringLiteral("__File"), QStringLiteral("_Lifetime"),
        QStringLiteral("_GetRealPowerDensities"), QStringLiteral("_NeedsIdentification"), QStringLiteral("_OtherCosts"),
        QStringLiteral("_UseDeemedSavings") };
    return keys.contains(prefixedKey);
}

// Sets the application's deserializing mark for the duration of one read.
class DeserializingMark {
public:
    DeserializingMark() { GApplicationLink().SetDeserializing(true); }
    // Runs on every way out of FromJson, so a document refused halfway by an exception does not
    // leave the application marked as deserializing.
    ~DeserializingMark() { GApplicationLink().SetDeserializing(false); }
};

// "yyyy-mm-dd hh:nn:ss.zzz", "yyyy-mm-dd" or "hh:nn:ss.zzz" (seconds and milliseconds optional).
Nullable<DateTime> parseDateText(const QString &text)
{
    // The full forms go first; the pattern below is reached only by a text that DateTime cannot
    // read, and takes a bare time.
    if (const Nullable<DateTime> dateTime = DateTime::fromText(text); dateTime.hasValue())
        return dateTime;
    static const QRegularExpression timeOnly(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?$"));
    const QRegularExpressionMatch match = timeOnly.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // The digits are a decimal fraction of a second, so they are filled up on the right: ".5"
    // becomes 500 and ".05" becomes 050, which is 50 milliseconds.
    const int millisecond
        = match.captured(4).isEmpty() ? 0 : match.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    // Milliseconds need no check, as three digits cannot exceed 999. "24:00" is refused.
    if (hour > 23 || minute > 59 || second > 59)
        return {};
    // A bare time counts from DateTime's zero point. "8:05:30.5" gives ((8 * 60 + 5) * 60 + 30) *
    // 1000 + 500 = 29130500 milliseconds.
    return DateTime::fromMilliseconds(((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millisecond);
}

// What a JSON value is, in the words of a message.
QString kindWords(const JsonValue &value)
{
    switch (value.kind) {
    case JsonValue::Text:
        return QStringLiteral("a text");
    case JsonValue::Integer:
    case JsonValue::Real:
        // Cut to 40 characters, since a JSON number may have any length and this goes into an
        // error message.
        return QStringLiteral("the number ") + value.toText().left(40);
    case JsonValue::Boolean:
        return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Object:
        return QStringLiteral("an object");
    case JsonValue::Array:
        return QStringLiteral("a list");
    case JsonValue::Null:
        break;
    }
    return QStringLiteral("null");
}

// The number as a 64-bit integer when it is one exactly; none for a fraction or a number beyond.
std::optional<qint64> wholeNumberOf(double number)
{
    // 2^63: the first double beyond a 64-bit integer.
    constexpr double kInt64Bound = 9223372036854775808.0;
    // The range has to be checked before the cast, which is undefined for a double outside it. The
    // lower bound is allowed because -2^63 fits, the upper one is not because 2^63 does not. 3.0
    // gives 3, while 3.5 gives none.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -kInt64Bound || number >= kInt64Bound)
        return std::nullopt;
    return qint64(number);
}

// 2^53: from here on a double no longer holds every whole number.
constexpr double kExactDoubleBound = 9007199254740992.0;

// A number's JSON text written as a whole number, without fraction or exponent.
bool isWholeNumberText(const std::string &text)
{
    // "12" passes; "12.0" and "1e3" do not, although both stand for whole numbers.
    return !text.empty() && text.find_first_of(".eE") == std::string::npos;
}

// The number a JSON number text stands for is zero: only zeros before its exponent ("0.0e5"); a
// number too small for a double ("1e-400") reads as zero, yet is none.
bool isZeroText(const std::string &text)
{
    // The exponent is cut off first, or the 5 in "0e5" would make a zero look like another number.
    // Without an exponent the whole text is the mantissa.
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    return mantissa.find_first_of("123456789") == std::string::npos;
}

// The JSON number as a double, when the double holds it as it was written: a whole number past
// 2^53 that a double would round is none.
std::optional<double> exactDoubleOf(const JsonValue &value)
{
    if (value.kind == JsonValue::Integer) {
        const double number = double(value.integer);
        // The number is cast back to see whether it survived: 9007199254740993 becomes
        // 9007199254740992 and is refused, 9007199254740994 comes back unchanged and passes. The
        // test against 2^63 stands first because the largest 64-bit integers round up to it, and
        // casting that back would be undefined.
        if (std::fabs(number) >= kExactDoubleBound
            && (std::fabs(number) >= 9223372036854775808.0 || qint64(number) != value.integer))
            return std::nullopt;
        return number;
    }
    // A whole number held as a real has no integer to compare with, so from 2^53 on it is refused
    // without trying. Fractions and exponent forms pass this test and are taken as the nearest
    // double.
    if (isWholeNumberText(value.text) && std::fabs(value.real) >= kExactDoubleBound)
        return std::nullopt;
    // "1e-400" arrives as 0 but is not zero, so storing it would lose the number.
    if (value.real == 0 && !isZeroText(value.text))
        return std::nullopt;
    return value.real;
}

Value zeroValue(const TypeInfo &type)
{
    // What convert falls back on when the JSON value has a kind the member has no reading for.
    // Kinds that throw instead of falling back need no case here and get the empty value.
    switch (type.kind()) {
    case TypeInfo::Kind::Integer:
        return Value::int32(0);
    case TypeInfo::Kind::Int64:
        return Value::int64(0);
    case TypeInfo::Kind::Double:
        return Value::number(0);
    case TypeInfo::Kind::Text:
        return Value::text(QString());
    case TypeInfo::Kind::Enumeration:
        // An enumeration falls back to its first value; without type information the name stays
        // empty.
        return Value::enumeration(0, type.enumInfo() ? type.enumInfo()->valueName(0) : QString());
    default:
        return Value();
    }
}

} // namespace

QString ConvertTypeName(const QString &typeName)
{
    // Only the last part changes: "A.IClient" becomes "A.TIClient". A result starts with "T" where
    // the prefix was added, so converting a name twice is the same as converting it once.
    // TryResolveReference depends on this, because a deferred item holds names already converted.
    // An empty name still splits into one empty part, so last() is valid.
    QStringList parts = typeName.split(QLatin1Char('.'));
    QString &last = parts.last();
    if (last.startsWith(QLatin1Char('I'), Qt::CaseInsensitive))
        last.prepend(QLatin1Char('T'));
    return parts.join(QLatin1Char('.'));
}

// ---- Targets ----------------------------------------------------------------------------------

const TypeInfo &TVeltrinJsonDeserializer::Target::type() const
{
    // A target holds a field or a property, and the field is asked first. On a target that found
    // neither, this would follow a null pointer, so callers test the target before using it.
    return field ? field->type() : property->type();
}

const QString &TVeltrinJsonDeserializer::Target::name() const
{
    return field ? field->name() : property->name();
}

const ClassInfo &TVeltrinJsonDeserializer::Target::owner() const
{
    return field ? field->owner() : property->owner();
}

const FieldInfo *TVeltrinJsonDeserializer::Target::handleField() const
{
    // Null for a property with no field behind it, such as a computed one; callers must check
    // before reaching for a list or a record.
    return field ? field : property->field();
}

QString TVeltrinJsonDeserializer::Target::memberWord() const
{
    return field ? MemberKey(field->name()) : property->name();
}

TVeltrinJsonDeserializer::Target TVeltrinJsonDeserializer::findTarget(const ClassInfo &classInfo, const QString &key)
{
    Target target;
    // The field wins over a property of the same name. If neither exists the target comes back
    // empty, which tests as false.
    if ((target.field = classInfo.FindField(key)))
        return target;
    if ((target.property = classInfo.FindProperty(key)))
        return target;
    return target;
}

// ---- Reading ----------------------------------------------------------------------------------

TVeltrinJsonDeserializer::TVeltrinJsonDeserializer() = default;
TVeltrinJsonDeserializer::~TVeltrinJsonDeserializer() = default;

TBOBaseObject *TVeltrinJsonDeserializer::FromJson(const JsonValue &value, const ClassInfo &rootClass)
{
    DeserializingMark mark;
    ObjectGraphMeasurement measurement(QStringLiteral("JsonDeserializer"));
    // Made anew for each document, so "$id" numbers of one read cannot be mixed up with those of
    // the next. The object map is a member and carries over.
    Scope scope;
    TBOBaseObject *root = readEntity(scope, value);
    // The check comes after reading, so a root of the wrong class returns null although its
    // members have been filled and its handlers called.
    if (root && !root->GetClassInfo().inheritsFrom(rootClass))
        return nullptr;
    return root;
}

const ClassInfo *TVeltrinJsonDeserializer::resolveClass(const std::string &typeName)
{
    // Failed lookups are cached as null too, so an unknown type name costs one search per reader.
    if (const auto it = m_classCache.find(typeName); it != m_classCache.end())
        return it->second;
    const QString name = fromUtf8(typeName);
    const QString converted = ConvertTypeName(name);
    const QString simple = converted.section(QLatin1Char('.'), -1);
    const ClassInfo *found = Reflection().FindTypeBySimpleName(simple);
    // The stored name is taken from the name as written, not from the converted one, where a
    // leading "I" would have gained a "T" and matched nothing.
    if (!found) {
        // The stored names ("ZAZ_File"), alone or behind namespace parts.
        const QString className = ClassNameOfStoredName(name.section(QLatin1Char('.'), -1));
        if (!className.isEmpty())
            found = Reflection().FindTypeBySimpleName(className);
    }
    // Objects are handled as TBOBaseObject throughout, so a class outside that family counts as
    // unknown.
    if (found && !found->inheritsFrom(TBOBaseObject::staticClassInfo()))
        found = nullptr;
    m_classCache.emplace(typeName, found);
    return found;
}

QString TVeltrinJsonDeserializer::identityKey(const std::string &typeName, const QString &key)
{
    // One identity per class and key, whichever spelling of the type name a document uses.
    const ClassInfo *classInfo = resolveClass(typeName);
    // A name that resolves to no class is keyed by its converted text, so the caller can still
    // form a key and simply look it up.
    const QString name = classInfo ? classInfo->name() : ConvertTypeName(fromUtf8(typeName));
    return name + QLatin1Char('.') + key;
}

namespace {

// The members of an object that say what it is, each the first of its name.
struct Markers {
    const JsonValue *ref = nullptr;
    const JsonValue *reference = nullptr;
    const JsonValue *typeName = nullptr;
    const JsonValue *id = nullptr;
    const JsonValue *number = nullptr;
    bool selfContained = false;
};

Markers markersOf(const JsonValue &value)
{
    Markers markers;
    // One pass collects all markers. The first of a name has to win for "ID", because a second one
    // may be the text member that readMembers treats separately.
    for (const JsonMember &member : value.members) {
        const std::string &key = member.key;
        if (key == "ID") {
            if (!markers.id)
                markers.id = &member.value;
        } else if (!key.empty() && key.front() == '$') {
            if (key == "$typename") {
                if (!markers.typeName)
                    markers.typeName = &member.value;
            } else if (key == "$id") {
                if (!markers.number)
                    markers.number = &member.value;
            } else if (key == "$ref") {
                if (!markers.ref)
                    markers.ref = &member.value;
            } else if (key == "$reference") {
                if (!markers.reference)
                    markers.reference = &member.value;
            } else if (key == "$selfcontained") {
                // Its presence is enough; the value is not looked at, so even false marks the
                // object as self-contained.
                markers.selfContained = true;
            }
        }
    }
    return markers;
}

} // namespace

TBOBaseObject *TVeltrinJsonDeserializer::readEntity(Scope &scope, const JsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const Markers markers = markersOf(value);
    // Tested first, as a "$ref" stands for the whole object. {"$ref": 3} gives the object whose
    // "$id" was 3 earlier in the same scope; a number not yet registered gives null, so forward
    // references are not followed.
    if (const JsonValue *ref = markers.ref) {
        if (ref->kind != JsonValue::Integer)
            throw EIncompatibleJsonValueType(QStringLiteral("$ref: Not a JSON integer"));
        return scope.value(ref->integer, nullptr);
    }
    // This must precede the ordinary path: such an object also carries "$typename" and "$id", but
    // there "$id" is the key of the owner and not a number of the scope.
    if (markers.reference)
        return readReferenced(value);
    const JsonValue *typeName = markers.typeName;
    if (!typeName || typeName->kind != JsonValue::Text)
        return nullptr;
    const ClassInfo *classInfo = resolveClass(typeName->text);
    if (!classInfo)
        return nullptr;
    const JsonValue *id = markers.id;
    if (!id) {
        Log(ltInfo, QStringLiteral("Json object of class %1 without ID passed over").arg(classInfo->name()));
        return nullptr;
    }
    const QString idText = id->toText();
    const QString key = identityKey(typeName->text, idText);
    // An object described in full a second time, in this document or a later one read by the same
    // reader, is filled again rather than asked for again.
    TBOBaseObject *entity = m_objectMap.value(key, nullptr);
    if (!entity) {
        if (!m_onFindObject)
            throw EIncompatibleJsonValueType(QStringLiteral("OnFindObject not assigned"));
        // If the handler gives nothing, the object is left out with everything inside it, and
        // "$id" numbers within it stay unregistered.
        entity = m_onFindObject(*this, *classInfo, idText);
        if (!entity)
            return nullptr;
        m_objectMap.insert(key, entity);
    }

    // A self-contained object numbers its parts from its own start. With a separate scope its
    // numbers cannot overwrite those outside, and "$ref" cannot cross the border in either
    // direction.
    Scope ownScope;
    Scope &memberScope = markers.selfContained ? ownScope : scope;
    // Registered before the members are read, so that a child can point back to its parent: with
    // "$id" 1 here, a {"$ref": 1} further down already finds this object.
    if (const JsonValue *number = markers.number; number && number->kind == JsonValue::Integer)
        memberScope.insert(number->integer, entity);
    // An object refused by the handler is still returned and can be referred to, but its members
    // stay untouched, OnEntityCreated is not called and it does not join m_entities.
    if (m_onReadsMembers && !m_onReadsMembers(entity->GetClassInfo()))
        return entity;
    readMembers(memberScope, *entity, entity->GetClassInfo(), value);

    // Called when the members are in place. Nested objects finish before the one that holds them,
    // so m_entities lists children before their parent; an object given in full twice appears
    // twice.
    if (m_onEntityCreated)
        m_onEntityCreated(*this, entity);
    m_entities.push_back(entity);
    return entity;
}

TVeltrinJsonDeserializer::Target TVeltrinJsonDeserializer::resolveTarget(const ClassInfo &classInfo, const QString &key)
{
    Target target = findTarget(classInfo, key);
    // For the key "Name" the order is Name, then _Name, each as field or property, and last the
    // field FName.
    if (!target)
        target = findTarget(classInfo, QLatin1Char('_') + key);
    if (!target) {
        // A member without property, written under its field name less the "F".
        target.field = classInfo.FindField(QString(QLatin1Char('F') + key));
    }
    if (target) {
        // The Base64 test uses the name of the member found, not the key, so it holds for each
        // spelling that leads to the member.
        const QString member = target.field ? MemberKey(target.field->name()) : target.property->name();
        target.base64Text = member.compare(QLatin1String("FileMeasures"), Qt::CaseInsensitive) == 0
            || member.compare(QLatin1String("FileProposals"), Qt::CaseInsensitive) == 0
            || member.compare(QLatin1String("MeasureLibrary"), Qt::CaseInsensitive) == 0;
        // Tells the recorder whether the document used the key the writer would use, letter case
        // included.
        if (const FieldInfo *field = target.handleField())
            target.writersKey = key == MemberKey(field->name());
    }
    return target;
}

void TVeltrinJsonDeserializer::readMembers(
    Scope &scope, TBOBaseObject &entity, const ClassInfo &classInfo, const JsonValue &value)
{
    // Every key of a class is looked up once per reader.
    std::unordered_map<std::string, Target> &targets = m_targets[&classInfo];
    // What the document holds of the object, so that it goes back as it came.
    MembersAsReadRecorder recorder(classInfo);
    // The member is stored first and recorded after, so the recorder is handed the entity with the
    // new value already in place.
    const auto loadRecorded = [&](const JsonMember &member, const Target &target) {
        loadMember(scope, entity, target, member.value);
        if (const FieldInfo *field = target.handleField())
            recorder.addField(member.key, target.writersKey, *field, member.value, entity);
        else // a property that computes its value: never written, so kept as it came
            recorder.addUnknown(member.key, member.value);
    };
    bool keyRead = false;
    for (const JsonMember &member : value.members) {
        if (isMarkerKey(member.key))
            continue;
        if (member.key == "ID") {
            // An object carries "ID" twice when its class has a text member FID besides its key: the
            // first is the key the object was found under, a later one is that text member.
            if (keyRead) {
                // Built here and kept out of the cache, where "ID" leads to the target of the
                // first occurrence. A class without a text field FID has the second value recorded
                // as unknown.
                Target target;
                target.field = classInfo.FindField(u"FID");
                target.writersKey = true;
                if (target.field && target.field->type().kind() == TypeInfo::Kind::Text)
                    loadRecorded(member, target);
                else
                    recorder.addUnknown(member.key, member.value);
                continue;
            }
            keyRead = true;
        }
        auto found = targets.find(member.key);
        if (found == targets.end())
            found = targets.emplace(member.key, resolveTarget(classInfo, fromUtf8(member.key))).first;
        // Loading a member may read another object of the same class and add keys to this map. A
        // reference to an element of an unordered_map stays valid through that; an iterator might
        // not.
        const Target &target = found->second;
        if (target) {
            loadRecorded(member, target);
            continue;
        }
        const QString prefixedKey = QLatin1Char('_') + fromUtf8(member.key);
        if (!isSilentKey(prefixedKey)) {
            Log(ltInfo,
                QStringLiteral("Json Property not found:  %1: %2").arg(prefixedKey, fromUtf8(member.value.jsonText())));
        }
        recorder.addUnknown(member.key, member.value);
    }
    // Reached only when every member was read. If one throws, the members stored before it keep
    // their new values and the record is not replaced.
    entity.SetMembersAsRead(recorder.record());
}

// Expects "$reference" as "single" or "list", the owner in "class", "member" and "$id", and the
// wanted object in "$typename" and "key". All of them must be present, even when the wanted object
// is already known and the owner is not needed.
TBOBaseObject *TVeltrinJsonDeserializer::readReferenced(const JsonValue &value)
{
    const JsonValue *indicator = value.find("$reference");
    if (!indicator)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing $reference"));
    const QString indicatorText = indicator->toText();
    bool isList = false;
    if (indicatorText == QLatin1String("list"))
        isList = true;
    else if (indicatorText != QLatin1String("single"))
        throw EIncompatibleJsonValueType(QStringLiteral("Invalid $reference indicator"));
    const JsonValue *ownerClass = value.find("class");
    if (!ownerClass)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing proxy class"));
    const JsonValue *ownerMember = value.find("member");
    if (!ownerMember)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing proxy member"));
    const JsonValue *ownerKey = value.find("$id");
    if (!ownerKey)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing ID"));
    const JsonValue *itemType = value.find("$typename");
    if (!itemType)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing $type"));
    const JsonValue *itemKey = value.find("key");
    if (!itemKey)
        throw EIncompatibleJsonValueType(QStringLiteral("Missing key"));

    const std::string itemTypeName = itemType->kind == JsonValue::Text ? itemType->text : itemType->jsonText();
    const QString keyText = itemKey->toText();
    if (TBOBaseObject *known = m_objectMap.value(identityKey(itemTypeName, keyText), nullptr))
        return known;
    // A missing handler is no error here, as the item can still be deferred. An object found this
    // way is not entered in m_objectMap, so a full description of it later asks the handler again.
    if (m_onFindObject) {
        if (const ClassInfo *classInfo = resolveClass(itemTypeName)) {
            if (TBOBaseObject *found = m_onFindObject(*this, *classInfo, keyText))
                return found;
        }
    }
    TDeferredLoadItem item;
    item.className = ConvertTypeName(ownerClass->toText());
    item.classMemberName = ownerMember->toText();
    item.classKeyName = ownerKey->toText();
    item.isListMember = isList;
    item.itemType = ConvertTypeName(fromUtf8(itemTypeName));
    item.itemKey = keyText;
    Log(ltInfo,
        QStringLiteral("Deserializer added deferred item: class %1, member %2, class key %3, item type %4, item key %5")
            .arg(item.className, item.classMemberName, item.classKeyName, item.itemType, item.itemKey));
    m_deferredLoadItems.push_back(std::move(item));
    // The member being read gets null, or the list goes without this element, until
    // TryResolveReference fills it in.
    return nullptr;
}

void TVeltrinJsonDeserializer::loadMember(
    Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value)
{
    const TypeInfo &type = target.type();
    switch (type.kind()) {
    case TypeInfo::Kind::Reference:
    case TypeInfo::Kind::Object:
        loadAssociation(scope, entity, target, value);
        return;
    case TypeInfo::Kind::List:
        loadList(scope, entity, target, value);
        return;
    default:
        break;
    }
    // Null for a member that cannot be null goes on to convert, which decides by type: dates and
    // identifiers become empty, a boolean throws, numbers, texts and enumerations take their zero
    // value with a log line.
    if (type.isNullable() && value.isNull()) {
        store(entity, target, Value());
        return;
    }
    store(entity, target, convert(target, type, value));
}

namespace {

// A lazy member given as {"$proxy": …}: the description must be complete. This system installs no
// loader for such members, so they read as holding nothing.
void checkProxyInfo(const JsonValue &value)
{
    if (!value.has("$proxy"))
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): Proxy property not found"));
    if (!value.has("class"))
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyClass property not found"));
    if (!value.has("member"))
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyMember property not found"));
}

} // namespace

void TVeltrinJsonDeserializer::loadAssociation(
    Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value)
{
    TBOBaseObject *object = nullptr;
    switch (value.kind) {
    case JsonValue::Object:
        // The object stays null and is stored below, so a proxy clears the association. loadList
        // treats a proxy differently and leaves the list alone.
        if (value.has("$proxy")) {
            checkProxyInfo(value);
            break;
        }
        object = readEntity(scope, value);
        break;
    case JsonValue::Array: // a list read into a single association gives no object
    case JsonValue::Null:
        break;
    default:
        throw EIncompatibleJsonValueType(
            QStringLiteral("%1 holds %2 where an object belongs").arg(target.memberWord(), kindWords(value)));
    }
    // An object of another class is dropped and the association cleared, though the object itself
    // has been read and stays known to the reader.
    const ClassInfo *expected = target.type().referencedClass();
    if (object && expected && !object->GetClassInfo().inheritsFrom(*expected))
        object = nullptr;
    store(entity, target, Value::object(object));
}

void TVeltrinJsonDeserializer::loadList(
    Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value)
{
    switch (value.kind) {
    case JsonValue::Array:
        break;
    case JsonValue::Object:
        if (value.has("$proxy"))
            checkProxyInfo(value);
        return; // an object is no list: the list stays as it is
    case JsonValue::Null:
        return;
    default:
        throw EIncompatibleJsonValueType(
            QStringLiteral("%1 holds %2 where a list belongs").arg(target.memberWord(), kindWords(value)));
    }
    const FieldInfo *field = target.handleField();
    ObjectListBase *list = field ? field->list(entity) : nullptr;
    if (!list)
        return;
    // Cleared only once the value is known to be an array and the list exists; the other cases
    // have left the list as it was.
    list->clear();
    const ClassInfo &elementClass = list->elementClass();
    for (const JsonValue &element : value.elements) {
        TBOBaseObject *object = readEntity(scope, element);
        // Elements that gave no object or one of the wrong class are skipped without a gap: three
        // elements with an unknown "$ref" in the middle make a list of two.
        if (object && object->GetClassInfo().inheritsFrom(elementClass))
            list->appendObject(object);
    }
}

Value TVeltrinJsonDeserializer::convert(
    const Target &target, const TypeInfo &type, const JsonValue &value, bool logMisfit)
{
    // One of three outcomes of convert: the value itself, this logged zero value, or an exception
    // that refuses the document. MemberValueAsRead switches the logging off.
    const auto logged = [&]() {
        if (logMisfit) {
            Log(ltInfo,
                QStringLiteral("invalid value type: %1 in %2.%3")
                    .arg(int(value.kind))
                    .arg(target.owner().name(), target.name()));
        }
        return zeroValue(type);
    };
    switch (type.kind()) {
    case TypeInfo::Kind::Boolean:
        if (value.kind != JsonValue::Boolean)
            throw EIncompatibleJsonValueType(target.name() + QStringLiteral(": (Boolean): Not a JSON boolean"));
        return Value::boolean(value.boolean);
    case TypeInfo::Kind::DateTime: {
        if (value.kind == JsonValue::Null)
            return Value::dateTime(DateTime());
        if (value.kind != JsonValue::Text)
            throw EIncompatibleJsonValueType(
                QStringLiteral("%1 holds %2 where a date belongs").arg(target.memberWord(), kindWords(value)));
        const QString text = value.toText();
        // An empty text means no date, the same as null, and must be caught before parsing, which
        // would refuse it.
        if (text.isEmpty())
            return Value::dateTime(DateTime());
        const Nullable<DateTime> parsed = parseDateText(text);
        if (!parsed.hasValue())
            throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return Value::dateTime(parsed.value());
    }
    case TypeInfo::Kind::Guid: {
        if (value.kind == JsonValue::Null)
            return Value::guid(QUuid());
        if (value.kind != JsonValue::Text)
            throw EIncompatibleJsonValueType(
                QStringLiteral("%1 holds %2 where an identifier belongs").arg(target.memberWord(), kindWords(value)));
        const QString text = value.toText();
        bool ok = false;
        const QUuid guid = TextToGuid(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid GUID value").arg(text));
        return Value::guid(guid);
    }
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Int64: {
        // A number the member cannot hold as it is refuses the document: stored changed (cut to
        // 32 bits, or a fraction dropped) it would read as another number.
        std::optional<qint64> number;
        if (value.kind == JsonValue::Text) {
            bool whole = false;
            const qint64 parsed = TextToInt(value.toText(), &whole);
            if (whole) {
                number = parsed;
            } else {
                // A number all the same (beyond 64 bits, or with a fraction) that does not fit.
                bool isNumber = false;
                TextToFloat(value.toText(), &isNumber);
                if (!isNumber)
                    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(value.toText()));
            }
        } else if (value.kind == JsonValue::Integer) {
            number = value.integer;
        } else if (value.kind == JsonValue::Real) {
            // A fraction or exponent form past 2^53 may already be rounded; a number too small
            // for a double reads as zero: neither is the whole number the text says.
            if (std::fabs(value.real) < kExactDoubleBound && (value.real != 0 || isZeroText(value.text)))
                number = wholeNumberOf(value.real);
        } else {
            return logged();
        }
        // 3000000000 fits an Int64 member but not an Integer one, whose largest value is
        // 2147483647. Emptying the number sends it to the refusal below rather than letting the
        // cast cut it.
        if (number && type.kind() == TypeInfo::Kind::Integer
            && (*number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<qint32>::max()))
            number.reset();
        if (!number)
            throw EIncompatibleJsonValueType(
                QStringLiteral("%1 %2 does not fit").arg(target.memberWord(), value.toText().left(40)));
        if (type.kind() == TypeInfo::Kind::Integer)
            return Value::int32(qint32(*number));
        return Value::int64(*number);
    }
    case TypeInfo::Kind::Enumeration: {
        const EnumInfo *info = type.enumInfo();
        // Stays -1 when nothing matches. With three values the integer 2 is accepted, while 3 is
        // logged and becomes the first value. An ordinal from 0 on also proves that info is not
        // null for the last line.
        int ordinal = -1;
        if (value.kind == JsonValue::Text && info)
            ordinal = info->ordinalOf(value.toText());
        else if (value.kind == JsonValue::Integer && info && value.integer >= 0 && value.integer < info->count())
            ordinal = int(value.integer);
        if (ordinal < 0)
            return logged();
        return Value::enumeration(ordinal, info->valueName(ordinal));
    }
    case TypeInfo::Kind::Double:
        switch (value.kind) {
        case JsonValue::Text: {
            bool ok = false;
            const double number = TextToFloat(value.toText(), &ok);
            // A decimal number beyond what a double holds (1e400) is a number all the same.
            static const QRegularExpression decimal(
                QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
            if (!ok && !decimal.match(value.toText()).hasMatch())
                throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(value.toText()));
            // Stored infinite, the number would be lost.
            if (!ok || !std::isfinite(number))
                throw EIncompatibleJsonValueType(
                    QStringLiteral("%1 %2 does not fit").arg(target.memberWord(), value.toText().left(40)));
            return Value::number(number);
        }
        case JsonValue::Integer:
        case JsonValue::Real:
            // Stored rounded, the number would go back to the server as another one.
            if (const std::optional<double> number = exactDoubleOf(value))
                return Value::number(*number);
            throw EIncompatibleJsonValueType(
                QStringLiteral("%1 %2 does not fit").arg(target.memberWord(), value.toText().left(40)));
        default:
            return logged();
        }
    case TypeInfo::Kind::Text:
        switch (value.kind) {
        case JsonValue::Text: {
            const QString text = value.toText();
            if (target.base64Text) {
                // The word "null" stands for no text here and has to be caught before the Base64
                // check.
                if (text == QLatin1String("null"))
                    return Value::text(QString());
                // Decoded as it is, a text that is not Base64 would read as another text, or none.
                if (!IsBase64Lines(text))
                    throw EIncompatibleJsonValueType(
                        QStringLiteral("%1 holds a text that is not Base64").arg(target.memberWord()));
                return Value::text(QString::fromUtf8(DecodeBase64Lines(text)));
            }
            return Value::text(text);
        }
        case JsonValue::Integer:
            return Value::text(value.toText());
        case JsonValue::Real:
            // Made from the double, so the spelling in the document is not kept: 1.50 and 1.5 give
            // the same text.
            return Value::text(FloatToText(value.real));
        case JsonValue::Boolean:
            return Value::text(value.toText());
        default:
            return logged();
        }
    default:
        // loadMember turns references, objects and lists aside before calling convert, but
        // MemberValueAsRead passes a field of any type and can end up here.
        throw Error(QStringLiteral("Cannot serialize/deserialize member \"%1.%2\". Unsupported type: %3")
                        .arg(target.owner().name(), target.name(), type.name()));
    }
}

void TVeltrinJsonDeserializer::store(TBOBaseObject &entity, const Target &target, const Value &value)
{
    // A value the member cannot take leaves the member as it was.
    try {
        if (target.field) {
            target.field->setValue(entity, value);
        } else if (target.property->isWritable()) {
            target.property->setValue(entity, value);
        }
    } catch (const Error &) {
    }
}

std::optional<Value> MemberValueAsRead(const FieldInfo &field, const JsonValue &value)
{
    const TypeInfo &type = field.type();
    // An empty Value inside the result means the member would read as null; a result of none means
    // the JSON value would be refused. Callers must keep the two apart.
    if (type.isNullable() && value.isNull())
        return Value();
    TVeltrinJsonDeserializer::Target target;
    target.field = &field;
    target.base64Text = IsBase64TextField(field);
    try {
        return TVeltrinJsonDeserializer::convert(target, type, value, false);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// ---- Deferred items ---------------------------------------------------------------------------

const TDeferredLoadItem &TVeltrinJsonDeserializer::DeferredLoadListGet(int index) const
{
    if (index < 0 || index >= DeferredLoadListCount())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_deferredLoadItems[size_t(index)];
}

void TVeltrinJsonDeserializer::DeferredLoadListRemoveItem(int index)
{
    // Called for its bounds check alone, since erasing outside the list would be undefined. Later
    // items move down by one, which matters to a caller removing items while it walks the list.
    DeferredLoadListGet(index);
    m_deferredLoadItems.erase(m_deferredLoadItems.begin() + index);
}

bool TVeltrinJsonDeserializer::TryResolveReference(const TDeferredLoadItem &item)
{
    // Objects read so far are tried before the database. The item stays in the deferred list
    // whatever the outcome; removing it is up to the caller.
    TBOBaseObject *referenced = m_objectMap.value(identityKey(item.itemType.toStdString(), item.itemKey), nullptr);
    if (!referenced && m_onTryResolveFromDatabase)
        referenced = m_onTryResolveFromDatabase(*this, item);
    if (!referenced)
        return false;
    TBOBaseObject *owner = m_objectMap.value(identityKey(item.className.toStdString(), item.classKeyName), nullptr);
    // The owner must have been read by this same reader. A missing owner throws, whereas a wanted
    // object or member that cannot be found returns false.
    if (!owner)
        throw EIncompatibleJsonValueType(QStringLiteral("Member not found"));
    const ClassInfo &ownerClass = owner->GetClassInfo();
    Target target = findTarget(ownerClass, item.classMemberName);
    if (!target)
        target = findTarget(ownerClass, QLatin1Char('_') + item.classMemberName);
    if (!target)
        return false;
    if (item.isListMember) {
        const FieldInfo *field = target.handleField();
        ObjectListBase *list = field ? field->list(*owner) : nullptr;
        if (!list)
            throw EIncompatibleJsonValueType(QStringLiteral("Invalid value type"));
        // Appended at the end without looking for duplicates, so resolving the same item twice
        // would list the object twice.
        list->appendObject(referenced);
        return true;
    }
    store(*owner, target, Value::object(referenced));
    // True means the object and the member were found; store passes silently over a value the
    // member refuses.
    return true;
}

} // namespace kirn
