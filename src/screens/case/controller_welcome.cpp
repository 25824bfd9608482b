#include "screens/case/controller_welcome.h"

#include "app/area_item_lookup.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/current_selection.h"
#include "app/dialog_service.h"
#include "app/error_text.h"
#include "app/guarded_call.h"
#include "app/performance_meter.h"
#include "app/presentation_controller.h"
#include "app/program_uptime.h"
#include "app/vo_application.h"
#include "helpers/date_time.h"
#include "helpers/log.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/first_sync_record.h"
#include "screens/case/run_log.h"
#include "screens/case/sync_stage_texts.h"
#include "screens/case/welcome.h"
#include "sync/vlx_sync_thread.h"
#include "sync/vlx_token.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

#include <utility>

namespace kirn {

namespace {

constexpr TAlphaColor kRestingGlow = kSilverGrey;
constexpr int kHomeDelayMilliseconds = 1000;
// Long enough for "Done..." to be drawn before the main thread is busy with the home screen's work.
constexpr int kPrepareHomeDelayMilliseconds = 100;

TVeltrinObjectManager &manager()
{
    return *objectStore->ObjectManager();
}

} // namespace

TControllerWelcome::TControllerWelcome(
    TWelcome &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
    , delayTimer(&view)
    , prepareTimer(&view)
{
    presentation.RegisterViewController(TViewEnum::Welcome, this);
}

TControllerWelcome::~TControllerWelcome()
{
    // The run's release below waits for the server's answer to its logout, and timers come due
    // meanwhile: the way to the home screen ends with this screen.
    delayTimer.stop();
    prepareTimer.stop();
}

std::vector<TVLXSyncStage> TControllerWelcome::StagesStillMissing(const TVOSyncState &state)
{
    using S = TVLXSyncStage;
    std::vector<TVLXSyncStage> stages { S::vlxssConnect };
    if (!state.IsUserLoaded().valueOrDefault())
        stages.push_back(S::vlxssGetUser);
    if (!state.IsClassMappingsLoaded())
        stages.push_back(S::vlxssGetDefinitions);
    if (!state.IsProgramsDownloaded())
        stages.push_back(S::vlxssGetPrograms);
    if (!state.IsAreaItemsDownloaded())
        stages.push_back(S::vlxssGetAreaItems);
    if (!state.IsFilesDownloaded()) {
        stages.push_back(S::vlxssGetFiles);
        stages.push_back(S::vlxssPostDownloadActivities);
    }
    if (!state.IsPhotosDownloaded())
        stages.push_back(S::vlxssGetPhotos);
    if (!state.IsLogosDownloaded().valueOrDefault())
        stages.push_back(S::vlxssGetLogos);
    stages.push_back(S::vlxssDisConnect);
    return stages;
}

void TControllerWelcome::PrepareView()
{
    QObject::connect(view.btnFinalizeAccountSetup, &QAbstractButton::clicked, &view, [this] {
        GuardedCall(
            QStringLiteral("TControllerWelcome.DoOnFinalizeAccountSetup"), [this] { DoOnFinalizeAccountSetup(); });
    });
    QObject::connect(view.btnCopyToClipboard, &QAbstractButton::clicked, &view, [this] {
        GuardedCall(QStringLiteral("TControllerWelcome.DoCopyToClipboard"), [this] { DoCopyToClipboard(); });
    });
    delayTimer.setSingleShot(true);
    delayTimer.setInterval(kHomeDelayMilliseconds);
    QObject::connect(&delayTimer, &QTimer::timeout, &view,
        [this] { GuardedCall(QStringLiteral("TControllerWelcome.DoPresentHome"), [this] { DoPresentHome(); }); });
    prepareTimer.setSingleShot(true);
    prepareTimer.setInterval(kPrepareHomeDelayMilliseconds);
    QObject::connect(&prepareTimer, &QTimer::timeout, &view,
        [this] { GuardedCall(QStringLiteral("TControllerWelcome.PrepareHome"), [this] { PrepareHome(); }); });
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
}

void TControllerWelcome::BeforeEnterView()
{
    // Changes made while this screen is shown mark no file changed; the home screen clears it.
    m_application.SetSynchronizing(true);
    delayTimer.stop();
    prepareTimer.stop();
    ShowSignedInUser();
    SetGlowing(view.step1Circle, false, kRestingGlow);
    SetGlowing(view.step2Circle, false, kRestingGlow);
    canLeave = true;
    view.edtUsername->setEnabled(true);
    TVOSettings *settings = m_application.Settings();
    view.edtUsername->setText(settings->Username());
    view.lblCompany->setText(settings->Company());
    view.edtPassword->setText(settings->Password());
    view.edtURL->setText(settings->PortalURL());
    EnableUIElements();
}

void TControllerWelcome::AfterEnterView()
{
    if (m_application.areaItemlookup)
        m_application.areaItemlookup->TerminateThread();
    perfMeter().Clear();
    TVOSettings *settings = m_application.Settings();
    // Without a stored password (no credential store in this session) the user types it again. A
    // synchronisation asked for on the command line runs instead, on its own screen.
    if (settings->IsUserAndPasswordCorrect() && !settings->Password().isEmpty()
        && !m_application.StartupObject().syncRequestedAtStart) {
        DisableUIElements();
        DoSync();
    } else {
        HideProgressPanel();
    }
}

void TControllerWelcome::DoOnFinalizeAccountSetup()
{
    bool valid = true;
    if (view.edtPassword->text().isEmpty() || view.edtUsername->text().isEmpty()) {
        GDialogService().ShowMessage(QStringLiteral("Password or Username is missing!"));
        valid = false;
    }
    if (view.edtURL->text().isEmpty()) {
        GDialogService().ShowMessage(QStringLiteral("Service URL is missing! Contact support!"));
        valid = false;
    }
    if (!valid)
        return;
    m_application.StartupObject().ReloadSettings();
    TVOSettings *settings = m_application.Settings();
    // The password goes to the credential store only; the connect stage saves the row.
    settings->SetPassword(view.edtPassword->text());
    settings->SetPortalURL(view.edtURL->text());
    settings->SetUsername(view.edtUsername->text());
    // The header names the typed user only when the server has accepted the login (DoDone).
    DisableUIElements();
    DoSync();
}

void TControllerWelcome::DoSync()
{
    canLeave = false;
    m_application.StartupObject().CheckAnchorObject();
    m_application.StartupObject().ReloadSettings();
    TVOSettings *settings = m_application.Settings();
    AppendRunStartLines(view.memStatus, settings->Username(), settings->PortalURL());

    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->SetOnStageStart([this](TVLXSyncThread *sender, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
        GuardedCall(
            QStringLiteral("TControllerWelcome.DoStageStart"), [&] { DoStageStart(sender, last, current, ok); });
    });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *sender, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
        GuardedCall(QStringLiteral("TControllerWelcome.DoStageEnd"), [&] { DoStageEnd(sender, last, current, ok); });
    });
    syncThread->SetOnStageProgress(
        [this](TVLXSyncThread *sender, TVLXSyncStage current, const QString &message, bool ok) {
            GuardedCall(QStringLiteral("TControllerWelcome.DoStageProgress"),
                [&] { DoStageProgress(sender, current, message, ok); });
        });
    syncThread->SetOnDone([this](TVLXSyncThread *sender) {
        GuardedCall(QStringLiteral("TControllerWelcome.DoDone"), [&] { DoDone(sender); });
    });
    if (settings->SiteAssessmentDaysFromNow().isNull()) {
        settings->SetSiteAssessmentDaysFromNow(2);
        manager().SaveOrUpdate(settings);
        manager().Flush();
    }
    syncThread->SetDaysAfterToday(settings->SiteAssessmentDaysFromNow().valueOrDefault());
    if (settings->GetSyncState() == nullptr)
        settings->SetSyncState(new TVOSyncState);
    syncThread->SetStages(StagesStillMissing(*settings->GetSyncState()));
    syncThread->Execute();
    ShowProgressPanel();
    SetGlowing(view.step1Circle, true, kRestingGlow);
    SetGlowing(view.step2Circle, true, kRestingGlow);
}

