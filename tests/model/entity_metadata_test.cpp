// The registry's view of every entity class against the entity descriptions: properties and
// members in declaration order, their attributes in order, and the generic slot families.
#include "model/model_registration.h"

#include "fixtures/qt_print.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_organization_extension.h"
#include "model/ibf_time_record.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_user_links.h"
#include "model/ibf_value_list.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// One attribute as a short token: D, !D, L, !L, X, Req, S<size>, "name", G:group, VL:type/manual,
// NoSync, OidOnly, In, Out.
QString token(const Attribute *a)
{
    // The casts are tried in turn and the first match decides the token, so an attribute class
    // derived from one tested earlier would get the earlier token. The display name is quoted
    // because it can contain blanks, as in "Area Type", and descriptive() also puts blanks between
    // tokens.
    if (auto *v = dynamic_cast<const DisplayNameAttribute *>(a))
        return QLatin1Char('"') + v->name + QLatin1Char('"');
    // The flag is part of the token, so an attribute that hides the member (!D) differs from a
    // member with no such attribute, which adds no token at all.
    if (auto *v = dynamic_cast<const VisibleInDetailViewAttribute *>(a))
        return v->visible ? QStringLiteral("D") : QStringLiteral("!D");
    if (auto *v = dynamic_cast<const VisibleInListViewAttribute *>(a))
        return v->visible ? QStringLiteral("L") : QStringLiteral("!L");
    // Only the presence of this attribute counts, as with the synchronisation marks further down.
    if (dynamic_cast<const ExcludeFromHashAttribute *>(a))
        return QStringLiteral("X");
    if (auto *v = dynamic_cast<const RuleRequiredFieldAttribute *>(a)) {
        // A required rule is written as Req only when it has no custom message, result type
        // rrtError and no analysis function. Anything else becomes Req?, which no row of the table
        // contains, so a changed rule fails the comparison instead of passing as a plain one.
        const bool plain = v->customMessageTemplate.isEmpty() && v->resultType == TRuleResultType::rrtError
            && v->analysisFunctionName.isEmpty();
        return plain ? QStringLiteral("Req") : QStringLiteral("Req?");
    }
    // The size is written into the token, so changing a length from 100 to 128 turns S100 into
    // S128 and fails the row. This S100 is not the slot prefix S100_, which is part of a property
    // name.
    if (auto *v = dynamic_cast<const StringSizeAttribute *>(a))
        return QStringLiteral("S%1").arg(v->size);
    // An image is appended after a slash only when one is set. No row expects one, so a group that
    // gains an image stops matching, for example G:General/x against G:General.
    if (auto *v = dynamic_cast<const DisplayGroupAttribute *>(a))
        return QStringLiteral("G:") + v->name + (v->image.isEmpty() ? QString() : QStringLiteral("/") + v->image);
    // The last digit is 1 when manual entries are allowed. FuelType of TIBF_Utility expects
    // VL:ZAZ_FuelType/0, a closed list, while BuildingType expects VL:ZAZ_VL_BuildingType/1.
    if (auto *v = dynamic_cast<const ValueListAttribute *>(a))
        return QStringLiteral("VL:%1/%2").arg(v->typeName).arg(v->allowManualEntries ? 1 : 0);
    // NoSync and OidOnly are expected on members, in the SynchronisationMarksOnMembers test,
    // whereas In and Out are expected on the TransferFiles property.
    if (dynamic_cast<const MobileNoSyncAttribute *>(a))
        return QStringLiteral("NoSync");
    if (dynamic_cast<const SyncOIDOnlyAttribute *>(a))
        return QStringLiteral("OidOnly");
    if (dynamic_cast<const PortalSyncInAttribute *>(a))
        return QStringLiteral("In");
    if (dynamic_cast<const PortalSyncoutAttribute *>(a))
        return QStringLiteral("Out");
    // An attribute class without a branch above yields a question mark, which matches no expected
    // string. A new descriptive attribute therefore needs its own token here, and a new mapping
    // attribute has to be added to the filter in descriptive().
    return QStringLiteral("?");
}

// The descriptive attributes of a member (mapping attributes left out), joined by blanks.
QString descriptive(const MemberInfo &member)
{
    QStringList tokens;
    // Tokens follow the order in which the member holds its attributes, and that order is compared
    // too: the properties of TIBF_Area expect the display name before D and L, while Cost of
    // TIBF_Utility expects D L first.
    for (const auto &a : member.attributes()) {
        // attributes() holds mapping and descriptive attributes together. The mapping ones are
        // dropped before token() sees them, since it has no branch for them and would return a
        // question mark. Columns and associations are checked in derived_names_test.cpp instead.
        if (dynamic_cast<const ColumnAttribute *>(a.get()) || dynamic_cast<const AssociationAttribute *>(a.get())
            || dynamic_cast<const JoinColumnAttribute *>(a.get())
            || dynamic_cast<const ManyValuedAssociationAttribute *>(a.get())
            || dynamic_cast<const ForeignJoinColumnAttribute *>(a.get()))
            continue;
        tokens << token(a.get());
    }
    // Without descriptive attributes the result is an empty string, which the tables write as "".
    // Display and group names contain blanks too, so the text suits comparison as a whole and
    // cannot be split back into tokens reliably.
    return tokens.join(QLatin1Char(' '));
}

