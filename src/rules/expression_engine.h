// The rules engine: evaluates a program's expression trees against flat value dictionaries copied
// from a file, its records, areas and items. Created per use and freed by its caller.
#pragma once

#include "helpers/nullable.h"
#include "model/json/expression.h"
#include "platform/script/value.h"
#include "rules/result.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>

namespace kirn {

namespace script {
class Interpreter;
}

class AuditScriptExpression;
class Expressions;
class GlobalProperties;
class JSONAuditScriptData;
class JSONAuditScriptDataArray;
class JSONAuditStepStateData;
class JSONDynamicUIConfiguration;
class JSONProgramExpressions;
class PropertyInfo;
class ScriptExpression;
class TBOBaseObject;
class TDataAccessor;
class TDataAccessorUtilities;
class TIBF_Area;
class TIBF_File;
class TIBF_ToDo;
class TransformationV1;
struct TDataAccessorOpenAction;

// The properties that rules wrote into an object, in the order written (repeats possible).
using TModifiedProperties = QList<const PropertyInfo *>;

// One lookup table of a program (lower-cased key, or "primary##secondary", to value text) and all
// tables of a program by lower-cased table name.
using TLookupTable = QHash<QString, QString>;
using TProgramLookupTables = QHash<QString, TLookupTable>;

class TExpressionEngine {
public:
    using TOperatorFunction = TResult (TExpressionEngine::*)(const Expression &ex);

    // Trees from the server are not bounded; deeper nesting than this evaluates to an error.
    static constexpr int kMaxExpressionDepth = 500;

    TExpressionEngine();
    ~TExpressionEngine();
    TExpressionEngine(const TExpressionEngine &) = delete;
    TExpressionEngine &operator=(const TExpressionEngine &) = delete;

    // ---- Value dictionaries ----
    // Refills the file-level dictionaries from the file and its records and chooses the lookup
    // tables of the file's program.
    void SetupFileData(TIBF_File *theFile);
    // SetupFileData, then one dictionary per area and per area item of the file, added to the maps
    // (a second call raises on the first identifier already there).
    void SetupCompleteData(TIBF_File *theFile);
    // SetupFileData, then the dictionaries of one area and one item only.
    void SetupSpecificBOItemData(TIBF_File *theFile, TBOBaseObject *theItem, TIBF_Area *theArea);
    void SetupAreaData(TResultDictionary &dictionary, TIBF_Area *theArea);
    // Adds one object's mapped properties under the prefix; without prefix the dictionary is
    // cleared first.
    void SetupItemData(TResultDictionary &dictionary, TBOBaseObject *theAreaItem, const QString &prefix);
    void AddProperty(TResultDictionary &dictionary, const PropertyInfo &propertyType, const QString &name,
        const TBOBaseObject &propertyInstance, const QString &prefix);
    // A key that is present is refused with a message to the user; evaluation goes on.
    void AddKeyValue(TResultDictionary &dictionary, const QString &key, const TResult &value, TResultDatatype dataType);

    // ---- Evaluating trees ----
    // Against the prepared dictionaries: the current area and item dictionaries become those of
    // the given objects' identifiers (none when not set up) and stay in force afterwards.
    TResult CalculateExpression(const Expression *ex, const TBOBaseObject *theArea, const TBOBaseObject *theAreaItem);
    TResult CalculateExpressionInternal(const Expression *ex);
    // Against dictionaries made for this call from the given item and area only (and the file-level
    // dictionaries the engine holds); the per-area and per-item maps are emptied.
    TResult CalculateExpressionLocalData(const Expression *ex, TIBF_Area *theArea, TBOBaseObject *theAreaItem);
    TResult GetOperandValue(const Expression &ex, TResultDatatype requiredDataType, int operandindex);
    TResult GetOperand1Value(const Expression &ex, TResultDatatype requiredDataType);
    TResult GetOperand2Value(const Expression &ex, TResultDatatype requiredDataType);
    TResult GetOperand3Value(const Expression &ex, TResultDatatype requiredDataType);
    void RegisterOperators();

