// The rule events of an object's life: each selects the object's rule sets, runs those flagged for
// the event and gathers the properties they wrote.
#include "rules/expression_engine.h"

#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_expressions.h"
#include "rules/script_event.h"

namespace kirn {

// The log texts of one event, as Latin-1 format strings. In result, %1 takes the outcome of a rule
// set; in exception, %1 takes the error message and %2 the rule set as JSON or a short note;
// missingData has no markers. The struct holds bare pointers, so the texts must outlive it, as
// string literals do.
struct TExpressionEngine::EventTexts {
    const char *result;
    const char *exception;
    const char *missingData;
};

namespace {

using EventTexts = TExpressionEngine::EventTexts;

// The logged name is HandleOnAddAreaItem although the method is HandleOnItemAdd; look for the
// former when reading logs.
const EventTexts kItemAdd = { "TExpressionEngine.HandleOnAddAreaItem result: %1",
    "TExpressionEngine.HandleOnAddAreaItem exception %1 in expression: %2",
    "TExpressionEngine.HandleOnAddAreaItem missing data" };
const EventTexts kItemInfoOpen = { "TExpressionEngine.HandleOnItemInfoOpen result: %1",
    "TExpressionEngine.HandleOnItemInfoOpen exception %1 in expression: %2",
    "TExpressionEngine.HandleOnItemInfoOpen missing data" };
const EventTexts kItemInfoClose = { "TExpressionEngine.HandleOnItemInfoClose result: %1",
    "TExpressionEngine.HandleOnItemInfoClose exception %1 in expression: %2",
    "TExpressionEngine.HandleOnItemInfoClose missing data" };
const EventTexts kPropertyChange = { "TExpressionEngine.HandleOnItemInfoPropertyChange result: %1",
    "TExpressionEngine.HandleOnItemInfoPropertyChange exception %1 in expression: %2",
    "TExpressionEngine.HandleOnItemInfoPropertyChange missing data" };
const EventTexts kPropertyChangeNoCF = { "TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF result: %1",
    "TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF exception %1 in expression: %2",
    "TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF missing data" };
const EventTexts kBeforeDeleting = { "TExpressionEngine.HandleOnBeforeItemDeleting result: %1",
    "TExpressionEngine.HandleOnBeforeItemDeleting exception %1 in expression: %2",
    "TExpressionEngine.HandleOnBeforeItemDeleting missing data" };
const EventTexts kProposalCalculation = { "TExpressionEngine.HandleOnProposalCalculation result: %1",
    "TExpressionEngine.HandleOnProposalCalculation exception %1 in expression: %2",
    "TExpressionEngine.HandleOnProposalCalculation missing data" };

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// An Error carries its message as a QString and is asked for it directly; what() of other
// exceptions is read as UTF-8.
QString errorText(const std::exception &error)
{
    if (const auto *kirnError = dynamic_cast<const Error *>(&error))
        return kirnError->message();
    return QString::fromUtf8(error.what());
}

QString ruleSetJson(const Expressions *exs)
{
    return exs ? ObjectToJsonString(*exs) : QStringLiteral("null");
}

// The rule sets of a program text; none unless it is set, not "null", and has at least one rule
// set. Read once: the text is parsed for the question and the answer alike.
std::unique_ptr<JSONProgramExpressions> programRuleSets(const Nullable<QString> &text)
{
    // The word is compared without trimming here, so "null" with blanks around it goes on to the
    // parser.
    if (text.isNull() || text.value().isEmpty()
        || text.value().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return nullptr;
    auto ruleSets = JSONProgramExpressions::FromJSONString(text.value());
    // A text with an empty list counts as no program rules, which lets the caller fall back to the
    // object's own.
    if (ruleSets->items.isEmpty())
        return nullptr;
    return ruleSets;
}

// The object's own rule texts, one rule set each; a text "null" is an empty entry.
std::unique_ptr<JSONProgramExpressions> ownRuleSets(const TBOBaseObject &item)
{
    auto result = std::make_unique<JSONProgramExpressions>();
    for (const QString &ruleText : item.GetSExpressions()) {
        // The null entry keeps the positions in step with GetSExpressions, so loops over the
        // result must check each entry for null. The comparison minds letter case, unlike the one
        // for program texts.
        if (ruleText.trimmed() == u"null")
            result->items.append(nullptr);
        else
            result->items.append(DocumentFromJsonString<Expressions>(ruleText));
    }
    return result;
}

// A completeness answer: a number (0 is false) or the word true or false in any letter case.
bool ReadCompletenessAnswer(const QString &result)
{
    // For example "True" and "-1" give true and "0" gives false. Anything that is neither word nor
    // number raises, which the completeness query catches for that rule set alone.
    if (result.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (result.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = TextToFloat(result, &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(result));
    return number != 0;
}

QString isExistingText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// This predicate and those below take a reference, so a null entry must be skipped before the
// call. Their common signature lets the events hand one to runEvent as the flag to test.
bool TExpressionEngine::IsEvaluateOnAddToArea(const Expressions &exs)
{
    return exs.evaluateOnAddToArea;
}

bool TExpressionEngine::IsEvaluateOnItemInfoButton(const Expressions &exs)
{
    return exs.evaluateOnItemInfoButton;
}

bool TExpressionEngine::IsEvaluateOnItemInfoClose(const Expressions &exs)
{
    return exs.evaluateOnItemInfoClose;
}

bool TExpressionEngine::IsEvaluateOnItemInfoopen(const Expressions &exs)
{
    return exs.evaluateOnItemInfoOpen;
}

bool TExpressionEngine::IsEvaluateOnItemInfoPropertyChange(const Expressions &exs)
{
    return exs.evaluateOnItemInfoPropertyChange;
}

bool TExpressionEngine::IsEvaluateOnBeforeItemDeleting(const Expressions &exs)
{
    return exs.evaluateOnBeforeItemDeleting;
}

bool TExpressionEngine::IsEvaluateOnIsCompleteQuery(const Expressions &exs)
{
    return exs.evaluateOnIsCompleteQuery;
}

bool TExpressionEngine::IsEvaluateOnProposalCalculation(const Expressions &exs)
{
    return exs.evaluateOnProposalCalculation;
}

// Chooses between the rules in the file's program and those stored on the object; the two are
// never merged. Client, building and project records take the program's list whole, while area
// items take only the entries that match them. theItem must not be null; theFile may be, and then
// the object's own rules apply. Unreadable rule texts raise to the caller.
std::unique_ptr<JSONProgramExpressions> TExpressionEngine::GetItemSEpressions(
    TBOBaseObject *theItem, TIBF_File *theFile)
{
    TIBF_Program *program = theFile ? theFile->_Program() : nullptr;
    // Shared by the three record classes: program rules replace the object's own ones entirely,
    // without looking at class identifier or isExisting.
    const auto recordRules = [&](const Nullable<QString> &programText) {
        if (auto ruleSets = programRuleSets(programText))
            return ruleSets;
        return ownRuleSets(*theItem);
    };
    if (dynamic_cast<TIBF_ClientInfo *>(theItem))
        return recordRules(program ? program->ClientInfoScripts() : Nullable<QString>());
    if (dynamic_cast<TIBF_BuildingInfo *>(theItem))
        return recordRules(program ? program->BuildingInfoScripts() : Nullable<QString>());
    if (dynamic_cast<TIBF_ProjectInfo *>(theItem))
        return recordRules(program ? program->ProjectInfoScripts() : Nullable<QString>());

    Log(ltScriptInfo,
        QStringLiteral("GetItemSEpressions: getting scripts for ClassIdentifier (%1)")
            .arg(theItem->GetClassIdentifier()));
    // From here on the object is handled as an area item, but its class is checked only once the
    // program is known to have rules. Without them, an object of another class still gets its own
    // rules.
    auto result = programRuleSets(program ? program->AreaItemScripts() : Nullable<QString>());
    if (!result) {
        Log(ltScriptInfo, QStringLiteral("GetItemSEpressions: using data from areaitem"));
        return ownRuleSets(*theItem);
    }
    Log(ltScriptInfo, QStringLiteral("GetItemSEpressions: should use data from program"));
    auto *item = dynamic_cast<TIBF_AreaItem *>(theItem);
    // Class identifier and the recommendation flags are needed for matching, so another class
    // cannot go on. The event methods catch this and log it as unreadable rule sets.
    if (!item)
        throw Error(QStringLiteral("Invalid class type: %1 is no area item").arg(theItem->GetClassInfo().name()));
    const bool isRecommendation = item->IsRecommendationItem().valueOrDefault();
    const bool isExistingAndRecommended = item->IsExistingAndRecommended().valueOrDefault();
    // The class must agree, ignoring case, and isExisting must equal either
    // isExistingAndRecommended or the opposite of isRecommendation. With isRecommendation true and
    // the other flag false, both sides are false and only isExisting false passes. With the flags
    // the other way round, only true passes. When the two flags are equal, the sides differ and
    // either value passes. Null entries never match.
    const auto matches = [&](const Expressions *exs) {
        return exs && exs->classIdentifier.compare(item->ClassIdentifier(), Qt::CaseInsensitive) == 0
            && (exs->isExisting == isExistingAndRecommended || exs->isExisting == !isRecommendation);
    };
    // The first pass only logs and counts. The list stays untouched until it is known that
    // something matches.
    int matched = 0;
    for (const auto &entry : result->items) {
        const Expressions *exs = entry.get();
        Log(ltScriptCode,
            QStringLiteral("GetItemSEpressions: results (script) classIdentifier = (%1)")
                .arg(exs ? exs->classIdentifier : QString()));
        Log(ltScriptCode,
            QStringLiteral("GetItemSEpressions: results (script) isExisting = (%1) true = -1")
                .arg(isExistingText(exs && exs->isExisting)));
        if (matches(exs)) {
            Log(ltScriptInfo, QStringLiteral("GetItemSEpressions: Found a match to class and isExisting"));
            ++matched;
        }
    }
    // Program rules exist but none fits this item, so its own rules are used as if the program had
    // none.
    if (matched == 0) {
        Log(ltScriptInfo,
            QStringLiteral("GetItemSEpressions: did not find matching data in program. Program has %1 items")
                .arg(result->items.count()));
        return ownRuleSets(*theItem);
    }
    Log(ltScriptInfo, QStringLiteral("GetItemSEpressions: found data in program and using it"));
    // Runs from the end because removeAt shifts the later entries down: after removing index 1 of
    // three, the former index 2 has already been checked. The remaining entries keep their order,
    // and null ones are dropped here too.
    for (qsizetype i = result->items.count() - 1; i >= 0; --i) {
        if (!matches(result->items.at(i)))
            result->items.removeAt(i);
    }
    Log(ltScriptInfo, QStringLiteral("GetItemSEpressions: found %1 expressions in program").arg(result->items.count()));
    return result;
}

// The label for an object when a rule failure is noted: an area item's name if it has one, then
// the class identifier, then the class name. A null object gives an empty text.
QString TExpressionEngine::rulesNameOf(const TBOBaseObject *item)
{
    if (!item)
        return QString();
    if (const auto *areaItem = dynamic_cast<const TIBF_AreaItem *>(item); areaItem && !areaItem->Name().isEmpty())
        return areaItem->Name();
    const QString classIdentifier = item->GetClassIdentifier();
    return classIdentifier.isEmpty() ? item->GetClassInfo().name() : classIdentifier;
}

// Runs one rule set and keeps its failure to itself, so that the caller's loop goes on with the
// next. Outcome and errors reach the log only; the caller sees nothing but the properties added to
// modifiedRTTIProperties.
void TExpressionEngine::processRuleSet(const EventTexts &texts, const Expressions &exs, TIBF_File *theFile,
    TIBF_Area *theArea, TBOBaseObject *theItem, TBOBaseObject *existingItem,
    TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation, const QString &measureID,
    bool isDeleting, const QString &changedProperty, bool doNotUpdateData)
{
    try {
        // Collected separately and appended only after the calculation has returned, so a rule set
        // that raises adds nothing to the caller's list.
        TModifiedProperties written;
        const QString result = CalculateExpressions(exs, theFile, theArea, theItem, existingItem, written,
            transformation, measureID, isDeleting, changedProperty, false, doNotUpdateData);
        modifiedRTTIProperties.append(written);
        Log(ltScriptInfo, text(texts.result).arg(result));
    } catch (const std::exception &error) {
        // Both texts go into one arg call, since with chained calls a marker such as %2 inside the
        // error message would itself be replaced.
        Log(ltScriptError, text(texts.exception).arg(errorText(error), ruleSetJson(&exs)));
        NoteIfStopped(error, rulesNameOf(theItem));
    }
}

// The common course of the events that run on an engine of their own: find the rule sets, skip
// those without the event's flag, run the rest in stored order. The returned text is empty on
// every path; what callers can use is modifiedRTTIProperties.
QString TExpressionEngine::runEvent(const EventTexts &texts, EventFlag flag, TIBF_File *theFile, TIBF_Area *theArea,
    TBOBaseObject *theItem, TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties,
    const TransformationV1 *transformation, const QString &measureID, bool isDeleting, const QString &changedProperty)
{
    // Cleared before any early return, so the list never shows writes of an earlier event, even
    // when nothing runs.
    modifiedRTTIProperties.clear();
    if (!theItem) {
        Log(ltScriptError, text(texts.missingData));
        return QString();
    }
    // A rule text that is not JSON ends the event here, with the neutral result.
    std::unique_ptr<JSONProgramExpressions> ruleSets;
    try {
        ruleSets = GetItemSEpressions(theItem, theFile);
    } catch (const std::exception &error) {
        Log(ltScriptError, text(texts.exception).arg(errorText(error), QStringLiteral("(rule sets not readable)")));
        return QString();
    }
    if (ruleSets->items.isEmpty())
        return QString();
    // Kept alive while the rule sets run. Being declared before the engine, it is destroyed after
    // it.
    const ScriptEvent event;
    // One engine serves all rule sets of this event and goes away with it.
    TExpressionEngine engine;
    for (const auto &entry : ruleSets->items) {
        const Expressions *exs = entry.get();
        // The null check has to come first because flag takes a reference; entries are null where
        // an own rule text was "null".
        if (!exs || !flag(*exs))
            continue;
        engine.processRuleSet(texts, *exs, theFile, theArea, theItem, existingItem, modifiedRTTIProperties,
            transformation, measureID, isDeleting, changedProperty, false);
    }
    return QString();
}

// Like the open, close, deleting and proposal events, passes an empty changedProperty, since no
// single property set it off.
QString TExpressionEngine::HandleOnItemAdd(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation,
    const QString &measureID)
{
    return runEvent(kItemAdd, &IsEvaluateOnAddToArea, theFile, theArea, theItem, existingItem, modifiedRTTIProperties,
        transformation, measureID, false, QString());
}

QString TExpressionEngine::HandleOnItemInfoOpen(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation,
    const QString &measureID)
{
    return runEvent(kItemInfoOpen, &IsEvaluateOnItemInfoopen, theFile, theArea, theItem, existingItem,
        modifiedRTTIProperties, transformation, measureID, false, QString());
}

QString TExpressionEngine::HandleOnItemInfoClose(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation,
    const QString &measureID)
{
    return runEvent(kItemInfoClose, &IsEvaluateOnItemInfoClose, theFile, theArea, theItem, existingItem,
        modifiedRTTIProperties, transformation, measureID, false, QString());
}

// The one event that passes isDeleting as true to the rules.
QString TExpressionEngine::HandleOnBeforeItemDeleting(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation,
    const QString &measureID)
{
    return runEvent(kBeforeDeleting, &IsEvaluateOnBeforeItemDeleting, theFile, theArea, theItem, existingItem,
        modifiedRTTIProperties, transformation, measureID, true, QString());
}

QString TExpressionEngine::HandleOnProposalCalculation(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation,
    const QString &measureID)
{
    return runEvent(kProposalCalculation, &IsEvaluateOnProposalCalculation, theFile, theArea, theItem, existingItem,
        modifiedRTTIProperties, transformation, measureID, false, QString());
}

// Same flag as the NoCF variant below, but it runs on a fresh engine with doNotUpdateData false
// and is given only the name of the property, not its new value.
QString TExpressionEngine::HandleOnItemInfoPropertyChange(TIBF_File *theFile, TIBF_Area *theArea,
    TBOBaseObject *theItem, TBOBaseObject *existingItem, const QString &changedProperty,
    TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation, const QString &measureID)
{
    return runEvent(kPropertyChange, &IsEvaluateOnItemInfoPropertyChange, theFile, theArea, theItem, existingItem,
        modifiedRTTIProperties, transformation, measureID, false, changedProperty);
}

// Runs on this engine instead of a new one: the changed value is first put into areaItemData, then
// the property-change rules run with doNotUpdateData set. A property that cannot be resolved is
// logged, but the rules run all the same. The returned text is empty on every path.
QString TExpressionEngine::HandleOnItemInfoPropertyChangeNoCF(TIBF_File *theFile, TIBF_Area *theArea,
    TBOBaseObject *theItem, TBOBaseObject *existingItem, const QString &changedProperty, const Value &changedValue,
    TModifiedProperties &modifiedRTTIProperties, const TransformationV1 *transformation, const QString &measureID)
{
    modifiedRTTIProperties.clear();
    if (!theItem) {
        Log(ltScriptError, text(kPropertyChangeNoCF.missingData));
        return QString();
    }
    // Without a property name there is no value to place, and the rules run on the data as it is.
    if (!changedProperty.isEmpty()) {
        const TAreaItemClassMappingAccessor mapping(theItem);
        if (!mapping.IsValidMapping()) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF: invalid classmapping for : %1")
                    .arg(theItem->GetClassIdentifier()));
        } else if (const TAreaItemPropertyMappingAccessor *property
            = mapping.GetPropertyAccessorByString(changedProperty)) {
            // Replaces any value already under this key, which is the name exactly as the caller
            // wrote it. The declared type decides the tag, so an Integer property given 3 is
            // stored as the number 3. A kind that TValueToTResult does not cover is stored as its
            // default, the number 0.
            if (areaItemData && property->ReflectedProperty)
                areaItemData->insert(
                    changedProperty, TValueToTResult(property->ReflectedProperty->type(), changedValue));
        } else {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF: unknown property name: %1")
                    .arg(changedProperty));
        }
    }
    // Read only after the new value is in place; if this fails, the value stays in areaItemData
    // although no rule runs.
    std::unique_ptr<JSONProgramExpressions> ruleSets;
    try {
        ruleSets = GetItemSEpressions(theItem, theFile);
    } catch (const std::exception &error) {
        Log(ltScriptError,
            text(kPropertyChangeNoCF.exception).arg(errorText(error), QStringLiteral("(rule sets not readable)")));
        return QString();
    }
    const ScriptEvent event;
    for (const auto &entry : ruleSets->items) {
        const Expressions *exs = entry.get();
        if (!exs || !IsEvaluateOnItemInfoPropertyChange(*exs))
            continue;
        // Called on this object so that the rules work with the engine whose dictionary was just
        // updated; the last argument is doNotUpdateData.
        processRuleSet(kPropertyChangeNoCF, *exs, theFile, theArea, theItem, existingItem, modifiedRTTIProperties,
            transformation, measureID, false, changedProperty, true);
    }
    return QString();
}

// The item counts as complete unless a rule set says otherwise. A missing item, unreadable rule
// texts, no rule sets or none with the flag all give true. Unlike the other events, it uses the
// text that CalculateExpressions returns.
bool TExpressionEngine::HandleOnIsCompleteQuery(TIBF_File *theFile, TIBF_Area *theArea, TBOBaseObject *theItem,
    TBOBaseObject *existingItem, const TransformationV1 *transformation, const QString &measureID)
{
    bool answer = true;
    if (!theItem) {
        Log(ltScriptError, QStringLiteral("TExpressionEngine.HandleOnIsCompleteQuery missing data"));
        return true;
    }
    std::unique_ptr<JSONProgramExpressions> ruleSets;
    try {
        ruleSets = GetItemSEpressions(theItem, theFile);
    } catch (const std::exception &error) {
        Log(ltScriptError,
            QStringLiteral("TExpressionEngine.HandleOnIsCompleteQuery exception %1 in expression: %2")
                .arg(errorText(error), QStringLiteral("(rule sets not readable)")));
        return true;
    }
    if (ruleSets->items.isEmpty())
        return true;
    const ScriptEvent event;
    TExpressionEngine engine;
    for (const auto &entry : ruleSets->items) {
        const Expressions *exs = entry.get();
        if (!exs || !IsEvaluateOnIsCompleteQuery(*exs))
            continue;
        // Each rule set has its own try, so a failing one, or one whose answer cannot be read,
        // leaves the answer as it was and the next still runs.
        try {
            // CalculateExpressions needs a list to fill, but this query does not report written
            // properties to its caller.
            TModifiedProperties discarded;
            const QString result = engine.CalculateExpressions(*exs, theFile, theArea, theItem, existingItem, discarded,
                transformation, measureID, false, QString(), false, false);
            // One negative answer settles the outcome, yet the loop goes on, so every flagged rule
            // set is run. Answers "1", "0" and "true" give false: the second clears the flag and
            // nothing sets it again.
            if (!ReadCompletenessAnswer(result))
                answer = false;
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleOnIsCompleteQuery exception %1 in expression: %2")
                    .arg(errorText(error), ruleSetJson(exs)));
            NoteIfStopped(error, rulesNameOf(theItem));
        }
    }
    Log(ltScriptInfo,
        QStringLiteral("TExpressionEngine.HandleOnIsCompleteQuery result: %1")
            .arg(answer ? QStringLiteral("True") : QStringLiteral("False")));
    return answer;
}

} // namespace kirn
