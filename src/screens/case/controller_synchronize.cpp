#include "screens/case/controller_synchronize.h"

#include "app/area_item_lookup.h"
#include "app/controls/alpha_color.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/current_selection.h"
#include "app/error_text.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/vo_application.h"
#include "helpers/date_time.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "proposal/proposal_results_update.h"
#include "screens/case/copy_choice.h"
#include "screens/case/first_sync_record.h"
#include "screens/case/glow_circle.h"
#include "screens/case/run_log.h"
#include "screens/case/sync_stage_texts.h"
#include "screens/case/synchronize.h"
#include "sync/vlx_sync_thread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBlock>

#include <algorithm>
#include <exception>

namespace kirn {

namespace {
const QString kFailedPrefix = QStringLiteral("Failed: ");
// The circles of a run that held files back: done, but not all of it.
constexpr TAlphaColor kHeldBackAmber = 0xFFE69500;

QString DoneFilesSentence(int doneFiles)
{
    static const char *const kNumberWords[] = { "one file", "two files", "three files", "four files" };
    if (doneFiles == 0)
        return QStringLiteral("There are no Done files to sync with Veltrin Cloud.");
    const QString files = doneFiles <= 4 ? QString::fromLatin1(kNumberWords[doneFiles - 1])
                                         : QString::number(doneFiles) + QStringLiteral(" files");
    return QStringLiteral("You are about to sync ") + files
        + QStringLiteral(" marked as Done with Veltrin Cloud, and back up all other files that you are working on.");
}

} // namespace

TControllerSynchronize::TControllerSynchronize(
    TSynchronize &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
{
    presentation.RegisterViewController(TViewEnum::Synchronize, this);
}

TControllerSynchronize::~TControllerSynchronize() = default;

const std::vector<TVLXSyncStage> &TControllerSynchronize::StagesOf(TSyncRunKind kind)
{
    using S = TVLXSyncStage;
    static const std::vector<TVLXSyncStage> all
        = { S::vlxssConnect, S::vlxssGetUser, S::vlxssPostPhotos, S::vlxssPostFiles, S::vlxssPostUploadActivities,
              S::vlxssGetDefinitions, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssPostDownloadActivities,
              S::vlxssGetPhotos, S::vlxssUpdateAreaItems, S::vlxssGetLogos, S::vlxssUpdateUser, S::vlxssDisConnect };
    static const std::vector<TVLXSyncStage> files
        = { S::vlxssConnect, S::vlxssPostPhotos, S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssGetFiles,
              S::vlxssPostDownloadActivities, S::vlxssGetPhotos, S::vlxssDisConnect };
    static const std::vector<TVLXSyncStage> programs
        = { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetLogos, S::vlxssDisConnect };
    switch (kind) {
    case TSyncRunKind::All:
        return all;
    case TSyncRunKind::Files:
        return files;
    case TSyncRunKind::Programs:
        break;
    }
    return programs;
}

void TControllerSynchronize::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
    const auto bind = [this](TVeltrinButton *button, const char *name, void (TControllerSynchronize::*handler)()) {
        QObject::connect(button, &QAbstractButton::clicked, &view, [this, name, handler] {
            GuardedCall(QStringLiteral("TControllerSynchronize.") + QString::fromLatin1(name),
                [this, handler] { (this->*handler)(); });
        });
    };
    bind(view.btnOk, "DoOk", &TControllerSynchronize::DoOk);
    bind(view.btnSyncFiles, "DoSyncFiles", &TControllerSynchronize::DoSyncFiles);
    bind(view.btnUpdatePrograms, "DoUpdatePrograms", &TControllerSynchronize::DoUpdatePrograms);
    bind(view.btnCancel, "DoCancel", &TControllerSynchronize::DoCancel);
    bind(view.btnCloseThisWindow, "DoClose", &TControllerSynchronize::DoClose);
    bind(view.btnCopyToClipboard, "DoCopyToClipboard", &TControllerSynchronize::DoCopyToClipboard);
    completedCases.clear();
    SetCirclesGlowing(false);
    view.tcStep->setCurrentWidget(view.taStep1);
    view.Layout1->setEnabled(true);
    syncThread.reset();
}

void TControllerSynchronize::BeforeEnterView()
{
    m_application.SetSynchronizing(true);
    cpToolHeaderSimple->Initialize();
    SetCirclesGlowing(false);
    view.tcStep->setCurrentIndex(0);
    SetRunButtonsEnabled(true);
    view.Layout1->setEnabled(true);
    // Nothing of an earlier run stays on show, also when the screen then finds no connection.
    m_stepText.clear();
    view.lblStep->clear();
    view.lblCircle1->hide();
    view.lblCircle2->hide();
    SetProgress(QStringLiteral("Backing up in-progress files"));
}

void TControllerSynchronize::AfterEnterView()
{
    canLeave = true;
    m_application.StartupObject().CheckAnchorObject();
    view.memStatus->clear();

    TVOSettings *settings = m_application.Settings();
    QString message;
    const bool connected = TVLXSyncThread::IsGenerallyConnected(
        settings->PortalURL(), settings->Username(), settings->Password(), message, settings->KIRNDir());
    if (!connected) {
        ShowOffline(message);
        return;
    }

    // Nothing else may read the store while the results are computed and while a run works.
    if (m_application.areaItemlookup && m_application.areaItemlookup->GetIsThreadRunning())
        m_application.areaItemlookup->TerminateThread();

    completedCases.clear();
    std::vector<TIBF_File *> notDone;
    TIBF_UserExtension *anchor = m_application.StartupObject().anchorObject;
    for (TIBF_File *file : anchor->TransferFiles())
        (IsFileMarkedAsDone(file) ? completedCases : notDone).push_back(file);
    numberOfClosedFiles = int(completedCases.size());
    completedCases.insert(completedCases.end(), notDone.begin(), notDone.end());

    // The results travel to the server with a file that a run sends: they are worked out for those
    // files and stored here. A file no one changed keeps its stored results (none stays none): values
    // worked out on entry and left in memory would be written by the next screen that commits.
    std::vector<TIBF_File *> filesToSend;
    for (TIBF_File *file : anchor->TransferFiles())
        if (IsFileMarkedAsDone(file) || IsFileMarkedAsChanged(file))
            filesToSend.push_back(file);
    if (!filesToSend.empty()) {
        UpdateProposalResultsOfFiles(filesToSend);
        m_application.SaveAnchor();
    }
    m_application.RehashFiles();

    m_stepText.clear();
    view.lblStep->clear();
    SetProgress(QString());
    view.lblCircle1->hide();
    view.lblCircle2->hide();
    ShowExplanation();
}

void TControllerSynchronize::ShowOffline(const QString &message)
{
    m_application.SetSynchronizing(false);
    view.btnOk->setEnabled(false);
    view.btnSyncFiles->setEnabled(false);
    view.btnUpdatePrograms->setEnabled(false);
    view.btnCancel->setEnabled(true);
    view.Layout1->setEnabled(true);
    for (const QString &line : { QStringLiteral("Could not connect to the veltrin server."),
             QStringLiteral("Fix the problem, leave this screen with Cancel."), QStringLiteral("Then try again."),
             QStringLiteral("Error message was:."), message })
        AppendLog(line);
}

void TControllerSynchronize::ShowExplanation()
{
    const QString text = DoneFilesSentence(numberOfClosedFiles) + QStringLiteral("\n\n")
        + QStringLiteral("After successful synchronization, all Done files will be removed from this device. The sync "
                         "process will also download new files from Veltrin Cloud that were assigned to you.")
        + QStringLiteral("\n\n")
        + QStringLiteral(
            "WARNING: Please ensure that your device does not enter into Sleep mode while the sync process "
            "is active, going into sleep or putting KIRN into the background will cause the sync to the "
            "cloud process to fail during transmission.");
    view.Memo1->setPlainText(text);
}

bool TControllerSynchronize::PressRunButton(TSyncRunKind kind)
{
    TVeltrinButton *button = kind == TSyncRunKind::All ? view.btnOk
        : kind == TSyncRunKind::Files                  ? view.btnSyncFiles
                                                       : view.btnUpdatePrograms;
    if (!button->isEnabled() || !view.Layout1->isEnabled() || IsSyncRunActive())
        return false;
    button->click();
    return true;
}

void TControllerSynchronize::DoOk()
{
    StartRun(TSyncRunKind::All);
}

void TControllerSynchronize::DoSyncFiles()
{
    StartRun(TSyncRunKind::Files);
}

void TControllerSynchronize::DoUpdatePrograms()
{
    StartRun(TSyncRunKind::Programs);
}

void TControllerSynchronize::StartRun(TSyncRunKind kind)
{
    // Two runs at once would write the same store and settings row from two threads.
    if (IsSyncRunActive()) {
        Log(ltInfo, QStringLiteral("A synchronisation is running already; no second one is started"));
        SetProgress(QStringLiteral("Another synchronisation is still running. Try again when it has finished."));
        return;
    }
    SetRunButtonsEnabled(false);
    // Cancel stays: it ends the run, whatever the run waits for.
    view.btnCancel->setEnabled(true);
    canLeave = false;
    // The run replaces the store's objects: the files listed on entry are gone afterwards.
    completedCases.clear();

    TVOSettings *settings = m_application.Settings();
    m_runFirstLine = view.memStatus->document()->isEmpty() ? 0 : view.memStatus->blockCount();
    AppendRunStartLines(view.memStatus, settings->Username(), settings->PortalURL());

    // A previous run has always ended: the buttons come back only with its DoDone.
    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->SetOnStageStart([this](TVLXSyncThread *sender, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
        GuardedCall(
            QStringLiteral("TControllerSynchronize.DoStageStart"), [&] { DoStageStart(sender, last, current, ok); });
    });
    syncThread->SetOnStageProgress(
        [this](TVLXSyncThread *sender, TVLXSyncStage current, const QString &message, bool ok) {
            GuardedCall(QStringLiteral("TControllerSynchronize.DoStageProgress"),
                [&] { DoStageProgress(sender, current, message, ok); });
        });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *sender, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
        GuardedCall(
            QStringLiteral("TControllerSynchronize.DoStageEnd"), [&] { DoStageEnd(sender, last, current, ok); });
    });
    syncThread->SetOnDone([this](TVLXSyncThread *sender) {
        GuardedCall(QStringLiteral("TControllerSynchronize.DoDone"), [&] { DoDone(sender); });
    });
    syncThread->SetDaysAfterToday(settings->SiteAssessmentDaysFromNow().valueOrDefault());
    syncThread->SetStages(StagesOf(kind));
    syncThread->Execute();
    SetCirclesGlowing(true);
}