void TControllerWelcome::DoStageStart(TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage currentStage, bool)
{
    SetStep1(QStringLiteral("Processing step %1 of %2").arg(sender->CurrentStageIndex()).arg(sender->GetStagesCount()));
    // A new login after a failed attempt says so, not the stage's own start again.
    const QString start
        = WelcomeStageTextsOf(sender->IsReconnecting() ? TVLXSyncStage::vlxssConnect : currentStage).start;
    if (!start.isEmpty())
        SetStep2(start);
    AppendRunLogLine(view.memStatus, m_step1Text);
    AppendRunLogLine(view.memStatus, m_step2Text);
}

void TControllerWelcome::DoStageProgress(TVLXSyncThread *, TVLXSyncStage currentStage, const QString &message, bool)
{
    const QString prefix = WelcomeStageTextsOf(currentStage).progressPrefix;
    if (!prefix.isEmpty())
        SetStep2(prefix + QStringLiteral("\r\n") + message);
    AppendRunLogLine(view.memStatus, m_step2Text);
}

void TControllerWelcome::DoStageEnd(TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage currentStage, bool succeeded)
{
    if (succeeded) {
        // The end of a new login after a failed attempt: the stage itself has not finished.
        const QString end
            = WelcomeStageTextsOf(sender->IsReconnecting() ? TVLXSyncStage::vlxssConnect : currentStage).end;
        if (!end.isEmpty())
            SetStep2(end);
    } else {
        SetStep2(QStringLiteral("Failed: ") + sender->errorString);
    }
    AppendRunLogLine(view.memStatus, m_step2Text);
}