// One named property together with the text descriptive() must return for it. The text is compared
// exactly, so the order of tokens and the single blanks between them count.
struct Prop {
    const char *name;
    const char *attributes;
};

// Describes a numbered series of properties that share one set of attributes, so that 50 slots
// need one entry. The prefix includes the separator where there is one: S100_ with count 3 gives
// S100_1 to S100_3, F with count 3 gives F1 to F3.
struct Slots {
    const char *prefix; // "S100_", "F", …
    // Numbering starts at 1, so this is also the highest slot number.
    int count;
    const char *attributes; // of every slot
};

// Everything expected of one class. The members are not spelled out where they can be derived: the
// test builds them from the properties and adds extraMembers. Only a class whose members follow
// another order fills memberOrder, which then replaces the derived list entirely.
struct EntityCase {
    // An accessor function instead of a reference, so that the class metadata is fetched when a
    // row is examined and not when the table is built.
    const ClassInfo &(*classOf)();
    const char *displayName; // nullptr: no descriptive class attributes
    // An empty string still expects the group order attribute to be present, with an empty order.
    // Absence is expressed through a null displayName alone, and this field is then not read.
    const char *groupOrder;
    std::vector<Prop> properties; // named properties, in order
    std::vector<Slots> slotFamilies; // after the named properties, in order
    // Read only when memberOrder is empty. FTags of TIBF_Area is such a member.
    std::vector<const char *> extraMembers; // members without property, after the others
    // When filled, it must name every own member except the key ID, which the test puts in front
    // itself where the class declares one.
    std::vector<const char *> memberOrder; // when the members differ from the properties' order
};

QStringList expectedPropertyNames(const EntityCase &c)
{
    // Named properties come first and the slots after them, family by family, with the number
    // counting up inside a family. The list serves twice in the test: as the expected properties
    // and as the base from which the members are derived.
    QStringList names;
    for (const Prop &p : c.properties)
        names << QString::fromLatin1(p.name);
    for (const Slots &s : c.slotFamilies) {
        // The loop includes count, so a family of 10 ends with slot 10.
        for (int n = 1; n <= s.count; ++n)
            names << QString::fromLatin1(s.prefix) + QString::number(n);
    }
    return names;
}

