/*
 * Runs a list of synchronisation stages one after another on a worker thread and reports their
 * progress to handlers on the main thread. Execute schedules DoExecute, which takes each stage
 * through runStageBody, decides between retrying, going on and stopping, and leaves the result in
 * FSuccess and errorString; DoDone then calls the end handler. The shared verdict is isSuccess:
 * stage bodies set it, and StageStart, StageProgress and StageEnd overwrite it with the flag they
 * are given. tokenObj carries both the login and the cancellation. Stages and handlers must be set
 * before Execute, as the worker reads them without a lock. IsGenerallyConnected stands apart from
 * a run: it probes a host and then tries one login.
 */
#include "sync/vlx_sync_thread.h"

#include "app/data_folders.h"
#include "app/error_text.h"
#include "app/program_exit.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "app/worker_thread.h"
#include "helpers/config_file.h"
#include "helpers/error.h"
#include "helpers/ini_file.h"
#include "helpers/log.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "sync/logo_helper.h"
#include "sync/server_clock.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_token.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <exception>

namespace kirn {

namespace {

const QString kReconnecting = QStringLiteral("Security Manager: Cloud Server Connecting...");
const QString kIgnorable = QStringLiteral("Operation Failed repeatedly. Issue can be ignored. Continuing...");
const QString kFinallyFailed = QStringLiteral("Finally failed. Cannot ignore this error.");
const QString kCancelled = QStringLiteral("The synchronisation was cancelled");
// A login or logout on the main thread must not hold the screen for the five minutes of the run.
constexpr int kMainThreadTimeoutMs = 10000;
// Limit for the bare TCP probe of IsGenerallyConnected. The login that follows has its own limits,
// so a caller can wait for both in turn.
constexpr int kProbeTimeoutMs = 2000;

// A stage listed here may use up its retries without stopping the run: DoExecute reports the
// failure and goes on to the next stage. A final failure of a stage not listed ends the run.
bool IsIgnorableStage(TVLXSyncStage stage)
{
    return stage == TVLXSyncStage::vlxssDisConnect || stage == TVLXSyncStage::vlxssPostDownloadActivities
        || stage == TVLXSyncStage::vlxssPostUploadActivities;
}

// False when there is no QCoreApplication; handToMainThread therefore tests for a missing
// application separately.
bool OnMainThread()
{
    return QCoreApplication::instance() != nullptr
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A request of the main thread holds the screen: it may take seconds, never minutes.
void LimitToMainThreadWait(http::ClientSettings &settings)
{
    settings.connectTimeoutMs = kMainThreadTimeoutMs;
    settings.readTimeoutMs = kMainThreadTimeoutMs;
    settings.deadlineMs = kMainThreadTimeoutMs;
    settings.largeDeadlineMs = kMainThreadTimeoutMs;
}

} // namespace

// The table is indexed by the enumerator's number, so it must hold one name per enumerator in the
// order of the enum: vlxssGetFiles has the value 7 and names[7] is its name. A stage inserted in
// the enum without its name here shifts the names after it, and the last one would read past the
// table.
QString SyncStageName(TVLXSyncStage stage)
{
    static const char *const names[] = { "vlxssNone", "vlxssConnect", "vlxssGetUser", "vlxssGetDefinitions",
        "vlxssGetValueListItems", "vlxssGetAreaItems", "vlxssGetPrograms", "vlxssGetFiles", "vlxssGetSpecificFile",
        "vlxssGetPhotos", "vlxssUpdateAreaItems", "vlxssUpdateValueLists", "vlxssPostFiles", "vlxssPostCurrentFile",
        "vlxssPostPhotos", "vlxssPostCurrentFilePhotos", "vlxssRehashFiles", "vlxssDisConnect",
        "vlxssPostDownloadActivities", "vlxssPostUploadActivities", "vlxssGetLogos", "vlxssUpdateUser",
        "vlxssSendEmail" };
    return QString::fromLatin1(names[int(stage)]);
}

bool AcquireWakeLock()
{
    Log(ltInfo, QStringLiteral("AcquireWakeLock"));
    return true;
}

void ReleaseWakeLock()
{
    Log(ltInfo, QStringLiteral("ReleaseWakeLock"));
}

// Writing goes to a temporary file of QSaveFile, so the old file stays untouched until Commit; a
// stream destroyed without Commit leaves it as it was. Throws when the file cannot be opened.
TCSVStream::TCSVStream(const QString &fileName)
    : m_file(std::make_unique<QSaveFile>(fileName))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write %1").arg(fileName));
}

// Defined here because the header only declares QSaveFile, and unique_ptr needs the complete type
// to delete it.
TCSVStream::~TCSVStream() = default;

void TCSVStream::WriteLine(const QString &value)
{
    // The write results are not looked at here: QSaveFile remembers a write error and makes commit
    // return false, so a full disk shows up in Commit.
    m_file->write(value.toUtf8());
    // Written as two bytes to a file opened without text mode, so the line end is CR LF on every
    // platform.
    m_file->write("\r\n", 2);
}

bool TCSVStream::Commit()
{
    return m_file->commit();
}

// The user name and password are kept for the whole run, because each reconnect after a failed
// attempt logs in with them again.
TVLXSyncThread::TVLXSyncThread(
    const QString &serverAddress, const QString &userName, const QString &password, SyncDevice *device)
    : emailData(std::make_unique<TVLXModel_Email>())
    , url(serverAddress)
    , username(userName)
    , pwd(password)
    , tokenObj(std::make_unique<TVLXToken>(serverAddress, device))
{
    Log(ltInfo, QStringLiteral("TSyncBase.Create"));
}

TVLXSyncThread::~TVLXSyncThread()
{
    // A cancelled run's connection sends nothing more: the logout fails at once.
    if (tokenObj) {
        // The logout blocks the thread that destroys the run. On the main thread its limits drop
        // to ten seconds first; on another thread the connection's own limits stay.
        if (OnMainThread())
            LimitToMainThreadWait(tokenObj->ClientSettings());
        tokenObj->DeleteToken();
    }
}

void TVLXSyncThread::Cancel()
{
    // The run has no cancel flag of its own. The state lives in tokenObj, which gives up requests
    // and which IsCancelled asks, so both see the same answer.
    tokenObj->Cancel();
}

bool TVLXSyncThread::IsCancelled() const
{
    return tokenObj->IsCancelled();
}

void TVLXSyncThread::Execute()
{
    // The program's end cancels the run and then waits for it a little while.
    SyncRunStarted(this, [this] { Cancel(); });
    // Both callbacks use this object, so it must stay alive until DoDone has run. The run is
    // announced with SyncRunStarted before this call, so that a program end arriving early can
    // already cancel it.
    threadReference = TWorkerThreads::ScheduleThread(
        [this](TWorkerThread *thread) { DoExecute(thread); }, [this](TWorkerThread *sender) { DoDone(sender); });
}

void TVLXSyncThread::DoDone(TWorkerThread *)
{
    threadReference = nullptr;
    // A wish to end the program waits until the end handler has run.
    struct RunEnd {
        // The guard keeps its own copy of the pointer and reports the end when the scope closes,
        // also when the handler in Done throws.
        const TVLXSyncThread *run;
        ~RunEnd() { SyncRunEnded(run); }
    } runEnd { this };
    Done();
}

void TVLXSyncThread::Done()
{
    if (FOnDone)
        FOnDone(this);
}

// The body of the worker. The outer loop walks the stages, the inner one the attempts of a stage.
// Errors thrown by a stage body or a directly called handler are caught here and turned into a
// failed run, so DoDone finds the outcome in FSuccess and errorString.
void TVLXSyncThread::DoExecute(TWorkerThread *)
{
    AcquireWakeLock();
    lastStage = TVLXSyncStage::vlxssNone;
    currentStage = TVLXSyncStage::vlxssNone;
    QString exceptionMessage;
    QString exceptionText; // what the screens show
    bool raised = false;
    m_shortfalls.clear();
    m_leftOutForTexts.clear();
    m_programsLeftOut.clear();
    bool wentThrough = true;
    try {
        for (size_t index = 0; index < executionStages.size(); ++index) {
            currentStage = executionStages[index];
            // Counted from 1 to match StagesCount: the first of five stages reads as 1 of 5.
            FcurrentStageIndex = int(index) + 1;
            isSuccess = false;
            int retries = 0;
            // Called once per stage and not per attempt, so that documents fetched and failures
            // counted by one attempt are still known to the next.
            startStageMemory();
            StageStart(lastStage, currentStage, false);
            do {
                // Catches a cancellation that came during the previous stage or the new login.
                // isSuccess is still false at this point, so the check after the loop reports the
                // run as cancelled.
                if (IsCancelled())
                    break;
                runStageBody();
                // No new login and no retry where sending again cannot change the outcome: the
                // run was cancelled, the server's answer was refused for good (too large, not
                // readable, a redirect), or the stage failed in a way another attempt cannot mend
                // (the device's storage).
                if (isSuccess || currentStage == TVLXSyncStage::vlxssConnect || IsCancelled()
                    || tokenObj->LastRequestFailedForGood() || m_stageFailedForGood)
                    break;
                StageProgress(currentStage, kReconnecting, false);
                // Set before the next start event, so that a handler asking IsReconnecting can
                // tell the login's events from the stage's own.
                m_reconnecting = true;
                StageStart(currentStage, currentStage, false);
                // The stage's own failure stays what the run reports, unless the new login fails.
                const QString stageError = errorString;
                // The result of the logout is overwritten by the login that follows, so a failed
                // logout does not hold up the retry. A failed login does not end the loop either;
                // it uses up one retry.
                DoDisConnect();
                DoConnect();
                StageEnd(currentStage, currentStage, isSuccess);
                m_reconnecting = false;
                if (isSuccess)
                    errorString = stageError;
                ++retries;
                // The login's success must not count as the stage's. Left true, it would let a
                // stage whose last attempt failed pass as done.
                isSuccess = false;
            } while (retries <= maxRetryCount);
            // A stage the cancellation cut short ends the run; one it let finish has kept its work.
            if (!isSuccess && IsCancelled()) {
                // This comes before the test for ignorable stages, so a cancelled logout ends the
                // run too.
                errorString = kCancelled;
                FSuccess = false;
                Log(ltInfo, kCancelled + QStringLiteral(" at ") + SyncStageName(currentStage));
                StageEnd(lastStage, currentStage, false);
                break;
            }
            // Overwritten by each stage, so after the loop it holds the verdict on the last stage
            // that ran; collectShortfalls can still turn it to false.
            FSuccess = isSuccess;
            if (!isSuccess) {
                if (IsIgnorableStage(currentStage)) {
                    StageProgress(currentStage, kIgnorable, false);
                } else {
                    StageProgress(currentStage, kFinallyFailed, false);
                    StageEnd(lastStage, currentStage, false);
                    wentThrough = false;
                    break;
                }
            }
            lastStage = currentStage;
            StageEnd(currentStage, currentStage, isSuccess);
        }
    } catch (const Error &error) {
        raised = true;
        exceptionMessage = error.message();
        exceptionText = ErrorTextForPeople(error);
    } catch (const std::exception &error) {
        raised = true;
        exceptionMessage = QString::fromLocal8Bit(error.what());
        exceptionText = ErrorTextForPeople(error);
    }
    // An exception during the new login leaves the loop with the flag still set; the end event
    // below would then pass for the login's.
    m_reconnecting = false;
    if (raised) {
        // The screens show the run's error text with the stage's end; the stage may have raised
        // after its body had counted it as done (its store's commit), and it failed all the same.
        errorString = exceptionText;
        isSuccess = false;
        // The hand-over itself may be what raised; the run ends all the same.
        try {
            StageEnd(lastStage, currentStage, isSuccess);
        } catch (...) {
        }
    }
    // A run that raised or stopped at a failed stage keeps that error as its errorString, as the
    // joined shortfalls would replace it.
    if (!raised && wentThrough && !executionStages.empty())
        collectShortfalls();
    ReleaseWakeLock();
    if (raised) {
        FSuccess = false;
        errorString = exceptionText;
        Log(ltExcept, QStringLiteral("Exception in TVLXSyncThread: ") + exceptionMessage);
    }
}

void TVLXSyncThread::startStageMemory()
{
    m_stageFailedForGood = false;
    m_fetchedThisStage.clear();
    m_fetchFailures.clear();
    m_leftOutThisStage.clear();
}

// Called from a stage body. The retry loop reads m_stageFailedForGood right after the body returns
// and leaves without a new login; startStageMemory clears the flag for the next stage.
void TVLXSyncThread::FailStageForGood(const QString &reason)
{
    errorString = reason;
    m_stageFailedForGood = true;
    isSuccess = false;
    Log(ltExcept, QStringLiteral("Not tried again: ") + reason);
}

// Turns the lists gathered during the run into sentences for people. A single one of them makes
// the run fail although its stages went through, and errorString becomes all sentences joined by
// spaces.
void TVLXSyncThread::collectShortfalls()
{
    // The count comes from notStoredInRun and the names from m_notStoredNames, so code that adds
    // to one has to add to the other for the sentence to hold.
    if (notStoredInRun.size() == 1) {
        m_shortfalls << QStringLiteral("One file from the server was not stored, this device keeps what it had of "
                                       "it: %1")
                            .arg(m_notStoredNames.join(QStringLiteral(", ")));
    } else if (notStoredInRun.size() > 1) {
        m_shortfalls << QStringLiteral("%1 files from the server were not stored, this device keeps what it had of "
                                       "them: %2")
                            .arg(notStoredInRun.size())
                            .arg(m_notStoredNames.join(QStringLiteral(", ")));
    }
    // One sentence for what the run left undone: one name, or how many and their names.
    const auto shortfallOf = [this](const QStringList &names, const QString &one, const QString &many) {
        // An empty list adds nothing. The number is filled in before the names are appended, so a
        // percent sign in a file name is not taken for a placeholder.
        if (names.size() == 1)
            m_shortfalls << one + names.first();
        else if (names.size() > 1)
            m_shortfalls << many.arg(names.size()) + names.join(QStringLiteral(", "));
    };
    shortfallOf(m_photosNotSaved, QStringLiteral("A photo from the server could not be stored on this device: "),
        QStringLiteral("%1 photos from the server could not be stored on this device: "));
    shortfallOf(m_logosNotSaved, QStringLiteral("A logo from the server could not be stored on this device: "),
        QStringLiteral("%1 logos from the server could not be stored on this device: "));
    if (m_programsLeftOut.size() == 1) {
        m_shortfalls << QStringLiteral("One program from the server did not read and was not stored: %1")
                            .arg(m_programsLeftOut.first());
    } else if (m_programsLeftOut.size() > 1) {
        m_shortfalls << QStringLiteral("%1 programs from the server did not read and were not stored: %2")
                            .arg(m_programsLeftOut.size())
                            .arg(m_programsLeftOut.join(QStringLiteral(", ")));
    }
    shortfallOf(notMergedFiles,
        QStringLiteral("One file could not be merged with the server's copy and was not sent: "),
        QStringLiteral("%1 files could not be merged with the server's copies and were not sent: "));
    if (m_leftOutForTexts.size() == 1) {
        m_shortfalls << QStringLiteral("One file on this device was left out, a text of it does not read: %1")
                            .arg(m_leftOutForTexts.first());
    } else if (m_leftOutForTexts.size() > 1) {
        m_shortfalls << QStringLiteral("%1 files on this device were left out, a text of each does not read: %2")
                            .arg(m_leftOutForTexts.size())
                            .arg(m_leftOutForTexts.join(QStringLiteral(", ")));
    }
    if (!m_wrongClock.isEmpty())
        m_shortfalls << m_wrongClock;
    if (m_shortfalls.isEmpty())
        return;
    FSuccess = false;
    errorString = m_shortfalls.join(QLatin1Char(' '));
    for (const QString &shortfall : std::as_const(m_shortfalls))
        Log(ltExcept, QStringLiteral("Synchronisation incomplete: ") + shortfall);
}

void TVLXSyncThread::takeServerClock()
{
    // One valid server time is enough for the run. An answer without a readable date leaves the
    // offset empty, so a later call tries again.
    if (m_serverClockOffset)
        return;
    const QDateTime server = ParseHttpDate(tokenObj->restResponse().Date);
    if (!server.isValid())
        return;
    // Positive when the server is ahead: device 12:00:00 and server 12:05:00 give 300. The offset
    // is kept also when the clocks agree, which stops checkClockAgainstKnownTime from using its
    // weaker measure.
    m_serverClockOffset = deviceClock().secsTo(server);
    if (!ClockDisagrees(*m_serverClockOffset))
        return;
    m_wrongClock = WrongClockText(*m_serverClockOffset);
    Log(ltExcept, m_wrongClock);
    // The current isSuccess is passed on, so the warning leaves the stage's verdict as it is.
    StageProgress(currentStage, m_wrongClock, isSuccess);
}

// Records a photo or logo that could not be written without failing the stage. The entry in
// notSaved, "name (reason)", reaches collectShortfalls, which fails the run at its end.
void TVLXSyncThread::reportNotSaved(
    QStringList &notSaved, const QString &kind, const QString &name, const QString &reason)
{
    notSaved << name + QStringLiteral(" (") + reason + QLatin1Char(')');
    const QString message = kind + QStringLiteral(" not stored: ") + name + QStringLiteral(": ") + reason;
    Log(ltExcept, message);
    // StageProgress stores its flag in isSuccess. The event has to say false for this item, so the
    // stage's own verdict is saved and put back.
    const bool stageSuccess = isSuccess;
    StageProgress(currentStage, message, false);
    isSuccess = stageSuccess;
}

void TVLXSyncThread::checkClockAgainstKnownTime(const QDateTime &known, const QString &what)
{
    // The server's own clock, where its answers name it, is the better measure.
    if (m_serverClockOffset || !m_wrongClock.isEmpty())
        return;
    const QDateTime device = deviceClock();
    if (!ClockBehindKnownTime(device, known))
        return;
    m_wrongClock = ClockBehindKnownTimeText(device, known, what);
    Log(ltExcept, m_wrongClock);
    StageProgress(currentStage, m_wrongClock, isSuccess);
}

// Runs one attempt of the current stage. Each body reports through isSuccess rather than a return
// value, and DoExecute reads it next. The two update stages share the bodies of their get
// counterparts, and both activity stages share one body, told apart by 0 for download and 1 for
// upload.
void TVLXSyncThread::runStageBody()
{
    using S = TVLXSyncStage;
    switch (currentStage) {
    case S::vlxssConnect:
        return DoConnect();
    case S::vlxssDisConnect:
        return DoDisConnect();
    case S::vlxssGetUser:
        return DoGetUser();
    case S::vlxssGetDefinitions:
        return DoGetDefinitions();
    case S::vlxssGetValueListItems:
    case S::vlxssUpdateValueLists:
        return DoGetValueListItems();
    case S::vlxssGetAreaItems:
    case S::vlxssUpdateAreaItems:
        return DoGetAreaItems();
    case S::vlxssGetPrograms:
        return DoGetPrograms();
    case S::vlxssGetFiles:
        return DoGetFiles();
    case S::vlxssGetSpecificFile:
        return DoGetSpecificFile();
    case S::vlxssRehashFiles:
        return DoRehashFiles();
    case S::vlxssPostDownloadActivities:
        return DoPostActivities(0);
    case S::vlxssPostUploadActivities:
        return DoPostActivities(1);
    case S::vlxssGetPhotos:
        return DoGetPhotos();
    case S::vlxssGetLogos:
        return DoGetMissingLogos();
    case S::vlxssPostFiles:
        return DoPostFiles();
    case S::vlxssPostCurrentFile:
        return DoPostCurrentFile();
    case S::vlxssPostPhotos:
        return DoPostPhotos();
    case S::vlxssPostCurrentFilePhotos:
        return DoPostCurrentFilePhotos();
    case S::vlxssSendEmail:
        return DoSendEmail();
    case S::vlxssUpdateUser:
        return DoUpdateUser();
    // Of the present stages only vlxssNone lands here. A new enumerator without a case would too,
    // and would go through all its retries and logins before the run stops.
    default:
        // No body here: the entry counts as a failed stage.
        isSuccess = false;
        return;
    }
}

// Runs the call on the main thread and returns when it is done. Because the worker waits, handlers
// can read the run's members without a lock, and capturing the call by reference is sound.
void TVLXSyncThread::handToMainThread(const std::function<void()> &call)
{
    // A blocking queued call to the thread it is made from would deadlock, so the call is made
    // directly there, as it is without an application. On this path a handler's exception reaches
    // the caller.
    if (QCoreApplication::instance() == nullptr || OnMainThread()) {
        call();
        return;
    }
    // The worker waits until the handler has returned; a handler's exception stays on the main
    // thread and is logged there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&call] {
            try {
                call();
            } catch (const std::exception &error) {
                Log(ltExcept, QStringLiteral("TVLXSyncThread handler: ") + QString::fromLocal8Bit(error.what()));
            }
        },
        Qt::BlockingQueuedConnection);
}

