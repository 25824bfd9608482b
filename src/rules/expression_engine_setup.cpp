// Filling the engine's value dictionaries from a file, its records, areas and items.
#include "rules/expression_engine.h"

#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "rules/program_lookup_tables.h"
#include "rules/rules_message_sink.h"

#include <utility>

namespace kirn {

namespace {

// Area properties that are bookkeeping rather than what a rule asks about.
bool isSkippedAreaProperty(const QString &name)
{
    static const QStringList skipped = { QStringLiteral("AreaHashID"), QStringLiteral("Tags"),
        QStringLiteral("LastModifiedDate"), QStringLiteral("CompareID"), QStringLiteral("AreaStatus"),
        QStringLiteral("OverrideEnergyReduction"), QStringLiteral("ProposedPowerDensity") };
    return skipped.contains(name, Qt::CaseInsensitive);
}

// The first VisibleInDetailView(true) admits a property; a MobileHide met before it excludes it.
bool isAdmittedAreaProperty(const PropertyInfo &property)
{
    // The order of the attributes decides. VisibleInDetailView(false) settles nothing and the
    // search goes on, so VisibleInDetailView(true) followed by MobileHide admits the property, the
    // reverse order excludes it, and a property with neither is excluded.
    for (const auto &attribute : property.attributes()) {
        if (const auto *visible = dynamic_cast<const VisibleInDetailViewAttribute *>(attribute.get())) {
            if (visible->visible)
                return true;
        } else if (dynamic_cast<const MobileHideAttribute *>(attribute.get())) {
            return false;
        }
    }
    return false;
}

} // namespace

// The first value under a key wins; a second one is reported and dropped. The message names the
// object through identifierForDuplicatesNotAllowedException, so callers must set that before they
// add keys.
void TExpressionEngine::AddKeyValue(
    TResultDictionary &dictionary, const QString &key, const TResult &value, TResultDatatype dataType)
{
    if (dictionary.contains(key)) {
        GetRulesMessageSink().ShowMessage(
            QStringLiteral("%1 for property %2 in %3")
                .arg(QStringLiteral("Duplicates not allowed"), key, identifierForDuplicatesNotAllowedException));
        return;
    }
    // Operators pick the value field by dataType, so the type passed in must fit the field that
    // the value has filled.
    TResult stored = value;
    stored.dataType = dataType;
    dictionary.insert(key, stored);
}

// The key is prefix plus name, so "File.ClientInfo." and "City" give "File.ClientInfo.City", the
// spelling a rule's variable must use. Properties of the other kinds leave no key and later read
// as "Property not found".
void TExpressionEngine::AddProperty(TResultDictionary &dictionary, const PropertyInfo &propertyType,
    const QString &name, const TBOBaseObject &propertyInstance, const QString &prefix)
{
    const TypeInfo &type = propertyType.type();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Double:
    case TypeInfo::Kind::Boolean:
        break;
    default:
        return; // dates, GUIDs, enumerations, references and lists have no key
    }
    const TResult value = TValueToTResult(type, propertyType.getValue(propertyInstance));
    AddKeyValue(dictionary, prefix + name, value, value.dataType);
}

void TExpressionEngine::addMappedProperties(TResultDictionary &dictionary, TBOBaseObject *object, const QString &prefix)
{
    if (!object)
        return;
    TAreaItemClassMappingAccessor accessor(object);
    identifierForDuplicatesNotAllowedException = object->GetClassIdentifier();
    if (!accessor.IsValidMapping())
        return;
    for (int i = 0; i < accessor.GetPropertyCount(); ++i) {
        const TAreaItemPropertyMappingAccessor *property = accessor.GetPropertyAccessor(i);
        if (property && property->ReflectedProperty)
            AddProperty(dictionary, *property->ReflectedProperty, property->Name, *object, prefix);
    }
}

void TExpressionEngine::chooseLookupTables(TIBF_File *theFile)
{
    // Without a file, a program or tables for that program the pointer becomes null, and tl1 and
    // tl2 then answer with an error result.
    TIBF_Program *program = theFile ? theFile->_Program() : nullptr;
    programLookupTables = program ? FindProgramLookupTables(program->GetClassInfo().keyOf(*program)) : nullptr;
}