void TControllerSynchronize::DoStageStart(TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage currentStage, bool)
{
    m_stepText
        = QStringLiteral("Processing step %1 of %2").arg(sender->CurrentStageIndex()).arg(sender->GetStagesCount());
    ShowStageText(view.lblStep, m_stepText);
    // A new login after a failed attempt says so, not the stage's own start again.
    const QString start = StageTextsOf(sender->IsReconnecting() ? TVLXSyncStage::vlxssConnect : currentStage).start;
    if (!start.isEmpty())
        SetProgress(start);
    AppendLog(m_stepText);
    AppendLog(m_progressText);
}

void TControllerSynchronize::DoStageProgress(TVLXSyncThread *, TVLXSyncStage currentStage, const QString &message, bool)
{
    const QString prefix = StageTextsOf(currentStage).progressPrefix;
    if (!prefix.isEmpty())
        SetProgress(prefix + QStringLiteral("\r\n") + message);
    AppendLog(m_progressText);
}

void TControllerSynchronize::DoStageEnd(
    TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage currentStage, bool succeeded)
{
    // The end of a new login after a failed attempt: the stage itself has not finished.
    const bool reconnecting = sender->IsReconnecting();
    const bool uploads = currentStage == TVLXSyncStage::vlxssPostFiles && !reconnecting;
    const qsizetype heldBack = sender->changedOnBothSides.size();
    const qsizetype notMerged = sender->notMergedFiles.size();
    if (succeeded && uploads && heldBack + notMerged + sender->filesLeftOut > 0) {
        // A stage that held files back, or could not merge or read them, has not sent them.
        QStringList counts { QStringLiteral("%1 sent").arg(sender->filesSent) };
        if (heldBack > 0)
            counts << QStringLiteral("%1 held back").arg(heldBack);
        if (notMerged > 0)
            counts << QStringLiteral("%1 could not be merged").arg(notMerged);
        if (sender->filesLeftOut > 0)
            counts << QStringLiteral("%1 left out").arg(sender->filesLeftOut);
        SetProgress(StageTextsOf(currentStage).progressPrefix + counts.join(QStringLiteral(", "))
            + QStringLiteral(", not sent\r\n"));
    } else if (succeeded) {
        const QString end = StageTextsOf(reconnecting ? TVLXSyncStage::vlxssConnect : currentStage).end;
        if (!end.isEmpty())
            SetProgress(end);
    } else {
        SetProgress(kFailedPrefix + sender->errorString);
    }
    AppendLog(m_progressText);
}