const std::vector<EntityCase> &entityCases()
{
    // Built once on first use and shared by reference afterwards. Each registered class needs a
    // row, because the test compares the number of rows with the registry. A property with "" is
    // expected to exist with no descriptive attributes, and a row with no properties, such as the
    // one for TIVF_UserExtension, expects the class to declare none of its own. Texts must match
    // the registered ones letter for letter, including case and spacing.
    static const std::vector<EntityCase> cases = {
        { &TIBF_Area::staticClassInfo, "Area", "General",
            {
                { "AreaType", "\"Area Type\" D L Req S100" },
                { "Name", "\"Name\" D L Req S100" },
                { "Description", "\"Description\" D L S200" },
                { "Location", "\"Location\" D L S100" },
                { "Width", "\"Width\" D L" },
                { "Depth", "\"Depth\" D L" },
                { "Height", "\"Height\" D L" },
                { "SquareFeet", "\"Square Feet\" D L" },
                { "ExistingWatts", "\"ExistingWatts\" D L" },
                { "Default_Operating_Schedule", "\"Default Operating Schedule\" D X" },
                { "AreaItems", "\"Area Items\" D L" },
                { "_File", "\"File\" D L" },
                { "LastModifiedDate", "\"Last Modified Date\" X" },
                { "CompareID", "\"CompareID\" X" },
                { "AreaStatus", "\"Area Status\" G:General X S100" },
                { "OverrideEnergyReduction", "\"Override Energy Reduction\" X" },
                { "ProposedPowerDensity", "\"Proposed Power Density\" X" },
                { "AreaCount", "\"Area Count\" D L X" },
                { "AreaNotes", "\"Area Notes\" X" },
                { "Configuration", "X" },
                { "History", "X" },
                { "AllowedClassMappingModule", "X" },
            },
            { { "SUnlimited_", 1, "" }, { "S8000_", 1, "S8000" }, { "S100_", 10, "S100" }, { "F", 10, "" },
                { "I", 10, "" }, { "B", 10, "" } },
            { "FTags" }, {} },
        { &TIBF_Building::staticClassInfo, "Building", "",
            {
                { "GoogleAddress", "\"Address\" D L" },
                { "Files", "\"Files\" D L" },
                { "Longitude", "\"Longitude\" D L" },
                { "Latitude", "\"Latitude\" D L" },
            },
            {}, {}, {} },
        { &TIBF_AreaItem::staticClassInfo, "Item", "General~~##~~Deemed Savings~~##~~Financial",
            {
                { "ClassIdentifier", "\"Class Identifier\" !D !L S64" },
                { "MeasureUnit", "X S100" },
                { "Name", "\"Name\" D L S128" },
                { "IsRecommendationItem", "\"IsRecommendationItem\" D G:Recommendation Item X" },
                { "IsExistingAndRecommended", "X" },
                { "MustBeChanged", "X" },
                { "IsAllFundingSources", "X" },
                { "MaterialCost", "\"Material Cost\" D L G:Financial X" },
                { "LaborCost", "\"Labor Cost\" D L G:Financial X" },
                { "UnitMaterialCost", "\"Material Cost\" D L G:Financial X" },
                { "UnitLaborCost", "\"Labor Cost\" D L G:Financial X" },
                { "MaintenanceCostPerYear", "\"Other Costs\" D L G:Financial X" },
                { "UtilityUnitIncentive", "\"Utility Unit Incentive\" D L G:Financial X" },
                { "Area", "\"Area\" X" },
                { "Organization", "\"Organization\" X" },
                { "LastModifiedDate", "\"Last Modified Date\" X" },
                { "AreaItemHashID", "\"Area Item Hash ID\" X" },
                { "Operating_Schedule", "\"Operating Schedule\" D X" },
                { "Operating_ScheduleInPeak", "\"Operating Schedule in peak demand\" D X" },
                { "ItemCount", "\"Item Count\" X" },
                { "UnitQty", "" },
                { "PowerDensityExempt", "\"Power Density Exempt\" D L G:General X" },
                { "AllocationName", "\"Financial\" D G:Allocation Name" },
                { "DeemedSavingElectricity", "\"Deemed Saving Electricity\" D G:Deemed Savings" },
                { "DeemedSavingGas", "\"Deemed Saving Gas\" D G:Deemed Savings" },
                { "DeemedSavingOil", "\"Deemed Saving Oil\" D G:Deemed Savings" },
                { "DeemedSavingWater", "\"Deemed Saving Water\" D G:Deemed Savings" },
                { "DeemedSavingPropane", "" },
                { "DeemedSavingOther", "" },
                { "EnergyConsumptionRateElectricity",
                    "\"Energy Consumption Rate Electricity\" D G:Energy Consumption Rate" },
                { "EnergyConsumptionRateGas", "\"Energy Consumption Rate Gas\" D G:Energy Consumption Rate" },
                { "EnergyConsumptionRateOil", "\"Energy Consumption Rate Oil\" D G:Energy Consumption Rate" },
                { "EnergyConsumptionRateWater", "\"Energy Consumption Rate Water\" D G:Energy Consumption Rate" },
                { "EnergyConsumptionRatePropane", "" },
                { "EnergyConsumptionRateOther", "" },
                { "MeasureID", "X S64" },
                { "AdditionalNote", "X" },
                { "InstallerID", "X" },
                { "Configuration", "X" },
                { "History", "X" },
                { "FilterProperty", "X" },
                { "DynamicVisibility", "X" },
                { "ControlledItems", "\"Controlled Items\" !D !L X" },
                { "ControlEnergyConsumptionRateSavingsPercentage", "\"Savings Electricity [%]\" D G:Control Savings" },
            },
            { { "SUnlimited_", 1, "" }, { "S8000_", 1, "S8000" }, { "S100_", 50, "S100" }, { "F", 70, "" },
                { "I", 20, "" }, { "B", 50, "" }, { "SExpressions", 10, "X" } },
            { "FOtherCosts", "FUseDeemedSavings", "FID" }, {} },
        { &TIBF_ControlAreaItem::staticClassInfo, "Control Area Item", "",
            {
                { "Control", "\"Control\" D L Req" },
                { "AreaItemLinkID", "\"Area Item\" D L Req" },
                { "ControlledCount", "\"ControlledCount\" D L" },
            },
            {}, {}, {} },
        { &TIBF_File::staticClassInfo, "File", "General",
            {
                { "GoogleAddress", "\"Google Address\" S200" },
                { "ClientInfo", "\"Client Info\" D" },
                { "FileID", "\"File ID\"" },
                { "FileType", "\"File Type\" L" },
                { "FileTypeIndex", "\"File Type Index\"" },
                { "FileState", "\"File State\" L" },
                { "Areas", "\"Areas\" D L" },
                { "Operating_Schedules", "\"Operating Schedules\" D" },
                { "Default_Operating_Schedule", "\"Default Operating Schedule\" D" },
                { "Default_Operating_ScheduleInPeak", "\"Default Peak Operating Schedule\" D" },
                { "Utilities", "\"Utilities\" D L" },
                { "AssignedToUsers", "\"Assigned Users\" D L" },
                { "VisibleToUsers", "\"Visible to users\" D L" },
                { "Building", "\"Building\"" },
                { "FullFileID", "\"File ID\"" },
                { "Locked", "\"Locked\"" },
                { "_Program", "\"Program\" D L" },
                { "IsArchived", "\"Archived\"" },
                { "ToDo", "\"To Do\" D" },
                { "LastModifiedDate", "\"Last Modified Date\" X" },
                { "TransformationGroups", "\"Transformation Groups\" G:General" },
                { "BuildingInfo", "\"Building Info\" D L" },
                { "ProjectInfo", "" },
                { "Attachments", "\"Attchments\"" },
                { "FileMeasures", "\"Measures\"" },
                { "FileProposals", "\"Proposals\" D L" },
                { "SelectedPrograms", "\"Selected Programs\" D L" },
                { "ProposalResults", "\"ProposalResults\" !D !L" },
                { "AreaItemNotes", "\"AreaItemNotes\"" },
                { "FileNotes", "\"FileNotes\"" },
                { "AreaNotes", "\"AreaNotes\"" },
                { "FileDrawings", "\"FileDrawings\"" },
                { "SignableDocuments", "\"SignableDocuments\"" },
                { "SelectedFundingSources", "" },
                { "Configuration", "X" },
                { "History", "X" },
                { "GlobalScriptProperties", "X" },
                { "AuditScriptData", "X" },
            },
            {}, {},
            { "FFileType", "FAreas", "FAttachments", "FUtilities", "FTransformationGroups", "FVisibleToUsers",
                "FLocked", "FBuilding", "FOperating_Schedules", "FFileMeasures", "FIsArchived", "FFileID",
                "FFileProposals", "FGoogleAddress", "FAssignedToUsers", "FDefault_Operating_Schedule", "FToDo",
                "FLastModifiedDate", "FFileTypeIndex", "FProgram", "FSelectedPrograms", "FBuildingInfo", "FFileState",
                "FClientInfo", "FProjectInfo", "FProposalResults", "FAreaItemNotes", "FFileNotes", "FAreaNotes",
                "FFileDrawings", "FDefault_Operating_ScheduleInPeak", "FSignableDocuments", "FSelectedFundingSources",
                "FHistory", "FConfiguration", "FGlobalScriptProperties", "FAuditScriptDatas" } },
        { &TIBF_ClientInfo::staticClassInfo, "Client Info", "",
            {
                { "ClassIdentifier", "\"Class Identifier\" !D !L" },
                { "Company", "\"Company\" D L S100" },
                { "Title", "\"Title\" D S100" },
                { "FirstName", "\"First Name\" D L S100" },
                { "LastName", "\"Last Name\" D L S100" },
                { "PreferredName", "\"Preferred Name\" D L S100" },
                { "PhoneCell", "\"Cell Phone\" D L S100" },
                { "EmailPrimary", "\"Primary Email\" D L S100" },
                { "EmailSecondary", "\"Secondary Email\" D S100" },
                { "PhoneBusiness", "\"Business Phone\" D L S100" },
                { "PhoneHome", "\"Home Phone\" D S100" },
                { "PhoneFax", "\"Fax\" D L S100" },
                { "WebAddress", "\"Web Address\" D S200" },
                { "StreetAddress1", "\"Street Address 1\" D S200" },
                { "StreetAddress2", "\"Street Address 2\" D S200" },
                { "SuiteOrUnit", "\"Suite or Unit\" D S100" },
                { "City", "\"City\" D S100" },
                { "State", "\"State\" D S100" },
                { "Zip", "\"Zip\" D S100" },
                { "MailingSameAsProperty", "\"Mailing Same As Property\" D" },
                { "MailingStreetAddress1", "\"Mailing Street Address 1\" D S200" },
                { "MailingStreetAddress2", "\"Mailing Street Address 2\" D S100" },
                { "MailingSuiteOrUnit", "\"Mailing Suite or Unit\" D S100" },
                { "MailingCity", "\"Mailing City\" D S100" },
                { "MailingState", "\"Mailing State\" D S100" },
                { "MailingZip", "\"Mailing Zip\" D S100" },
                { "DynamicVisibility", "X" },
                { "Notes", "X" },
            },
            { { "SExpressions", 5, "" }, { "SUnlimited_", 1, "" }, { "S8000_", 1, "S8000" }, { "S100_", 50, "S100" },
                { "F", 30, "" }, { "I", 30, "" }, { "B", 30, "" } },
            {}, {} },
        { &TIBF_BuildingInfo::staticClassInfo, "Building Info", "General",
            {
                { "ClassIdentifier", "\"Class Identifier\" !D !L" },
                { "BuildingType", "\"Building Type\" D L G:General VL:ZAZ_VL_BuildingType/1 S100" },
                { "FacilityLabel", "\"Facility Label\" D L G:General S100" },
                { "TotalArea", "\"Total Area\" D L G:General" },
                { "YearBuilt", "\"Year Built\" D L G:General" },
                { "BuildingStatus", "\"Building Status\" D L G:General VL:ZAZ_VL_BuildingStatus/1 S100" },
                { "ProposedPowerDensity", "\"Proposed Power Density\"" },
                { "DynamicVisibility", "X" },
                { "Notes", "X" },
            },
            { { "SExpressions", 5, "" }, { "SUnlimited_", 1, "" }, { "S8000_", 1, "S8000" }, { "S100_", 50, "S100" },
                { "F", 70, "" }, { "I", 20, "" }, { "B", 50, "" } },
            {}, {} },
        { &TIBF_ProjectInfo::staticClassInfo, "Project", "",
            {
                { "ClassIdentifier", "\"Class Identifier\" !D !L" },
                { "DynamicVisibility", "X" },
                { "Notes", "X" },
            },
            { { "SExpressions", 5, "" }, { "SUnlimited_", 1, "" }, { "S8000_", 1, "S8000" }, { "S100_", 30, "S100" },
                { "F", 30, "" }, { "I", 30, "" }, { "B", 30, "" } },
            {}, {} },
        { &TIBF_Utility::staticClassInfo, "Utility", "General",
            {
                { "Cost", "D L \"Cost\"" },
                { "_File", "\"File\"" },
                { "Usage", "D L \"Usage\"" },
                { "TieredCosts", "D G:General \"Tiered Costs\"" },
                { "Name", "D L G:General \"Name\" Req" },
                { "FuelType", "D L G:General \"Fuel Type\" Req VL:ZAZ_FuelType/0" },
                { "UsagePeak", "D L \"Usage Peak\"" },
                { "CostPeak", "D L \"Cost Peak\"" },
                { "AccountNumber", "D L G:General \"Account Number\"" },
                { "JSONData", "" },
                { "UnitCost", "" },
                { "UnitCostPeak", "" },
                { "FuelUnit", "" },
            },
            {}, {},
            { "FCost", "FFile", "FUsage", "FTieredCosts", "FName", "FFuelType", "FUsagePeak", "FCostPeak",
                "FAccountNumber", "FJSONDatd", "FUnitCost", "FUnitCostPeak", "FFuelUnit" } },
        { &TIBF_TieredCost::staticClassInfo, "Tiered Cost", "General",
            {
                { "CostPerUnit", "D L G:General \"Cost per unit\" Req" },
                { "MaxUnit", "D L G:General \"Max Units\" Req" },
                { "Name", "D L G:General \"Name\" Req" },
                { "Utility", "\"Backlink\"" },
            },
            {}, {}, {} },
        { &TIBF_OperatingSchedule::staticClassInfo, "Operating Schedule", "General",
            {
                { "Name", "D L G:General \"Name\" Req" },
                { "_File", "\"Backlink\"" },
                { "HoursPerYear", "D L G:General \"Hours Per Year\"" },
                { "HoursPerYearInPeak", "D L G:General \"Hours Per Year in peak demand\"" },
            },
            {}, {}, {} },
        { &TIBF_ToDo::staticClassInfo, "To Do", "",
            {
                { "Completed", "D L \"Completed\"" },
                { "Backlink", "\"Backlink\"" },
                { "Task", "D L \"Task\" S300" },
                { "IsAuditStep", "" },
                { "AuditStepDetailText", "" },
                { "AuditStepScript", "" },
                { "AuditStepTitle", "" },
                { "AuditStepStateData", "" },
                { "AuditStepHTMLText", "" },
            },
            {}, {}, {} },
        { &TIBF_Program::staticClassInfo, "Program", "General",
            {
                { "ModulePermissions", "\"ModulePermissions\"" },
                { "ValueListValues", "\"ValueListValues\"" },
                { "Owner", "\"Owner\"" },
                { "IsMultiFamily", "D \"Is Multi Family\"" },
                { "MeasureLibrary", "\"Measure Library\"" },
                { "Title", "D L \"Title\" Req" },
                { "ValueListOverrideManualEntries", "G:General \"Value List Override Manual Entries\"" },
                { "Description", "D L \"Description\"" },
                { "FundingSources", "\"Funding Source Library\"" },
                { "Reports", "\"Reports\"" },
                { "ClassIdentifiers", "\"ClassIdentifiers\"" },
                { "SignableDocuments", "\"SignableDocuments\"" },
                { "UseFundingSourceFilteringForExistingItems", "\"UseFundingSourceFilteringForExistingItems\"" },
                { "IsMultiInstallerMode", "\"IsMultiInstallerMode\"" },
                { "UsesRecommendations", "\"UsesRecommendations\"" },
                { "ClientInfoClassIDForNewFiles", "" },
                { "BuildingInfoClassIDForNewFiles", "" },
                { "FilterColumn", "" },
                { "TaxInstallation", "" },
                { "TaxMaterial", "" },
                { "TaxInstallationExpression", "" },
                { "TaxMaterialExpression", "" },
                { "AllowedActionList", "" },
                { "ProgramOptions", "" },
                { "EnergySavingParameters", "" },
                { "BuildingInfoFlags", "" },
                { "ProgramLookupTables", "" },
                { "IsHideOperatingScheduleFunctionality", "" },
                { "Logos", "" },
                { "SExpressionsClientInfoForNewFiles5", "" },
                { "SExpressionsBuildingInfoForNewFiles2", "" },
                { "SExpressionsBuildingInfoForNewFiles3", "" },
                { "SExpressionsBuildingInfoForNewFiles1", "" },
                { "SExpressionsBuildingInfoForNewFiles4", "" },
                { "SExpressionsBuildingInfoForNewFiles5", "" },
                { "SExpressionsClientInfoForNewFiles2", "" },
                { "SExpressionsClientInfoForNewFiles3", "" },
                { "SExpressionsClientInfoForNewFiles1", "" },
                { "SExpressionsClientInfoForNewFiles4", "" },
                { "BuildingInfoScripts", "" },
                { "AuditScriptItems", "" },
                { "ClientInfoScripts", "" },
                { "AreaItemScripts", "" },
                { "ProjectInfoScripts", "" },
            },
            {}, {}, {} },
        { &TIBF_AreaItemClassMappingModule::staticClassInfo, nullptr, nullptr,
            { { "MappingModule", "" }, { "ClassMappings", "" } }, {}, {}, {} },
        { &TIBF_AreaItemClassMapping::staticClassInfo, nullptr, nullptr,
            { { "DisplayGroups", "" }, { "ClassIdentifier", "" }, { "IsControl", "" }, { "Properties", "" },
                { "TargetType", "" }, { "ControllableClassIdentifiers", "" } },
            {}, {}, {} },
        { &TIBF_MappingProperty::staticClassInfo, nullptr, nullptr,
            { { "AllowManualVLEntries", "" }, { "Name", "" }, { "ValueListClassType", "" }, { "DataType", "" },
                { "ColumnName", "" }, { "DisplayGroup", "" }, { "IsReadOnly", "" }, { "IsExcludeFromHash", "" } },
            {}, {}, {} },
        { &TIBF_ValueListMapping::staticClassInfo, nullptr, nullptr,
            { { "DataType", "" }, { "ClassIdentifier", "" }, { "ColumnName", "" } }, {}, {}, {} },
        { &TIBF_ValueList::staticClassInfo, nullptr, nullptr,
            { { "ClassIdentifier", "" }, { "Organization", "" }, { "StringValue", "" }, { "FloatValue", "" },
                { "IntegerValue", "" } },
            {}, {}, { "FFloatValue", "FStringValue", "FIntegerValue", "FClassIdentifier", "FOrganization" } },
        { &TIVF_Organization::staticClassInfo, "Organization", "General",
            {
                { "NumberOfAllowableSubOrganizations", "\"Number of Allowable Sub Organizations\"" },
                { "AllowCreateOrganizations", "\"Allow Create Organizations\"" },
                { "Name", "D L \"Name\" Req" },
                { "FedTaxID", "D L G:General \"Fed Tax ID\"" },
                { "Description", "D L \"Description\"" },
                { "OrganizationInformationItems", "D L \"Organization Information Items\"" },
                { "IsSubOrganizationOf", "\"Is Suborganization of\"" },
                { "StateTaxID", "D L G:General \"State Tax ID\"" },
            },
            {}, {}, {} },
        { &TIVF_OrganizationInformationItem::staticClassInfo, "Organization Information Item", "",
            { { "Organization", "\"Organization\"" } }, {}, {}, {} },
        { &TIVF_UserExtension::staticClassInfo, "User Extension", "", {}, {}, {}, {} },
        { &TIVF_OrganizationExtension::staticClassInfo, "Organization Extension", "",
            { { "OrganizationLink", "D \"Organization\"" } }, {}, {}, {} },
        { &TIVF_ErrorLogEntry::staticClassInfo, "Error", "General",
            {
                { "Date", "D L G:General \"Date\"" },
                { "ErrorSummary", "D L G:General \"Summary\"" },
                { "ErrorDetails", "D G:General \"Details\"" },
            },
            {}, {}, {} },
        { &TIBF_UserExtension::staticClassInfo, "User Extension", "General",
            {
                { "MobileAppID", "\"Mobile App ID\"" },
                { "UsageRecords", "D L G:General \"Usage Records\"" },
                { "MobileDeviceName", "\"Mobile Device Name\"" },
                { "SyncUserState", "D L G:General \"Sync User State\"" },
                { "TransferFiles", "D L \"Transfer Files\" In Out" },
                { "UserRequests", "" },
            },
            {}, {}, {} },
        { &TIBF_OrganizationExtensionForBuildings::staticClassInfo, "Organization Extension Building", "",
            {
                { "BusinessType", "D L \"Business Type\" VL:ZAZ_VL_OrganizationBusinessType/1" },
                { "BusinessFunction", "D L \"Business Function\" VL:ZAZ_VL_OrganizationBusinessFunction/1" },
            },
            {}, {}, {} },
        { &TIBF_OrganizationStateStore::staticClassInfo, "Organization State Store", "",
            {
                { "ProjectIDCounter", "D L \"Project ID Counter\"" },
                { "FileIDCounter", "D L \"File ID COunter\"" },
                { "Organization", "D L \"Organization\" Req" },
                { "IDPrefix", "D L \"ID Prefix\" Req" },
            },
            {}, {}, {} },
        { &TIBF_UserLinkAssignedToUsers::staticClassInfo, "Link User", "", { { "FileBacklink", "D L \"File\"" } }, {},
            {}, {} },
        { &TIBF_UserLinkVisibleToUsers::staticClassInfo, "Link User", "", { { "FileBacklink", "D L \"Backlink\"" } },
            {}, {}, {} },
        { &TIBF_TimeRecord::staticClassInfo, "Time Record", "General",
            {
                { "SyncDate", "D L G:General \"Sync Date\"" },
                { "Source", "D L G:General \"Source\"" },
                { "UsageTime", "D L G:General \"Usage Time\"" },
                { "Backlink", "\"Backlink\"" },
            },
            {}, {}, {} },
        { &TIBF_LibrarySyncClassState::staticClassInfo, "Library Sync State", "General",
            { { "State", "D L \"State\"" }, { "ClassName", "D L G:General \"Class Name\"" } }, {}, {}, {} },
        { &TIBF_LibrarySyncUserState::staticClassInfo, "Library Sync User State", "General",
            { { "ClassStates", "D L G:General \"Class States\"" },
                { "LastSyncDate", "D L G:General \"Last Sync Date\"" } },
            {}, {}, {} },
        { &TIBF_UserRequest::staticClassInfo, nullptr, nullptr,
            { { "SenderID", "" }, { "FileID", "" }, { "OriginalProgramTitle", "" }, { "Comment", "" },
                { "IsDeclined", "" } },
            {}, {}, { "FIsDeclined", "FComment", "FSenderID", "FFileID", "FOriginalProgramTitle" } },
    };
    return cases;
}

