// The stages that send the device's work to the server: case files, photos, e-mail and the user's
// external account. A file leaves the device only when the server took it; a file the server
// holds locked stays with its state.
#include "sync/vlx_sync_thread.h"

#include "app/data_folders.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/enum_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "model/local_database.h"
#include "model/vo_file_base_copy.h"
#include "model/vo_settings.h"
#include "orm/photos_encode_decode.h"
#include "platform/mapper/transaction.h"
#include "sync/collision_texts.h"
#include "sync/file_base_copies.h"
#include "sync/logo_helper.h"
#include "sync/received_file.h"
#include "sync/sync_device.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_files.h"
#include "sync/vlx_token.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace kirn {

namespace {

constexpr int kLockedStatus = 409;

QString FileTypeName(const TIBF_File &file)
{
    return EnumInfoOf(file.FileType()).valueName(int(file.FileType()));
}

QString Company(TIBF_File &file)
{
    TIBF_ClientInfo *client = file.ClientInfo();
    return client ? client->Company() : QString();
}

// Adds each plain file name once (letter case ignored); names that are not plain are logged.
void AddPhotoName(const QString &reference, QStringList &names, QSet<QString> &seen)
{
    const QString name = TPhotosEncodeDecode::PhotoFileName(reference);
    if (name.isEmpty())
        return;
    if (!TLogoHelper::IsPlainFileName(name)) {
        Log(ltInfo, QStringLiteral("Photo reference skipped, not a plain file name: ") + name);
        return;
    }
    if (seen.contains(name.toLower()))
        return;
    seen.insert(name.toLower());
    names.append(name);
}

// Writes the bytes as the file, which is replaced only once all of them are written; empty when
// that worked, else why not in words.
QString SavedOrWhyNot(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return QString();
    const QStorageInfo storage(QFileInfo(fileName).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < bytes.size())
        return QStringLiteral("the storage of this device is full");
    return file.errorString();
}

void AddNotePhotos(const Nullable<QString> &column, QStringList &names, QSet<QString> &seen)
{
    TAreaItemNoteHelper notes;
    notes.FromJson(column.valueOrDefault());
    for (const TAreaItemPhotoNote *note : notes.GetPhotoNotes())
        AddPhotoName(note->photoPath, names, seen);
}

} // namespace

bool TVLXSyncThread::LeftOutForItsTexts(TIBF_File &file)
{
    const QString why = WhyTextsOfFileDoNotRead(file);
    if (why.isEmpty())
        return false;
    const QString name = FileNameOfFile(file);
    const QString message = QStringLiteral("File left out: ") + name + QStringLiteral(": ") + why;
    Log(ltExcept, message);
    if (!m_leftOutForTexts.contains(name))
        m_leftOutForTexts.append(name);
    // Named, not failed: the stage goes on with the other files.
    const bool stageSuccess = isSuccess;
    StageProgress(currentStage, message, false);
    isSuccess = stageSuccess;
    return true;
}

QStringList TVLXSyncThread::PhotoNamesOf(const std::vector<TIBF_File *> &files, bool toDownload)
{
    QStringList names;
    QSet<QString> seen;
    for (TIBF_File *file : files) {
        if (LeftOutForItsTexts(*file))
            continue;
        AddNotePhotos(file->AreaItemNotes(), names, seen);
        AddNotePhotos(file->FileNotes(), names, seen);
        AddNotePhotos(file->AreaNotes(), names, seen);
        const QString documents = file->SignableDocuments().valueOrDefault();
        if (documents.trimmed().isEmpty())
            continue;
        TSignableDocuments signable;
        JsonToObject(TextToJson(documents), signable);
        for (const auto &document : signable.documents) {
            if (document->isStoredAsPhotos || document->isPDF)
                for (const QString &page : document->pages)
                    AddPhotoName(page, names, seen);
            // The form a PDF's file is drawn from, which a merge draws from again: fetched where it
            // is missing, sent only when it was made here (the server's own stays as it is there).
            if (document->isPDF && !document->originalPage.isEmpty()
                && (toDownload || TAreaItemNoteHelper::IsMobile(document->originalPage)))
                AddPhotoName(document->originalPage, names, seen);
        }
    }
    return names;
}

void TVLXSyncThread::ReportNotice(TIBF_File &file)
{
    if (errorString.isEmpty())
        return;
    const QString notice = Company(file) + QStringLiteral(": ") + errorString;
    notificationMessages.append(notice);
    StageProgress(currentStage, notice, true);
}

