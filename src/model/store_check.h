// SQLite's check of every page of the store. It runs at each opening of an existing store, before
// anything writes to it; started ahead, on a thread of its own as soon as the data folder is the
// program's, it runs while the window is built instead of before the first screen.
#pragma once

#include "platform/mapper/database.h"

#include <QString>

#include <optional>

namespace kirn {

// What the check finds wrong with the open database; empty when the file is whole.
QString CheckedDamage(mapper::Database &database);

// A journal beside the file: a commit cut by the end of the process, which the first read plays
// back.
bool HasJournal(const QString &fileName);

// Starts the check of the file on a thread of its own; nothing when the file does not exist or a
// journal beside it still has to be rolled back by the opening.
void StartStoreCheckAhead(const QString &fileName);

// The findings of the check started ahead for this file, once it has ended (empty: whole);
// nothing when none was started for it or it could not be made. Taken once.
std::optional<QString> TakeStoreCheckAhead(const QString &fileName);

} // namespace kirn
