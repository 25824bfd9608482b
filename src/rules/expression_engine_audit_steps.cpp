// The scripts of a file's audit steps: the state routine "HandleState", the three button routines
// and "EvaluateStates". A step is a to-do of the file with its own script, whose state lives in
// the to-do, or an audit script of the program, whose state lives in the file's audit-script data.
#include "rules/expression_engine.h"

#include "app/file_state_marks.h"
#include "app/shown_script_states.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_to_do.h"
#include "model/json/audit_scripts.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "platform/script/interpreter.h"
#include "rules/data_accessor.h"
#include "rules/file_type_gate.h"
#include "rules/script_event.h"
#include "script_binding/reflected_classes.h"

#include <QScopedValueRollback>

namespace kirn {

// The routine and the log texts of one button event.
struct TExpressionEngine::AuditClick {
    const char *event; // "HandleAuditScriptOnClicked"
    const char *routine; // "HandleClicked"
};

namespace {

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

// A to-do counts as an audit step unless it says it is none, and it needs a script text.
bool hasAuditStepScript(const TIBF_ToDo &toDo)
{
    if (!toDo.IsAuditStep().valueOr(true))
        return false;
    const QString script = toDo.AuditStepScript().valueOrDefault();
    return !script.isEmpty() && script.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0;
}

std::unique_ptr<AuditScriptExpression> parseAuditScript(const QString &text)
{
    return DocumentFromJsonString<AuditScriptExpression>(text);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void logState(const JSONAuditStepStateData &state)
{
    Log(ltScriptState, QStringLiteral("TExpressionEngine.HandleAuditScriptState: state object: "));
    Log(ltScriptState, QStringLiteral("State.isCompleted = ") + flagText(state.isCompleted));
    Log(ltScriptState, QStringLiteral("State.isEnabled = ") + flagText(state.isEnabled));
    Log(ltScriptState, QStringLiteral("State.isVisible = ") + flagText(state.isVisible));
    Log(ltScriptState, QStringLiteral("State.isLeftButtonVisible = ") + flagText(state.isLeftButtonVisible));
    Log(ltScriptState, QStringLiteral("State.isRightButtonVisible = ") + flagText(state.isRightButtonVisible));
    Log(ltScriptState, QStringLiteral("State.leftButtonText = ") + state.leftButtonText);
    Log(ltScriptState, QStringLiteral("State.rightButtonText = ") + state.rightButtonText);
    Log(ltScriptState, QStringLiteral("State.leftButtonGlyph = ") + state.leftButtonGlyph);
    Log(ltScriptState, QStringLiteral("State.rightButtonGlyph = ") + state.rightButtonGlyph);
}

// What the person sees of one program step: the state and the texts a script gives it.
QString stepText(const JSONAuditScriptData &step)
{
    return (step.stateData ? step.stateData->ToJSONString() : QString()) + QLatin1Char('\n') + step.detailText
        + QLatin1Char('\n') + step.html;
}

// A button routine changed the step: its entry, as the person now sees it, goes into the stored
// data, whose other entries stay as they were stored (or none, when none were); the file's data
// as shown follows.
void storeTappedStep(TIBF_File *file, const JSONAuditScriptDataArray &shown, const JSONAuditScriptData &step)
{
    std::unique_ptr<JSONAuditScriptDataArray> stored;
    try {
        stored = JSONAuditScriptDataArray::FromJSONString(file->AuditScriptData().valueOrDefault());
    } catch (const Error &) {
        // A stored text that does not read is replaced by the data as shown.
        file->SetAuditScriptData(shown.ToJSONString());
        ShowAuditScriptData(*file, shown.ToJSONString());
        return;
    }
    JSONAuditScriptData &entry = stored->GetEnsuredData(step.scriptID, step.order);
    entry.detailText = step.detailText;
    entry.html = step.html;
    entry.stateData = step.stateData ? JSONAuditStepStateData::FromJSONString(step.stateData->ToJSONString()) : nullptr;
    file->SetAuditScriptData(stored->ToJSONString());
    ShowAuditScriptData(*file, shown.ToJSONString());
}

// After a button or evaluation routine: what the script changed of the global properties goes
// back into the file.
void writeBackAfterRoutine(const TExpressionEngine &engine, TIBF_File *file)
{
    if (engine.FGlobalScriptProperties)
        StoreGlobalScriptProperties(file, *engine.FGlobalScriptProperties);
}

} // namespace

// ---- Preparing an engine ----

void TExpressionEngine::prepareAuditScript(TIBF_File *theFile, const QString &source)
{
    FFileRef = theFile;
    m_auditStepsPrepared = true;
    SetupFileData(theFile);
    // The building type, ZIP and utility keys, which audit scripts read through GetProperty.
    addMinimalFileData(theFile);
    EnsureScripter();
    scripter->clear();
    scripter->setSource(source);
}

void TExpressionEngine::publishState()
{
    scripter->addObject(QStringLiteral("State"), script::ReflectedClasses::instance().wrap(State));
}

void TExpressionEngine::releaseStates()
{
    if (States && State && State != m_toDoState.get()) {
        // The state lived in the data that goes: scripts must not reach it any more.
        State = nullptr;
        if (scripter)
            scripter->addObject(QStringLiteral("State"), script::Value::nil());
    }
    fullStateProgamBased = nullptr;
    States.reset();
}

void TExpressionEngine::SetupEngineForAuditScript(TIBF_File *theFile, const AuditScriptExpression &auScript)
{
    FAuditScriptExpressionRef = &auScript;
    FAuditStepItemRef = nullptr;
    prepareAuditScript(theFile, auScript.script);
    releaseStates();
    State = nullptr;
    m_toDoState.reset();
    States = JSONAuditScriptDataArray::FromJSONString(ShownAuditScriptData(*theFile));
    fullStateProgamBased = &States->GetEnsuredData(auScript.scriptID, auScript.order);
    State = fullStateProgamBased->stateData.get();
    m_stepAsShown = stepText(*fullStateProgamBased);
    publishState();
    scripter->compile();
}

void TExpressionEngine::SetupEngineForAuditScript(TIBF_File *theFile, TIBF_ToDo *auditStepItem)
{
    const auto auScript = parseAuditScript(auditStepItem->AuditStepScript().valueOrDefault());
    FAuditStepItemRef = auditStepItem;
    FAuditScriptExpressionRef = nullptr;
    prepareAuditScript(theFile, auScript->script);
    releaseStates();
    m_toDoState = JSONAuditStepStateData::FromJSONString(ShownAuditStepState(*auditStepItem));
    State = m_toDoState.get();
    publishState();
    scripter->compile();
}

// ---- The batch of the to-do list ----

void TExpressionEngine::BeginAuditScriptProcessing(TIBF_File *theFile)
{
    FFileRef = theFile;
    m_auditStepsPrepared = true;
    SetupFileData(theFile);
    addMinimalFileData(theFile);
    EnsureScripter();
    scripter->clear();
}

void TExpressionEngine::ProcessAuditStepObject(const AuditScriptExpression &auScript)
{
    if (auScript.script.isEmpty())
        return;
    try {
        FAuditStepItemRef = nullptr;
        FAuditScriptExpressionRef = &auScript;
        Log(ltScriptInfo, QStringLiteral("Execute script version: %1").arg(auScript.version));
        EnsureScripter();
        scripter->setSource(auScript.script);
        HandleAuditScriptState();
    } catch (const std::exception &error) {
        Log(ltScriptError,
            QStringLiteral("TExpressionEngine.ProcessAuditStepObject Exception: %1").arg(errorText(error)));
        NoteIfStopped(error, auScript.title);
    }
    FAuditScriptExpressionRef = nullptr; // borrowed for this step only
}

void TExpressionEngine::ProcessAuditStepObject(TIBF_ToDo *auditStepItem)
{
    if (!auditStepItem || auditStepItem->AuditStepScript().valueOrDefault().isEmpty())
        return;
    try {
        FAuditStepItemRef = auditStepItem;
        FAuditScriptExpressionRef = nullptr;
        const auto auScript = parseAuditScript(auditStepItem->AuditStepScript().valueOrDefault());
        Log(ltScriptInfo, QStringLiteral("Execute script version: %1").arg(auScript->version));
        EnsureScripter();
        scripter->setSource(auScript->script);
        HandleAuditScriptState();
    } catch (const std::exception &error) {
        Log(ltScriptError,
            QStringLiteral("TExpressionEngine.ProcessAuditStepObject Exception: %1").arg(errorText(error)));
        NoteIfStopped(error, auditStepItem->AuditStepTitle().valueOrDefault());
    }
}

void TExpressionEngine::EndAuditScriptProcessing()
{
    // What the state routines shared is worked out for showing: shown, not stored.
    if (FGlobalScriptProperties && FFileRef
        && !FGlobalScriptProperties->IsReadFrom(ShownGlobalScriptProperties(*FFileRef)))
        ShowGlobalScriptProperties(*FFileRef, FGlobalScriptProperties->ToJSONString());
}

// ---- The state routine ----

void TExpressionEngine::HandleAuditScriptState()
{
    const auto runStateRoutine = [this] {
        publishState();
        scripter->compile();
        const script::Routine routine = scripter->findRoutine(QStringLiteral("HandleState"));
        if (!routine) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleAuditScriptState failed: procedure HandleState is not "
                               "implemented"));
            return false;
        }
        scripter->call(routine);
        return true;
    };

    if (FAuditStepItemRef) {
        releaseStates();
        m_toDoState = JSONAuditStepStateData::FromJSONString(ShownAuditStepState(*FAuditStepItemRef));
        State = m_toDoState.get();
        // The texts the routine sets are shown, not stored.
        const QScopedValueRollback showing(isWorkingOutForShowing, true);
        try {
            if (runStateRoutine()) {
                // A state worked out to show the step is no change of the file.
                ShowAuditStepState(*FAuditStepItemRef, State->ToJSONString());
                logState(*State);
            }
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleAuditScriptState failed: %1 on step: %2")
                    .arg(errorText(error), FAuditStepItemRef->AuditStepTitle().valueOrDefault()));
            NoteIfStopped(error, FAuditStepItemRef->AuditStepTitle().valueOrDefault());
        }
        return;
    }
    if (FAuditScriptExpressionRef && FFileRef) {
        const AuditScriptExpression &auScript = *FAuditScriptExpressionRef;
        releaseStates();
        State = nullptr;
        m_toDoState.reset();
        States = JSONAuditScriptDataArray::FromJSONString(ShownAuditScriptData(*FFileRef));
        fullStateProgamBased = &States->GetEnsuredData(auScript.scriptID, auScript.order);
        State = fullStateProgamBased->stateData.get();
        try {
            if (runStateRoutine()) {
                // States worked out to show the steps are no change of the file.
                ShowAuditScriptData(*FFileRef, States->ToJSONString());
                logState(*State);
            }
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("TExpressionEngine.HandleAuditScriptState failed: %1 on step: %2")
                    .arg(errorText(error), auScript.title));
            NoteIfStopped(error, auScript.title);
        }
        releaseStates();
    }
}

