// A program as the server delivers it ("Programs/Program"), with the records nested in it: the
// permitted item classes and properties with their validators, the program's own value-list
// values and manual-entry settings, funding sources, reports, class identifiers and signable
// documents. The programs download turns each record into a stored program, whose columns keep
// the nested records as JSON text; the rest of the system reads those texts back with these
// records. Keys are the member names, letter case included.
#pragma once

#include "model/json/audit_scripts.h"
#include "model/json/expression.h"
#include "model/json/program_expressions.h"

namespace kirn {

// Names the nested records ahead of the member lists. Their classes follow further down, each
// element type before the record that holds it. Keep that order: a unique_ptr to an incomplete
// type can be declared, but destroying it needs the full type.
class TVLXModel_ProgramAreaItemProperty;
class AreaItemPropertyValidator;
class TVLXModel_ValueListValue;
class TVLXModel_ValueListOverrideManualEntry;
class TVLXModel_FundingSource;
class TVLXModel_FundingSourceCost;
class TVLXModel_ProgramReport;
class TVLXModel_SignableDocument;

// clang-format off
#define KIRN_JSON_MEMBERS_AreaItemPropertyValidator(E) \
    E(bool, validateOnExisting) \
    E(bool, validateOnRecommended) \
    E(std::unique_ptr<Expression>, validator)

// An entry identifies its property by two texts, the type and the property within it. The
// validator is held through a pointer that can be null, so test it before reading its flags;
// AreaItemPropertyValidator::Clone accepts such a null as it is.
#define KIRN_JSON_MEMBERS_TVLXModel_ProgramAreaItemProperty(E) \
    E(QString, typeName) \
    E(QString, propertyName) \
    E(std::unique_ptr<AreaItemPropertyValidator>, validator)

// Modules and item types are bare texts, while item properties are records because each can bring
// a validator. The path to one expression is permissions, areaItemProperties, an element, its
// validator, and then that record's own member, also called validator.
#define KIRN_JSON_MEMBERS_TVLXModel_ProgramPermissions(E) \
    E(JsonTextArray, moduleNames) \
    E(JsonTextArray, areaItemTypes) \
    E(JsonArray<TVLXModel_ProgramAreaItemProperty>, areaItemProperties)

// Members whose names start with a capital carry a JsonKey that repeats the name exactly; those
// starting in lower case have none. Follow this pattern for new members. Changing a key breaks the
// match with texts already stored under the old one.
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListValue(E) \
    E(QString, ValueListTypeName, JsonKey("ValueListTypeName")) \
    E(JsonTextArray, Values, JsonKey("Values"))

// The list sits one level down, inside an object of its own. A list type X with two values reads
// {"valueListValues":{"items":[{"ValueListTypeName":"X","Values":["a","b"]}]}} within the program.
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListValues(E) \
    E(JsonArray<TVLXModel_ValueListValue>, items)

// Once read, a bool cannot tell a missing value from false. Whether a list type has a setting at
// all shows only in the presence of an entry with its name.
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListOverrideManualEntry(E) \
    E(QString, ValueListTypeName, JsonKey("ValueListTypeName")) \
    E(bool, value)

// The list key is items, as in TVLXModel_ValueListValues, so the outer shape does not tell the two
// texts apart. The member or column a text came from decides which record must read it.
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListOverrideManualEntries(E) \
    E(JsonArray<TVLXModel_ValueListOverrideManualEntry>, items)

// Amounts come in two kinds: materialTaxPercentage and measureDeemedSavingsValue are text, while
// the prices, installationTaxPercentage and the maximum price and cost are numbers. Arithmetic on
// the text ones needs a conversion that copes with empty and non-numeric text.
#define KIRN_JSON_MEMBERS_TVLXModel_FundingSourceCost(E) \
    E(QString, id) \
    E(QString, catalogItemID) \
    E(QString, productCode) \
    E(double, materialPrice) \
    E(QString, materialTaxPercentage) \
    E(double, installationPrice) \
    E(double, installationTaxPercentage) \
    E(QString, measureCode) \
    E(QString, measureTypeCode) \
    E(QString, subProgramCode) \
    E(QString, measureReportGroup) \
    E(double, measureMaxPrice) \
    E(double, measureMaxCost) \
    E(QString, measureMaxCostUnit) \
    E(double, measureMaxCostUnitQty) \
    E(bool, measurePriority) \
    E(QString, BudgetTypeID, JsonKey("BudgetTypeID")) \
    E(QString, measureClassification) \
    E(QString, measureReimbursementCode) \
    E(QString, measureUtilityRebate) \
    E(QString, measurePreCondition) \
    E(QString, measurePostCondition) \
    E(QString, measureDeemedSavingsValue) \
    E(QString, measureDeemedSavingsUnits) \
    E(std::unique_ptr<Expression>, incentive) \
    E(std::unique_ptr<Expression>, applicability)

// Cost rows have no member that names their source; the nesting alone ties them to it. Code that
// hands on a single row must pass the source's id or name along with it.
#define KIRN_JSON_MEMBERS_TVLXModel_FundingSource(E) \
    E(QString, id) \
    E(QString, name) \
    E(JsonArray<TVLXModel_FundingSourceCost>, costItems)

// The key fundingSources occurs twice on the way down, in the program and again here. The first
// cost row of the first source is at fundingSources.fundingSources[0].costItems[0].
#define KIRN_JSON_MEMBERS_TVLXModel_TFundingSources(E) \
    E(JsonArray<TVLXModel_FundingSource>, fundingSources)

#define KIRN_JSON_MEMBERS_TVLXModel_ProgramReport(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, content)

// The list key is reports, not items. The wrapper records do not agree on one key for their lists,
// so code cannot walk them all in the same way.
#define KIRN_JSON_MEMBERS_TVLXModel_ProgramReports(E) \
    E(JsonArray<TVLXModel_ProgramReport>, reports)

// These items are bare texts, unlike the items of the two value-list wrappers, which are records.
#define KIRN_JSON_MEMBERS_TVLXModel_ClassIdentifiers(E) \
    E(JsonTextArray, items)

// Describes a document in the program, apart from the TSignableDocument that a file keeps. The
// keys differ, title and docType here against name and documentType there, so turning one into the
// other means mapping member by member.
#define KIRN_JSON_MEMBERS_TVLXModel_SignableDocument(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, docType) \
    E(QString, content) \
    E(bool, isRequired)

#define KIRN_JSON_MEMBERS_TVLXModel_SignableDocuments(E) \
    E(JsonArray<TVLXModel_SignableDocument>, documents)

// The measure library and the logos are passed on to their columns as the server wrote them.
#define KIRN_JSON_MEMBERS_TVLXModel_Program(E) \
    E(QString, title) \
    E(QString, description) \
    E(QString, AllowedActionList, JsonKey("AllowedActionList")) \
    E(QString, ProgramOptions, JsonKey("ProgramOptions")) \
    E(QString, EnergySavingParameters, JsonKey("EnergySavingParameters")) \
    E(std::unique_ptr<TVLXModel_ProgramPermissions>, permissions) \
    E(std::unique_ptr<TVLXModel_ValueListValues>, valueListValues) \
    E(std::unique_ptr<TVLXModel_ValueListOverrideManualEntries>, valueListOverrideManualEntries) \
    E(JsonRawValue, measures) \
    E(bool, isMultiFamily) \
    E(std::unique_ptr<TVLXModel_TFundingSources>, fundingSources) \
    E(std::unique_ptr<TVLXModel_ProgramReports>, reports) \
    E(std::unique_ptr<TVLXModel_ClassIdentifiers>, classIdentifiers) \
    E(std::unique_ptr<TVLXModel_SignableDocuments>, signableDocuments) \
    E(bool, useFundingSourceFilteringForExistingItems) \
    E(bool, IsMultiInstallerMode, JsonKey("IsMultiInstallerMode")) \
    E(bool, UsesRecommendations, JsonKey("UsesRecommendations")) \
    E(QString, BuildingInfoClassIDForNewFiles, JsonKey("BuildingInfoClassIDForNewFiles")) \
    E(QString, SExpressionsBuildingInfoForNewFiles1, JsonKey("SExpressionsBuildingInfoForNewFiles1")) \
    E(QString, SExpressionsBuildingInfoForNewFiles2, JsonKey("SExpressionsBuildingInfoForNewFiles2")) \
    E(QString, SExpressionsBuildingInfoForNewFiles3, JsonKey("SExpressionsBuildingInfoForNewFiles3")) \
    E(QString, SExpressionsBuildingInfoForNewFiles4, JsonKey("SExpressionsBuildingInfoForNewFiles4")) \
    E(QString, SExpressionsBuildingInfoForNewFiles5, JsonKey("SExpressionsBuildingInfoForNewFiles5")) \
    E(QString, ClientInfoClassIDForNewFiles, JsonKey("ClientInfoClassIDForNewFiles")) \
    E(QString, SExpressionsClientInfoForNewFiles1, JsonKey("SExpressionsClientInfoForNewFiles1")) \
    E(QString, SExpressionsClientInfoForNewFiles2, JsonKey("SExpressionsClientInfoForNewFiles2")) \
    E(QString, SExpressionsClientInfoForNewFiles3, JsonKey("SExpressionsClientInfoForNewFiles3")) \
    E(QString, SExpressionsClientInfoForNewFiles4, JsonKey("SExpressionsClientInfoForNewFiles4")) \
    E(QString, SExpressionsClientInfoForNewFiles5, JsonKey("SExpressionsClientInfoForNewFiles5")) \
    E(QString, FilterColumn, JsonKey("FilterColumn")) \
    E(double, TaxInstallation, JsonKey("TaxInstallation")) \
    E(double, TaxMaterial, JsonKey("TaxMaterial")) \
    E(QString, TaxInstallationExpression, JsonKey("TaxInstallationExpression")) \
    E(QString, TaxMaterialExpression, JsonKey("TaxMaterialExpression")) \
    E(QString, BuildingInfoFlags, JsonKey("BuildingInfoFlags")) \
    E(QString, ProgramLookupTables, JsonKey("ProgramLookupTables")) \
    E(bool, IsHideOperatingScheduleFunctionality, JsonKey("IsHideOperatingScheduleFunctionality")) \
    E(JsonRawValue, Logos, JsonKey("Logos")) \
    E(std::unique_ptr<JSONAuditScripts>, AuditScriptItems, JsonKey("AuditScriptItems")) \
    E(std::unique_ptr<JSONProgramExpressions>, ClientInfoScripts, JsonKey("ClientInfoScripts")) \
    E(std::unique_ptr<JSONProgramExpressions>, BuildingInfoScripts, JsonKey("BuildingInfoScripts")) \
    E(std::unique_ptr<JSONProgramExpressions>, AreaItemScripts, JsonKey("AreaItemScripts")) \
    E(std::unique_ptr<JSONProgramExpressions>, ProjectInfoScripts, JsonKey("ProjectInfoScripts"))
// clang-format on

// Whether a property is validated on existing and on recommended items, and by which expression.
class AreaItemPropertyValidator : public ReflectedObject {
    // Brings in the fields that Clone copies, which are declared nowhere else in the class. The
    // same name appears in the member list above and in a KIRN_DEFINE_JSON_MODEL line in the
    // source file; a new record needs all three.
    KIRN_JSON_MODEL(AreaItemPropertyValidator)

public:
    // A copy with the same flags and its own copy of the expression tree; none for none.
    static std::unique_ptr<AreaItemPropertyValidator> Clone(const AreaItemPropertyValidator *source);
};

class TVLXModel_ProgramAreaItemProperty : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ProgramAreaItemProperty)
};