void TExpressionEngine::SetupFileData(TIBF_File *theFile)
{
    fileData.clear();
    buildingInfoData.clear();
    clientInfoData.clear();
    projectInfoData.clear();
    FFileRef = theFile;
    if (!theFile)
        return;
    addMappedProperties(fileData, theFile, QStringLiteral("File."));
    const PropertyInfo *fundingSources = theFile->GetClassInfo().FindProperty(u"SelectedFundingSources");
    // The full key is passed as the name, with an empty prefix. If the mapping already listed the
    // same name, the mapped value would stay and a duplicate message would be shown.
    AddProperty(fileData, *fundingSources, QStringLiteral("File.SelectedFundingSources"), *theFile, QString());
    addMappedProperties(clientInfoData, theFile->ClientInfo(), QStringLiteral("File.ClientInfo."));
    addMappedProperties(buildingInfoData, theFile->BuildingInfo(), QStringLiteral("File.BuildingInfo."));
    addMappedProperties(projectInfoData, theFile->ProjectInfo(), QStringLiteral("File.ProjectInfo."));
    chooseLookupTables(theFile);
}

void TExpressionEngine::SetupAreaData(TResultDictionary &dictionary, TIBF_Area *theArea)
{
    // Emptied before the null check, so a null area leaves no values of an earlier one behind.
    dictionary.clear();
    identifierForDuplicatesNotAllowedException = QStringLiteral("Area");
    if (!theArea)
        return;
    // Areas are read by reflection over their properties, not through a class mapping as items
    // are. The skip list is applied first and wins over a visible attribute.
    for (const PropertyInfo *property : theArea->GetClassInfo().properties()) {
        if (isSkippedAreaProperty(property->name()) || !isAdmittedAreaProperty(*property))
            continue;
        AddProperty(dictionary, *property, property->name(), *theArea, QStringLiteral("Area."));
    }
}

void TExpressionEngine::SetupItemData(TResultDictionary &dictionary, TBOBaseObject *theAreaItem, const QString &prefix)
{
    // An empty prefix starts the dictionary afresh; with a prefix the item is added to what is
    // there, so one dictionary can hold several objects under different prefixes.
    if (prefix.isEmpty())
        dictionary.clear();
    if (!theAreaItem)
        return;
    TAreaItemClassMappingAccessor accessor(theAreaItem);
    const QString classIdentifier = theAreaItem->GetClassIdentifier();
    identifierForDuplicatesNotAllowedException = classIdentifier;
    // Without a valid mapping the item gets no keys, not even Internal.ClassIdentifier. Unlike in
    // addMappedProperties, this case is logged.
    if (!accessor.IsValidMapping()) {
        Log(ltScriptError, QStringLiteral("Expression Engine: invalid class mapping for ") + classIdentifier);
        return;
    }
    for (int i = 0; i < accessor.GetPropertyCount(); ++i) {
        const TAreaItemPropertyMappingAccessor *property = accessor.GetPropertyAccessor(i);
        if (property && property->ReflectedProperty)
            AddProperty(dictionary, *property->ReflectedProperty, property->Name, *theAreaItem, prefix);
    }
    AddKeyValue(
        dictionary, prefix + QStringLiteral("Internal.ClassIdentifier"), TResult::text(classIdentifier), rdtString);
}

void TExpressionEngine::SetupCompleteData(TIBF_File *theFile)
{
    // Areas still waiting from deferAreasAndItems are copied first, so their values are the ones
    // kept when the new file repeats an identifier.
    copyPendingAreasAndItems();
    SetupFileData(theFile);
    addAreasAndItems(theFile);
}

void TExpressionEngine::addAreasAndItems(TIBF_File *theFile)
{
    if (!theFile)
        return;
    // A duplicate identifier must not stop the evaluation of the whole file: the values set up
    // first stay, the duplicate is logged and skipped.
    for (TIBF_Area *area : theFile->Areas()) {
        const QUuid areaId = area->GetClassInfo().keyOf(*area);
        if (areasData.count(areaId)) {
            Log(ltScriptError,
                QStringLiteral("Expression Engine: area %1 is already set up; its first values are kept")
                    .arg(GuidToText(areaId)));
        } else {
            auto areaDictionary = std::make_unique<TResultDictionary>();
            SetupAreaData(*areaDictionary, area);
            areasData.emplace(areaId, std::move(areaDictionary));
        }
        // Items are visited even when their area was a duplicate, so new items under a repeated
        // area are still set up.
        for (TIBF_AreaItem *item : area->AreaItems()) {
            const QUuid itemId = item->GetClassInfo().keyOf(*item);
            if (areaItemsData.count(itemId)) {
                Log(ltScriptError,
                    QStringLiteral("Expression Engine: area item %1 is already set up; its first values are kept")
                        .arg(GuidToText(itemId)));
                continue;
            }
            auto itemDictionary = std::make_unique<TResultDictionary>();
            SetupItemData(*itemDictionary, item, QString());
            areaItemsData.emplace(itemId, std::move(itemDictionary));
        }
    }
}