// ---- Button events and the evaluation ----

void TExpressionEngine::storeWhatTheTapChanged(TIBF_File *theFile)
{
    // A to-do step's record changes only in the engine; a program step's entry is kept.
    if (FAuditStepItemRef == nullptr && States && fullStateProgamBased
        && stepText(*fullStateProgamBased) != m_stepAsShown) {
        storeTappedStep(theFile, *States, *fullStateProgamBased);
        MarkFileAsEdited(theFile);
    }
}

bool TExpressionEngine::runAuditClick(const AuditClick &click, TIBF_File *theFile, TIBF_ToDo *auditStepItem,
    const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction)
{
    openAction = TDataAccessorOpenAction();
    const QString event = QStringLiteral("TExpressionEngine.") + QLatin1String(click.event);
    if (!theFile) {
        Log(ltScriptError, event + QStringLiteral(" file not assigned"));
        return false;
    }
    const QString data = auditStepItem ? auditStepItem->AuditStepScript().valueOrDefault()
        : auScript                     ? auScript->title
                                       : QString();
    const QString title = auditStepItem ? auditStepItem->AuditStepTitle().valueOrDefault()
        : auScript                      ? auScript->title
                                        : QString();
    const auto failed = [&](const std::exception &error) {
        Log(ltScriptError, event + QStringLiteral(" failed: %1 on data: %2").arg(errorText(error), data));
        NoteIfStopped(error, title);
    };
    std::unique_ptr<AuditScriptExpression> ownScript;
    if (auditStepItem) {
        if (!hasAuditStepScript(*auditStepItem)) {
            Log(ltScriptError, event + QStringLiteral(" no auditstep item or no script"));
            return false;
        }
        // A step whose script text is not JSON is reported like a failing script, not raised.
        try {
            ownScript = parseAuditScript(auditStepItem->AuditStepScript().valueOrDefault());
        } catch (const std::exception &error) {
            failed(error);
            return false;
        }
        auScript = ownScript.get();
    } else if (!auScript) {
        Log(ltScriptError, event + QStringLiteral(" no auditstep item or no script"));
        return false;
    }
    if (!IsEnabledForFileType(*auScript, theFile->FileType()))
        return false;

    bool result = false;
    const ScriptEvent scriptEvent;
    TExpressionEngine engine;
    try {
        if (auditStepItem)
            engine.SetupEngineForAuditScript(theFile, auditStepItem);
        else
            engine.SetupEngineForAuditScript(theFile, *auScript);
        const script::Routine routine = engine.scripter->findRoutine(QString::fromLatin1(click.routine));
        if (!routine) {
            Log(ltScriptError,
                event + QStringLiteral(" failed: procedure %1 is not implemented").arg(QLatin1String(click.routine)));
        } else {
            engine.scripter->call(routine);
            writeBackAfterRoutine(engine, theFile);
            engine.storeWhatTheTapChanged(theFile);
            openAction = engine.accessor->openAction;
            result = openAction.openItemType != daotNone;
        }
    } catch (const std::exception &error) {
        failed(error);
        result = false;
    }
    return result;
}