TVLXSyncThread::UploadOutcome TVLXSyncThread::KeepChangedOnBothSides(TVLXFiles &files, TIBF_File &file)
{
    MarkFileChangedOnBothSides(&file, files.serverVersionAtConflict);
    const QString notice = Company(file)
        + QStringLiteral(": changed on this device and on the server; this device's copy is kept, not sent");
    Log(ltInfo, notice + QStringLiteral(" (") + file.FileID() + QStringLiteral(")"));
    changedOnBothSides.append(notice);
    errorString.clear();
    isSuccess = true;
    StageProgress(currentStage, notice, true);
    return UploadOutcome::ChangedOnBothSides;
}

void TVLXSyncThread::HoldBackUntilChosen(TIBF_File &file)
{
    const QString notice = Company(file)
        + QStringLiteral(": changed on this device and on the server; held back, not sent, until you choose");
    Log(ltInfo, notice + QStringLiteral(" (") + file.FileID() + QStringLiteral(")"));
    changedOnBothSides.append(notice);
    StageProgress(currentStage, notice, true);
}

// One file through the given first attempt, the retry after a login and the failed-file resource.
// Returns how the server took it.
TVLXSyncThread::UploadOutcome TVLXSyncThread::UploadFile(
    TVLXFiles &files, TIBF_File *&sending, const QString &positionText, bool failedResourceFirst, int merges)
{
    TIBF_File &file = *sending;
    if (!SendFilledFiles(file))
        return UploadOutcome::Failed;
    int status = 0;
    QString fileID;
    const auto accepted = [&]() {
        ReportNotice(file);
        if (status == kLockedStatus)
            return UploadOutcome::Locked;
        UploadOfFileAccepted(&file, files.serverVersionOfUpload);
        // What the server holds now is the copy a later merge starts from.
        if (!files.serverVersionOfUpload.isEmpty() && !files.sentDocument.isEmpty())
            KeepUploadedBaseCopy(file.ID(), files.serverVersionOfUpload, files.sentDocument);
        fileIDs.append(fileID);
        fileTypes.append(FileTypeName(file));
        // A file nobody changed is taken as sent without a request: it is not counted as sent.
        if (!files.sentDocument.isEmpty())
            ++filesSent;
        return UploadOutcome::Listed;
    };
    errorString.clear();
    if (failedResourceFirst) {
        DoConnect();
        errorString.clear();
        isSuccess = files.PutFailedFile(file, status, errorString, fileID);
    } else {
        isSuccess = files.PostOrPutFile(file, status, errorString, fileID);
    }
    if (isSuccess)
        return accepted();
    // Not a failure to retry: sending again, or to the failed-file resource, cannot help.
    if (status == TVLXFiles::kChangedOnServerStatus) {
        ForgetCopyGoingOut(file.ID(), files.sentDocument);
        return MergeWithServer(files, sending, positionText, failedResourceFirst, merges);
    }

    StageProgress(currentStage, errorString, false);
    StageProgress(currentStage, QStringLiteral("Retrying to send file"), false);
    DoConnect();
    StageProgress(currentStage, positionText, isSuccess);
    errorString.clear();
    fileID.clear();
    isSuccess = files.PostOrPutFile(file, status, errorString, fileID);
    if (isSuccess)
        return accepted();
    if (status == TVLXFiles::kChangedOnServerStatus) {
        ForgetCopyGoingOut(file.ID(), files.sentDocument);
        return MergeWithServer(files, sending, positionText, failedResourceFirst, merges);
    }

    StageProgress(currentStage,
        QStringLiteral("Retry failed for fileID: ") + fileID
            + QStringLiteral(". Posting to FailedFile controller. Error was: ") + errorString,
        false);
    DoConnect();
    errorString.clear();
    fileID.clear();
    isSuccess = files.PutFailedFile(file, status, errorString, fileID);
    if (isSuccess) {
        UploadOfFileAccepted(&file, files.serverVersionOfUpload);
        ++filesSent;
        StageProgress(currentStage, QStringLiteral("Posting to FailedFile controller was successful"), true);
        return status == kLockedStatus ? UploadOutcome::Locked : UploadOutcome::Unlisted;
    }
    StageProgress(
        currentStage, QStringLiteral("Posting to FailedFile controller failed with message: ") + errorString, false);
    return UploadOutcome::Failed;
}

