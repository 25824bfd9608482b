// One synchronisation run: an ordered list of stages executed against the organisation's server on
// a worker thread of its own. A failed stage is retried after a new login; every stage start,
// progress message and stage end is handed to the main thread while the worker waits, and OnDone
// arrives on the main thread after the worker has finished. While a run is active nothing but its
// own event handlers may touch the local store.
#pragma once

#include "sync/vlx_sync_stage.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QSaveFile;
class QTextStream;

namespace kirn {

class SyncDevice;
class TBOBaseObject;
class TIBF_File;
class TVLXModel_Email;
class TVLXToken;
class TWorkerThread;
class TVeltrinJsonDeserializer;
class ClassInfo;
class TIBF_AreaItemClassMapping;
class TIBF_AreaItemClassMappingModule;
class TVLXFiles;
class TVLXModel_AreaItemClassMapping;
class TVLXModel_MappingProperty;

class TVLXSyncThread;

// Stage start and end: the run, the last stage, the current stage, the stage's success so far.
using TNotifyStage
    = std::function<void(TVLXSyncThread *sender, TVLXSyncStage lastStage, TVLXSyncStage currentStage, bool succeeded)>;
using TNotifyProgressEvent
    = std::function<void(TVLXSyncThread *sender, TVLXSyncStage currentStage, const QString &amessage, bool succeeded)>;
using TNotifySyncDone = std::function<void(TVLXSyncThread *sender)>;

// A CSV file being written: it replaces the old file only when closed.
class TCSVStream {
public:
    explicit TCSVStream(const QString &fileName);
    ~TCSVStream();
    // One value and CR LF.
    void WriteLine(const QString &value);
    // Replaces the old file with the new one; false when that failed.
    bool Commit();

private:
    std::unique_ptr<QSaveFile> m_file;
};

class TVLXSyncThread {
public:
    // `device` answers what the REST client reads of the device; none: the running program's.
    TVLXSyncThread(
        const QString &serverAddress, const QString &userName, const QString &password, SyncDevice *device = nullptr);
    ~TVLXSyncThread();
    TVLXSyncThread(const TVLXSyncThread &) = delete;
    TVLXSyncThread &operator=(const TVLXSyncThread &) = delete;

    void SetStages(const std::vector<TVLXSyncStage> &stages) { executionStages = stages; }
    // Starts the run on a new worker thread and returns at once.
    void Execute();
    // Ends the run as soon as it can (any thread): the request in flight is given up, no later
    // request is sent, no stage or retry follows, and what a stage had fetched but not yet stored
    // is not stored. The run then fails with "The synchronisation was cancelled" and OnDone follows
    // as always.
    void Cancel();
    bool IsCancelled() const;
    int GetStagesCount() const { return int(executionStages.size()); }
    int StagesCount() const { return GetStagesCount(); }
    int CurrentStageIndex() const { return FcurrentStageIndex; }

    void SetDaysAfterToday(qint64 days) { FDaysAfterToday = days; }
    qint64 DaysAfterToday() const { return FDaysAfterToday; }
    void SetOnStageStart(TNotifyStage handler) { FOnStageStart = std::move(handler); }
    void SetOnStageProgress(TNotifyProgressEvent handler) { FOnStageProgress = std::move(handler); }
    void SetOnStageEnd(TNotifyStage handler) { FOnStageEnd = std::move(handler); }
    void SetOnDone(TNotifySyncDone handler) { FOnDone = std::move(handler); }
    void SetSuccess(bool value) { FSuccess = value; }
    bool Success() const { return FSuccess; }
    // The files the server assigns that this run did not store (unreadable, refused, not
    // fetched after their attempts): the device kept its copies, where it had any.
    const QList<QUuid> &FilesNotStored() const { return notStoredInRun; }
    // What a run that went through all its stages still left undone, one sentence each: the files
    // it did not store, a device clock that disagrees with the server's. Any of them makes the run
    // fail; empty for a run that stopped at a stage (its failure says why).
    const QStringList &Shortfalls() const { return m_shortfalls; }
    // The run is logging in again after a failed attempt of its current stage: the start and end
    // events it raises meanwhile are the new login's, not the stage's.
    bool IsReconnecting() const { return m_reconnecting; }