// The members are written before the hand-over, and the handler gets their values. The second
// argument is not used: the stage reported is the member currentStage, so it must be set
// beforehand. StageProgress and StageEnd work the same way.
void TVLXSyncThread::StageStart(TVLXSyncStage last, TVLXSyncStage, bool flag)
{
    lastStage = last;
    isSuccess = flag;
    handToMainThread([this] {
        if (FOnStageStart)
            FOnStageStart(this, lastStage, currentStage, isSuccess);
    });
}

void TVLXSyncThread::StageProgress(TVLXSyncStage, const QString &message, bool flag)
{
    progressMessage = message;
    isSuccess = flag;
    handToMainThread([this] {
        if (FOnStageProgress)
            FOnStageProgress(this, currentStage, progressMessage, isSuccess);
    });
}

void TVLXSyncThread::StageEnd(TVLXSyncStage last, TVLXSyncStage, bool flag)
{
    lastStage = last;
    isSuccess = flag;
    handToMainThread([this] {
        if (FOnStageEnd)
            FOnStageEnd(this, lastStage, currentStage, isSuccess);
    });
}

// Logs in, reads the server's clock from the answer and brings the settings row up to date. It
// serves both as a stage of its own and as the reconnect inside the retry loop, and isSuccess
// holds the login's result on return.
void TVLXSyncThread::DoConnect()
{
    errorString.clear();
    int status = 0;
    isSuccess = tokenObj->GetToken(username, pwd, status, errorString);
    isConnected = isSuccess;
    // The login sends no progress of its own: the log says why it failed (a redirect refused, say).
    if (!isSuccess)
        Log(ltExcept,
            QStringLiteral("Login failed: ")
                + (errorString.isEmpty() ? QStringLiteral("status %1").arg(status) : errorString));
    // Called after a failed login as well, since a refusal from the server can still name its
    // time.
    takeServerClock();
    // Without an application or an open store the login still counts; only the settings row is
    // left alone.
    if (GApplication == nullptr || objectStore == nullptr)
        return;
    GApplication->StartupObject().ReloadSettings();
    TVOSettings *settings = GApplication->Settings();
    if (settings == nullptr)
        return;
    // The last run that worked ended after the server had answered it.
    if (isSuccess && !settings->LastSync().isZero())
        checkClockAgainstKnownTime(
            settings->LastSync().toQDateTime(Qt::LocalTime).toUTC(), QStringLiteral("the last synchronisation"));
    // Only the server's refusal of the user name and password signs the worker out: an unreachable
    // or failing server says nothing about them.
    if (isSuccess || tokenObj->CredentialsRejected())
        settings->SetIsUserAndPasswordCorrect(isSuccess);
    if (isSuccess) {
        settings->SetUserID(tokenObj->UserOID());
        settings->SetFullName(tokenObj->FullName());
    }
    // Reached after a failed login too, so that a rejected password is stored as such and not only
    // known to this run.
    objectStore->ObjectManager()->SaveOrUpdate(settings);
    objectStore->ObjectManager()->Flush();
}

