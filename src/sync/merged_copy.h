// A case file that this device and another device changed: its merged copy put in place of the
// device's copy, the colliding values it holds back for a person's choice, and the choice.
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

// The device's copy of the file merged with the server's copy, both against the base copy; all
// three as the server's documents (the device's is read from the store). Raises when a copy does
// not read.
ObjectGraphMergeResult MergeWithServerCopy(
    TIBF_File &file, const QByteArray &baseCopy, const QByteArray &serverCopy, CollisionSide colliding);

// Puts `document` in place of the device's copy of the file, in one transaction: the objects of
// the old copy go, those of the document come (the objects both hold keep their identifiers), the
// file keeps its marks (changed, done) and its place among the files; `serverCopy` as `version`
// becomes its base, and no choice is left pending. `beforeCommit` may change the new copy.
// `notices` receives a line for each value this device had sent that a person's choice on another
// device replaced. Returns the new copy's file; on a failure nothing has changed and the error
// reaches the caller. The identifier is taken by value: the old copy it may come from goes.
TIBF_File *StoreMergedCopy(QUuid fileID, const QByteArray &document, const QByteArray &serverCopy,
    const QString &version, const std::function<void(TIBF_File &)> &beforeCommit = {}, QStringList *notices = nullptr);

// One value held back for a person's choice, in words.
struct CollidingValue {
    QString object; // "Client Info \"Client 1 Ltd\""
    QString field; // "Cell phone"; empty when the object itself was removed on one side
    QString mine; // this device's value; "(removed)" when removed here
    QString theirs; // the server's value; "(removed)" when removed there
};

// Whether the device holds the server's copy to choose against for the file (its values can be
// settled one by one); otherwise the choice is about the whole file.
bool HasServerCopyForChoice(const TIBF_File &file);
// The values of the file that collide with the server's copy held for the choice, as they stand
// now; empty without that copy.
std::vector<CollidingValue> CollidingValuesOf(TIBF_File &file);
// The person's choice for the colliding values: the merged copy takes this device's values or the
// server's for them, and everything else as merged; it is the file from now on, sent at the next
// synchronisation over the server's copy it was merged with. Keeping this device's values records,
// in the file's history, each value of the server's that the choice replaced. Returns the file's
// new copy; none when the device holds no server copy to choose against.
TIBF_File *SettleCollidingValues(TIBF_File &file, CollisionSide chosen);

} // namespace kirn