    // The network answers and the login succeeds; `message` holds the reason when not. Runs on the
    // caller's thread. `kirnDir` is the data folder of the settings row.
    static bool IsGenerallyConnected(const QString &address, const QString &userName, const QString &password,
        QString &message, const QString &kirnDir = QString(), SyncDevice *device = nullptr);

    // Hands the events to the main thread; used by every stage body.
    void StageStart(TVLXSyncStage last, TVLXSyncStage current, bool flag);
    void StageProgress(TVLXSyncStage current, const QString &message, bool flag);
    void StageEnd(TVLXSyncStage last, TVLXSyncStage current, bool flag);

    // A new, empty CSV file of the value-list class; none when the class identifier is not a plain
    // file name (logged).
    std::unique_ptr<TCSVStream> StartCSVStream(const QString &className);
    void CloseCSVStream(std::unique_ptr<TCSVStream> &writer);

    // The connection of the run (login, resource classes).
    TVLXToken &Token() { return *tokenObj; }

    // Written or read directly by creators.
    int maxRetryCount = 10;
    // The device's clock, in UTC; tests set it back or ahead.
    std::function<QDateTime()> deviceClock = [] { return QDateTime::currentDateTimeUtc(); };
    // The largest case file document the download takes, the size of the largest answer the client
    // takes: a larger one is left out and named, as no file of the system comes near it and reading
    // one costs several times its size.
    qint64 maxFileBytes = qint64(64) << 20;
    QString errorString;
    bool isConnected = false;
    QStringList notificationMessages;
    // One notice per file held back, not sent: values of it were changed on this device and on the
    // server each in its own way, and it stays on the device, marked, until the person chooses (or
    // the server's copy changed again while this device merged it).
    QStringList changedOnBothSides;
    // One notice per file whose edits on this device were merged with the server's copy and sent.
    QStringList mergedFiles;
    // One entry per file whose copy could not be merged with the server's (the merged copy does not
    // pass the checks of a downloaded file): its name and why. It stays on the device, marked and
    // unsent, and the run fails for it.
    QStringList notMergedFiles;
    // One notice per value this device had sent that a person's choice on another device replaced,
    // per removal it had sent that such a choice undid, and per change it had sent that such a
    // choice removed.
    QStringList replacedByOthers;
    // The files the upload stage sent (the failed-file resource's included), and those it left out
    // because a text of them does not read, for its end text.
    int filesSent = 0;
    int filesLeftOut = 0;
    QStringList fileIDs;
    QStringList fileTypes;
    std::unique_ptr<TVLXModel_Email> emailData;

private:
    void DoExecute(TWorkerThread *thread);
    void DoDone(TWorkerThread *sender);
    void Done();
    void runStageBody();
    // Forgets what the attempts of the previous stage learnt about its files.
    void startStageMemory();
    // The stage's body met a failure that another attempt cannot mend: it is not retried.
    void FailStageForGood(const QString &reason);
    // What the run left undone although every stage ran; logged once.
    void collectShortfalls();
    // Takes the server's clock from the last answer, the first time an answer of the run names it
    // (the login's, or the list of files').
    void takeServerClock();
    // Without the server's clock: the device's clock is wrong when it shows a time more than a day
    // before a time the server gave this device (`what` names it in the message).
    void checkClockAgainstKnownTime(const QDateTime &known, const QString &what);
    void handToMainThread(const std::function<void()> &call);

    // Stage bodies.
    void DoConnect();
    void DoDisConnect();
    void DoGetUser();
    void DoGetDefinitions();
    void AddClassMapping(TIBF_AreaItemClassMappingModule &module, const TVLXModel_AreaItemClassMapping &received);
    void AddClassMappingProperty(TIBF_AreaItemClassMapping &mapping, const TVLXModel_MappingProperty &received);
    void DoGetValueListItems();
    void DoGetAreaItems();
    void DoGetPrograms();
    void DoGetFiles();
    void DoGetSpecificFile();
    void DoRehashFiles();
    void DoPostActivities(int activity);
    void DoGetPhotos();
    void DoGetMissingLogos();
    void DoPostFiles();
    void DoPostCurrentFile();
    void DoPostPhotos();
    void DoPostCurrentFilePhotos();
    void DoSendEmail();
    void DoUpdateUser();

