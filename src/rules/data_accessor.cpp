/*
 * Gives rule scripts their reads, writes and searches over the inventory. Reads come from the
 * result dictionaries of the owning engine; a write goes to the dictionary and then, through the
 * class mapping, to the business object behind it. The searches go past the dictionaries to the
 * items of the file or the object store. Work on one item is bracketed by SetCurrentItem and
 * either ResetCurrentItem, which writes changed visibilities back, or AbandonCurrentItem, which
 * drops them. Unknown names and failed writes are logged instead of being raised to the script.
 */
#include "rules/data_accessor.h"

#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "model/json/dynamic_visibilities.h"
#include "model/json/json_marshaller.h"
#include "model/json/notes_models.h"
#include "model/json/signable_documents.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/member_writes.h"
#include "model/record_support.h"

namespace kirn {

namespace {

// The value as the log writes it; values without a text form are named by their type.
QString valueText(const script::Value &value)
{
    try {
        return value.toString();
    } catch (const std::exception &) {
        return value.typeName();
    }
}

// The null flag outranks the typed fields, which may still hold an older value. An error entry
// leaves the switch and is returned as its message, so the script receives it as ordinary text.
script::Value CreateResult(const TResult &value)
{
    if (value.isNull)
        return script::Value::null();
    switch (value.dataType) {
    case rdtDouble:
        return script::Value(value.valueDouble);
    case rdtBoolean:
        return script::Value(value.valueBoolean);
    case rdtString:
        return script::Value(value.valueString);
    case rdtError:
        break;
    }
    return script::Value(value.valueError);
}

// The state is kept in the item's JSON history, which is parsed anew on each call.
bool isDeletedItem(const TIBF_AreaItem &item)
{
    const auto history = DocumentFromJsonString<JSONModel_AreaItemHistoryItems>(item.History().valueOrDefault());
    return history->itemState == JSONModel_AreaItemObjectState::iosDeleted;
}

} // namespace

TDataAccessor::TDataAccessor(TExpressionEngine *owner_)
    : owner(owner_)
{
}

TDataAccessor::~TDataAccessor() = default;

// Replaces the previous item without writing its visibilities back, so ResetCurrentItem has to
// come first if they are to be kept.
void TDataAccessor::SetCurrentItem(TBOBaseObject *item)
{
    currentItem = item;
    dynamicVisiblity = item ? item->GetDynamicVisibilities() : nullptr;
}

void TDataAccessor::ResetCurrentItem()
{
    if (!currentItem)
        return;
    // Visibilities the scripts left as they found them are not written back in another spelling
    // (an empty list over a column that holds none): that would be a change of the file.
    if (DynamicVisibilitiesColumnText(currentItem->GetDynamicVisibilities().get())
        != DynamicVisibilitiesColumnText(dynamicVisiblity.get()))
        currentItem->SetDynamicVisibilities(dynamicVisiblity.get());
    currentItem = nullptr;
    dynamicVisiblity.reset();
}

// Drops the visibilities held for the item, but values SetResult has already written to the object
// stay there. Unlike ResetCurrentItem it also lets go of the list of modified properties, so later
// writes are no longer appended to it.
void TDataAccessor::AbandonCurrentItem()
{
    currentItem = nullptr;
    dynamicVisiblity.reset();
    modifiedRTTIProperties = nullptr;
}

// Returns no value for a kind scripts have no form of; callers choose the substitute.
std::optional<script::Value> TDataAccessor::TValueToVariant(const TypeInfo &type, const Value &value, bool allowNull)
{
    // An empty nullable Integer gives null with allowNull and 0 without it. With allowNull the
    // null comes before the look at the kind, so kinds without a script form give null too.
    if (value.isEmpty() && type.isNullable()) {
        if (allowNull)
            return script::Value::null();
        switch (type.kind()) {
        case TypeInfo::Kind::Text:
            return script::Value(QString());
        case TypeInfo::Kind::Integer:
            return script::Value(0);
        case TypeInfo::Kind::Double:
            return script::Value(0.0);
        case TypeInfo::Kind::Boolean:
            return script::Value(false);
        default:
            return std::nullopt;
        }
    }
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return script::Value(value.toText());
    case TypeInfo::Kind::Integer:
        return script::Value(int(value.toInt32()));
    case TypeInfo::Kind::Double:
        return script::Value(value.toDouble());
    case TypeInfo::Kind::Boolean:
        return script::Value(value.toBool());
    default:
        return std::nullopt;
    }
}