bool TExpressionEngine::HandleAuditScriptOnClicked(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
    const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction)
{
    return runAuditClick(
        { "HandleAuditScriptOnClicked", "HandleClicked" }, theFile, auditStepItem, auScript, openAction);
}

bool TExpressionEngine::HandleAuditScriptOnClickedLeft(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
    const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction)
{
    return runAuditClick(
        { "HandleAuditScriptOnClickedLeft", "HandleClickedLeft" }, theFile, auditStepItem, auScript, openAction);
}

bool TExpressionEngine::HandleAuditScriptOnClickedInfo(TIBF_File *theFile, TIBF_ToDo *auditStepItem,
    const AuditScriptExpression *auScript, TDataAccessorOpenAction &openAction)
{
    return runAuditClick(
        { "HandleAuditScriptOnClickedInfo", "HandleClickedInfo" }, theFile, auditStepItem, auScript, openAction);
}

bool TExpressionEngine::HandleAuditScriptEvaluateStates(TIBF_File *theFile, TIBF_ToDo *auditStepItem)
{
    const QString event = QStringLiteral("TExpressionEngine.HandleAuditScriptEvaluateStates");
    if (!theFile || !auditStepItem) {
        Log(ltScriptError, event + QStringLiteral(" file or auditStepItem not assigned"));
        return false;
    }
    if (!hasAuditStepScript(*auditStepItem)) {
        Log(ltScriptError, event + QStringLiteral(" no auditstep item or no script"));
        return false;
    }
    const QString data = auditStepItem->AuditStepScript().valueOrDefault();
    const auto failed = [&](const std::exception &error) {
        Log(ltScriptError, event + QStringLiteral(" failed: %1 on data: %2").arg(errorText(error), data));
        NoteIfStopped(error, auditStepItem->AuditStepTitle().valueOrDefault());
    };
    try {
        // A step whose script text is not JSON is reported like a failing script, not raised.
        if (!IsEnabledForFileType(*parseAuditScript(data), theFile->FileType()))
            return false;
    } catch (const std::exception &error) {
        failed(error);
        return false;
    }

    bool result = false;
    const ScriptEvent scriptEvent;
    TExpressionEngine engine;
    try {
        engine.SetupEngineForAuditScript(theFile, auditStepItem);
        const script::Routine routine = engine.scripter->findRoutine(QStringLiteral("EvaluateStates"));
        if (!routine) {
            Log(ltScriptError, event + QStringLiteral(" failed: function EvaluateStates is not implemented"));
        } else {
            result = engine.scripter->call(routine).toBool();
            writeBackAfterRoutine(engine, theFile);
        }
    } catch (const std::exception &error) {
        failed(error);
    }
    return result;
}

} // namespace kirn