    // How the server took one uploaded file: listed in fileIDs, taken only by the failed-file
    // resource, held locked by the server (the file stays on the device), held back because values
    // of it changed on both sides (the file stays, marked), not merged because the server's copy
    // does not merge (the file stays, marked), or refused.
    enum class UploadOutcome { Listed, Unlisted, Locked, ChangedOnBothSides, NotMerged, Failed };
    // The file stays on the device after such an upload.
    static bool StaysOnDevice(UploadOutcome outcome)
    {
        return outcome == UploadOutcome::Locked || outcome == UploadOutcome::ChangedOnBothSides
            || outcome == UploadOutcome::NotMerged;
    }
    // Keeps the file's edit unsent and marked, and names the file in the progress and the notices.
    UploadOutcome KeepChangedOnBothSides(TVLXFiles &files, TIBF_File &file);
    // Names a file that waits for the person's choice; it is not sent.
    void HoldBackUntilChosen(TIBF_File &file);
    // One file through the first attempt, the retry after a login and the failed-file resource; a
    // file the server refuses because its copy changed is merged with that copy and sent again.
    // `file` is the file's new copy afterwards when a merge replaced it. `merges` counts the
    // merges of this file in the run.
    UploadOutcome UploadFile(
        TVLXFiles &files, TIBF_File *&file, const QString &positionText, bool failedResourceFirst, int merges = 0);
    // The server refused the file because its copy changed since the base: fetches that copy and
    // merges the two. Without collisions the merged copy becomes the file and is sent over the
    // server's copy it was merged with; with collisions the file is held back for the person's
    // choice; without a base copy the whole file is (as before the merge existed). A server's copy
    // that is one this device sent before, its answer lost, is no other device's edit: it becomes
    // the base, and the file goes up over it.
    UploadOutcome MergeWithServer(
        TVLXFiles &files, TIBF_File *&file, const QString &positionText, bool failedResourceFirst, int merges);
    // Merges a file the person chose for as chosen before it is sent; false (with the progress
    // said) when it is not to be sent: held back again, or the merge failed (the stage fails).
    bool SettleChoiceOf(TIBF_File *&file);
    // The merged copy does not pass the checks of a downloaded file (or has no usable version):
    // the file stays as it was, unsent and marked as not merged, and is named with the reason; the
    // stage goes on, and the run fails for the file at its end.
    UploadOutcome LeaveUnmerged(const QUuid &fileKey, const QString &company, const QString &reason);
    // The merge or the storing of its result failed: the stage fails, the person is told in plain
    // words, the log keeps `what` with the error's own message. A failure of the device's storage
    // is not tried again.
    void FailToMerge(const QString &company, const QString &what, const std::exception &error);
    // Names each value this device sent that another device's choice replaced.
    void ReportReplacedValues(const QStringList &notices);
    // The server's message of an accepted upload as notice.
    void ReportNotice(TIBF_File &file);
    // Removes the files and their states from the device in one transaction.
    void RemoveUploadedFiles(const QList<QUuid> &keys);
    // Removes the files and their states inside the caller's transaction; their base copies too
    // when they leave the device for good (not when new copies of them are stored).
    void removeFilesFromDevice(const QList<QUuid> &keys, bool withBaseCopies = false);
    // When a later stage of the run downloads the files again, the uploaded files stay on the
    // device, their marks cleared, until their new copies are stored (or the server no longer
    // assigns them): the device keeps a whole set also when the run is cut in between.
    bool keepsUploadedFilesFor(TVLXSyncStage downloadStage) const;
    void KeepUploadedFilesForDownload(const QList<QUuid> &keys);
    void PostPhotosOf(const std::vector<TIBF_File *> &files);
    // Sends the files that show the file's PDF documents' fields and that this run has not sent
    // yet (a merge draws them after the photos went): the server's copy of the file names them.
    // False, with the error said, when the server refuses one.
    bool SendFilledFiles(TIBF_File &file);
    // The photo file names the files' notes and document pages name, each once; names that are
    // not plain file names are left out (logged), and so are the files whose texts do not read.
    // The forms PDF documents are drawn from count where they are to be downloaded, or were made
    // on this device.
    QStringList PhotoNamesOf(const std::vector<TIBF_File *> &files, bool toDownload = false);
    // A stored file a text of which the program's readers refuse is left out of the stage, named
    // with the reason; the stage goes on with the others. False when every text reads.
    bool LeftOutForItsTexts(TIBF_File &file);