script::Value TDataAccessor::GetProperty(const QString &name)
{
    // The order decides which value wins when a name occurs in several dictionaries: the area item
    // comes first, the area last. Those two are held by pointer and may be absent.
    const TResultDictionary *const dictionaries[] = { owner->areaItemData, &owner->clientInfoData,
        &owner->buildingInfoData, &owner->projectInfoData, &owner->fileData, owner->areaData };
    for (const TResultDictionary *dictionary : dictionaries) {
        if (!dictionary)
            continue;
        const auto it = dictionary->constFind(name);
        if (it != dictionary->cend())
            return CreateResult(it.value());
    }
    Log(ltScriptError, QStringLiteral("Scripter error => KIRN.GetProperty(), property not found \"%1\"").arg(name));
    return script::Value::null();
}

// Covers fewer sources than GetProperty: a name found only in fileData or areaData can be read,
// but here it ends in the "not found" message.
void TDataAccessor::SetProperty(const QString &name, const script::Value &value)
{
    TIBF_File *file = owner->FFileRef;
    if (owner->areaItemData && owner->areaItemData->contains(name)) {
        SetResult(*owner->areaItemData, currentItem, name, name, value);
    } else if (owner->buildingInfoData.contains(name)) {
        // The dictionary is keyed by the full name, the class mapping by the name without its
        // prefix: "File.BuildingInfo.X" is looked up as "X". Area item names are used unchanged
        // for both.
        SetResult(owner->buildingInfoData, file ? file->BuildingInfo() : nullptr,
            QString(name).remove(QStringLiteral("File.BuildingInfo.")), name, value);
    } else if (owner->clientInfoData.contains(name)) {
        SetResult(owner->clientInfoData, file ? file->ClientInfo() : nullptr,
            QString(name).remove(QStringLiteral("File.ClientInfo.")), name, value);
    } else if (owner->projectInfoData.contains(name)) {
        SetResult(owner->projectInfoData, file ? file->ProjectInfo() : nullptr,
            QString(name).remove(QStringLiteral("File.ProjectInfo.")), name, value);
    } else {
        Log(ltScriptError, QStringLiteral("Scripter error => Data.SetProperty(), property not found \"%1\"").arg(name));
    }
}

// Converts the value to the type the entry already has, stores it, then writes the object. A
// conversion that throws leaves both untouched, as the entry is a copy until it is inserted; after
// that, a write that fails leaves the new value in the dictionary alone.
void TDataAccessor::SetResult(TResultDictionary &dictionary, TBOBaseObject *target, const QString &mappedName,
    const QString &name, const script::Value &value)
{
    try {
        TResult entry = dictionary.value(name);
        // A null keeps the type and the old typed value, so a later value is still converted to
        // the same type.
        if (value.isNull()) {
            entry.isNull = true;
        } else {
            entry.isNull = false;
            switch (entry.dataType) {
            case rdtDouble:
                entry.valueDouble = value.toDouble();
                break;
            case rdtBoolean:
                entry.valueBoolean = value.toBool();
                break;
            case rdtString:
                entry.valueString = value.toString();
                break;
            case rdtError:
                entry.valueError = value.toString();
                break;
            }
        }
        dictionary.insert(name, entry);

        const QString classIdentifier = target ? target->GetClassIdentifier() : QString();
        const TAreaItemClassMappingAccessor mapping(target);
        bool written = false;
        if (!mapping.IsValidMapping()) {
            Log(ltScriptError, QStringLiteral("Classmapping for %1 is invalid").arg(classIdentifier));
        } else if (const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(mappedName)) {
            // The object receives the script's own value, not the converted entry. The write is
            // noted only after SetValue has returned, so a throwing setter leaves no trace among
            // the modified properties.
            property->SetValue(*target, value);
            NoteMemberWrite(*target, property->ReflectedProperty, MemberWriter::Rule);
            if (modifiedRTTIProperties)
                modifiedRTTIProperties->append(property->ReflectedProperty);
            written = true;
        } else {
            Log(ltScriptError,
                QStringLiteral("No accessor for property %1 in Classmapping %2").arg(name, classIdentifier));
        }
        // Success is reported only for a value that reached the object.
        if (written)
            Log(ltScriptInfo, QStringLiteral("KIRN.SetProperty('%1', %2) => success.").arg(name, valueText(value)));
    } catch (const std::exception &error) {
        // The exception ends here, so the script carries on after a failed write.
        Log(ltScriptError,
            QStringLiteral("Scripter error => KIRN.SetProperty('%1', %2): %3")
                .arg(name, valueText(value), QString::fromUtf8(error.what())));
    }
}

std::vector<TIBF_AreaItem *> TDataAccessor::existingItemsOf(const QString &classIdentifier) const
{
    std::vector<TIBF_AreaItem *> items;
    if (!owner->FFileRef)
        return items;
    for (TIBF_Area *area : owner->FFileRef->Areas()) {
        for (TIBF_AreaItem *item : area->AreaItems()) {
            // The class is compared first, which spares parsing the history of items of other
            // classes.
            if (item->ClassIdentifier() == classIdentifier && !isDeletedItem(*item))
                items.push_back(item);
        }
    }
    return items;
}

