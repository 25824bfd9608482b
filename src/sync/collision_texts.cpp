#include "sync/collision_texts.h"

#include "model/area_item_class_mappings.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/stage_models.h"
#include "model/reflection.h"
#include "model/stored_names.h"

#include <nlohmann/json.hpp>

namespace kirn {

namespace {

constexpr qsizetype kLongestValueInWords = 60;

const ClassInfo *classOfType(const QString &objectType)
{
    const QString className = ClassNameOfStoredName(objectType);
    return Reflection().FindTypeBySimpleName(className.isEmpty() ? objectType : className);
}

// The text of a value given as JSON text; none when it is not a text.
std::optional<QString> textOf(const QString &jsonText)
{
    const nlohmann::json value = nlohmann::json::parse(jsonText.toStdString(), nullptr, false);
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

QString FileNameOfFile(TIBF_File &file)
{
    const TIBF_ClientInfo *client = file.ClientInfo();
    const QString company = client ? client->Company() : QString();
    return company.isEmpty() ? file.FileID() : company;
}

QString ObjectLabel(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID)
{
    const ClassInfo *objectClass = classOfType(objectType);
    const DisplayNameAttribute *kind = objectClass ? objectClass->GetCustomAttribute<DisplayNameAttribute>() : nullptr;
    const QString label = kind ? kind->name : objectType;
    const QString name = copy.nameOf(objectType, objectID);
    return name.isEmpty() ? label : label + QStringLiteral(" \"") + name + QLatin1Char('"');
}

QString MemberLabel(
    const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID, const QString &member)
{
    if (const std::optional<QString> classIdentifier
        = copy.valueOf(objectType, objectID, QStringLiteral("ClassIdentifier"))) {
        if (const std::optional<QString> identifier = textOf(*classIdentifier)) {
            if (const auto mapping = areaItemClassMappings.GetMapping(*identifier)) {
                for (const auto &property : mapping->Properties)
                    if (property->ReflectedProperty
                        && property->ReflectedProperty->name().compare(member, Qt::CaseInsensitive) == 0
                        && !property->Name.isEmpty())
                        return property->Name;
            }
        }
    }
    if (const ClassInfo *objectClass = classOfType(objectType))
        if (const PropertyInfo *property = objectClass->FindProperty(member))
            if (const auto *name = property->GetCustomAttribute<DisplayNameAttribute>(); name && !name->name.isEmpty())
                return name->name;
    return member;
}

QString ValueInWords(const QString &jsonText)
{
    const nlohmann::json value = nlohmann::json::parse(jsonText.toStdString(), nullptr, false);
    QString words;
    if (value.is_discarded())
        words = jsonText;
    else if (value.is_null())
        words = QString();
    else if (value.is_string())
        words = QString::fromStdString(value.get<std::string>());
    else
        words = QString::fromStdString(value.dump());
    if (words.trimmed().isEmpty())
        return QStringLiteral("(empty)");
    if (words.size() > kLongestValueInWords)
        words = words.left(kLongestValueInWords) + QStringLiteral("…");
    return words;
}

QStringList ReplacedValueNotices(
    TIBF_File &file, const ObjectGraphIndex &copy, const std::vector<ObjectMemberValue> &sent)
{
    QStringList notices;
    if (sent.empty())
        return notices;
    std::unique_ptr<JSONModel_FileHistoryItems> history;
    try {
        history = JSONModel_FileHistoryItems::FromString(file.History().valueOrDefault());
    } catch (const std::exception &) {
        return notices; // a history that does not read names no choice
    }
    for (const ObjectMemberValue &value : sent) {
        if (copy.valueOf(value.objectType, value.objectID, value.member) == value.value)
            continue; // the copy still holds what this device sent
        for (const auto &record : history->replacedValues) {
            if (record->objectType != value.objectType || record->objectID != value.objectID
                || record->member != value.member || record->replacedValue != value.value)
                continue;
            const QString who = record->fullName.isEmpty() ? QStringLiteral("a person on another device")
                                                           : record->fullName + QStringLiteral(" on another device");
            notices << FileNameOfFile(file) + QStringLiteral(": ")
                    + MemberLabel(copy, value.objectType, value.objectID, value.member) + QStringLiteral(" of ")
                    + ObjectLabel(copy, value.objectType, value.objectID) + QStringLiteral(": this device's value ")
                    + ValueInWords(value.value) + QStringLiteral(" was replaced by ") + ValueInWords(record->keptValue)
                    + QStringLiteral(", as ") + who + QStringLiteral(" chose");
            break;
        }
    }
    return notices;
}

} // namespace kirn
