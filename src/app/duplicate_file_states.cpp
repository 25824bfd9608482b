/*
 * Merges device states that share a file id into the first of them in list order. One pass over
 * the settings' list folds each later state into the first and notes its index; a second pass
 * takes the noted ones out of the list. Only then is the store changed: the removed states are
 * deleted, the settings saved and the changes flushed. It needs objectStore to be set up when
 * there are duplicates.
 */
#include "app/duplicate_file_states.h"

#include "helpers/log.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

#include <QHash>

#include <vector>

namespace kirn {

namespace {

bool isTrue(const Nullable<bool> &value)
{
    return value.valueOrDefault();
}

Nullable<QString> firstGiven(const Nullable<QString> &first, const Nullable<QString> &second)
{
    // The first text wins when both are given: "a" and "b" give "a", while null and "b" give "b".
    // If both are empty, the first is returned as it is.
    return first.valueOrDefault().isEmpty() && !second.valueOrDefault().isEmpty() ? second : first;
}

// Every mark a person or a synchronisation set survives in the kept state.
void fold(TVOFileState &kept, const TVOFileState &other)
{
    kept.SetMarkedAsDone(kept.MarkedAsDone() || other.MarkedAsDone());
    if (isTrue(other.IsNewAndLocal()))
        kept.SetIsNewAndLocal(true);
    if (isTrue(other.IsModified()))
        kept.SetIsModified(true);
    // The server version is copied only together with the mark, so a kept state already in
    // conflict keeps the version that belongs to its own conflict.
    if (isTrue(other.IsChangedOnBothSides()) && !isTrue(kept.IsChangedOnBothSides())) {
        kept.SetIsChangedOnBothSides(true);
        kept.SetServerVersionAtConflict(other.ServerVersionAtConflict());
    }
    kept.SetNotMergedReason(firstGiven(kept.NotMergedReason(), other.NotMergedReason()));
    kept.SetServerVersion(firstGiven(kept.ServerVersion(), other.ServerVersion()));
    kept.SetInstallationCheckListState(
        firstGiven(kept.InstallationCheckListState(), other.InstallationCheckListState()));
    kept.SetDynamicUIConfiguration(firstGiven(kept.DynamicUIConfiguration(), other.DynamicUIConfiguration()));
}

} // namespace

int MergeDuplicateFileStates(TVOSettings &settings)
{
    ObjectList<TVOFileState> &states = settings.GetFileStates();
    QHash<QUuid, TVOFileState *> firstOfFile;
    std::vector<qsizetype> later;
    for (qsizetype index = 0; index < states.count(); ++index) {
        TVOFileState *state = states.at(index);
        // States without a file id cannot be matched, so they stay as they are and are not merged
        // with one another.
        if (state->FileOid().isNull())
            continue;
        const QUuid file = state->FileOid().value();
        if (TVOFileState *kept = firstOfFile.value(file)) {
            fold(*kept, *state);
            later.push_back(index);
        } else {
            firstOfFile.insert(file, state);
        }
    }
    if (later.empty())
        return 0;
    std::vector<TBOBaseObject *> removed;
    // Runs from the back so that the remaining indexes stay right: with 2 and 4 noted, removing 2
    // first would move the state at 4 to 3.
    for (auto index = later.rbegin(); index != later.rend(); ++index) {
        removed.push_back(states.at(*index));
        states.removeAt(*index);
    }
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->RemoveAll(removed);
    manager->SaveOrUpdate(&settings);
    manager->Flush();
    Log(ltInfo, QStringLiteral("Start-up: %s duplicate file states merged"), { QString::number(removed.size()) });
    return int(removed.size());
}

} // namespace kirn