void TVLXSyncThread::DoDisConnect()
{
    isSuccess = tokenObj->DeleteToken();
}

std::unique_ptr<TCSVStream> TVLXSyncThread::StartCSVStream(const QString &className)
{
    // The class name becomes part of a file path, so it is checked together with its extension
    // first. The caller gets null for a refused name and has to skip its lines; CloseCSVStream
    // accepts null.
    if (!TLogoHelper::IsPlainFileName(className + QStringLiteral(".csv"))) {
        Log(ltInfo, QStringLiteral("Value list class skipped, not a plain file name: ") + className);
        return nullptr;
    }
    return std::make_unique<TCSVStream>(GetCSVFileName(className));
}

void TVLXSyncThread::CloseCSVStream(std::unique_ptr<TCSVStream> &writer)
{
    // Only a successful commit replaces the old list. On failure it throws, which ends the run
    // through the handlers in DoExecute.
    if (writer && !writer->Commit())
        throw Error(QStringLiteral("A value list file could not be written"));
    writer.reset();
}

// Needs no run and blocks its caller. The TCP probe comes first, so that an unreachable host is
// told apart from a refused login and costs two seconds at most before the answer.
bool TVLXSyncThread::IsGenerallyConnected(const QString &address, const QString &userName, const QString &password,
    QString &message, const QString &kirnDir, SyncDevice *device)
{
    message.clear();
    QString configFile;
    if (!kirnDir.isEmpty() && QFileInfo::exists(QDir(kirnDir).filePath(QStringLiteral("config.xml"))))
        configFile = QDir(kirnDir).filePath(QStringLiteral("config.xml"));
    else
        configFile = ConfigFile::locate();

    // Without "testurl" the probe knocks at the organisation's own server, also when there is no
    // configuration file at all (the address then came from the command line or the welcome screen).
    const QUrl portal(address);
    // Host and port of the organisation's server: an explicit port is kept, otherwise https gives
    // 443 and other schemes 80. An address without a host gives an empty text, and the probe then
    // fails without opening a socket.
    const QString portalHost = portal.host().isEmpty() ? QString()
                                                       : portal.host() + QStringLiteral(":")
            + QString::number(portal.port(portal.scheme() == QLatin1String("https") ? 443 : 80));
    QString testurl = portalHost;
    if (!configFile.isEmpty()) {
        testurl = IniFile::load(configFile).value(QStringLiteral("user"), QStringLiteral("testurl"), portalHost);
        Log(ltInfo, QStringLiteral("testurl: ") + testurl);
    } else {
        Log(ltInfo, QStringLiteral("Config file does not exist!"));
    }
    const QUrl probe = QUrl::fromUserInput(testurl);
    const QString host = testurl.isEmpty() ? QString() : probe.host();
    // A test address that names no port is probed on 80; the portal's own text already carries its
    // port.
    const int port = probe.port(80);

    bool reached = false;
    if (!host.isEmpty()) {
        QTcpSocket socket;
        socket.connectToHost(host, quint16(port));
        reached = socket.waitForConnected(kProbeTimeoutMs);
        // The connection only had to open. It is dropped at once, with nothing sent and no wait
        // for an orderly close.
        socket.abort();
    }
    if (!reached) {
        message = QStringLiteral("No internet connection.");
        return false;
    }
    // A connection of its own, so the check leaves the login of a running synchronisation
    // untouched.
    TVLXToken token(address, device);
    if (OnMainThread())
        LimitToMainThreadWait(token.ClientSettings());
    int status = 0;
    return token.GetToken(userName, password, status, message);
}

} // namespace kirn
