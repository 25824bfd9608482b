// The script host of the engine and the evaluation of one rule set (trees and scripts) for one object.
#include "rules/expression_engine.h"

#include "app/controls/palette.h"
#include "app/file_state_marks.h"
#include "app/shown_script_states.h"
#include "app/vo_application.h"
#include "helpers/format.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "model/json/audit_scripts.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_expressions.h"
#include "model/json/signable_documents.h"
#include "model/json/transformation.h"
#include "model/local_database.h"
#include "model/utility_fuel_types.h"
#include "model/vo_settings.h"
#include "platform/script/interpreter.h"
#include "platform/script/string_list.h"
#include "rules/data_accessor.h"
#include "rules/data_accessor_bulk_result.h"
#include "rules/data_accessor_utilities.h"
#include "rules/file_type_gate.h"
#include "rules/script_event.h"
#include "script_binding/reflected_classes.h"

#include <QHash>
#include <QRegularExpression>

namespace kirn {

namespace {

// The scripts' primary blue; no screen uses it.
constexpr TAlphaColor kScriptPrimaryBlue = 0xFF007FCF;

// Routines of the system library that would let scripts reach files, automation objects or the
// interpreter itself.
const char *const kRemovedRoutines[] = { "AssignFile", "Reset", "Rewrite", "Append", "CloseFile", "Write", "WriteLn",
    "ReadLn", "EOF", "FilePos", "FileSize", "CreateOleObject", "GetActiveOleObject", "Machine", "Scripter" };

// The names are string literals, so the pointers stay valid for the whole run and the table can be
// built and dropped freely. They are turned into strings when the constants are added to the
// interpreter.
struct NamedConstant {
    const char *name;
    script::Value value;
};

// Builds the constants that scripts may use by name. Scripts see bare numbers and strings, so
// changing a value here changes what every script using that name compares or stores.
std::vector<NamedConstant> scriptConstants()
{
    // Colours go through a 64-bit integer so that an opaque one stays positive. 0xFF007FCF becomes
    // 4278222799; squeezed into a signed 32-bit integer it would be -16744497.
    const auto colour = [](quint32 argb) { return script::Value::int64(qint64(argb)); };
    // The tri-state values are not ordinary truth values: valDefault is 0, valFalse is 1 and
    // valTrue is 2. A script therefore has to compare with the name, because valFalse tested as a
    // condition is non-zero. The three names with -1 cannot be told apart by value.
    std::vector<NamedConstant> constants = {
        { "VeltrinBrandGreen", colour(kGreen) },
        { "VeltrinLightGreen", colour(kLightGreen) },
        { "VeltrinPrimaryBlue", colour(kScriptPrimaryBlue) },
        { "VeltrinLightBlue", colour(kLightBlue) },
        { "VeltrinDarkGray", colour(kCharcoal) },
        { "VeltrinMediumGray", colour(kMidGrey) },
        { "VeltrinLightGray", colour(kSilverGrey) },
        { "VeltrinVeryLightGray", colour(kFrameGrey) },
        { "VeltrinDangerRed", colour(kDarkRed) },
        { "VeltrinActiveYellow", colour(kSelected) },
        { "CPDFAnnotationSignature", script::Value(QStringLiteral("signature")) },
        { "CPDFAnnotationCheckmark", script::Value(QStringLiteral("checkmark")) },
        { "CPDFAnnotationText", script::Value(QStringLiteral("text")) },
        { "CPDFAnnotationDate", script::Value(QStringLiteral("date")) },
        { "CRecommnededInstallationStateNotInstalled", script::Value(0) },
        { "CRecommnededInstallationStateInstalled", script::Value(1) },
        { "CRecommnededInstallationStateInstalledFailed", script::Value(2) },
        { "valTrue", script::Value(2) },
        { "valDefault", script::Value(0) },
        { "valFalse", script::Value(1) },
        { "valIgnore", script::Value(-1) },
        { "valDontChange", script::Value(-1) },
        { "valIsEmpty", script::Value(-1) },
    };
    // The position in this array is the value a script sees, from hisUnchanged = 0 to hisRecovered
    // = 13. A new name belongs at the end; putting one in the middle shifts the value of each name
    // after it.
    const char *const historyStates[] = { "hisUnchanged", "hisAssessed", "hisNotInstalled", "hisInstalled",
        "hisInstallFailed", "hisNotInspected", "hisInspected", "hisInspectFailed", "hisNotInstalledCallback",
        "hisInstalledCallback", "hisInstallCallbackFailed", "hisCreated", "hisDeleted", "hisRecovered" };
    int ordinal = 0;
    for (const char *name : historyStates)
        constants.push_back({ name, script::Value(ordinal++) });
    // Here too the position is the value: valEquals is 0, valInRange is 6 and valAlways is 10.
    // Keep the order when adding names.
    const char *const comparisons[] = { "valEquals", "valLess", "valGreater", "valNotEqual", "valLessOrEqual",
        "valGreaterOrEqual", "valInRange", "valNotInRange", "valIsNullOrEmpty", "valIsNotNullOrEmpty", "valAlways" };
    // The counter is shared with the loop above and stands at 14 by now; without this reset
    // valEquals would become 14.
    ordinal = 0;
    for (const char *name : comparisons)
        constants.push_back({ name, script::Value(ordinal++) });
    return constants;
}

// Splits a script the way its rows are counted in error messages. Empty lines are kept, and an
// empty source yields one empty line, so the index is always the row minus one.
QStringList sourceLines(const QString &source)
{
    // The two-character break is tried first. If a lone carriage return could match before it,
    // each such break would count twice and every row after it would be off.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return source.split(lineBreak);
}

// A text as a JSON string, so that names and values with quotes keep the result text JSON.
QString jsonQuoted(const QString &text)
{
    // The reserved size fits a text that needs no escaping plus its two quotes; a text with
    // escapes simply grows beyond it.
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace

// ---- Script host ----

namespace {

// What scripts reach that is the same for every engine: the libraries without the removed
// routines, the classes and the constants. Made once; each engine's interpreter starts from a copy
// and adds the objects of its own run.
const script::HostTable &sharedScriptHost()
{
    // A static local is initialised once, even when several threads arrive together, so the costly
    // registration runs on first use and later callers get the finished table.
    static const script::HostTable host = [] {
        // The prototype is scaffolding: it never runs a script. Its host table is taken at the end
        // and the interpreter itself is dropped.
        script::Interpreter prototype;
        for (const char *routine : kRemovedRoutines)
            prototype.removeFunction(QString::fromLatin1(routine));
        script::ReflectedClasses &classes = script::ReflectedClasses::instance();
        TDataAccessor::EnsureScriptMethods();
        classes.registerClass(prototype, TDataAccessor::staticClassInfo());
        classes.registerClass(prototype, JSONDynamicUIConfiguration::staticClassInfo());
        classes.registerClass(prototype, JSONAuditStepStateData::staticClassInfo());
        classes.registerClass(prototype, TJSONPDFAnnotation::staticClassInfo());
        for (const NamedConstant &constant : scriptConstants())
            prototype.addConstant(QString::fromLatin1(constant.name), constant.value);
        classes.registerClass(prototype, TDataAccessorUtilities::staticClassInfo(), true);
        prototype.addClass(script::StringList::sharedVeltrinStringListClass());
        for (const auto &scriptClass : TDataAccessorBulkResult::ScriptClasses())
            prototype.addClass(scriptClass);
        return prototype.host();
    }();
    return host;
}

} // namespace

// Sets up the interpreter and the objects scripts can reach, on the first script the engine runs.
// Later calls return at once, so the file reference must already be set by then:
// CalculateExpressions adds the file data before it comes here. An engine that evaluates nothing
// but trees never pays for this.
void TExpressionEngine::EnsureScripter()
{
    if (scripter)
        return;
    scripter = std::make_unique<script::Interpreter>(sharedScriptHost());
    accessor = std::make_unique<TDataAccessor>(this);
    accessor->openAction = TDataAccessorOpenAction();

    // Stays empty when there is no file or the file has no device state; the configuration object
    // is then made from an empty string.
    QString configuration;
    if (FFileRef) {
        if (const TVOFileState *state = FindFileStateObjectForFile(FFileRef))
            configuration = ShownDynamicUIConfiguration(*state);
    }
    dynamicUIConfiguration = JSONDynamicUIConfiguration::FromJSONString(configuration);
    // The baseline is the parsed object written out again, not the text that was read. The later
    // comparison then sets two results of the same writer side by side, and mere differences in
    // spacing or member order of the source text do not count as a change.
    m_dynamicUIConfigurationAsRead = dynamicUIConfiguration->ToJSONString();

    script::ReflectedClasses &classes = script::ReflectedClasses::instance();
    // The interpreter gets wrappers around raw pointers. The engine's members own the accessor and
    // the configuration, so these must stay in place as long as scripts can run.
    scripter->addObject(QStringLiteral("KIRN"), classes.wrap(accessor.get()));
    scripter->addObject(QStringLiteral("DynamicUIConfiguration"), classes.wrap(dynamicUIConfiguration.get()));
    utilities = TDataAccessorUtilities::FromFile(FFileRef);
    scripter->addObject(QStringLiteral("Utilities"), classes.wrap(utilities.get()));

    const auto onError = [this](script::Interpreter &, const QString &msg, int row, int col, bool &showException) {
        DoOnScriptError(msg, row, col, showException);
    };
    scripter->setOnCompileError(onError);
    scripter->setOnRuntimeError(onError);

    // These two members are the starting point for hasScriptStateChanged. They hold the stored
    // properties, while the scripts work on the shown ones loaded below, so the two texts can
    // differ from the beginning.
    m_scriptHostFile = FFileRef;
    m_globalScriptPropertiesAtStart = FFileRef ? FFileRef->GlobalScriptProperties() : Nullable<QString>();
    // The scripts go on from what the state routines worked out at the last look.
    FGlobalScriptProperties
        = GlobalProperties::CreateFromString(FFileRef ? ShownGlobalScriptProperties(*FFileRef) : QString());
}

// Receives both compile and run-time errors. It logs the message, the offending line and then the
// whole script, which lets a failure be traced from the log alone.
void TExpressionEngine::DoOnScriptError(const QString &msg, int row, int col, bool &ShowException)
{
    const QStringList lines = sourceLines(scripter ? scripter->source() : QString());
    // Rows count from 1 and the list from 0: row 3 of a three-line script is index 2. Row 0 or a
    // row past the end gives an empty text instead of an access outside the list.
    const QString offending = row >= 1 && row <= lines.size() ? lines.at(row - 1) : QString();
    Log(ltScriptError, QStringLiteral("Scripter error => %1 in line %2, col %3:").arg(msg).arg(row).arg(col));
    Log(ltScriptError, offending);
    Log(ltScriptError, QStringLiteral("In script:"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        Log(ltScriptCode, QStringLiteral("%1: %2").arg(i + 1).arg(lines.at(i)));
    // No dialog: the run ends with the silent abort, which reaches the engine's caller.
    ShowException = false;
}

// Runs the script's Calculate routine with the changed property as its one argument and returns
// what it yields. An empty script gives null without setting up the interpreter. Errors are not
// caught here, so they end the whole rule set.
script::Value TExpressionEngine::CalculateScriptExpression(
    const ScriptExpression &script, const QString &changedProperty)
{
    if (script.script.isEmpty())
        return script::Value::null();
    EnsureScripter();
    // One interpreter serves all scripts of the engine, so the previous script is cleared out
    // before the next source is set.
    scripter->clear();
    scripter->setSource(script.script);
    // The routine is always called with one argument. It is null rather than an empty string when
    // no property changed, so a script can test for null.
    script::Value argument = script::Value::null();
    if (changedProperty.isEmpty()) {
        Log(ltScriptInfo, QStringLiteral("Execute script version: %1, changedProperty is null").arg(script.version));
    } else {
        Log(ltScriptInfo,
            QStringLiteral("Execute script version: %1, changedProperty is \"%2\"")
                .arg(script.version, changedProperty));
        argument = script::Value(changedProperty);
    }
    const script::Routine routine = scripter->findRoutine(QStringLiteral("Calculate"));
    // A script without Calculate has no value to offer, and leaving its pair out silently would
    // make the result look complete. The exception stops the remaining scripts of the rule set as
    // well.
    if (!routine)
        throw Error(QStringLiteral("Routine Calculate not found"));
    return scripter->call(routine, { argument });
}

// The return value says whether the script answers the question at all; the answer itself is in
// isComplete. When the result is false, isComplete has not been touched and must not be read as an
// answer.
bool TExpressionEngine::CalculateIsQueryCompleteExpression(const ScriptExpression &script, bool &isComplete)
{
    if (script.script.isEmpty())
        return false;
    EnsureScripter();
    scripter->clear();
    scripter->setSource(script.script);
    scripter->compile();
    const script::Routine routine = scripter->findRoutine(QStringLiteral("IsComplete"));
    // Having no IsComplete routine is a normal case here, unlike a missing Calculate: the caller
    // goes on to the next script.
    if (!routine)
        return false;
    Log(ltScriptInfo,
        QStringLiteral("CalculateIsQueryCompleteExpression: Execute script version %1").arg(script.version));
    isComplete = scripter->call(routine).toBool();
    return true;
}

// ---- Rule-set evaluation ----

void TExpressionEngine::addMinimalFileData(TIBF_File *theFile)
{
    FFileRef = theFile;
    TIBF_BuildingInfo *building = theFile ? theFile->BuildingInfo() : nullptr;
    TIBF_ClientInfo *client = theFile ? theFile->ClientInfo() : nullptr;
    // The building type and the ZIP are added even when their source is null, as empty texts, so
    // rules find the key either way.
    AddKeyValue(fileData, QStringLiteral("File.BuildingType"),
        TResult::text(building ? building->BuildingType() : QString()), rdtString);
    AddKeyValue(fileData, QStringLiteral("File.ZIP"), TResult::text(client ? client->Zip() : QString()), rdtString);
    if (theFile) {
        // The rules know one utility per fuel type: the first; the file may hold another (two meters).
        QHash<QString, const TIBF_Utility *> firstOfFuelType;
        for (TIBF_Utility *utility : theFile->Utilities()) {
            // A lookup for a fuel type not seen yet returns a null pointer, which fails the test.
            // With two utilities of the same fuel type, the second finds the first, is logged and
            // skipped, and the keys keep the name and usage of the first.
            if (const TIBF_Utility *first = firstOfFuelType.value(utility->FuelType())) {
                LogOtherUtilityOfFuelType(*theFile, *first, *utility, QStringLiteral("Rules"));
                continue;
            }
            firstOfFuelType.insert(utility->FuelType(), utility);
            const QString prefix = QStringLiteral("Utility.") + utility->FuelType() + QLatin1Char('.');
            AddKeyValue(fileData, prefix + QStringLiteral("Name"), TResult::text(utility->Name()), rdtString);
            AddKeyValue(fileData, prefix + QStringLiteral("Usage"), TResult::number(utility->Usage().valueOrDefault()),
                rdtDouble);
        }
    }
    chooseLookupTables(theFile);
}

// Writes one value into the working item data, creating the dictionary at first use. It also
// points areaItemData at it, so the evaluation reads the data that was just written.
void TExpressionEngine::replaceKey(const QString &key, const TResult &value)
{
    if (!m_workingItemData)
        m_workingItemData = std::make_unique<TResultDictionary>();
    areaItemData = m_workingItemData.get();
    m_workingItemData->insert(key, value);
}

// Writes one result into the item through its class mapping. The caller passes either a tree value
// or a script value and null for the other; a script value must be given whenever the tree value
// is null, as it is then dereferenced. A missing mapping or property is logged and skipped, and
// the rest of the rule set goes on.
void TExpressionEngine::storeResult(TBOBaseObject *theItem, const QString &propertyName, const TResult *treeValue,
    const script::Value *scriptValue, TModifiedProperties &modifiedRTTIProperties)
{
    const QString classIdentifier = theItem ? theItem->GetClassIdentifier() : QString();
    const TAreaItemClassMappingAccessor mapping(theItem);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError, QStringLiteral("Classmapping for %1 is invalid").arg(classIdentifier));
        return;
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    if (!property) {
        Log(ltScriptError,
            QStringLiteral("No accessor for property %1 in Classmapping %2").arg(propertyName, classIdentifier));
        return;
    }
    // A tree result is first converted to the data type of the property; a script value is handed
    // over as it is.
    if (treeValue)
        property->SetValue(*theItem, ResultToTValue(property->DataType, *treeValue));
    else
        property->SetValue(*theItem, *scriptValue);
    // Recorded after the write, so names that failed the mapping checks above never show up as
    // modified.
    modifiedRTTIProperties.append(property->ReflectedProperty);
}

// Evaluates one rule set in three stages: file data, item data, then the expressions. The return
// value is the result text, which is empty for a null file, a file type the set is not enabled
// for, or a setup-only call. Exceptions from trees and from Calculate scripts pass through to the
// caller.
QString TExpressionEngine::CalculateExpressions(const Expressions &exs, TIBF_File *theFile, TBOBaseObject *,
    TBOBaseObject *theItem, TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
    const TransformationV1 *transformation, const QString &measureID, bool isDeleting, const QString &changedProperty,
    bool setupOnly, bool doNotUpdateData)
{
    // Cleared before the first return, so the caller never sees names left over from an earlier
    // rule set.
    modifiedRTTIProperties.clear();
    if (!theFile || !IsEnabledForFileType(exs, theFile->FileType()))
        return QString();

    // Data each kind of file data is set up at most once per engine.
    if (exs.importCompleteFileData && !isCompleteFileDataImported) {
        // The complete import stands in for the basic one, so both flags are set and the next
        // block is skipped. The order matters: with the basic block first, a set asking for both
        // would load the file data twice.
        deferAreasAndItems(theFile);
        isCompleteFileDataImported = true;
        isFileDataImported = true;
    }
    if (exs.importBasicFileData && !isFileDataImported) {
        SetupFileData(theFile);
        isFileDataImported = true;
    }
    // Runs on the first evaluation even after a complete import. It sets the file reference that
    // the script setup relies on.
    if (!isMinimalFileDataImported) {
        addMinimalFileData(theFile);
        isMinimalFileDataImported = true;
    }

    // With doNotUpdateData the item data of the previous call stays in place, so a primed engine
    // can evaluate again without collecting it anew.
    if (!doNotUpdateData) {
        if (theItem) {
            if (!m_workingItemData)
                m_workingItemData = std::make_unique<TResultDictionary>();
            areaItemData = m_workingItemData.get();
            SetupItemData(*m_workingItemData, theItem, QString());
        }
        if (existingItem) {
            if (!m_workingItemData)
                m_workingItemData = std::make_unique<TResultDictionary>();
            areaItemData = m_workingItemData.get();
            // Both objects share one dictionary; the prefix keeps the existing item's values from
            // overwriting those of the new item.
            SetupItemData(*m_workingItemData, existingItem, QStringLiteral("Existing."));
            if (const auto *existing = dynamic_cast<const TIBF_AreaItem *>(existingItem)) {
                replaceKey(QStringLiteral("Existing.Internal.MustBeChanged"),
                    TResult::flag(existing->MustBeChanged().valueOrDefault()));
                replaceKey(
                    QStringLiteral("Existing.Internal.AreaItemHashID"), TResult::text(existing->AreaItemHashID()));
            }
        }
        // Written on each update, also when there is no existing item, so that the answer of an
        // earlier call does not linger and rules can test this key first.
        replaceKey(QStringLiteral("Existing.IsDefined"), TResult::flag(existingItem != nullptr));
        replaceKey(QStringLiteral("Internal.IsDeleting"), TResult::flag(isDeleting));
        if (const auto *item = dynamic_cast<const TIBF_AreaItem *>(theItem)) {
            replaceKey(QStringLiteral("Internal.MustBeChanged"), TResult::flag(item->MustBeChanged().valueOrDefault()));
            replaceKey(QStringLiteral("Internal.AreaItemHashID"), TResult::text(item->AreaItemHashID()));
        }
        replaceKey(QStringLiteral("Internal.IstransformationDefined"), TResult::flag(transformation != nullptr));
        if (transformation) {
            replaceKey(QStringLiteral("Internal.MeasureID"), TResult::text(measureID));
            replaceKey(QStringLiteral("Internal.TransformationID"), TResult::text(transformation->id));
        }
    }
    // The data is in place at this point, and neither the interpreter nor any expression has been
    // touched.
    if (setupOnly)
        return QString();

    // While scripts run the script object writes into this object and records into this list. A
    // failing rule set leaves the object without writing its visibility overrides back.
    struct CurrentItemScope {
        TDataAccessor *accessor = nullptr;
        bool finished = false;
        // The destructor also runs while an exception unwinds the stack, which is how a failing
        // script reaches it with finished still false.
        ~CurrentItemScope()
        {
            if (accessor && !finished)
                accessor->AbandonCurrentItem();
        }
    } scope;
    if (!exs._scriptExpressions.isEmpty()) {
        // The accessor is created by this call, so it has to come before the two lines that use
        // it.
        EnsureScripter();
        accessor->SetCurrentItem(theItem);
        accessor->modifiedRTTIProperties = &modifiedRTTIProperties;
        scope.accessor = accessor.get();
    }

    QString resultText;
    // A completeness query does not evaluate the trees or Calculate. The first script that has an
    // IsComplete routine decides, and the result is a bare word, not JSON.
    if (exs.evaluateOnIsCompleteQuery) {
        try {
            bool answered = false;
            for (const auto &script : exs._scriptExpressions) {
                bool isComplete = true;
                if (CalculateIsQueryCompleteExpression(*script, isComplete)) {
                    resultText = isComplete ? QStringLiteral("True") : QStringLiteral("False");
                    answered = true;
                    break;
                }
            }
            if (!answered) {
                Log(ltScriptInfo,
                    QStringLiteral("CalculateIsQueryCompleteExpression has no implementation for IsComplete. Returning "
                                   "true as completeness value by default."));
                resultText = QStringLiteral("true");
            }
        } catch (const std::exception &error) {
            // The failure stays here: the result text is still empty, and the run carries on to
            // the write-back below instead of being abandoned.
            Log(ltScriptError,
                QStringLiteral("CalculateIsQueryCompleteExpression failed: %1").arg(QString::fromUtf8(error.what())));
            NoteIfStopped(error, rulesNameOf(theItem));
        }
    } else {
        const bool wrapped = exs.isJSONResult;
        QString pairs;
        bool first = true;
        // Each value is written as a JSON string, numbers included. A tree result 5 under A and a
        // script result x under B give "A":"5","B":"x".
        const auto appendPair = [&](const QString &name, const QString &value) {
            if (!first)
                pairs += QLatin1Char(',');
            first = false;
            pairs += jsonQuoted(name) + QLatin1Char(':') + jsonQuoted(value);
        };
        // A wrapped result is stored once as a whole under its own property, so its single values
        // must not be stored too.
        const bool storePairs = exs.isStoreResultInItem && !wrapped;
        for (const auto &tree : exs._expressions) {
            const TResult value = CalculateExpressionInternal(tree.get());
            appendPair(tree->resultStoragePropertyName, ResultToString(value));
            if (storePairs)
                storeResult(theItem, tree->resultStoragePropertyName, &value, nullptr, modifiedRTTIProperties);
        }
        // Scripts follow the trees, so with storePairs set they meet an item that already carries
        // the tree results.
        for (const auto &script : exs._scriptExpressions) {
            const script::Value value = CalculateScriptExpression(*script, changedProperty);
            appendPair(script->resultStoragePropertyName, value.toString());
            if (storePairs)
                storeResult(theItem, script->resultStoragePropertyName, nullptr, &value, modifiedRTTIProperties);
        }
        if (wrapped) {
            // The result is one named member without outer braces, for example "R":{"A":"5"},
            // whereas the other branch returns a complete object.
            resultText = jsonQuoted(exs.jsonResultPropertyName) + QStringLiteral(":{") + pairs + QLatin1Char('}');
            if (exs.isStoreResultInItem) {
                const TResult whole = TResult::text(resultText);
                storeResult(theItem, exs.jsonResultPropertyName, &whole, nullptr, modifiedRTTIProperties);
            }
        } else {
            resultText = QLatin1Char('{') + pairs + QLatin1Char('}');
        }
    }

    // Not reached when a tree or a Calculate script throws, so a failed rule set does not store
    // its global properties. The object exists from the first script on, so later rule sets made
    // of trees pass through here too.
    if (FGlobalScriptProperties)
        StoreGlobalScriptProperties(theFile, *FGlobalScriptProperties);
    if (accessor) {
        accessor->ResetCurrentItem();
        // The list belongs to the caller and may be gone after the return, so the accessor must
        // not keep pointing at it.
        accessor->modifiedRTTIProperties = nullptr;
        scope.finished = true;
    }
    return resultText;
}

// Primes the engine with the data that the rule sets for property changes need, without evaluating
// any of them. Problems are logged and never thrown, so the caller goes on with whatever could be
// set up.
void TExpressionEngine::SetupHandleOnItemInfoPropertyChange(TIBF_File *theFile, TIBF_Area *theArea,
    TBOBaseObject *theItem, TBOBaseObject *existingItem, const TransformationV1 *transformation,
    const QString &measureID)
{
    if (!theItem) {
        Log(ltScriptError, QStringLiteral("TExpressionEngine.SetupHandleOnItemInfoPropertyChange missing data"));
        return;
    }
    // A rule text that is not JSON leaves the engine unprimed, like a failing rule set.
    std::unique_ptr<JSONProgramExpressions> ruleSets;
    try {
        ruleSets = GetItemSEpressions(theItem, theFile);
    } catch (const std::exception &error) {
        Log(ltScriptError,
            QStringLiteral("TExpressionEngine.SetupHandleOnItemInfoPropertyChange exception %1 in expression: %2")
                .arg(QString::fromUtf8(error.what()), QStringLiteral("(rule sets not readable)")));
        return;
    }
    for (const auto &exs : ruleSets->items) {
        if (!exs || !IsEvaluateOnItemInfoPropertyChange(*exs))
            continue;
        // The try block sits inside the loop, so a rule set that fails does not keep the following
        // ones from being prepared.
        try {
            // The parameter needs a list to refer to; a setup-only run returns before anything is
            // stored, so it stays empty.
            TModifiedProperties discarded;
            CalculateExpressions(*exs, theFile, theArea, theItem, existingItem, discarded, transformation, measureID,
                false, QString(), true, false);
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.SetupHandleOnItemInfoPropertyChange exception %1 in expression: %2")
                    .arg(QString::fromUtf8(error.what()), ObjectToJsonString(*exs)));
        }
    }
}

// ---- Write-back when the engine goes ----

bool TExpressionEngine::hasScriptStateChanged() const
{
    if (m_auditStepsPrepared)
        return true;
    // The caller has to make sure the file reference is not null. A different file than at the
    // start counts as a change by itself, and the property texts are then not compared.
    return FFileRef != m_scriptHostFile || FFileRef->GlobalScriptProperties() != m_globalScriptPropertiesAtStart;
}

void TExpressionEngine::writeBackDynamicUIConfiguration()
{
    // Without a configuration object no script ever ran in this engine, so there is nothing to
    // write back.
    if (!FFileRef || !dynamicUIConfiguration)
        return;
    TVOFileState *state = FindFileStateObjectForFile(FFileRef);
    if (!state) {
        // Without a device state entry there is nowhere to keep the configuration.
        Log(ltScriptInfo,
            QStringLiteral("TExpressionEngine: file %1 has no device state entry; its dynamic user-interface "
                           "configuration is not kept")
                .arg(FFileRef->FileID()));
        return;
    }
    // The scripts work the configuration out at each look to lay the screens out: what they
    // changed is shown, not stored; the stored text stays as it was.
    const QString configuration = dynamicUIConfiguration->ToJSONString();
    // Compared with the text taken right after loading, so scripts that set a value back to what
    // it was cause no update.
    if (configuration != m_dynamicUIConfigurationAsRead)
        ShowDynamicUIConfiguration(*state, configuration);
    // Committing walks every object of the store; when the scripts changed nothing of their own,
    // the caller's commit writes what the rules stored into items.
    if (!hasScriptStateChanged())
        return;
    // Each link up to the object manager can be absent, and then no commit happens here. The
    // settings are handed over first because the flush writes out what the manager holds at that
    // moment.
    if (GApplication && GApplication->Settings() && objectStore && objectStore->ObjectManager()) {
        objectStore->ObjectManager()->SaveOrUpdate(GApplication->Settings());
        objectStore->ObjectManager()->Flush();
    }
}

} // namespace kirn