// Class and property are checked before the choice between existing and recommended items, so both
// searches answer a wrong name with an empty array.
script::Value TDataAccessor::SearchGlobal(
    const QString &classIdentifier, const QString &propertyName, bool searchInExistingItems)
{
    const TAreaItemClassMappingAccessor mapping(classIdentifier);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SearchGlobal: invalid class mapping for %1").arg(classIdentifier));
        return script::Value::array({});
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    if (!property) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SearchGlobal: unknown property %1 for %2")
                .arg(propertyName, classIdentifier));
        return script::Value::array({});
    }
    if (!searchInExistingItems)
        return searchRecommended(classIdentifier, *property);
    std::vector<script::Value> values;
    // A property without a reflected member gives an empty array. Otherwise there is one element
    // per item, in the order SearchGlobalExistingItemIDS uses, so values and ids can be matched by
    // position while the file is unchanged.
    if (property->ReflectedProperty) {
        for (TIBF_AreaItem *item : existingItemsOf(classIdentifier)) {
            // Types scripts have no form of give Null in the array.
            const auto value = TValueToVariant(property->ReflectedProperty->type(), property->GetValue(*item), false);
            values.push_back(value.value_or(script::Value::null()));
        }
    }
    return script::Value::array(std::move(values));
}

script::Value TDataAccessor::SearchGlobalExistingItemIDS(const QString &classIdentifier)
{
    const TAreaItemClassMappingAccessor mapping(classIdentifier);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SearchGlobal: invalid class mapping for %1").arg(classIdentifier));
        return script::Value::array({});
    }
    std::vector<script::Value> ids;
    // Keys are written in upper case with braces, a form the QUuid constructor in
    // GetPropertyGlobal reads back.
    for (TIBF_AreaItem *item : existingItemsOf(classIdentifier))
        ids.push_back(script::Value(item->GetClassInfo().keyOf(*item).toString(QUuid::WithBraces).toUpper()));
    return script::Value::array(std::move(ids));
}

script::Value TDataAccessor::GetPropertyGlobal(
    const QString &classIdentifier, const QString &id, const QString &propertyName)
{
    // The number 1 stands for every failed read. The early returns also log the reason; a property
    // type without a script form gives 1 without a message.
    const script::Value notRead(1);
    const TAreaItemClassMappingAccessor mapping(classIdentifier);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobal: invalid class mapping for %1").arg(classIdentifier));
        return notRead;
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    if (!property || !property->ReflectedProperty) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobal: unknown property %1 for %2")
                .arg(propertyName, classIdentifier));
        return notRead;
    }
    // Text that is no UUID gives a null key, which skips the lookup and is reported as an unknown
    // id.
    const QUuid key(id);
    TIBF_AreaItem *item = nullptr;
    // The lookup goes by key alone, and classIdentifier only selects the mapping, so the caller
    // has to pass the class the item really has. Deleted items aren't filtered out here, unlike in
    // the searches.
    if (!key.isNull() && objectStore && objectStore->ObjectManager())
        item = objectStore->ObjectManager()->Find<TIBF_AreaItem>(key);
    if (!item) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobal: unknown id %1 for %2").arg(id, classIdentifier));
        return notRead;
    }
    return TValueToVariant(property->ReflectedProperty->type(), property->GetValue(*item), false).value_or(notRead);
}

script::Value TDataAccessor::GetAreaNames()
{
    if (!owner->FFileRef) {
        Log(ltScriptError, QStringLiteral("TDataAccessor.GetAreaNames: FFileref not assigned"));
        return script::Value::array({});
    }
    std::vector<script::Value> names;
    // One name per area in file order; equal names are kept.
    for (TIBF_Area *area : owner->FFileRef->Areas())
        names.push_back(script::Value(area->Name()));
    return script::Value::array(std::move(names));
}

// Notes are matched by hash rather than by item key, so items with the same hash share the answer.
// A single photo or text note is enough, and without a current hash the answer is false.
bool TDataAccessor::HasAreaItemNotes()
{
    if (!owner->FFileRef) {
        Log(ltScriptError, QStringLiteral("TDataAccessor.HasAreaItemNotes: FFileref not assigned"));
        return false;
    }
    const auto notes = DocumentFromJsonString<TAreaItemNotes>(owner->FFileRef->AreaItemNotes().valueOrDefault());
    if (!owner->areaItemData)
        return false;
    const auto hash = owner->areaItemData->constFind(QStringLiteral("Internal.AreaItemHashID"));
    if (hash == owner->areaItemData->cend())
        return false;
    for (const auto &note : notes->photoNotes) {
        if (note->hash == hash->valueString)
            return true;
    }
    for (const auto &note : notes->textNotes) {
        if (note->hash == hash->valueString)
            return true;
    }
    return false;
}

} // namespace kirn