    TResult operatorAnd(const Expression &ex);
    TResult operatorOr(const Expression &ex);
    TResult operatorNot(const Expression &ex);
    TResult operatorEquals(const Expression &ex);
    TResult operatorNotEqual(const Expression &ex);
    TResult operatorGreaterThan(const Expression &ex);
    TResult operatorLessThan(const Expression &ex);
    TResult operatorGreaterOrEqual(const Expression &ex);
    TResult operatorLessOrEqual(const Expression &ex);
    TResult operatorAdd(const Expression &ex);
    TResult operatorSubtract(const Expression &ex);
    TResult operatorMultiply(const Expression &ex);
    TResult operatorDivide(const Expression &ex);
    TResult operatorSquareRoot(const Expression &ex);
    TResult operatorRaiseToPower(const Expression &ex);
    TResult operatorAssign(const Expression &ex);
    TResult operatorIfElse(const Expression &ex);
    TResult operatorTableLookup1(const Expression &ex);
    TResult operatorTableLookupDual(const Expression &ex);

    // ---- Rendering ----
    // "true" for no tree; otherwise operand 1, the operator and operand 2 separated by blanks.
    QString ExpressionToString(const Expression *ex) const;
    QString ExpressionToStringInternal(const Expression &ex) const;
    QString ParseOperand(const Expression &ex, int index) const;

    // ---- Script host and rule-set evaluation ----
    // Creates the interpreter and publishes the script API once per engine.
    void EnsureScripter();
    // The return value of the script's "Calculate"; null for an empty script.
    script::Value CalculateScriptExpression(const ScriptExpression &script, const QString &changedProperty);
    // Whether the script has an "IsComplete" routine; its answer then goes into isComplete.
    bool CalculateIsQueryCompleteExpression(const ScriptExpression &script, bool &isComplete);
    // Handler of the interpreter's compile and run-time errors: logs and silences them.
    void DoOnScriptError(const QString &msg, int row, int col, bool &ShowException);
    // Evaluates one rule set for one object; the result text, empty when gated out or only set up.
    // modifiedRTTIProperties receives the properties the rule set wrote. Raises when a script
    // fails or a result cannot be stored.
    QString CalculateExpressions(const Expressions &exs, TIBF_File *theFile, TBOBaseObject *theArea,
        TBOBaseObject *theItem, TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation, const QString &measureID, bool isDeleting,
        const QString &changedProperty, bool setupOnly, bool doNotUpdateData);
    // Primes a long-lived engine (the item editor's) for later property changes of one item.
    void SetupHandleOnItemInfoPropertyChange(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, const TransformationV1 *transformation, const QString &measureID);

    // ---- Audit steps ----
    // The batch that recomputes the states of a file's audit steps: begin, one call per step (a
    // program audit script, or a to-do with its own script), end. Nothing raises out of a step.
    void BeginAuditScriptProcessing(TIBF_File *theFile);
    void ProcessAuditStepObject(const AuditScriptExpression &auScript);
    void ProcessAuditStepObject(TIBF_ToDo *auditStepItem);
    // Writes the global script properties back into the file.
    void EndAuditScriptProcessing();
    // Prepares this engine for one program audit script with its stored state, or for the script
    // of a to-do step with the to-do's state; the script is compiled and "State" published.
    void SetupEngineForAuditScript(TIBF_File *theFile, const AuditScriptExpression &auScript);
    void SetupEngineForAuditScript(TIBF_File *theFile, TIBF_ToDo *auditStepItem);
    // Runs "HandleState" of the step being processed and stores the state it leaves: in the
    // to-do, or in the file's audit-script data.
    void HandleAuditScriptState();
    // The button events of a step given as a to-do or, without one, as a program audit script:
    // true when the script left a navigation request, which openAction then holds.
    static bool HandleAuditScriptOnClicked(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
        const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction);
    static bool HandleAuditScriptOnClickedLeft(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
        const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction);
    static bool HandleAuditScriptOnClickedInfo(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
        const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction);
    // The value of the to-do step's function "EvaluateStates"; false when it does not run.
    static bool HandleAuditScriptEvaluateStates(TIBF_File *theFile, TIBF_ToDo *auditStepItem);