// The member behind a property where it is not "F" + the property's name.
QString memberOf(const QString &property)
{
    // Only exceptions belong here; a property missing from the table falls through to the F rule.
    // The lookup knows the property name but not the class, so an entry applies to every class
    // with that property: _File stands for FFile in TIBF_Area as well as in
    // TIBF_OperatingSchedule.
    static const QHash<QString, QString> renamed = {
        { QStringLiteral("_File"), QStringLiteral("FFile") },
        { QStringLiteral("_Program"), QStringLiteral("FProgram") },
        { QStringLiteral("JSONData"), QStringLiteral("FJSONDatd") },
        { QStringLiteral("AuditScriptData"), QStringLiteral("FAuditScriptDatas") },
    };
    // Name gives FName, S100_3 gives FS100_3 and F12 gives FF12, while _File gives FFile and not
    // F_File.
    return renamed.value(property, QStringLiteral("F") + property);
}

// Goes through the rows of entityCases() and compares, class by class, the class attributes, the
// own properties, the attributes of each property and the own members. Comparisons use EXPECT so
// that one run can report several differences; ASSERT guards the name, order and named property
// pointers before they are dereferenced.
TEST(EntityMetadataTest, PropertiesMembersAndAttributesOfEveryEntity)
{
    // Has to come before the count below, which reads the registry's class list.
    RegisterModelClasses();
    // Registering another class without adding a row to entityCases() fails here. The test still
    // goes on, so the existing rows are examined as well.
    EXPECT_EQ(entityCases().size(), Reflection().classes().size());
    for (const EntityCase &c : entityCases()) {
        const ClassInfo &info = c.classOf();
        // Adds the class name to each failure reported in this iteration. Several classes share
        // property names such as Name or History, so the property name alone would not identify
        // the row.
        SCOPED_TRACE(info.name().toStdString());

        // Class attributes: the mapper's, then the descriptive ones.
        const DisplayNameAttribute *name = info.GetCustomAttribute<DisplayNameAttribute>();
        // Both attributes are fetched before the branch because a row expects either both or
        // neither.
        const DisplayGroupOrderAttribute *order = info.GetCustomAttribute<DisplayGroupOrderAttribute>();
        if (c.displayName) {
            // A failed ASSERT leaves the whole test function, so the classes after this one are
            // not examined in that run.
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->name, QString::fromUtf8(c.displayName));
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->order, QString::fromUtf8(c.groupOrder));
            // The entity attribute has to stand first among the class attributes, ahead of the
            // display name and the group order.
            EXPECT_TRUE(dynamic_cast<const EntityAttribute *>(info.attributes().front().get()));
        } else {
            // A null displayName, as for TIBF_ValueList, means that the class must have neither
            // attribute.
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(order, nullptr);
        }

        // Own properties in declaration order with their attributes.
        QStringList names;
        // The full list is collected rather than looking names up one by one, because only the
        // list shows the order and any property too many.
        for (const auto &p : info.ownProperties())
            names << p->name();
        // One list comparison covers missing, surplus and misplaced properties. A mismatch does
        // not stop the test, so the checks of single properties below still run.
        EXPECT_EQ(names, expectedPropertyNames(c));
        // Named properties have a token string each; the slots share one per family and follow in
        // the next loop.
        for (const Prop &p : c.properties) {
            const PropertyInfo *property = info.FindProperty(QString::fromLatin1(p.name));
            ASSERT_NE(property, nullptr) << p.name;
            EXPECT_EQ(descriptive(*property), QString::fromUtf8(p.attributes)) << p.name;
        }
        for (const Slots &s : c.slotFamilies) {
            // Visits each slot and not just the first, since a single slot with a different size
            // or a missing mark would otherwise go unnoticed. For TIBF_AreaItem that makes 202
            // slots: 1 + 1 + 50 + 70 + 20 + 50 + 10.
            for (int n = 1; n <= s.count; ++n) {
                const QString slot = QString::fromLatin1(s.prefix) + QString::number(n);
                // The slot name is streamed because the expected string is the same for a whole
                // family and would not tell which slot differs.
                EXPECT_EQ(descriptive(*info.FindProperty(slot)), QString::fromLatin1(s.attributes))
                    << slot.toStdString();
                // Each slot must be backed by a member of its own, named F plus the slot: S100_7
                // by FS100_7 and F12 by FF12.
                EXPECT_EQ(info.FindField(QLatin1Char('F') + slot)->name(), QLatin1Char('F') + slot);
            }
        }

        // Own members: the key (when the class declares one), then the members.
        QStringList members;
        for (const auto &f : info.ownFields())
            members << f->name();
        QStringList expectedMembers;
        // Only a class directly below TBOBaseObject is expected to list the key itself, as its
        // first own member. The parent is compared by address, so staticClassInfo() has to return
        // the same object each time. In TIBF_AreaItem this key ID is distinct from FID, a further
        // member that has its own column.
        if (info.parent() == &TBOBaseObject::staticClassInfo())
            expectedMembers << QStringLiteral("ID");
        // An explicit order wins over everything derived. TIBF_File needs it because its members
        // start with FFileType and FAreas, while its properties start with GoogleAddress and
        // ClientInfo.
        if (!c.memberOrder.empty()) {
            for (const char *m : c.memberOrder)
                expectedMembers << QString::fromLatin1(m);
        } else {
            // Without an explicit order the members follow the properties, so the property list is
            // walked again and translated name by name.
            for (const QString &p : expectedPropertyNames(c)) {
                // A property with no member behind it adds nothing to the expected list. The
                // result of FindProperty is tested before field() is called on it, so a name it
                // does not find is skipped as well.
                if (const PropertyInfo *property = info.FindProperty(p); property && property->field())
                    expectedMembers << memberOf(p);
            }
            // Members outside the property list come last, in the given order: for TIBF_AreaItem,
            // FOtherCosts, FUseDeemedSavings and FID follow the last slot member, FSExpressions10.
            for (const char *m : c.extraMembers)
                expectedMembers << QString::fromLatin1(m);
        }
        // Compared as a whole list, so moving a member within its class fails even though each
        // name is still there.
        EXPECT_EQ(members, expectedMembers);
    }
}

