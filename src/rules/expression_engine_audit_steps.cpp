// The scripts of a file's audit steps: the state routine "HandleState", the three button routines
// and "EvaluateStates". A step is a to-do of the file with its own script, whose state lives in
// the to-do, or an audit script of the program, whose state lives in the file's audit-script data.
#include "rules/expression_engine.h"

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

// The steps' data go into the file only when a script changed them: the entry that reading made
// for the step, with its default state, is no change, and neither is another spelling of the
// stored text. A file that holds no data yet keeps holding none.
void storeAuditScriptData(TIBF_File *file, const JSONAuditScriptDataArray &states, const JSONAuditScriptData &step)
{
    const QString text = states.ToJSONString();
    const QString stored = file->AuditScriptData().valueOrDefault();
    if (text == stored)
        return;
    try {
        const auto read = JSONAuditScriptDataArray::FromJSONString(stored);
        read->GetEnsuredData(step.scriptID, step.order);
        if (read->ToJSONString() == text)
            return;
    } catch (const Error &) {
        // A stored text that does not read is replaced by what the script left.
    }
    file->SetAuditScriptData(text);
}

// The same for a to-do step's state: its default state is what an empty text reads as.
void storeToDoState(TIBF_ToDo *toDo, const JSONAuditStepStateData &state)
{
    const QString text = state.ToJSONString();
    const QString stored = toDo->AuditStepStateData().valueOrDefault();
    if (text == stored)
        return;
    try {
        if (JSONAuditStepStateData::FromJSONString(stored)->ToJSONString() == text)
            return;
    } catch (const Error &) {
    }
    toDo->SetAuditStepStateData(text);
}

void storeGlobalScriptProperties(TIBF_File *file, const GlobalProperties &properties)
{
    if (!properties.IsReadFrom(file->GlobalScriptProperties().valueOrDefault()))
        file->SetGlobalScriptProperties(properties.ToJSONString());
}

// After a button or evaluation routine: what the script changed of the global properties and,
// for a program audit script, of the per-file data goes back into the file.
void writeBackAfterRoutine(const TExpressionEngine &engine, TIBF_File *file)
{
    if (engine.FGlobalScriptProperties)
        storeGlobalScriptProperties(file, *engine.FGlobalScriptProperties);
    if (engine.States && engine.fullStateProgamBased)
        storeAuditScriptData(file, *engine.States, *engine.fullStateProgamBased);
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
    States = JSONAuditScriptDataArray::FromJSONString(theFile->AuditScriptData().valueOrDefault());
    fullStateProgamBased = &States->GetEnsuredData(auScript.scriptID, auScript.order);
    State = fullStateProgamBased->stateData.get();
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
    m_toDoState = JSONAuditStepStateData::FromJSONString(auditStepItem->AuditStepStateData().valueOrDefault());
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
    if (FGlobalScriptProperties && FFileRef)
        storeGlobalScriptProperties(FFileRef, *FGlobalScriptProperties);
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
        m_toDoState = JSONAuditStepStateData::FromJSONString(FAuditStepItemRef->AuditStepStateData().valueOrDefault());
        State = m_toDoState.get();
        try {
            if (runStateRoutine()) {
                storeToDoState(FAuditStepItemRef, *State);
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
        States = JSONAuditScriptDataArray::FromJSONString(FFileRef->AuditScriptData().valueOrDefault());
        fullStateProgamBased = &States->GetEnsuredData(auScript.scriptID, auScript.order);
        State = fullStateProgamBased->stateData.get();
        try {
            if (runStateRoutine()) {
                storeAuditScriptData(FFileRef, *States, *fullStateProgamBased);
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
