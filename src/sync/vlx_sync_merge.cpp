// The upload of a file whose copy on the server changed since this device's copy was made from
// it: the two are merged against the base copy, value by value. What does not collide goes up at
// once, merged; what collides is held back for the person's choice.
#include "sync/vlx_sync_thread.h"

#include "app/error_text.h"
#include "app/file_conflict_marks.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/enum_info.h"
#include "model/ibf_file.h"
#include "model/vo_file_base_copy.h"
#include "sync/collision_texts.h"
#include "sync/file_base_copies.h"
#include "sync/merged_copy.h"
#include "sync/received_file.h"
#include "sync/vlx_files.h"

namespace kirn {

namespace {

// A server whose copy changes again and again while the device merges is left for the next run.
constexpr int kMostMergesOfAFile = 3;

QString unbracedIdOf(const TIBF_File &file)
{
    QString text = GuidToText(file.ID());
    return text.mid(1, text.size() - 2);
}

} // namespace

bool TVLXSyncThread::SettleChoiceOf(TIBF_File *&file)
{
    // Taken now: a merged copy the store refuses leaves no object of before valid.
    const QString company = FileNameOfFile(*file);
    const QUuid key = file->ID();
    Settlement settlement;
    try {
        settlement = SettleChosenValues(*file);
    } catch (const FileRefused &refusal) {
        LeaveUnmerged(key, company, refusal.message());
        return false;
    } catch (const std::exception &error) {
        FailToMerge(company, QStringLiteral("The choice for %1 could not be merged").arg(company), error);
        return false;
    }
    if (settlement.heldBackAgain) {
        const QString notice = company
            + QStringLiteral(": changed again where you were not asked; held back, not sent, until you choose");
        Log(ltInfo, notice);
        changedOnBothSides.append(notice);
        StageProgress(currentStage, notice, true);
        return false;
    }
    if (settlement.file == nullptr)
        return true;
    file = settlement.file;
    ReportReplacedValues(settlement.replacedNotices);
    const QString notice = company + QStringLiteral(": merged as you chose");
    Log(ltInfo, notice);
    StageProgress(currentStage, notice, true);
    return true;
}

void TVLXSyncThread::FailToMerge(const QString &company, const QString &what, const std::exception &error)
{
    // The store's own message names tables and statements: the log keeps it, the person is told
    // what became of the file.
    Log(ltExcept, what + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    if (IsStorageFailure(error)) {
        // Another attempt would fetch the server's copy again only to fail the same way.
        FailStageForGood(ErrorTextForPeople(error));
    } else {
        errorString = company
            + QStringLiteral(": could not be merged on this device; this device's copy stays as it was, not "
                             "sent, and the next synchronisation tries again");
        isSuccess = false;
    }
    StageProgress(currentStage, errorString, false);
}

TVLXSyncThread::UploadOutcome TVLXSyncThread::LeaveUnmerged(
    const QUuid &fileKey, const QString &company, const QString &reason)
{
    // The file stays as it was on the device (the store rolled the merged copy back), unsent and
    // marked; every synchronisation merges it with the server's copy again, until that works.
    const QString notice = company + QStringLiteral(": could not be merged with the server's copy (") + reason
        + QStringLiteral("); not sent, it stays here");
    Log(ltExcept, notice + QStringLiteral(" (") + GuidToText(fileKey) + QStringLiteral(")"));
    notMergedFiles.append(company + QStringLiteral(" (") + reason + QLatin1Char(')'));
    if (TIBF_File *file = objectStore->ObjectManager()->Find<TIBF_File>(fileKey))
        MarkFileNotMerged(file, reason);
    errorString.clear();
    // Named, not failed: the stage goes on with the other files.
    StageProgress(currentStage, notice, false);
    isSuccess = true;
    return UploadOutcome::NotMerged;
}

void TVLXSyncThread::ReportReplacedValues(const QStringList &notices)
{
    for (const QString &notice : notices) {
        Log(ltInfo, notice);
        replacedByOthers.append(notice);
        StageProgress(currentStage, notice, true);
    }
}

TVLXSyncThread::UploadOutcome TVLXSyncThread::MergeWithServer(
    TVLXFiles &files, TIBF_File *&file, const QString &positionText, bool failedResourceFirst, int merges)
{
    const QString refusedOver = files.serverVersionAtConflict;
    const TVOFileBaseCopy *base = BaseCopyOfFile(file->ID());
    // Without the copy both were made from, nothing tells whose value changed: the whole file is
    // held back as it was before the device kept base copies. Unless the server's copy is one
    // this device sent, its answer lost: that is looked at first.
    const bool hasBase
        = base != nullptr && base->PackedDocument().hasValue() && base->ServerVersion() == ServerVersionOfFile(file);
    const bool mayHoldOwnCopy = HasCopiesGoingOut(file->ID());
    if (!hasBase && !mayHoldOwnCopy)
        return KeepChangedOnBothSides(files, *file);
    const QByteArray baseCopy = hasBase ? base->Document() : QByteArray();

    const QString company = FileNameOfFile(*file);
    if (merges >= kMostMergesOfAFile) {
        const QString notice = company
            + QStringLiteral(": the server's copy changed again while it was merged; held back, sent at the "
                             "next synchronisation");
        Log(ltInfo, notice);
        changedOnBothSides.append(notice);
        StageProgress(currentStage, notice, true);
        isSuccess = true;
        return UploadOutcome::ChangedOnBothSides;
    }

    int status = 0;
    errorString.clear();
    const QString fileType = EnumInfoOf(file->FileType()).valueName(int(file->FileType()));
    if (!files.GetFile(unbracedIdOf(*file), fileType, status, errorString)) {
        if (errorString.isEmpty())
            errorString = QStringLiteral("The server's copy of %1 could not be read").arg(company);
        isSuccess = false;
        StageProgress(currentStage, errorString, false);
        return UploadOutcome::Failed;
    }
    const QByteArray serverCopy = files.files.takeLast();
    QString version = files.fileVersions.isEmpty() ? QString() : files.fileVersions.takeLast();
    // The version goes up in the merged copy's "If-Match": one that is not a short printable
    // text is never kept; without a usable one the merged copy could only replace blindly.
    if (!IsUsableVersion(version))
        version = refusedOver;
    if (version.isEmpty())
        return LeaveUnmerged(file->ID(), company,
            QStringLiteral("the server names its version with a text that is not a short printable text"));

    if (mayHoldOwnCopy && IsCopyThisDeviceSent(file->ID(), serverCopy)) {
        // The server took this device's earlier upload, whose answer was lost: its values there are
        // this device's own, and its later edits go up over that copy.
        const QString notice = company
            + QStringLiteral(": the server holds the copy this device sent before, whose answer was lost; this "
                             "device's later changes go up over it");
        Log(ltInfo, notice + QStringLiteral(" (") + file->FileID() + QStringLiteral(")"));
        StageProgress(currentStage, notice, true);
        KeepUploadedBaseCopy(file->ID(), version, serverCopy);
        UploadOfFileAccepted(file, version);
        return UploadFile(files, file, positionText, failedResourceFirst, merges + 1);
    }
    if (!hasBase) {
        files.serverVersionAtConflict = version;
        return KeepChangedOnBothSides(files, *file);
    }

    FileMerge merge;
    try {
        merge = MergeWithServerCopy(*file, baseCopy, serverCopy, CollisionSide::Mine);
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("Merge of %1 failed: %2").arg(company, QString::fromUtf8(error.what())));
        // Said before the question about the whole file that follows: the person learns why.
        StageProgress(currentStage,
            company
                + QStringLiteral(": the server's copy does not read (%1); it was not merged")
                      .arg(ErrorTextForPeople(error)),
            true);
        files.serverVersionAtConflict = version;
        return KeepChangedOnBothSides(files, *file);
    }

    if (!merge.result.collisions.empty()) {
        HoldBackForChoice(*file, version, serverCopy, merge);
        const int count = int(merge.result.collisions.size());
        const QString notice = company
            + (count == 1 ? QStringLiteral(": changed on this device and on the server; one value collides")
                          : QStringLiteral(": changed on this device and on the server; %1 values collide").arg(count))
            + QStringLiteral("; held back, not sent, until you choose");
        Log(ltInfo, notice + QStringLiteral(" (") + file->FileID() + QStringLiteral(")"));
        changedOnBothSides.append(notice);
        errorString.clear();
        isSuccess = true;
        StageProgress(currentStage, notice, true);
        return UploadOutcome::ChangedOnBothSides;
    }

    QStringList replaced;
    // Taken now: a merged copy the store refuses leaves no object of before valid.
    const QUuid key = file->ID();
    try {
        const QByteArray document(merge.result.document.data(), qsizetype(merge.result.document.size()));
        file = StoreMergedCopy(key, document, serverCopy, version, {}, &replaced);
    } catch (const FileRefused &refusal) {
        return LeaveUnmerged(key, company, refusal.message());
    } catch (const std::exception &error) {
        FailToMerge(company, QStringLiteral("The merged copy of %1 could not be stored").arg(company), error);
        return UploadOutcome::Failed;
    }
    ReportReplacedValues(replaced);
    const QString notice
        = company + QStringLiteral(": changed on this device and on the server; merged, no value collided");
    Log(ltInfo, notice + QStringLiteral(" (") + file->FileID() + QStringLiteral(")"));
    if (!mergedFiles.contains(notice))
        mergedFiles.append(notice);
    StageProgress(currentStage, notice, true);
    return UploadFile(files, file, positionText, failedResourceFirst, merges + 1);
}

} // namespace kirn