    // Shared by the file downloads: the descriptors to fetch, fetched; false on a failure that
    // another attempt of the stage may mend. A file that cannot be fetched is tried again on the
    // stage's next attempts; after three failed attempts (fewer where the stage has fewer) it is
    // left out and named, and the others still come. Documents fetched by an earlier attempt of the stage are not
    // fetched again.
    bool fetchFiles(TVLXFiles &files, const QString &wantedID);
    // How many attempts of a stage may fail to fetch one file before it is left out.
    int fileAttemptLimit() const;
    // The server's version of each file fetchFiles fetched ("lastUpdated"), index for index.
    QStringList m_fetchedVersions;
    // Stores the fetched documents in one transaction, each stored file replacing its old copy, and
    // removes the uploaded files the server no longer assigns; a document that does not read is
    // left out and reported. False (and nothing of them kept) when the store cannot be written.
    bool storeFiles(const QList<QByteArray> &documents, bool makeCurrent);
    // Leaves a file of the download out, naming it and the reason once per stage.
    void reportUnreadFile(const QString &fileID, const QString &reason);
    // A photo or logo the server sent that could not be written on the device: named in the
    // progress and, at the run's end, among what it left undone. `kind` is "Photo" or "Logo".
    void reportNotSaved(QStringList &notSaved, const QString &kind, const QString &name, const QString &reason);
    // The file's company and ID, as the messages name it.
    QString nameOfFile(const QString &fileID) const;
    TBOBaseObject *DoFindObject(const ClassInfo &objectClass, const QString &objectID);
    // Reload the settings row, check the anchor, set the stage's flag, save and flush.
    void closingStep(const std::function<void()> &setFlag);

    QString url;
    QString username;
    QString pwd;
    bool FSuccess = false;
    TWorkerThread *threadReference = nullptr;
    TVLXSyncStage lastStage = TVLXSyncStage::vlxssNone;
    TVLXSyncStage currentStage = TVLXSyncStage::vlxssNone;
    int FcurrentStageIndex = 0;
    QString progressMessage;
    bool isSuccess = false;
    std::vector<TVLXSyncStage> executionStages;
    std::unique_ptr<TVLXToken> tokenObj;
    TNotifyStage FOnStageStart;
    TNotifyProgressEvent FOnStageProgress;
    TNotifyStage FOnStageEnd;
    TNotifySyncDone FOnDone;
    qint64 FDaysAfterToday = 0;
    // The uploaded files that wait in this run for their new copies.
    QList<QUuid> replacedOnDownload;
    // The files of this download that did not read: their stored copies stay.
    QList<QUuid> unreadOnDownload;
    // The same for every download stage of the run.
    QList<QUuid> notStoredInRun;
    // Company of each fetched file by its ID, to name a file the download leaves out.
    QHash<QString, QString> fetchedCompanies;
    // What the attempts of the running stage learnt: the documents fetched, by file ID, with the
    // version their answer named; how many attempts failed to fetch each file; the files named as
    // left out.
    struct FetchedDocument {
        QByteArray body;
        QString version;
    };
    QHash<QString, FetchedDocument> m_fetchedThisStage;
    QHash<QString, int> m_fetchFailures;
    QSet<QString> m_leftOutThisStage;
    // How the messages named each file left out.
    QHash<QUuid, QString> m_leftOutNames;
    // The entities the find handler made new while the received files are read (not in the
    // store before).
    QSet<const TBOBaseObject *> m_createdByFind;
    bool m_stageFailedForGood = false;
    bool m_reconnecting = false;
    QStringList m_shortfalls;
    // The files of notStoredInRun as the messages name them.
    QStringList m_notStoredNames;
    // The photos and logos of the run that were fetched but could not be written, each with why.
    QStringList m_photosNotSaved;
    QStringList m_logosNotSaved;
    // The stored files the run left out because a text of them does not read, as named.
    QStringList m_leftOutForTexts;
    // The photos and documents' files this run sent, by their names in lower case.
    QSet<QString> m_photosSent;
    // The titles of the programs from the server that did not read, left out of the download.
    QStringList m_programsLeftOut;
    // The server's clock less the device's, in seconds, from the first answer that named it (the
    // login's or the list of files'); none before.
    std::optional<qint64> m_serverClockOffset;
    // What the run says of a device clock it found wrong; empty while the clock is trusted.
    QString m_wrongClock;
};

// The wake lock: on this platform only the log lines.
bool AcquireWakeLock();
void ReleaseWakeLock();

} // namespace kirn