// Sets up the file's own values at once but only remembers the file for its areas and items, which
// the next CalculateExpression or SetupCompleteData copies. The copy reads the values as they are
// then, so the file must still exist. A second call before that replaces the waiting file.
void TExpressionEngine::deferAreasAndItems(TIBF_File *theFile)
{
    SetupFileData(theFile);
    m_pendingAreasAndItems = theFile;
    // The duplicate-key message of later keys names the object the copy would have ended with.
    if (theFile && !theFile->Areas().isEmpty()) {
        const TIBF_Area *last = theFile->Areas().last();
        // addAreasAndItems handles an area before its items, so the last item names the object; a
        // last area without items leaves "Area".
        identifierForDuplicatesNotAllowedException
            = last->AreaItems().isEmpty() ? QStringLiteral("Area") : last->AreaItems().last()->GetClassIdentifier();
    }
}

void TExpressionEngine::copyPendingAreasAndItems()
{
    TIBF_File *pending = std::exchange(m_pendingAreasAndItems, nullptr);
    if (!pending)
        return;
    // Setting up areas and items changes the identifier, so the one in force before the copy is
    // put back for later messages.
    const QString identifier = identifierForDuplicatesNotAllowedException;
    addAreasAndItems(pending);
    identifierForDuplicatesNotAllowedException = identifier;
}

void TExpressionEngine::SetupSpecificBOItemData(TIBF_File *theFile, TBOBaseObject *theItem, TIBF_Area *theArea)
{
    // A waiting file is dropped, otherwise the next CalculateExpression would add all its areas
    // and items to the single ones set up here.
    m_pendingAreasAndItems = nullptr;
    // These pointers can refer to dictionaries owned by the two maps, so they are reset before the
    // maps are emptied. The working item's dictionary is owned separately and stays valid, so a
    // pointer to it is kept.
    areaData = nullptr;
    if (areaItemData != m_workingItemData.get())
        areaItemData = nullptr;
    areasData.clear();
    areaItemsData.clear();
    SetupFileData(theFile);
    if (theArea) {
        auto areaDictionary = std::make_unique<TResultDictionary>();
        SetupAreaData(*areaDictionary, theArea);
        areasData.emplace(theArea->GetClassInfo().keyOf(*theArea), std::move(areaDictionary));
    }
    if (theItem) {
        auto itemDictionary = std::make_unique<TResultDictionary>();
        SetupItemData(*itemDictionary, theItem, QString());
        areaItemsData.emplace(theItem->GetClassInfo().keyOf(*theItem), std::move(itemDictionary));
    }
}

void TExpressionEngine::releaseWorkingItemData()
{
    if (areaItemData == m_workingItemData.get())
        areaItemData = nullptr;
    m_workingItemData.reset();
}

TResult TExpressionEngine::CalculateExpressionLocalData(
    const Expression *ex, TIBF_Area *theArea, TBOBaseObject *theAreaItem)
{
    // Works on just the given area and item: a waiting file and the stored areas and items are
    // dropped, while the file data and lookup tables set up earlier stay usable.
    m_pendingAreasAndItems = nullptr;
    areaData = nullptr;
    areaItemData = nullptr;
    areasData.clear();
    areaItemsData.clear();
    releaseWorkingItemData();
    TResultDictionary itemDictionary;
    TResultDictionary areaDictionary;
    if (theAreaItem) {
        SetupItemData(itemDictionary, theAreaItem, QString());
        areaItemData = &itemDictionary;
    }
    if (theArea) {
        SetupAreaData(areaDictionary, theArea);
        areaData = &areaDictionary;
    }
    // Declared after the two local dictionaries, so it is destroyed before them and the engine
    // keeps no pointer to dead locals, even if the evaluation throws. The result is already built
    // by then.
    struct Reset {
        TExpressionEngine &engine;
        ~Reset()
        {
            engine.areaData = nullptr;
            engine.areaItemData = nullptr;
        }
    } const reset { *this };
    return CalculateExpressionInternal(ex);
}

} // namespace kirn