void TControllerSynchronize::DoDone(TVLXSyncThread *sender)
{
    const CurrentSelection selection;
    objectStore->ClearObjectManager();
    m_application.StartupObject().ReloadSettings();
    m_application.StartupObject().CheckAnchorObject();
    selection.FindAgain();

    // The log of every run is kept; "Last Sync" on the home screen names the last run that worked,
    // so a failed run leaves its time as it was.
    bool success = sender->Success();
    // A run that went through but left something undone says what, as its failure.
    for (const QString &shortfall : sender->Shortfalls())
        AppendLog(kFailedPrefix + shortfall);
    // A run whose end cannot be stored (the storage is full) still ends: the buttons come back and
    // a run asked for on the command line ends the program with its failure, before the message.
    std::exception_ptr notStored;
    try {
        TVOSettings *settings = m_application.Settings();
        if (success)
            settings->SetLastSync(DateTime::currentLocal());
        settings->SetLastSyncLog(view.memStatus->toPlainText());
        objectStore->ObjectManager()->SaveOrUpdate(settings);
        objectStore->ObjectManager()->Flush();
        // A run asked for on the command line may have been the device's first synchronisation.
        if (settings->GetSyncState() == nullptr || !settings->GetSyncState()->IsFirstSyncDone())
            RecordFirstSyncWhenComplete(m_application);
    } catch (const std::exception &error) {
        notStored = std::current_exception();
        success = false;
        // Once in the log: the stage that found the storage full may have said the same already.
        const QString failure = kFailedPrefix + ErrorTextForPeople(error);
        if (LastFailureOfRun() != failure)
            AppendLog(failure);
    }

    SetRunButtonsEnabled(true);
    std::vector<QUuid> changedOnBothSides;
    for (const TIBF_File *file : FilesChangedOnBothSides())
        changedOnBothSides.push_back(file->ID());
    ShowCompletion(success, int(sender->changedOnBothSides.size()));
    // A failed run keeps its failure line; the question below still names the files.
    if (success)
        ShowFilesLeftAsTheyWere(*sender, int(changedOnBothSides.size()));
    view.tcStep->setCurrentWidget(view.taStep2);
    canLeave = true;
    if (!changedOnBothSides.empty()) {
        const QPointer<QLabel> line = view.lblSuccess;
        AskWhichCopyToKeep(std::move(changedOnBothSides), [this, line, success](const QStringList &outcomes) {
            // The completion line says what the answers do next, no longer that the files wait.
            if (line && success && !outcomes.isEmpty()) {
                m_heldBackLines = outcomes;
                ShowCompletionLines();
            }
        });
    }
    // The handler may replace itself while it runs (the start options' one does): run a copy.
    if (const auto handler = m_onRunDone)
        handler(success);
    if (notStored)
        std::rethrow_exception(notStored);
}