class TVLXModel_ProgramPermissions : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ProgramPermissions)
};

class TVLXModel_ValueListValue : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ValueListValue)
};

class TVLXModel_ValueListValues : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ValueListValues)
};

class TVLXModel_ValueListOverrideManualEntry : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ValueListOverrideManualEntry)
};

class TVLXModel_ValueListOverrideManualEntries : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ValueListOverrideManualEntries)
};

// The incentive and applicability trees are held by unique_ptr, so a row cannot simply be assigned
// to another. A copy has to duplicate both trees, as AreaItemPropertyValidator::Clone does with
// its one, and either may be null.
class TVLXModel_FundingSourceCost : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FundingSourceCost)
};

class TVLXModel_FundingSource : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FundingSource)
};

class TVLXModel_TFundingSources : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_TFundingSources)
};

class TVLXModel_ProgramReport : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ProgramReport)
};

class TVLXModel_ProgramReports : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ProgramReports)
};

class TVLXModel_ClassIdentifiers : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ClassIdentifiers)
};

class TVLXModel_SignableDocument : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_SignableDocument)
};

class TVLXModel_SignableDocuments : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_SignableDocuments)
};

// The nested records hang on the program by unique_ptr, so they end with it, and a raw pointer
// taken from one must not outlive the program. Any of them can be null, which calls for a test at
// each step of a path. The four script members for client, building, area item and project share
// one type, so the compiler does not notice when they are mixed up.
class TVLXModel_Program : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_Program)
};

} // namespace kirn
