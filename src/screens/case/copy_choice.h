// The person's choice for files changed on this device and on the server in ways that collide:
// one question per file, asked one after the other, each answer stored at once. The question
// lists each colliding value with both sides; where the device holds no copy to merge with (data
// from before the merge), it is about the whole file.
#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <vector>

namespace kirn {

class TIBF_File;

// The words of the question's buttons: Save keeps this device's values, Discard takes the
// server's and Cancel decides later.
extern const QString kKeepMine;
extern const QString kTakeTheServers;
extern const QString kDecideLater;

// The question shown for the file.
QString CopyChoiceQuestion(TIBF_File &file);
// Asks about each file that is still marked changed on both sides, then calls onDone with one
// line per file asked, saying what the answer does next.
void AskWhichCopyToKeep(std::vector<QUuid> files, std::function<void(const QStringList &outcomes)> onDone);

} // namespace kirn
