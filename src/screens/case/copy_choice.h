// The person's choice for files changed on this device and on the server: one question per file,
// asked one after the other, each answer stored at once.
#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace kirn {

class TIBF_File;

// The words of the question's buttons: Save keeps this device's copy, Discard takes the server's
// and Cancel decides later.
extern const QString kKeepMine;
extern const QString kTakeTheServers;
extern const QString kDecideLater;

// The question shown for the file.
QString CopyChoiceQuestion(const TIBF_File &file);
// Asks about each file that is still marked changed on both sides, then calls onDone.
void AskWhichCopyToKeep(std::vector<QUuid> files, std::function<void()> onDone);

} // namespace kirn
