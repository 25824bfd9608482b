/*
 * Finds, adds, changes and removes the per-file entries in the settings row's list, which the
 * conflict marks share. Readers go through FindFileStateObjectForFile and treat a missing row or
 * entry as unmarked. Functions that must have an entry throw when there is no settings row to hold
 * it. Entries are kept unique by a lookup before each append, and a change lasts once the object
 * manager is flushed, which some functions do themselves and others leave to the next commit.
 */
#include "app/file_state_marks.h"

#include "app/vo_application.h"
#include "helpers/error.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

namespace kirn {

namespace {

// Null while there is no application object or it has no settings, so callers have to test the
// result.
TVOSettings *settingsRow()
{
    return GApplication ? GApplication->Settings() : nullptr;
}

void saveSettingsRow(TVOSettings *settings)
{
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
}

// Compares identifiers rather than pointers, so another object of the same file finds the same
// entry. The scan is linear and throws if it meets an entry without an identifier before the
// match.
qsizetype indexOfEntry(const TVOSettings *settings, const TIBF_File *file)
{
    const ObjectList<TVOFileState> &states = settings->GetFileStates();
    for (qsizetype index = 0; index < states.count(); ++index) {
        const TVOFileState *state = states.at(index);
        if (state->FileOid().isNull())
            throw Error(QStringLiteral("A file state without file identifier"));
        if (state->FileOid().value() == file->ID())
            return index;
    }
    return -1;
}

TVOSettings *settingsRowForEntries()
{
    TVOSettings *settings = settingsRow();
    if (!settings)
        throw Error(QStringLiteral("No settings row for the file states"));
    return settings;
}

// Neither looks for an existing entry nor saves, so the caller does both. IsModified is left
// unset, which IsFileMarkedAsChanged reads as false.
TVOFileState *appendEntry(TVOSettings *settings, const TIBF_File *file)
{
    auto *state = new TVOFileState;
    state->SetFileOid(file->ID());
    state->SetMarkedAsDone(false);
    state->SetIsNewAndLocal(false);
    settings->GetFileStates().append(state);
    return state;
}

// A new entry is already committed when it comes back; a mark set on it afterwards needs a save of
// its own.
TVOFileState *findOrAdd(const TIBF_File *file)
{
    if (TVOFileState *state = FindFileStateObjectForFile(file))
        return state;
    return AddFileToFileStateList(file);
}

} // namespace

TVOFileState *FindFileStateObjectForFile(const TIBF_File *file)
{
    const TVOSettings *settings = settingsRow();
    if (!settings || !file)
        return nullptr;
    const qsizetype index = indexOfEntry(settings, file);
    return index < 0 ? nullptr : settings->GetFileStates().at(index);
}

// The file must not be null, since a new entry takes its identifier.
TVOFileState *AddFileToFileStateList(const TIBF_File *file)
{
    if (TVOFileState *state = FindFileStateObjectForFile(file))
        return state;
    TVOSettings *settings = settingsRowForEntries();
    TVOFileState *state = appendEntry(settings, file);
    saveSettingsRow(settings);
    return state;
}

void AddFilesToFileStateList(const std::vector<TIBF_File *> &files)
{
    TVOSettings *settings = settingsRowForEntries();
    // An appended entry is visible to the next lookup, so a file listed twice still gets one
    // entry.
    for (const TIBF_File *file : files)
        if (!FindFileStateObjectForFile(file))
            appendEntry(settings, file);
    saveSettingsRow(settings);
}

TVOFileState *RemoveFileStateObjectForFile(const TIBF_File *file)
{
    TVOSettings *settings = settingsRow();
    if (!settings || !file)
        return nullptr;
    const qsizetype index = indexOfEntry(settings, file);
    if (index < 0)
        return nullptr;
    // The entry is fetched before the removal, because afterwards the index would name its
    // successor.
    TVOFileState *state = settings->GetFileStates().at(index);
    settings->GetFileStates().removeAt(index);
    return state;
}

// UndoMarkFileAsDone resets the entry's mark alone, so a file whose own state is Done still
// answers true after it. A null file answers false.
bool IsFileMarkedAsDone(const TIBF_File *file)
{
    if (const TVOFileState *state = FindFileStateObjectForFile(file); state && state->MarkedAsDone())
        return true;
    return file && file->FileState() == TEnumFileState::Done;
}

bool IsFileMarkedAsChanged(const TIBF_File *file)
{
    const TVOFileState *state = FindFileStateObjectForFile(file);
    return state && state->IsModified().valueOr(false);
}

void MarkFileAsChanged(const TIBF_File *file)
{
    if (TVOFileState *state = FindFileStateObjectForFile(file))
        state->SetIsModified(true);
}

// Rehashing and working out the state are also excluded: data changed during them is not taken for
// a person's edit.
void MarkFileAsEdited(const TIBF_File *file)
{
    if (!file || !GApplication || GApplication->isSynchronizing() || GApplication->isDeserializing()
        || GApplication->isRehashing() || GApplication->isWorkingOutState())
        return;
    MarkFileAsChanged(file);
}

void MarkFileAsDone(const TIBF_File *file)
{
    findOrAdd(file)->SetMarkedAsDone(true);
    // The row cannot be null here, as findOrAdd would have thrown without one.
    saveSettingsRow(settingsRow());
}

// A file without an entry gets one here too, marked not done.
void UndoMarkFileAsDone(const TIBF_File *file)
{
    findOrAdd(file)->SetMarkedAsDone(false);
    saveSettingsRow(settingsRow());
}

// The server versions, conflict marks and not-merged reasons live in the same entries and go with
// them.
void ClearFileStateList()
{
    TVOSettings *settings = settingsRow();
    if (!settings)
        return;
    settings->GetFileStates().clear();
    saveSettingsRow(settings);
}

} // namespace kirn