void TVLXSyncThread::removeFilesFromDevice(const QList<QUuid> &keys, bool withBaseCopies)
{
    TIBF_UserExtension *anchor = GApplication->StartupObject().anchorObject;
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    // One removal of them all: each removal walks every object the manager holds, to unhook
    // what pointed at the removed ones, so a removal per file costs files times objects.
    std::vector<TBOBaseObject *> removed;
    for (const QUuid &key : keys) {
        TIBF_File *file = manager->Find<TIBF_File>(key);
        if (file == nullptr)
            continue;
        if (TVOFileState *state = RemoveFileStateObjectForFile(file)) {
            if (manager->IsManaged(state))
                removed.push_back(state);
        }
        if (GApplication->CurrentFile() == file)
            GApplication->SetCurrentFile(nullptr);
        if (anchor)
            anchor->TransferFiles().remove(file);
        removed.push_back(file);
        if (TVOFileBaseCopy *base = withBaseCopies ? BaseCopyOfFile(key) : nullptr)
            removed.push_back(base);
    }
    manager->RemoveAll(removed);
}

void TVLXSyncThread::RemoveUploadedFiles(const QList<QUuid> &keys)
{
    // Files and their states go in one transaction; the foreign keys are off before it begins.
    objectStore->DisableForeignKeys();
    try {
        mapper::Transaction transaction(objectStore->SQLiteAdapter());
        removeFilesFromDevice(keys, true);
        GApplication->SaveAnchor();
        transaction.commit();
    } catch (...) {
        objectStore->EnableForeignKeys();
        throw;
    }
    objectStore->EnableForeignKeys();
}

bool TVLXSyncThread::keepsUploadedFilesFor(TVLXSyncStage downloadStage) const
{
    const auto current = std::find(executionStages.begin(), executionStages.end(), currentStage);
    return current != executionStages.end()
        && std::find(current, executionStages.end(), downloadStage) != executionStages.end();
}

void TVLXSyncThread::KeepUploadedFilesForDownload(const QList<QUuid> &keys)
{
    // The server holds the device's edits now: cleared marks let the download replace the files,
    // and a run cut before it does not send them again.
    mapper::Transaction transaction(objectStore->SQLiteAdapter());
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (const QUuid &key : keys) {
        TIBF_File *file = manager->Find<TIBF_File>(key);
        if (file == nullptr)
            continue;
        if (TVOFileState *state = FindFileStateObjectForFile(file)) {
            state->SetIsModified(false);
            state->SetMarkedAsDone(false);
        }
        if (!replacedOnDownload.contains(key))
            replacedOnDownload.append(key);
    }
    if (TVOSettings *settings = GApplication->Settings()) {
        manager->SaveOrUpdate(settings);
        manager->Flush();
    }
    transaction.commit();
}

void TVLXSyncThread::DoPostFiles()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    // A retried stage names the files it holds back anew.
    filesSent = 0;
    filesLeftOut = 0;
    changedOnBothSides.clear();
    notMergedFiles.clear();
    TVLXFiles files(*tokenObj);
    GApplication->StartupObject().CheckAnchorObject();
    TIBF_UserExtension *anchor = GApplication->StartupObject().anchorObject;
    std::vector<TIBF_File *> toSend;
    if (anchor)
        for (TIBF_File *file : anchor->TransferFiles())
            toSend.push_back(file);
    QList<QUuid> uploaded;
    // The positions count the files that go to the server: an unchanged file is taken as sent
    // without a request, and the log must not report it as an upload.
    const SyncDevice &device = tokenObj->Device();
    // A file that waits for the person's choice between colliding values is not sent: its copy
    // holds this device's values where the person has not chosen yet.
    const auto waitsForChoice = [](const TIBF_File *file) { return IsFileChangedOnBothSides(file); };
    const auto goesOut = [&device, &waitsForChoice](const TIBF_File *file) {
        return !waitsForChoice(file) && (device.IsFileMarkedAsDone(*file) || device.IsFileMarkedAsChanged(*file));
    };
    // A file a text of which does not read is named first and not counted among those that go up.
    // Each file is found again at its turn: a merged copy the store refused leaves no object
    // loaded before valid.
    std::vector<QUuid> keys;
    int count = 0;
    for (TIBF_File *file : toSend) {
        if (goesOut(file) && LeftOutForItsTexts(*file)) {
            ++filesLeftOut;
            continue;
        }
        keys.push_back(file->ID());
        count += goesOut(file) ? 1 : 0;
    }
    toSend.clear();
    int position = 0;
    for (const QUuid &key : keys) {
        TIBF_File *sending = objectStore->ObjectManager()->Find<TIBF_File>(key);
        if (sending == nullptr)
            continue;
        if (waitsForChoice(sending)) {
            HoldBackUntilChosen(*sending);
            continue;
        }
        QString positionText;
        if (goesOut(sending)) {
            positionText = QStringLiteral("(%1 of %2)").arg(++position).arg(count);
            StageProgress(currentStage, positionText, isSuccess);
            if (!SettleChoiceOf(sending)) {
                if (!isSuccess)
                    break;
                continue;
            }
        }
        const UploadOutcome outcome = UploadFile(files, sending, positionText, false);
        if (outcome == UploadOutcome::Failed)
            break;
        if (!StaysOnDevice(outcome))
            uploaded.append(sending->ID());
    }
    if (isSuccess) {
        if (keepsUploadedFilesFor(TVLXSyncStage::vlxssGetFiles))
            KeepUploadedFilesForDownload(uploaded);
        else
            RemoveUploadedFiles(uploaded);
    }
    GApplication->StartupObject().CheckAnchorObject();
}

