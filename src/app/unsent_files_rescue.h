// The work a damaged store still held for the server: before the program goes on with a new
// store, every file of the kept copy that holds work not sent yet is brought into the new store,
// marked as it was, with the question or the decision it waits with, so that the next
// synchronisation sends it. The marks are not the only witness of that work: the copy of the
// server's that the file was last made from (its base copy), and the file's own values compared
// with it, are too. What cannot be brought over is named, as Home names the file, with what is
// lost; nothing of it is left unsaid.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

struct RescuedUnsentFiles {
    // The files brought into the new store, by name.
    QStringList kept;
    // Brought in, but the base copy they had did not read: a decision made for them is lost, and
    // a question about single values becomes one about the whole file.
    QStringList keptWithoutBaseCopy;
    // The files whose work could not be brought: it is only in the kept copy.
    QStringList leftInCopy;
    // Of those, the ones that held a decision between this device's values and the server's.
    QStringList decisionsLeftInCopy;
    // The files of which it could not be read whether they held work not sent yet.
    QStringList unknown;
    // The marks of the files did not all read: a done mark not sent yet may be lost.
    bool marksLost = false;
    // The kept copy could not be searched at all.
    bool failed = false;
};

// Reads the kept copy of the damaged store (never writing to it or beside it) and stores its
// unsent files into the open store (objectStore), committing each on its own. Never raises: a
// failure is reported in the result. Main thread, with the settings row of the new store loaded.
RescuedUnsentFiles RescueUnsentFiles(const QString &damagedCopy);

// What the start says of the rescue, in sentences that follow the message of the damaged store;
// empty when there is nothing to say.
QString RescuedUnsentFilesText(const RescuedUnsentFiles &rescued);

} // namespace kirn
