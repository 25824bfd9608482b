/*
 * Keeps worked-out texts in six hashes, one for each kind, behind a single lock. The Show
 * functions store a text together with the column's content at that moment; the Shown functions
 * give it back while the column still holds the same content, and the column itself otherwise.
 * Nothing has to be told when a column is written, because the comparison at the next read notices
 * it. The public functions differ in the hash and the column they name, and the work is done by
 * workedOutOrStored and keepWorkedOut.
 */
#include "app/shown_script_states.h"

#include "model/ibf_file.h"
#include "model/json/global_properties.h"
#include "model/ibf_to_do.h"
#include "model/vo_settings.h"

#include <QHash>
#include <QMutex>
#include <QUuid>

namespace kirn {

namespace {

struct WorkedOutText {
    QString workedOutFrom; // the stored text when it was worked out
    QString text;
};

// The lock guards all the hashes. A hash added here must also be cleared in
// ForgetShownScriptStates.
struct ShownTexts {
    QMutex lock;
    QHash<QString, WorkedOutText> auditScriptData;
    QHash<QString, WorkedOutText> auditStepStates;
    QHash<QString, WorkedOutText> auditStepDetailTexts;
    QHash<QString, WorkedOutText> auditStepHTMLTexts;
    QHash<QString, WorkedOutText> globalScriptProperties;
    QHash<QString, WorkedOutText> dynamicUIConfigurations;
};

ShownTexts &shownTexts()
{
    static ShownTexts texts;
    return texts;
}

// Takes the hash as a pointer to member, so one function serves every kind. With "B" worked out
// from a stored "A", it answers "B" while the column holds "A" and "C" once the column holds "C".
// The old entry is not removed: if the column returns to "A", "B" is shown again.
QString workedOutOrStored(QHash<QString, WorkedOutText> ShownTexts::*kind, const QString &id, const QString &stored)
{
    ShownTexts &texts = shownTexts();
    const QMutexLocker locker(&texts.lock);
    const auto found = (texts.*kind).constFind(id);
    if (found == (texts.*kind).cend() || found->workedOutFrom != stored)
        return stored;
    // The text is copied out before the locker releases the lock, so the caller holds no reference
    // into the hash.
    return found->text;
}

void keepWorkedOut(
    QHash<QString, WorkedOutText> ShownTexts::*kind, const QString &id, const QString &stored, const QString &text)
{
    ShownTexts &texts = shownTexts();
    // Replaces an earlier entry of the same object, so there is at most one text for each key and
    // kind.
    const QMutexLocker locker(&texts.lock);
    (texts.*kind).insert(id, WorkedOutText { stored, text });
}

// The object's key; one the store has not keyed yet is known by its address while it lives.
template <typename Entity> QString keyOf(const Entity &object)
{
    // Once an object has received its ID, a text kept under its address is no longer found, and
    // the stored column shows until the text is worked out again.
    if (!object.ID().isNull())
        return object.ID().toString(QUuid::WithoutBraces);
    return QStringLiteral("object at %1").arg(quintptr(&object));
}

} // namespace

QString ShownAuditScriptData(const TIBF_File &file)
{
    return workedOutOrStored(&ShownTexts::auditScriptData, keyOf(file), file.AuditScriptData().valueOrDefault());
}

// The column is read during this call, not when the work began. Call it while the column still
// holds what the text was worked out from; otherwise an outdated text is taken as belonging to the
// new content.
void ShowAuditScriptData(const TIBF_File &file, const QString &text)
{
    keepWorkedOut(&ShownTexts::auditScriptData, keyOf(file), file.AuditScriptData().valueOrDefault(), text);
}

QString ShownAuditStepState(const TIBF_ToDo &toDo)
{
    return workedOutOrStored(&ShownTexts::auditStepStates, keyOf(toDo), toDo.AuditStepStateData().valueOrDefault());
}

void ShowAuditStepState(const TIBF_ToDo &toDo, const QString &text)
{
    keepWorkedOut(&ShownTexts::auditStepStates, keyOf(toDo), toDo.AuditStepStateData().valueOrDefault(), text);
}

QString ShownAuditStepDetailText(const TIBF_ToDo &toDo)
{
    return workedOutOrStored(
        &ShownTexts::auditStepDetailTexts, keyOf(toDo), toDo.AuditStepDetailText().valueOrDefault());
}

void ShowAuditStepDetailText(const TIBF_ToDo &toDo, const QString &text)
{
    keepWorkedOut(
        &ShownTexts::auditStepDetailTexts, keyOf(toDo), toDo.AuditStepDetailText().valueOrDefault(), text);
}

QString ShownAuditStepHTMLText(const TIBF_ToDo &toDo)
{
    return workedOutOrStored(&ShownTexts::auditStepHTMLTexts, keyOf(toDo), toDo.AuditStepHTMLText().valueOrDefault());
}

void ShowAuditStepHTMLText(const TIBF_ToDo &toDo, const QString &text)
{
    keepWorkedOut(&ShownTexts::auditStepHTMLTexts, keyOf(toDo), toDo.AuditStepHTMLText().valueOrDefault(), text);
}

QString ShownGlobalScriptProperties(const TIBF_File &file)
{
    return workedOutOrStored(
        &ShownTexts::globalScriptProperties, keyOf(file), file.GlobalScriptProperties().valueOrDefault());
}

void ShowGlobalScriptProperties(const TIBF_File &file, const QString &text)
{
    keepWorkedOut(
        &ShownTexts::globalScriptProperties, keyOf(file), file.GlobalScriptProperties().valueOrDefault(), text);
}

// Compares with the shown text, not the column, since the routine started from the shown one.
// After a write that changes the column, the kept text no longer matches and the stored properties
// are what is shown. The file must not be null.
void StoreGlobalScriptProperties(TIBF_File *file, const GlobalProperties &properties)
{
    // Properties the routine left as they were shown are not written back in another spelling.
    if (!properties.IsReadFrom(ShownGlobalScriptProperties(*file)))
        file->SetGlobalScriptProperties(properties.ToJSONString());
}

// Keyed by the state object's own ID, not by that of the file.
QString ShownDynamicUIConfiguration(const TVOFileState &state)
{
    return workedOutOrStored(
        &ShownTexts::dynamicUIConfigurations, keyOf(state), state.DynamicUIConfiguration().valueOrDefault());
}

void ShowDynamicUIConfiguration(const TVOFileState &state, const QString &text)
{
    keepWorkedOut(
        &ShownTexts::dynamicUIConfigurations, keyOf(state), state.DynamicUIConfiguration().valueOrDefault(), text);
}

// Clears everything under one lock, so no reader sees some kinds forgotten and others still kept.
void ForgetShownScriptStates()
{
    ShownTexts &texts = shownTexts();
    const QMutexLocker locker(&texts.lock);
    texts.auditScriptData.clear();
    texts.auditStepStates.clear();
    texts.auditStepDetailTexts.clear();
    texts.auditStepHTMLTexts.clear();
    texts.globalScriptProperties.clear();
    texts.dynamicUIConfigurations.clear();
}

} // namespace kirn