void TVLXSyncThread::DoPostCurrentFile()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    filesSent = 0;
    filesLeftOut = 0;
    changedOnBothSides.clear();
    notMergedFiles.clear();
    TVLXFiles files(*tokenObj);
    TIBF_File *file = GApplication->CurrentFile();
    if (file != nullptr && IsFileChangedOnBothSides(file)) {
        HoldBackUntilChosen(*file);
    } else if (file != nullptr && LeftOutForItsTexts(*file)) {
        ++filesLeftOut;
    } else if (file != nullptr) {
        const QString positionText = QStringLiteral("(%1 of %2)").arg(1).arg(1);
        StageProgress(currentStage, positionText, isSuccess);
        if (!SettleChoiceOf(file)) {
            GApplication->StartupObject().CheckAnchorObject();
            return;
        }
        const UploadOutcome outcome = UploadFile(files, file, positionText, true);
        if (isSuccess && !StaysOnDevice(outcome)) {
            if (keepsUploadedFilesFor(TVLXSyncStage::vlxssGetSpecificFile))
                KeepUploadedFilesForDownload({ file->ID() });
            else
                RemoveUploadedFiles({ file->ID() });
        }
    }
    GApplication->StartupObject().CheckAnchorObject();
}

bool TVLXSyncThread::SendFilledFiles(TIBF_File &file)
{
    // A file that does not go up names nothing new.
    const SyncDevice &device = tokenObj->Device();
    if (!device.IsFileMarkedAsDone(file) && !device.IsFileMarkedAsChanged(file))
        return true;
    const QString text = file.SignableDocuments().valueOrDefault();
    if (text.trimmed().isEmpty())
        return true;
    TSignableDocuments signable;
    try {
        JsonToObject(TextToJson(text), signable);
    } catch (const std::exception &) {
        return true; // a text that does not read names no file; the upload says so
    }
    QStringList names;
    QSet<QString> seen;
    for (const auto &document : signable.documents)
        if (document->isPDF && !document->originalPage.isEmpty() && !document->pages.isEmpty())
            AddPhotoName(document->pages.at(0), names, seen);
    TVLXPhotos photos(*tokenObj);
    const QDir folder(GetPhotoPath());
    for (const QString &name : names) {
        QFile filled(folder.filePath(name));
        if (m_photosSent.contains(name.toLower()) || !filled.open(QIODevice::ReadOnly))
            continue;
        errorString.clear();
        if (!photos.PutPhoto(name, errorString, filled.readAll())) {
            isSuccess = false;
            StageProgress(currentStage, errorString, false);
            return false;
        }
        m_photosSent.insert(name.toLower());
    }
    return true;
}