    // ---- Rule events ----
    static bool IsEvaluateOnAddToArea(const Expressions &exs);
    static bool IsEvaluateOnItemInfoButton(const Expressions &exs);
    static bool IsEvaluateOnItemInfoClose(const Expressions &exs);
    static bool IsEvaluateOnItemInfoopen(const Expressions &exs);
    static bool IsEvaluateOnItemInfoPropertyChange(const Expressions &exs);
    static bool IsEvaluateOnBeforeItemDeleting(const Expressions &exs);
    static bool IsEvaluateOnIsCompleteQuery(const Expressions &exs);
    static bool IsEvaluateOnProposalCalculation(const Expressions &exs);
    // The rule sets that apply to the object: the program's for its kind (and, for area items, its
    // class and existing/recommended kind), else the object's own. Raises when a rule text is not
    // JSON.
    static std::unique_ptr<JSONProgramExpressions> GetItemSEpressions(TBOBaseObject *theItem, TIBF_File *theFile);

    // Each runs the object's rule sets for the event on a temporary engine and hands back the
    // properties they wrote; the text is always empty. Nothing raises out of them.
    static QString HandleOnItemAdd(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    static QString HandleOnItemInfoOpen(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    static QString HandleOnItemInfoClose(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    static QString HandleOnBeforeItemDeleting(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    static QString HandleOnProposalCalculation(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    static QString HandleOnItemInfoPropertyChange(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, const QString &changedProperty, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation = nullptr, const QString &measureID = QString());
    // On this engine, prepared by SetupHandleOnItemInfoPropertyChange: the changed value replaces
    // the item's dictionary entry before the property-change rule sets run.
    QString HandleOnItemInfoPropertyChangeNoCF(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, const QString &changedProperty, const Value &changedValue,
        TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation = nullptr,
        const QString &measureID = QString());
    // True when no flagged rule set answers false.
    static bool HandleOnIsCompleteQuery(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
        TBOBaseObject *existingItem, const TransformationV1 *transformation = nullptr,
        const QString &measureID = QString());

    // The log texts of one event.
    struct EventTexts;

    // ---- Fields ----
    QHash<QString, TOperatorFunction> operators;
    TResultDictionary fileData;
    // The current area and item dictionaries; either borrowed from the maps below, made by
    // CalculateExpressionLocalData for its duration, or the engine's working item dictionary.
    TResultDictionary *areaData = nullptr;
    TResultDictionary *areaItemData = nullptr;
    TResultDictionary buildingInfoData;
    TResultDictionary clientInfoData;
    TResultDictionary projectInfoData;
    std::map<QUuid, std::unique_ptr<TResultDictionary>> areasData;
    std::map<QUuid, std::unique_ptr<TResultDictionary>> areaItemsData;
    // Borrowed from the application's per-program tables; none until file data are set up.
    const TProgramLookupTables *programLookupTables = nullptr;
    // Names the object whose values are being added, for the duplicate-key message.
    QString identifierForDuplicatesNotAllowedException;
    bool isFileDataImported = false;
    bool isCompleteFileDataImported = false;
    bool isMinimalFileDataImported = false;
    TIBF_File *FFileRef = nullptr; // borrowed
    // The interpreter holds the published objects below by reference only; the destructor frees
    // it first.
    std::unique_ptr<script::Interpreter> scripter;
    std::unique_ptr<TDataAccessor> accessor; // published as "KIRN"
    std::unique_ptr<JSONDynamicUIConfiguration> dynamicUIConfiguration;
    std::unique_ptr<GlobalProperties> FGlobalScriptProperties;
    std::unique_ptr<TDataAccessorUtilities> utilities; // published as "Utilities"
    std::unique_ptr<JSONAuditScriptDataArray> States;
    JSONAuditScriptData *fullStateProgamBased = nullptr; // borrowed from States
    JSONAuditStepStateData *State = nullptr; // borrowed from fullStateProgamBased
    TIBF_ToDo *FAuditStepItemRef = nullptr; // borrowed
    // A state routine is working out what its to-do step shows: the texts it sets are shown, not
    // stored.
    bool isWorkingOutForShowing = false;
    const AuditScriptExpression *FAuditScriptExpressionRef = nullptr; // borrowed

private:
    using EventFlag = bool (*)(const Expressions &);
    static QString runEvent(const EventTexts &texts, EventFlag flag, TIBF_File *theFile, TIBF_Area *theArea,
        TBOBaseObject *theItem, TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation, const QString &measureID, bool isDeleting,
        const QString &changedProperty);
    void processRuleSet(const EventTexts &texts, const Expressions &exs, TIBF_File *theFile, TIBF_Area *theArea,
        TBOBaseObject *theItem, TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
        const TransformationV1 *transformation, const QString &measureID, bool isDeleting,
        const QString &changedProperty, bool doNotUpdateData);
    void addMinimalFileData(TIBF_File *theFile);
    void addAreasAndItems(TIBF_File *theFile);
    // SetupCompleteData for rule-set evaluation, whose trees and scripts read no area or item of
    // the maps: their dictionaries are made when CalculateExpression first reads the maps.
    void deferAreasAndItems(TIBF_File *theFile);
    // Makes the area and item dictionaries that deferAreasAndItems left for later.
    void copyPendingAreasAndItems();
    // The file data, script host and source text shared by both audit-step set-ups.
    void prepareAuditScript(TIBF_File *theFile, const QString &source);
    // Publishes State as the script object "State", or nil without one.
    void publishState();
    // Forgets the stored audit-script data and the state borrowed from it.
    void releaseStates();
    struct AuditClick;
    // The name under which a stopped rule script of the object is said to the person.
    static QString rulesNameOf(const TBOBaseObject *item);
    static bool runAuditClick(const AuditClick &click, TIBF_File *theFile, TIBF_ToDo *auditStepItem,
        const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction);
    void replaceKey(const QString &key, const TResult &value);
    void storeResult(TBOBaseObject *theItem, const QString &propertyName, const TResult *treeValue,
        const script::Value *scriptValue, TModifiedProperties &modifiedRTTIProperties);
    // Shows the dynamic user-interface configuration the scripts changed (it is worked out to show
    // the file, not stored) and commits, at destruction, when the scripts changed the file's global
    // properties or ran audit steps.
    void writeBackDynamicUIConfiguration();
    // After a button routine: what it changed of the set-up program step is the person's and stored.
    void storeWhatTheTapChanged(TIBF_File *theFile);
    // Whether the file's global script properties differ from when the script host was made, or
    // audit steps ran on this engine.
    bool hasScriptStateChanged() const;
    void addMappedProperties(TResultDictionary &dictionary, TBOBaseObject *object, const QString &prefix);
    void chooseLookupTables(TIBF_File *theFile);
    // Frees the working item dictionary of rule-set evaluation; the current item dictionary is
    // then none when it was that one.
    void releaseWorkingItemData();

    TResult literalAs(const QString &literal, TResultDatatype requiredDataType) const;
    const TResult *findVariable(const QString &key) const;
    TResult numberOperator(const Expression &ex, double (*op)(double, double), const char *errorText);
    TResult comparisonOperator(const Expression &ex, bool (*op)(double, double), const char *errorText);
    TResult staged(const Expression &ex, bool equals, const char *errorText);
    TResult tableLookup(const Expression &ex, bool dual);
    QString renderOperand(const Operand *operand, int depth) const;
    QString renderExpression(const Expression &ex, int depth) const;

    int m_depth = 0; // nesting of the tree being evaluated
    // The file whose area and item dictionaries are still to be made; emptying the maps drops it.
    TIBF_File *m_pendingAreasAndItems = nullptr;
    // The item dictionary that rule-set evaluation fills; areaItemData points to it while in use.
    std::unique_ptr<TResultDictionary> m_workingItemData;
    // The state of a to-do step, read from the to-do; State points to it while that step runs.
    std::unique_ptr<JSONAuditStepStateData> m_toDoState;
    // What the file held when the script host was made, to tell at destruction whether scripts
    // changed it.
    const TIBF_File *m_scriptHostFile = nullptr;
    Nullable<QString> m_globalScriptPropertiesAtStart;
    // The configuration as read, in the engine's spelling: the same meaning is no change.
    QString m_dynamicUIConfigurationAsRead;
    // Audit-step runs may change the file's global properties: their engines always commit.
    bool m_auditStepsPrepared = false;
    // The set-up program step's entry as shown before a button routine ran: what the routine
    // changed of it is the person's.
    QString m_stepAsShown;
};

} // namespace kirn
