/*
 * Keeps the record of a file's disagreement with the server in that file's TVOFileState entry,
 * found through FindFileStateObjectForFile; nothing is held here. A refused upload enters through
 * MarkFileChangedOnBothSides, and the conflict ends through one of the three choice functions, a
 * fresh copy or an accepted upload that names a version. The two functions that follow a transfer
 * leave saving to a later commit, while the marking and choice functions flush at once. The choice
 * functions do nothing unless the conflict mark is set, so a repeated call is harmless.
 */
#include "app/file_conflict_marks.h"

#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

namespace kirn {

namespace {

// Returns quietly without a settings row. The flush also stores marks that were set earlier
// without a save.
void saveSettingsRow()
{
    TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    if (!settings)
        return;
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
}

} // namespace

QString ServerVersionOfFile(const TIBF_File *file)
{
    const TVOFileState *state = FindFileStateObjectForFile(file);
    return state ? state->ServerVersion().valueOrDefault() : QString();
}

// A file without an entry gets none here, so its version is not recorded. The modified and done
// marks stay untouched.
void SetServerVersionOfFile(const TIBF_File *file, const QString &version)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state)
        return;
    state->SetServerVersion(version);
    state->SetIsChangedOnBothSides(false);
    state->SetServerVersionAtConflict(Nullable<QString>());
    state->SetNotMergedReason(Nullable<QString>());
}

// With a version, this ends a conflict too, as a fresh download does. Without one, the stored
// version and the conflict mark stay, and the not-merged reason alone is cleared.
void UploadOfFileAccepted(const TIBF_File *file, const QString &version)
{
    if (!version.isEmpty())
        SetServerVersionOfFile(file, version);
    else if (TVOFileState *state = FindFileStateObjectForFile(file))
        state->SetNotMergedReason(Nullable<QString>());
}

bool IsFileChangedOnBothSides(const TIBF_File *file)
{
    const TVOFileState *state = FindFileStateObjectForFile(file);
    return state && state->IsChangedOnBothSides().valueOrDefault();
}

// The done test also looks at the file's own state, so a file that is Done counts even without an
// entry.
bool HoldsUnsentChanges(const TIBF_File *file)
{
    return IsFileMarkedAsChanged(file) || IsFileMarkedAsDone(file) || IsFileChangedOnBothSides(file);
}

// Adding an entry throws when there is no settings row. ServerVersion deliberately keeps its old
// value: with "A" stored and "B" reported, both are held side by side until KeepDeviceCopyOfFile
// moves "B" over.
void MarkFileChangedOnBothSides(const TIBF_File *file, const QString &serverVersion)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state)
        state = AddFileToFileStateList(file);
    state->SetIsChangedOnBothSides(true);
    state->SetServerVersionAtConflict(serverVersion);
    // The copies merged: what collides is for the person now.
    state->SetNotMergedReason(Nullable<QString>());
    saveSettingsRow();
}

QString NotMergedReasonOfFile(const TIBF_File *file)
{
    const TVOFileState *state = FindFileStateObjectForFile(file);
    return state ? state->NotMergedReason().valueOrDefault() : QString();
}

void MarkFileNotMerged(const TIBF_File *file, const QString &reason)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state)
        state = AddFileToFileStateList(file);
    state->SetNotMergedReason(reason);
    saveSettingsRow();
}

std::vector<TIBF_File *> FilesChangedOnBothSides()
{
    std::vector<TIBF_File *> files;
    TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    if (!settings)
        return files;
    // Through the states: a device holds many files and few of them disagree with the server.
    const ObjectList<TVOFileState> &states = settings->GetFileStates();
    for (qsizetype index = 0; index < states.count(); ++index) {
        const TVOFileState *state = states.at(index);
        // An entry without a file identifier is skipped here, whereas the lookup by file throws on
        // it.
        if (!state->IsChangedOnBothSides().valueOrDefault() || state->FileOid().isNull())
            continue;
        // An entry whose file the store does not find is left out, so the result holds no null
        // pointers.
        if (TIBF_File *file = objectStore->ObjectManager()->Find<TIBF_File>(state->FileOid().value()))
            files.push_back(file);
    }
    return files;
}

// Lifts the mark but keeps both versions and the modified mark, since the edit still has to be
// merged and sent.
void ChoiceMadeForFile(const TIBF_File *file)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state || !state->IsChangedOnBothSides().valueOrDefault())
        return;
    state->SetIsChangedOnBothSides(false);
    saveSettingsRow();
}

// The conflict version must be copied before it is cleared. With "A" stored and "B" at the
// conflict, "B" becomes the stored version; if the server named none, the stored version becomes
// empty.
void KeepDeviceCopyOfFile(const TIBF_File *file)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state || !state->IsChangedOnBothSides().valueOrDefault())
        return;
    // The copy the person decided against becomes the one the upload may replace.
    state->SetServerVersion(state->ServerVersionAtConflict().valueOrDefault());
    state->SetIsChangedOnBothSides(false);
    state->SetServerVersionAtConflict(Nullable<QString>());
    saveSettingsRow();
}

// The modified and done marks go together with the conflict mark, because HoldsUnsentChanges looks
// at each of them. ServerVersion stays until SetServerVersionOfFile records the downloaded copy.
void TakeServerCopyOfFile(const TIBF_File *file)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    if (!state || !state->IsChangedOnBothSides().valueOrDefault())
        return;
    state->SetIsModified(false);
    state->SetMarkedAsDone(false);
    state->SetIsChangedOnBothSides(false);
    state->SetServerVersionAtConflict(Nullable<QString>());
    saveSettingsRow();
}

} // namespace kirn
