// The script object "KIRN": the scripts' one way to the case data of the engine that owns it (its
// file, value dictionaries and global script properties). Its methods never raise on missing data
// and never show anything: they log one script-error line and return a neutral value.
#pragma once

#include "model/class_builder.h"
#include "model/model_services.h"
#include "model/value.h"
#include "platform/script/script_class.h"
#include "rules/expression_engine.h"

#include <optional>

namespace kirn {

class TAreaItemPropertyMappingAccessor;
class TIBF_AreaItem;
class GlobalProperty;
class JSONDynamicVisibilities;
class TDataAccessorBulkResult;
class TJSONPDFAnnotation;

// The kind of navigation request a script may leave for the screen that ran it.
enum TDataAccessorOpenItemType {
    daotNone,
    daotDocument,
    daotAreaItem,
    daotArea,
    daotClientInfo,
    daotBuildingInfo,
    daotDocuments,
    daotReports,
    daotProposals,
    daotReport,
    daotInfo,
    daotDrawings,
    daotProjectInfo,
    daotUtility,
    daotInpsectionRating,
    daotItemView,
};

// The one navigation request a script may leave behind. A later request overwrites only the
// fields it names; the others keep what an earlier request wrote.
struct TDataAccessorOpenAction {
    TDataAccessorOpenItemType openItemType = daotNone;
    QString openItemName;
    QString openItemID;
    QString openItemAreaID;
};

// A class of the reflection registry without members of its own: its script methods are added to
// its script class by hand, as they take and return arrays.
class TDataAccessor : public ReflectedObject {
    KIRN_CLASS(TDataAccessor, ReflectedObject)

public:
    explicit TDataAccessor(TExpressionEngine *owner);
    ~TDataAccessor() override;

    // Adds the script methods to the class's script class; call before the class is first
    // published (the script host does).
    static void EnsureScriptMethods();
    // The script object behind the receiver of a script method.
    static TDataAccessor &FromScript(script::ScriptObject &object);

    // ---- For the engine ----
    // The object whose rule set runs, with its visibility overrides taken from it.
    void SetCurrentItem(TBOBaseObject *item);
    // Hands the visibility overrides back to the current item and forgets it.
    void ResetCurrentItem();
    // Forgets the current item without writing anything back (an evaluation that failed).
    void AbandonCurrentItem();
    TBOBaseObject *CurrentItem() const { return currentItem; }
    TModifiedProperties *modifiedRTTIProperties = nullptr; // the evaluation's list; not owned
    TDataAccessorOpenAction openAction;

    // Property values as scripts see them; no value for types scripts have no form of.
    static std::optional<script::Value> TValueToVariant(const TypeInfo &type, const Value &value, bool allowNull);

    // ---- Script methods ----
    script::Value GetProperty(const QString &name);
    void SetProperty(const QString &name, const script::Value &value);
    bool HasAreaItemNotes();
    script::Value SearchGlobal(const QString &classIdentifier, const QString &propertyName, bool searchInExistingItems);
    script::Value SearchGlobalExistingItemIDS(const QString &classIdentifier);
    script::Value GetPropertyGlobal(const QString &classIdentifier, const QString &id, const QString &propertyName);
    script::Value GetAreaNames();
    script::Value GetPropertyGlobalRecommended(
        const QString &measureID, const QString &transformationID, const QString &propertyName);
    // Stores the value into the property of the transformation's recommended item and writes the
    // measures back into the file; reports what it cannot find.
    void SetPropertyRecommended(const QString &measureID, const QString &transformationID, const QString &propertyName,
        const script::Value &value);
    // [measure IDs, transformation IDs] of the transformations whose recommended item is of the class.
    script::Value SearchGlobalRecommendedItemIDS(const QString &classIdentifier);
    script::Value GetRecommendedTargetIDs(const QString &measureid, const QString &transformationID);
    script::Value GetProposalIDs();

    // ---- Navigation requests, documents, reports and inspection ratings ----
    // Each Open... records its request and returns true; false when it recorded nothing.
    bool OpenDocument(const QString &documentName);
    bool OpenDocuments();
    bool OpenArea(const QString &areaName);
    bool OpenAreaItemExisting(const QString &areaName, const QString &areaItemName);
    bool OpenAreaItemExistingByID(const QString &id);
    bool OpenInfo();
    bool OpenInspectionRating(const QString &measureid, const QString &transformationID, const QString &areaid);
    bool OpenClientInfo();
    bool OpenItemView();
    bool OpenReports();
    bool OpenReport(const QString &reportName);
    bool OpenUtilityByFuelType(const QString &utilityFuelType);
    bool OpenBuildingInfo();
    bool OpenDrawings();
    script::Value GetDocumentNames();
    bool IsDocumentSigned(const QString &documentName);
    bool IsPDFDocumentProcessed(const QString &documentName);
    script::Value GetPDFAnnotationItemList(const QString &documentName);
    bool HasPDFAnnotationObject(const QString &documentName, const QString &annotationName);
    // A copy owned by this object; an empty annotation when there is none, nil without the document.
    script::Value GetPDFAnnotationObject(const QString &documentName, const QString &annotationName);
    script::Value GetReportNames();
    QString GetInspectionRating(const QString &measureid, const QString &transformationID, const QString &areaid);
    // Writes the measures back into the file; the caller commits.
    bool SetInspectionRating(
        const QString &measureid, const QString &transformationID, const QString &areaid, const QString &rating);