void TControllerWelcome::DoDone(TVLXSyncThread *sender)
{
    const CurrentSelection selection;
    objectStore->ClearObjectManager();
    m_application.StartupObject().ReloadSettings();
    m_application.StartupObject().CheckAnchorObject();
    selection.FindAgain();

    // Every attempt's log is kept; the time is that of the last run that worked.
    TVOSettings *settings = m_application.Settings();
    if (sender->Success())
        settings->SetLastSync(DateTime::currentLocal());
    manager().SaveOrUpdate(settings);
    settings->SetLastSyncLog(view.memStatus->toPlainText());
    manager().SaveOrUpdate(settings);
    manager().Flush();

    if (RecordFirstSyncWhenComplete(m_application)) {
        SetStep2(QStringLiteral("Done..."));
        // With the home screen's own line, this times the way from the run's end to the list.
        Log(ltInfo, QStringLiteral("First synchronisation done, %d ms after the program's start"),
            { ProgramUptimeMilliseconds() });
        m_application.UpdateAreaItemLookup();
        // The home screen comes a second after "Done..." at the earliest; its work runs meanwhile,
        // so that a long rehash is not added to that second.
        homePreparation = HomePreparation::NotStarted;
        presentWhenPrepared = false;
        delayTimer.start();
        prepareTimer.start();
    } else {
        EnableUIElements();
        SetStep2(GetFirstFailureText(*sender) + QStringLiteral("\r\nTry again or contact support."));
        // A failed attempt must not look like a working one: the circles rest, in red.
        for (const GlowCircle &circle : { view.step1Circle, view.step2Circle }) {
            SetGlowing(circle, false, kRed);
            SetFontColor(circle.label, kRed);
        }
    }
    ShowSignedInUser();
}