void TVLXSyncThread::PostPhotosOf(const std::vector<TIBF_File *> &files)
{
    isSuccess = true;
    TVLXPhotos photos(*tokenObj);
    const QStringList names = PhotoNamesOf(files);
    const QDir folder(GetPhotoPath());
    const int count = int(names.size());
    for (int position = 1; position <= count; ++position) {
        StageProgress(currentStage, QStringLiteral("(%1 of %2)").arg(position).arg(count), isSuccess);
        QFile photo(folder.filePath(names.at(position - 1)));
        if (!photo.exists())
            continue;
        if (!photo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = photo.readAll();
        errorString.clear();
        if (!photos.PutPhoto(names.at(position - 1), errorString, bytes)) {
            isSuccess = false;
            StageProgress(currentStage, errorString, false);
            return;
        }
        m_photosSent.insert(names.at(position - 1).toLower());
    }
}

void TVLXSyncThread::DoPostPhotos()
{
    PostPhotosOf(objectStore->ObjectManager()->FindAll<TIBF_File>());
}

void TVLXSyncThread::DoPostCurrentFilePhotos()
{
    if (TIBF_File *file = GApplication->CurrentFile())
        PostPhotosOf({ file });
    else
        isSuccess = true;
}

void TVLXSyncThread::DoGetPhotos()
{
    isSuccess = true;
    std::vector<TIBF_File *> open;
    for (TIBF_File *file : objectStore->ObjectManager()->FindAll<TIBF_File>())
        if (file->FileState() != TEnumFileState::Done)
            open.push_back(file);
    QStringList wanted = PhotoNamesOf(open, true);
    const QDir folder(GetPhotoPath());
    for (const QString &present : folder.entryList(QDir::Files)) {
        for (qsizetype i = 0; i < wanted.size(); ++i)
            if (wanted.at(i).compare(present, Qt::CaseInsensitive) == 0) {
                wanted.removeAt(i);
                break;
            }
    }
    TVLXPhotos photos(*tokenObj);
    const int count = int(wanted.size());
    for (int position = 1; position <= count; ++position) {
        StageProgress(currentStage, QStringLiteral("(%1 of %2)").arg(position).arg(count), isSuccess);
        errorString.clear();
        QByteArray bytes;
        if (!photos.GetPhoto(QStringLiteral("portal://") + wanted.at(position - 1), errorString, bytes))
            continue;
        if (const QString whyNot = SavedOrWhyNot(folder.filePath(wanted.at(position - 1)), bytes); !whyNot.isEmpty())
            reportNotSaved(m_photosNotSaved, QStringLiteral("Photo"), wanted.at(position - 1), whyNot);
    }
    closingStep([] { GApplication->Settings()->GetSyncState()->SetIsPhotosDownloaded(true); });
}

void TVLXSyncThread::DoGetMissingLogos()
{
    isSuccess = true;
    TLogoHelper logos;
    logos.Initialize();
    const QStringList missing = logos.IntegrateProgramAndFileLogos();
    if (!missing.isEmpty()) {
        TVLXPhotos photos(*tokenObj);
        const QDir folder(GetLogoPath());
        for (const QString &name : missing) {
            if (!TLogoHelper::IsPlainFileName(name))
                continue;
            try {
                errorString.clear();
                QByteArray bytes;
                if (!photos.GetPhoto(QStringLiteral("portal://") + name, errorString, bytes))
                    continue;
                if (const QString whyNot = SavedOrWhyNot(folder.filePath(name), bytes); !whyNot.isEmpty())
                    reportNotSaved(m_logosNotSaved, QStringLiteral("Logo"), name, whyNot);
            } catch (const std::exception &) {
                // One logo that cannot be had does not hold up the others.
            }
        }
        logos.Initialize();
    }
    closingStep([] { GApplication->Settings()->GetSyncState()->SetIsLogosDownloaded(true); });
}

void TVLXSyncThread::DoSendEmail()
{
    TVLXEmails emails(*tokenObj);
    isSuccess = false;
    errorString.clear();
    isSuccess = emails.PutEmail(*emailData, errorString);
    if (!isSuccess)
        StageProgress(currentStage, errorString, false);
}

void TVLXSyncThread::DoUpdateUser()
{
    const TVOSettings *settings = GApplication->Settings();
    const TVOUserData *data = settings ? settings->GetUserData() : nullptr;
    if (data == nullptr || !data->isExternalSystemUserIDUpdated().valueOrDefault()) {
        isSuccess = true;
        return;
    }
    errorString.clear();
    int status = 0;
    isSuccess = tokenObj->UpdateUser(status, errorString);
    if (!isSuccess)
        StageProgress(currentStage, errorString, false);
}

} // namespace kirn
