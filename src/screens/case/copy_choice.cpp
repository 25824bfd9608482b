#include "screens/case/copy_choice.h"

#include "app/dialog_service.h"
#include "app/file_conflict_marks.h"
#include "app/guarded_call.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/local_database.h"

#include <memory>

namespace kirn {

const QString kKeepMine = QStringLiteral("Keep mine");
const QString kTakeTheServers = QStringLiteral("Take the server's");
const QString kDecideLater = QStringLiteral("Decide later");

namespace {

QString FileName(const TIBF_File &file)
{
    const TIBF_ClientInfo *client = const_cast<TIBF_File &>(file).ClientInfo();
    const QString company = client ? client->Company() : QString();
    return company.isEmpty() ? file.FileID() : company + QStringLiteral(" (") + file.FileID() + QLatin1Char(')');
}

void AskNext(std::shared_ptr<std::vector<QUuid>> files, std::function<void()> onDone)
{
    TIBF_File *file = nullptr;
    while (!files->empty() && file == nullptr) {
        file = objectStore->ObjectManager()->Find<TIBF_File>(files->front());
        files->erase(files->begin());
        if (file && !IsFileChangedOnBothSides(file))
            file = nullptr;
    }
    if (file == nullptr) {
        if (onDone)
            onDone();
        return;
    }
    const QUuid id = file->ID();
    GDialogService().ChoiceDialog(CopyChoiceQuestion(*file), QMessageBox::Question,
        { { QMessageBox::Save, kKeepMine }, { QMessageBox::Discard, kTakeTheServers },
            { QMessageBox::Cancel, kDecideLater } },
        QMessageBox::Cancel, [files, onDone, id](QMessageBox::StandardButton button) {
            GuardedCall(QStringLiteral("AskWhichCopyToKeep"), [&] {
                if (TIBF_File *answered = objectStore->ObjectManager()->Find<TIBF_File>(id)) {
                    if (button == QMessageBox::Save)
                        KeepDeviceCopyOfFile(answered);
                    else if (button == QMessageBox::Discard)
                        TakeServerCopyOfFile(answered);
                }
                AskNext(files, onDone);
            });
        });
}

} // namespace

QString CopyChoiceQuestion(const TIBF_File &file)
{
    return FileName(file)
        + QStringLiteral(" was changed on this device and on the server since it was downloaded. "
                         "Nothing of either copy is lost yet: this device's copy stays here, not sent.\n\n")
        + kKeepMine
        + QStringLiteral(": the next synchronisation sends this device's copy, which replaces the server's.\n")
        + kTakeTheServers
        + QStringLiteral(": the next synchronisation brings the server's copy; the changes made on this device "
                         "are given up.\n")
        + kDecideLater + QStringLiteral(": both copies stay as they are; the next synchronisation asks again.");
}

void AskWhichCopyToKeep(std::vector<QUuid> files, std::function<void()> onDone)
{
    AskNext(std::make_shared<std::vector<QUuid>>(std::move(files)), std::move(onDone));
}

} // namespace kirn