QString TControllerWelcome::GetFirstFailureText(const TVLXSyncThread &run) const
{
    const TVOSyncState &state = *m_application.Settings()->GetSyncState();
    QString reason;
    // A login the server refused is no missing connection: its own text says what was wrong.
    if (!run.isConnected && run.errorString == kInvalidCredentialsText)
        reason = run.errorString;
    else if (!run.isConnected)
        reason = QStringLiteral("No Connection ") + run.errorString;
    else if (!state.IsClassMappingsLoaded())
        reason = QStringLiteral("Class Mappings not loaded");
    else if (!state.IsAreaItemsDownloaded())
        reason = QStringLiteral("Catalogs not loaded");
    else if (!state.IsProgramsDownloaded())
        reason = QStringLiteral("Programs not loaded");
    else if (!state.IsFilesDownloaded())
        reason = QStringLiteral("Files not loaded");
    else if (!state.IsPhotosDownloaded())
        reason = QStringLiteral("Photos not loaded");
    // A storage that took nothing stopped the download: the person reads that in the line, not only
    // in the log below it.
    const QStringList storageFailures = { kStorageFullText, kStorageReadOnlyText, kStoreDamagedText };
    if (run.isConnected && storageFailures.contains(run.errorString))
        reason = reason.isEmpty() ? run.errorString : reason + QStringLiteral(": ") + run.errorString;
    // Every download came, but the run left something undone (a photo that did not fit): it says what.
    if (reason.isEmpty())
        reason = run.errorString;
    return QStringLiteral("Failed: ") + reason;
}

void TControllerWelcome::ShowSignedInUser()
{
    cpToolHeaderSimple->Initialize();
    // The header names a user only once the server has accepted the login.
    if (!m_application.Settings()->IsUserAndPasswordCorrect()) {
        view.ToolHeaderSimple1->lblPrefix->setText(QStringLiteral("Not signed in"));
        view.ToolHeaderSimple1->lblUserName->clear();
    }
}

void TControllerWelcome::DoPresentHome()
{
    canLeave = true;
    delayTimer.stop();
    if (homePreparation == HomePreparation::Running) {
        presentWhenPrepared = true;
        return;
    }
    if (homePreparation == HomePreparation::NotStarted)
        PrepareHome();
    // A preparation that failed has said why; the person stays on this screen, free to leave it.
    if (homePreparation == HomePreparation::Done)
        m_presentation.PresentView(TViewEnum::Home);
}

void TControllerWelcome::PrepareHome()
{
    prepareTimer.stop();
    homePreparation = HomePreparation::Running;
    try {
        m_application.RefreshAnchor();
        m_application.RehashFiles();
        RebuildClassMappings();
    } catch (...) {
        homePreparation = HomePreparation::Failed;
        throw;
    }
    homePreparation = HomePreparation::Done;
    if (std::exchange(presentWhenPrepared, false))
        m_presentation.PresentView(TViewEnum::Home);
}

void TControllerWelcome::BeforeLeaveView()
{
    TVOSettings *settings = m_application.Settings();
    settings->SetPassword(view.edtPassword->text());
    settings->SetUsername(view.edtUsername->text());
    manager().SaveOrUpdate(settings);
    manager().Flush();
}

void TControllerWelcome::DoCopyToClipboard()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(view.memStatus->toPlainText());
}

void TControllerWelcome::ShowProgressPanel()
{
    view.rectProgressPanel->show();
    view.layoutStep1->show();
    view.layoutStep2->show();
}

void TControllerWelcome::HideProgressPanel()
{
    view.rectProgressPanel->hide();
}

void TControllerWelcome::EnableUIElements()
{
    for (QWidget *control :
        std::initializer_list<QWidget *> { view.btnFinalizeAccountSetup, view.edtUsername, view.edtPassword })
        control->setEnabled(true);
}

void TControllerWelcome::DisableUIElements()
{
    for (QWidget *control :
        std::initializer_list<QWidget *> { view.btnFinalizeAccountSetup, view.edtUsername, view.edtPassword })
        control->setEnabled(false);
}

void TControllerWelcome::SetStep1(const QString &text)
{
    m_step1Text = text;
    ShowStageText(view.lblStep1, text);
}

void TControllerWelcome::SetStep2(const QString &text)
{
    m_step2Text = text;
    ShowStageText(view.lblStep2, text);
}

void TControllerWelcome::RebuildClassMappings()
{
    if (m_application.StartupObject().rebuildClassMappings)
        m_application.StartupObject().rebuildClassMappings();
}

} // namespace kirn