    // ---- Global script properties, bulk results and logging ----
    void GlobalPropertySet(const QString &name, const script::Value &value);
    QString GlobalPropertyGetAsString(const QString &name);
    double GlobalPropertyGetAsNumber(const QString &name);
    bool GlobalPropertyGetAsBoolean(const QString &name);
    bool GlobalPropertyExists(const QString &name);
    // Whether a property was removed.
    bool GlobalPropertyDelete(const QString &name);
    bool GlobalPropertyDeleteAll();
    void GlobalPropertiesDump();
    // Never none: on every failure the (possibly empty) table built so far. Owned by this object.
    std::shared_ptr<TDataAccessorBulkResult> RetrieveGlobalPropertiesRecommendedAndExistingBulk(
        const QString &classIdentifier, const script::Value &arrayOfPropertyNames, bool useProposalMeasures,
        const QString &proposalID);
    void BulkValidation(const script::Value &data);
    void BulkKirnMessage(const script::Value &data, const QString &messagePropertyName);
    void LogString(const script::Value &value);
    void LogTDataAccessorBulkResult(const TDataAccessorBulkResult *value);

    // ---- User-interface services and utilities ----
    void SetVisibility(const QString &mappedPropertyName, bool visible);
    bool GetVisibility(const QString &mappedPropertyName);
    bool SetBackgroundColor(const QString &propertyName, quint32 color);
    bool OverrideValueListItems(const QString &propertyName, const script::Value &items);
    void SetAuditStepDetailText(const QString &text);
    void SetAuditStepHTMLText(const QString &text);
    void SetAuditStepHTMLTextArray(const script::Value &data);
    void SetDefaultOperatingSchedule(
        const QString &opName, double value, double valueInPeak, bool setValue, bool setValueInPeak);
    script::Value TableLookup(const QString &table, const QString &key);
    script::Value TableLookupDual(const QString &table, const QString &primaryKey, const QString &secondaryKey);
    // Raise the regular-expression error for an invalid pattern or one that exceeds the match budget.
    bool RegExIsMatch(const QString &input, const QString &pattern);
    QString RegExReplace(const QString &input, const QString &pattern, const QString &replacement);
    script::Value RegExSplit(const QString &input, const QString &pattern);

private:
    static void addPropertyAccessMethods(script::ScriptClass &c);
    static void addNavigationMethods(script::ScriptClass &c);
    static void addGlobalMethods(script::ScriptClass &c);
    static void addUiServiceMethods(script::ScriptClass &c);
    // The set's property of that name, ignoring case; logs when there is none.
    GlobalProperty *FindGlobalProperty(const QString &name);
    // The current object's visibility record; logs for the method when there is no current object.
    JSONDynamicVisibilities *visibilityRecord(const QString &call);
    // The common start of a request: the file must be there, a pending request is replaced.
    bool requireFile(const char *method) const;
    void replacePending(const char *method) const;
    void record(TDataAccessorOpenItemType type);

    // The property of every collector transformation's recommended item of the class.
    script::Value searchRecommended(const QString &classIdentifier, const TAreaItemPropertyMappingAccessor &property);
    void SetResult(TResultDictionary &dictionary, TBOBaseObject *target, const QString &mappedName, const QString &name,
        const script::Value &value);
    // The file's existing items of the class (exact identifier) that are not deleted, in file order.
    std::vector<TIBF_AreaItem *> existingItemsOf(const QString &classIdentifier) const;

    // Annotation copies handed to scripts; they live as long as this object.
    std::vector<std::unique_ptr<TJSONPDFAnnotation>> annotationObjectsForDestroying;
    // Bulk tables handed to scripts; they live as long as this object.
    std::vector<std::shared_ptr<TDataAccessorBulkResult>> DataAccessorBulkResultObjectsForDestroying;
    TExpressionEngine *owner; // not owned
    TBOBaseObject *currentItem = nullptr; // not owned
    DynamicVisibilitiesPtr dynamicVisiblity;
};

} // namespace kirn