void TControllerSynchronize::ShowCompletion(bool success, int heldBack)
{
    if (success && heldBack > 0) {
        // Not all of this device's work went up: the heading and the circles say so.
        view.Label1->setText(heldBack == 1 ? QStringLiteral("Sync Complete, one file held back")
                                           : QStringLiteral("Sync Complete, %1 files held back").arg(heldBack));
        view.lblSuccess->setText(QStringLiteral("success"));
        for (const GlowCircle &circle : { GlowCircle { view.lblCircle1, view.effectStep0, view.FloatAnimation0 },
                 GlowCircle { view.lblCircle2, view.effectStep2, view.FloatAnimation2 } }) {
            SetGlowing(circle, false, kHeldBackAmber);
            SetFontColor(circle.label, kHeldBackAmber);
            circle.label->show();
        }
        return;
    }
    if (success) {
        view.Label1->setText(QStringLiteral("Sync Complete"));
        view.lblSuccess->setText(QStringLiteral("success"));
        return;
    }
    // A failed run must not look like a finished one: a failure heading and red, resting circles.
    const QString failure = LastFailureOfRun();
    view.Label1->setText(QStringLiteral("Sync Failed"));
    view.lblSuccess->setText(failure.isEmpty() ? QStringLiteral("The log below says where the run stopped.") : failure);
    for (const GlowCircle &circle : { GlowCircle { view.lblCircle1, view.effectStep0, view.FloatAnimation0 },
             GlowCircle { view.lblCircle2, view.effectStep2, view.FloatAnimation2 } }) {
        SetGlowing(circle, false, kRed);
        SetFontColor(circle.label, kRed);
        circle.label->show();
    }
}

