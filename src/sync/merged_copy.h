// A case file that this device and another device changed: its merged copy put in place of the
// device's copy, the colliding values it holds back for a person's choice, the choice, and its
// settling by the next synchronisation. The merges run on the synchronisation's worker; the
// question and the answer only read and write the few values kept for them.
#pragma once

#include "orm/object_graph_merge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <vector>

namespace kirn {

class TIBF_File;

// One value held back for a person's choice: which it is, and in words.
struct CollidingValue {
    QString objectType;
    QString objectID;
    QString member; // empty when the object itself was removed on one side
    QString within; // where inside the document the member keeps (never shown); empty: all of it
    QString object; // "Client Info \"Client 1 Ltd\"", "Measure \"LED retrofit\", LED lamp 9W in Lobby"
    QString field; // "Cell phone"; empty when the object itself was removed on one side
    QString mine; // this device's value; "(removed)" when removed here
    QString theirs; // the server's value; "(removed)" when removed there

    bool sameValueAs(const MergeCollision &collision) const;
};

struct FileMerge {
    ObjectGraphMergeResult result;
    // The collisions in words.
    std::vector<CollidingValue> colliding;
};

// The device's copy of the file merged with the server's copy, both against the base copy; the
// base and the server's copy as the server sent them (the device's is read from the store).
// Raises when a copy does not read.
FileMerge MergeWithServerCopy(
    TIBF_File &file, const QByteArray &baseCopy, const QByteArray &serverCopy, CollisionSide colliding);

// Puts `document` in place of the device's copy of the file, in one transaction: the objects of
// the old copy go, those of the document come (the objects both hold keep their identifiers), the
// file keeps its marks (changed, done) and its place among the files; what the program works out
// from the file's values (item hashes, carried into measures and notes; the proposals brought in
// line with the measures and priced) is worked out from the merged values; `serverCopy` as
// `version` becomes its base, and no choice is left pending. `beforeCommit` may change the new copy.
// `notices` receives a line for each value this device had sent that a person's choice on another
// device replaced. Returns the new copy's file; on a failure nothing has changed and the error
// reaches the caller: FileRefused (received_file.h) for a copy that does not pass the checks of a
// downloaded file. The identifier is taken by value: the old copy it may come from goes.
TIBF_File *StoreMergedCopy(QUuid fileID, const QByteArray &document, const QByteArray &serverCopy,
    const QString &version, const std::function<void(TIBF_File &)> &beforeCommit = {}, QStringList *notices = nullptr);

// Holds the file back for the person's choice: it is marked changed on both sides, and the
// server's copy (`version`) and the colliding values are kept for the question. Saves.
void HoldBackForChoice(TIBF_File &file, const QString &version, const QByteArray &serverCopy, const FileMerge &merge);
// Whether the device holds the server's copy to choose against for the file (its values are
// settled one by one); otherwise the choice is about the whole file.
bool HasServerCopyForChoice(const TIBF_File &file);
// The values held back for the person's choice, as the merge found them.
std::vector<CollidingValue> CollidingValuesOf(const TIBF_File &file);
// The person's answer for the colliding values: kept, and the file goes up with the next
// synchronisation, which merges it taking the chosen side's values for them. Saves.
void ChooseForCollidingValues(const TIBF_File &file, CollisionSide chosen);
// Whether the person answered for the file's colliding values and the file waits for the next
// synchronisation to send it.
bool HasChoiceToSend(const TIBF_File &file);

// What the next synchronisation did with a file the person chose for.
struct Settlement {
    // The file's new copy, merged with the choice; none when no choice waited or the file was
    // held back again.
    TIBF_File *file = nullptr;
    // The merge found a colliding value the person was not asked about: asked again.
    bool heldBackAgain = false;
    QStringList replacedNotices;
};
// Merges a file the person chose for with the server's copy held for the choice: the colliding
// values take the chosen side's, everything else is merged. Keeping this device's values records,
// in the file's history, each value of the server's that the choice replaced.
Settlement SettleChosenValues(TIBF_File &file);

} // namespace kirn
