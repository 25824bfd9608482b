// The script object "KIRN": the scripts' one way to the case data of the engine that owns it (its
// file, value dictionaries and global script properties). Its methods never raise on missing data
// and never show anything: they log one script-error line and return a neutral value.
#pragma once

#include "model/model_services.h"
#include "model/value.h"
#include "platform/script/script_class.h"
#include "rules/expression_engine.h"

#include <optional>

namespace kirn {

class TAreaItemPropertyMappingAccessor;
class TIBF_AreaItem;

// The one navigation request a script may leave behind.
enum TDataAccessorOpenAction {
    daotNone,
    daotDocument,
    daotAreaItem,
    daotArea,
    daotInfo,
    daotReport,
    daotUtility,
    daotInspectionRating,
    daotDrawing,
    daotProposals,
    daotProjectInfo,
};

class TDataAccessor : public script::ScriptObject {
public:
    explicit TDataAccessor(TExpressionEngine *owner);
    ~TDataAccessor() override;

    const script::ScriptClass &scriptClass() const override;
    // The class as scripts see it, made once.
    static std::shared_ptr<const script::ScriptClass> ScriptClassDescription();

    // ---- For the engine ----
    // The object whose rule set runs, with its visibility overrides taken from it.
    void SetCurrentItem(TBOBaseObject *item);
    // Hands the visibility overrides back to the current item and forgets it.
    void ResetCurrentItem();
    // Forgets the current item without writing anything back (an evaluation that failed).
    void AbandonCurrentItem();
    TBOBaseObject *CurrentItem() const { return currentItem; }
    TModifiedProperties *modifiedRTTIProperties = nullptr; // the evaluation's list; not owned
    TDataAccessorOpenAction openAction = daotNone;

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
    // Part of the script API that stores nothing; it reports what it cannot find.
    void SetPropertyRecommended(const QString &measureID, const QString &transformationID, const QString &propertyName,
        const script::Value &value);
    // [measure IDs, transformation IDs] of the transformations whose recommended item is of the class.
    script::Value SearchGlobalRecommendedItemIDS(const QString &classIdentifier);
    script::Value GetRecommendedTargetIDs(const QString &measureid, const QString &transformationID);
    script::Value GetProposalIDs();

private:
    // The property of every collector transformation's recommended item of the class.
    script::Value searchRecommended(const QString &classIdentifier, const TAreaItemPropertyMappingAccessor &property);
    void SetResult(TResultDictionary &dictionary, TBOBaseObject *target, const QString &mappedName, const QString &name,
        const script::Value &value);
    // The file's existing items of the class (exact identifier) that are not deleted, in file order.
    std::vector<TIBF_AreaItem *> existingItemsOf(const QString &classIdentifier) const;

    TExpressionEngine *owner; // not owned
    TBOBaseObject *currentItem = nullptr; // not owned
    DynamicVisibilitiesPtr dynamicVisiblity;
};

} // namespace kirn