void TControllerSynchronize::ShowFilesLeftAsTheyWere(const TVLXSyncThread &run, int changedOnBothSides)
{
    // Not a plain success: work of this device is still unsent, was merged with another device's,
    // was replaced by another device's choice, or the device still holds the older copy of files
    // the server sent.
    m_heldBackLines.clear();
    m_otherLines.clear();
    const int heldBack = std::max(changedOnBothSides, int(run.changedOnBothSides.size()));
    if (heldBack == 1)
        m_heldBackLines << QStringLiteral("One file was changed here and on the server: it stays here, not sent");
    else if (heldBack > 1)
        m_heldBackLines
            << QStringLiteral("%1 files were changed here and on the server: they stay here, not sent").arg(heldBack);
    const int merged = int(run.mergedFiles.size());
    if (merged == 1)
        m_otherLines << QStringLiteral("One file changed here and on the server was merged and sent");
    else if (merged > 1)
        m_otherLines << QStringLiteral("%1 files changed here and on the server were merged and sent").arg(merged);
    // A value replaced, a removal undone, a change removed: each a change of this device's undone.
    const int replaced = int(run.replacedByOthers.size());
    if (replaced == 1)
        m_otherLines << QStringLiteral(
            "One change this device had sent was undone by another device's choice (the log names it)");
    else if (replaced > 1)
        m_otherLines << QStringLiteral(
            "%1 changes this device had sent were undone by another device's choice (the log names them)")
                            .arg(replaced);
    const int notStored = int(run.FilesNotStored().size());
    if (notStored == 1)
        m_otherLines << QStringLiteral(
            "One file from the server could not be read: this device keeps its older copy (the log names it)");
    else if (notStored > 1)
        m_otherLines << QStringLiteral("%1 files from the server could not be read: this device keeps their older "
                                       "copies (the log names them)")
                            .arg(notStored);
    ShowCompletionLines();
}

void TControllerSynchronize::ShowCompletionLines()
{
    const QStringList lines = m_heldBackLines + m_otherLines;
    if (!lines.isEmpty())
        view.lblSuccess->setText(lines.join(QLatin1Char('\n')));
}

QString TControllerSynchronize::LastFailureOfRun() const
{
    const QTextDocument *log = view.memStatus->document();
    for (QTextBlock block = log->lastBlock(); block.isValid() && block.blockNumber() >= m_runFirstLine;
         block = block.previous()) {
        if (block.text().startsWith(kFailedPrefix))
            return block.text();
    }
    return QString();
}

void TControllerSynchronize::DoCancel()
{
    // During a run the screen stays: the run ends promptly and its end shows how far it came.
    if (syncThread && !canLeave) {
        SetProgress(QStringLiteral("Cancelling..."));
        syncThread->Cancel();
        return;
    }
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerSynchronize::DoClose()
{
    m_application.RehashFiles();
    DoCancel();
}

void TControllerSynchronize::DoCopyToClipboard()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(view.memStatus->toPlainText());
}

void TControllerSynchronize::BeforeLeaveView()
{
    completedCases.clear();
    syncThread.reset();
}

void TControllerSynchronize::AfterLeaveView()
{
    m_application.UpdateAreaItemLookup();
}

void TControllerSynchronize::SetRunButtonsEnabled(bool enabled)
{
    for (TVeltrinButton *button : { view.btnOk, view.btnCancel, view.btnSyncFiles, view.btnUpdatePrograms })
        button->setEnabled(enabled);
}

void TControllerSynchronize::SetCirclesGlowing(bool glowing)
{
    for (const GlowCircle &circle : { GlowCircle { view.lblCircle1, view.effectStep0, view.FloatAnimation0 },
             GlowCircle { view.lblCircle2, view.effectStep2, view.FloatAnimation2 } }) {
        SetGlowing(circle, glowing, kDarkGrey);
        if (glowing)
            circle.label->show();
    }
}

void TControllerSynchronize::SetProgress(const QString &text)
{
    m_progressText = text;
    ShowStageText(view.lblProgress, text);
}

void TControllerSynchronize::AppendLog(const QString &labelText)
{
    AppendRunLogLine(view.memStatus, labelText);
}

} // namespace kirn