// Marks are read from the member, not from the property, as the same descriptive() text. The two
// can differ: TransferFiles expects In and Out on its property but nothing on FTransferFiles.
// FProgram is the one row with OidOnly, whereas references such as FBuilding and FOwner expect
// NoSync.
TEST(EntityMetadataTest, SynchronisationMarksOnMembers)
{
    // An empty marks string is a real expectation: FAreas and FArea must carry no descriptive
    // attribute at all.
    const struct {
        const ClassInfo &(*classOf)();
        const char *member;
        const char *marks;
    } cases[] = {
        { &TIBF_File::staticClassInfo, "FVisibleToUsers", "NoSync" },
        { &TIBF_File::staticClassInfo, "FAssignedToUsers", "NoSync" },
        { &TIBF_File::staticClassInfo, "FBuilding", "NoSync" },
        { &TIBF_File::staticClassInfo, "FProgram", "OidOnly" },
        { &TIBF_File::staticClassInfo, "FAreas", "" },
        { &TIBF_AreaItem::staticClassInfo, "FOrganization", "NoSync" },
        { &TIBF_AreaItem::staticClassInfo, "FArea", "" },
        { &TIBF_Program::staticClassInfo, "FOwner", "NoSync" },
        { &TIBF_ValueList::staticClassInfo, "FOrganization", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FMobileAppID", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FUsageRecords", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FMobileDeviceName", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FSyncUserState", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FUserRequests", "NoSync" },
        { &TIBF_UserExtension::staticClassInfo, "FTransferFiles", "" },
    };
    for (const auto &c : cases) {
        const FieldInfo *field = c.classOf().FindField(QString::fromLatin1(c.member));
        ASSERT_NE(field, nullptr) << c.member;
        // The whole text is compared, so an attribute beyond the expected mark fails too.
        EXPECT_EQ(descriptive(*field), QString::fromLatin1(c.marks)) << c.classOf().name().toStdString() << c.member;
    }
}

// Type names are those declared for the property, not a normalised form: a nullable text slot
// reports a Nullable of System.string, while Name reports plain string. Code that compares types
// by name therefore meets both spellings.
TEST(EntityMetadataTest, DeclaredTypeNamesOfMembers)
{
    // The member column holds property names here, without the leading F of the member, so F12
    // means the slot property F12 and not a member called 12.
    const struct {
        const ClassInfo &(*classOf)();
        const char *member;
        const char *type;
    } cases[] = {
        { &TIBF_AreaItem::staticClassInfo, "S100_3", "Nullable<System.string>" },
        { &TIBF_AreaItem::staticClassInfo, "F12", "Nullable<System.Double>" },
        { &TIBF_AreaItem::staticClassInfo, "I3", "Nullable<System.Integer>" },
        { &TIBF_AreaItem::staticClassInfo, "B7", "Nullable<System.Boolean>" },
        { &TIBF_AreaItem::staticClassInfo, "Name", "string" },
        { &TIBF_AreaItem::staticClassInfo, "LastModifiedDate", "TDateTime" },
        { &TIBF_AreaItem::staticClassInfo, "Area", "TIBF_Area" },
        { &TIBF_Area::staticClassInfo, "AreaItems", "TList<TIBF_AreaItem>" },
        { &TIBF_Area::staticClassInfo, "CompareID", "Nullable<System.TGUID>" },
        { &TIBF_ControlAreaItem::staticClassInfo, "AreaItemLinkID", "TGUID" },
        { &TIBF_File::staticClassInfo, "FileType", "TEnumFileType" },
        { &TIBF_File::staticClassInfo, "Locked", "Boolean" },
        { &TIBF_File::staticClassInfo, "FileTypeIndex", "Nullable<System.Integer>" },
        { &TIBF_TimeRecord::staticClassInfo, "UsageTime", "TTime" },
        { &TIBF_TimeRecord::staticClassInfo, "Source", "TEnumTimeRecordSource" },
    };
    for (const auto &c : cases) {
        const PropertyInfo *property = c.classOf().FindProperty(QString::fromLatin1(c.member));
        ASSERT_NE(property, nullptr) << c.member;
        EXPECT_EQ(property->type().name(), QString::fromLatin1(c.type)) << c.member;
    }
    // The type must also identify itself as a generic list, apart from the text of its name
    // checked above.
    EXPECT_TRUE(TIBF_Area::staticClassInfo().FindProperty(u"AreaItems")->type().IsGenericTList());
    // Member and property types differ for references: the member FFile holds a Proxy around the
    // class, whereas the Area property in the rows above reports plain TIBF_Area.
    EXPECT_EQ(TIBF_Area::staticClassInfo().FindField(u"FFile")->type().name(), QStringLiteral("Proxy<TIBF_File>"));
}

} // namespace
} // namespace kirn
