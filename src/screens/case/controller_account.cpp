/*
 * Drives the account screen: it fills the fields from the settings on entry, writes them back on
 * leaving and carries out the logout. A logout first tests the connection on a worker thread, then
 * asks for confirmation, then either resets the device at once or runs a synchronization that only
 * sends. DoDone resets the device only if the files were posted and none is left on it; otherwise
 * the screen stays usable and the log is stored. PrepareView must run before the screen is
 * entered, since it makes the header part and the connections that the later steps use.
 */
#include "screens/case/controller_account.h"

#include "app/controls/controller_part_tool_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/current_selection.h"
#include "app/dialog_service.h"
#include "app/file_conflict_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "app/worker_thread.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/account.h"
#include "screens/case/device_reset.h"
#include "screens/case/run_log.h"
#include "screens/case/sync_stage_texts.h"
#include "sync/vlx_sync_thread.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

namespace kirn {

namespace {
// The delay between arming the shared timer and its event, used for the change to the welcome
// screen and for the keyboard option.
constexpr int kTimerMilliseconds = 100;

// Asked for at each use, so no reference is kept across DoDone, which clears the object manager.
TVeltrinObjectManager &manager()
{
    return *objectStore->ObjectManager();
}

// The files on the device whose changes the server has not got, by their company (else their
// file ID): a logout without synchronisation loses those changes.
QStringList FilesWithUnsentChanges(const TIBF_UserExtension *anchor)
{
    QStringList names;
    if (anchor == nullptr)
        return names;
    for (const TIBF_File *file : anchor->TransferFiles()) {
        if (!HoldsUnsentChanges(file))
            continue;
        // A file may have no client info, and a company of blanks trims to nothing; in both cases
        // the file ID stands in, so every listed file has an entry.
        const TIBF_ClientInfo *client = file->ClientInfo();
        const QString company = client ? client->Company().trimmed() : QString();
        names << (company.isEmpty() ? file->FileID() : company);
    }
    return names;
}

} // namespace

// The timer is a member but also a child of the view, so the controller must be destroyed before
// the view deletes its children. m_self holds the controller's own address; work that may finish
// late keeps only a weak pointer to it.
TControllerAccount::TControllerAccount(
    TAccount &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
    , timer(&view)
    , m_self(std::make_shared<TControllerAccount *>(this))
{
    presentation.RegisterViewController(TViewEnum::Account, this);
}

// With the controller m_self goes too, and a connection test that is still running then finds
// nobody to report to.
TControllerAccount::~TControllerAccount() = default;

// To be called once, because every call would connect the signals again and each click would run
// its handler twice.
void TControllerAccount::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
    view.edtUsername->setEnabled(false);
    // Connects a signal to a member function and runs it inside GuardedCall under the given place
    // name. The view is the context object, so the connections end with it. The name is captured
    // as a bare pointer and must therefore be a string literal.
    const auto wire = [this](auto *sender, auto signal, const char *place, void (TControllerAccount::*handler)()) {
        QObject::connect(sender, signal, &view, [this, place, handler] {
            GuardedCall(QString::fromLatin1(place), [this, handler] { (this->*handler)(); });
        });
    };
    TNavigationHeader *navigation = view.NavigationHeader1;
    navigation->btnLeft->SetBackgroundGlyphColor(kGreen);
    navigation->btnRight->hide();
    navigation->lblTitle->setText(QStringLiteral("Account"));
    navigation->lblSubTitle->setText(QStringLiteral("Change Your Account Settings"));
    navigation->lblSubSubTitle->hide();
    wire(navigation->btnLeft, &QAbstractButton::clicked, "TControllerAccount.DoBack", &TControllerAccount::DoBack);
    wire(view.btnLogout, &QAbstractButton::clicked, "TControllerAccount.DoOnLogout", &TControllerAccount::DoOnLogout);
    wire(view.btnCopyToClipboard, &QAbstractButton::clicked, "TControllerAccount.DoCopyToClipboard",
        &TControllerAccount::DoCopyToClipboard);
    // textEdited fires for typing but not for setText, so filling the field in BeforeEnterView
    // does not count as a typed password.
    wire(view.edtPassword, &QLineEdit::textEdited, "TControllerAccount.DoOnPWDChange",
        &TControllerAccount::DoOnPWDChange);
    // clicked is not emitted by setChecked, so showing the stored value on entry does not trigger
    // the handler.
    wire(view.chbEnableOnScreenKeyboard, &QAbstractButton::clicked, "TControllerAccount.DoOnOnScreenKeyboardClick",
        &TControllerAccount::DoOnOnScreenKeyboardClick);
    timer.setSingleShot(true);
    timer.setInterval(kTimerMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, &view, [this] {
        GuardedCall(QStringLiteral("TControllerAccount.DoTimer"), [this] {
            // The connection is made once; what it runs is whatever ArmTimer stored last.
            if (m_timerEvent)
                m_timerEvent();
        });
    });
}

// Clears the state of an earlier visit before filling the fields. m_reset in particular must be
// false again, or BeforeLeaveView would save nothing.
void TControllerAccount::BeforeEnterView()
{
    m_reset = false;
    m_passwordEdited = false;
    canLeave = true;
    cpToolHeaderSimple->Initialize();
    TVOSettings *settings = m_application.Settings();
    if (settings == nullptr) {
        ShowWithoutAccount();
        return;
    }
    view.edtUsername->setText(settings->Username());
    view.lblCompany->setText(settings->Company());
    view.edtPassword->setText(settings->Password());
    view.lblVersion->setText(QStringLiteral("URL: %1, %2").arg(settings->PortalURL(), GetBuildString()));
    const TVOUserData *profile = settings->GetUserData();
    view.edtExternalUserID->setText(profile ? profile->externalSystemUserID().valueOrDefault() : QString());
    view.edtExternalUserPassword->setText(settings->ExternalSystemUserPassword());
    view.chbSyncBeforeLogout->setChecked(true);
    view.chbEnableOnScreenKeyboard->show();
    view.chbEnableOnScreenKeyboard->setChecked(settings->IsVKAutoShowModeEnabledOnWindows().valueOrDefault());
    const Nullable<qint32> days = settings->SiteAssessmentDaysFromNow();
    // An unset number of days is shown as 2, and since BeforeLeaveView stores what the field
    // holds, leaving the screen untouched turns it into a stored 2.
    view.edtSiteAssessmentDaysFromNow->setText(days.hasValue() ? QString::number(days.value()) : QStringLiteral("2"));
    SetControlsEnabled(true);
}

void TControllerAccount::ShowWithoutAccount()
{
    // No settings row (the start could not read it): nothing to show, change or log out of; the
    // way back stays open.
    for (TVeltrinEdit *edit : { view.edtUsername, view.edtPassword, view.edtExternalUserID,
             view.edtExternalUserPassword, view.edtSiteAssessmentDaysFromNow })
        edit->clear();
    view.lblCompany->clear();
    view.memStatus->clear();
    view.lblVersion->setText(GetBuildString());
    SetControlsEnabled(false);
    // SetControlsEnabled(false) has just disabled the back button along with the rest, so it must
    // be enabled again after that call, not before.
    view.NavigationHeader1->btnLeft->setEnabled(true);
}

// Shows the log of the last run and prepares the synchronization for this visit, without starting
// it: DoConfirmedLogout does that. The callbacks capture the controller, and AfterLeaveView drops
// the thread object again.
void TControllerAccount::AfterEnterView()
{
    TVOSettings *settings = m_application.Settings();
    if (settings == nullptr)
        return;
    view.memStatus->setPlainText(settings->LastSyncLog().valueOrDefault());
    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->SetOnStageStart([this](TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage current, bool) {
        GuardedCall(QStringLiteral("TControllerAccount.DoStageStart"), [&] { DoStageStart(sender, current); });
    });
    syncThread->SetOnStageProgress([this](TVLXSyncThread *, TVLXSyncStage current, const QString &message, bool) {
        GuardedCall(QStringLiteral("TControllerAccount.DoStageProgress"), [&] { DoStageProgress(current, message); });
    });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *sender, TVLXSyncStage, TVLXSyncStage current, bool succeeded) {
        GuardedCall(QStringLiteral("TControllerAccount.DoStageEnd"), [&] { DoStageEnd(sender, current, succeeded); });
    });
    syncThread->SetOnDone(
        [this](TVLXSyncThread *) { GuardedCall(QStringLiteral("TControllerAccount.DoDone"), [this] { DoDone(); }); });
    using S = TVLXSyncStage;
    // Only stages that send are listed, framed by connect and disconnect, as the device is to be
    // emptied afterwards. The end of vlxssPostFiles is the one DoStageEnd takes as success.
    syncThread->SetStages(
        { S::vlxssConnect, S::vlxssPostPhotos, S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssDisConnect });
}

void TControllerAccount::BeforeLeaveView()
{
    // After the reset the account's values are gone and stay gone.
    if (m_reset)
        return;
    TVOSettings *settings = m_application.Settings();
    if (settings == nullptr)
        return;
    // Goes first so that a typed password is part of the settings saved at the end of this method.
    StoreTypedPassword();
    // The fields below are written to the user data, so an account without any gets an empty one
    // first.
    if (settings->GetUserData() == nullptr)
        settings->SetUserData(new TVOUserData);
    TVOUserData &profile = *settings->GetUserData();
    // Only an id the person changed is "updated"; an unset flag stays unset.
    const QString externalID = view.edtExternalUserID->text();
    // An unset ID reads as an empty text, so an ID that was never set and a field left empty
    // compare equal and nothing is marked as updated.
    if (externalID != profile.externalSystemUserID().valueOrDefault()) {
        profile.SetisExternalSystemUserIDUpdated(true);
        profile.SetexternalSystemUserID(externalID);
    }
    // The external password lives in the credential store; its column is kept empty.
    const QString externalPassword = view.edtExternalUserPassword->text();
    if (externalPassword != settings->ExternalSystemUserPassword())
        settings->SetExternalSystemUserPassword(externalPassword);
    if (profile.externalSystemUserPWD().hasValue())
        profile.SetexternalSystemUserPWD(Nullable<QString>());
    bool isNumber = false;
    const int days = view.edtSiteAssessmentDaysFromNow->text().toInt(&isNumber);
    // A text that is no whole number, an empty one included, is stored as 0.
    settings->SetSiteAssessmentDaysFromNow(isNumber ? days : 0);
    settings->SetIsVKAutoShowModeEnabledOnWindows(view.chbEnableOnScreenKeyboard->isChecked());
    manager().SaveOrUpdate(settings);
    manager().SaveOrUpdate(&profile);
    // The setters above only change the objects; the saves and this flush write both together.
    manager().Flush();
}

// The next AfterEnterView makes a new thread object from the settings as they are then.
void TControllerAccount::AfterLeaveView()
{
    syncThread.reset();
}

void TControllerAccount::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerAccount::DoOnPWDChange()
{
    m_passwordEdited = true;
}

// Moves the password into the settings only if the person typed in the field, then clears the mark
// so that a second call does nothing. It does not save; BeforeLeaveView does.
void TControllerAccount::StoreTypedPassword()
{
    if (!m_passwordEdited || m_application.Settings() == nullptr)
        return;
    m_application.Settings()->SetPassword(view.edtPassword->text());
    m_passwordEdited = false;
}

// Starts the logout with a connection test in the background and returns at once. While the test
// runs m_testingConnection turns further calls away, and DoConnectionTested picks up the thread's
// result.
void TControllerAccount::DoOnLogout()
{
    if (m_testingConnection || m_application.Settings() == nullptr)
        return;
    StoreTypedPassword();
    TVOSettings *settings = m_application.Settings();
    // The worker gets copies of these values, so it never reads the settings object while the
    // window goes on using it.
    const QString address = settings->PortalURL();
    const QString userName = settings->Username();
    const QString password = settings->Password();
    const QString kirnDir = settings->KIRNDir();
    // The probe and the login may take the client's whole time-out: the window stays responsive.
    m_testingConnection = true;
    SetControlsEnabled(false);
    if (m_presentation.controllerMain != nullptr)
        m_presentation.controllerMain->ShowWaitMessage(CWaitMessage);
    struct Outcome {
        bool connected = false;
        QString message;
    };
    // Shared by the work and the completion function, so the result lives until both are finished,
    // even after this method has returned.
    auto outcome = std::make_shared<Outcome>();
    const std::weak_ptr<TControllerAccount *> self = m_self;
    TWorkerThreads::ScheduleThread(
        [outcome, address, userName, password, kirnDir](TWorkerThread *) {
            outcome->connected
                = TVLXSyncThread::IsGenerallyConnected(address, userName, password, outcome->message, kirnDir);
        },
        [outcome, self](TWorkerThread *) {
            // The lock fails if the controller was destroyed during the test; the result is then
            // dropped.
            if (const std::shared_ptr<TControllerAccount *> controller = self.lock())
                (*controller)->DoConnectionTested(outcome->connected, outcome->message);
        });
}

// Ends the waiting state first, for success and failure alike, so the screen is usable again in
// either case. A failed test leaves its reason in the status box and asks nothing; a passed one
// leads to the confirmation.
void TControllerAccount::DoConnectionTested(bool connected, const QString &message)
{
    m_testingConnection = false;
    if (m_presentation.controllerMain != nullptr)
        m_presentation.controllerMain->HideWaitMessage();
    SetControlsEnabled(true);
    if (!connected) {
        view.memStatus->clear();
        for (const QString &line :
            { QStringLiteral("Could not connect to the veltrin server."), QStringLiteral("Fix the problem.."),
                QStringLiteral("Then try again."), QStringLiteral("Error message was:."), message })
            AppendLine(line);
        return;
    }
    // Read once, before the question is shown, and captured: the answer applies to the kind of
    // logout that was asked about.
    const bool synchronize = view.chbSyncBeforeLogout->isChecked();
    const auto answered = [this, synchronize](QMessageBox::StandardButton button) {
        if (button == QMessageBox::Ok)
            GuardedCall(QStringLiteral("TControllerAccount.DoConfirmedLogout"),
                [this, synchronize] { DoConfirmedLogout(synchronize); });
    };
    if (synchronize)
        GDialogService().MessageDialog(QStringLiteral("Do you want to logout?"), QMessageBox::Question,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, answered);
    else
        GDialogService().MessageDialog(LogoutWithoutSyncQuestion(), QMessageBox::Warning,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, answered);
}

// Names the files only when there is something to lose. For two unsent files A and B the middle
// line speaks of "these files" and ends with "A, B"; for none it is left out. Both values go into
// one arg call, so a percent sign with a digit in a company's name is not taken for a placeholder.
QString TControllerAccount::LogoutWithoutSyncQuestion() const
{
    const QStringList unsent = FilesWithUnsentChanges(m_application.StartupObject().anchorObject);
    const QString lost = unsent.isEmpty()
        ? QString()
        : QStringLiteral("The changes to %1 were never sent to the server and will be lost: %2.\n")
              .arg(unsent.size() == 1 ? QStringLiteral("this file") : QStringLiteral("these files"),
                  unsent.join(QStringLiteral(", ")));
    return QStringLiteral("Files will not be synchronized!\n") + lost + QStringLiteral("Do you want to logout?");
}

// Without synchronization the reset follows immediately. Otherwise the screen is locked through
// the controls and canLeave, and the run continues in the stage callbacks until DoDone unlocks it
// or resets the device.
void TControllerAccount::DoConfirmedLogout(bool synchronize)
{
    TVOSettings *settings = m_application.Settings();
    if (!synchronize) {
        DoResetEverything(settings->PortalURL(), QString(), QString());
        return;
    }
    SetControlsEnabled(false);
    canLeave = false;
    view.memStatus->clear();
    AppendLine(QStringLiteral("Start synchronization..."));
    AppendRunStartLines(view.memStatus, settings->Username(), settings->PortalURL());
    // Must be cleared before the run, since DoStageEnd only ever sets it to true and an earlier
    // attempt may have done so.
    isSuccessSync = false;
    // What the run changes marks no file changed.
    m_application.SetSynchronizing(true);
    // Comes after SetSynchronizing(true), so the mark already holds when the run makes its first
    // change; DoDone takes it back.
    syncThread->Execute();
}

void TControllerAccount::DoStageStart(TVLXSyncThread *sender, TVLXSyncStage currentStage)
{
    AppendLine(
        QStringLiteral("Processing step %1 of %2").arg(sender->CurrentStageIndex()).arg(sender->GetStagesCount()));
    // A new login after a failed attempt says so, not the stage's own start again.
    AppendLine(AccountStageTextsOf(sender->IsReconnecting() ? TVLXSyncStage::vlxssConnect : currentStage).start);
}

void TControllerAccount::DoStageProgress(TVLXSyncStage currentStage, const QString &message)
{
    const QString prefix = AccountStageTextsOf(currentStage).progressPrefix;
    // A stage without a progress prefix passes on an empty text, and its message is left out.
    AppendLine(prefix.isEmpty() ? QString() : prefix + message);
}

// A failure is reported and ends here, so it can neither show the stage's end text nor count as
// success.
void TControllerAccount::DoStageEnd(TVLXSyncThread *sender, TVLXSyncStage currentStage, bool succeeded)
{
    if (!succeeded) {
        AppendLine(QStringLiteral("Failed: ") + sender->errorString);
        return;
    }
    // The end of a new login after a failed attempt: the stage itself has not finished.
    if (sender->IsReconnecting()) {
        AppendLine(AccountStageTextsOf(TVLXSyncStage::vlxssConnect).end);
        return;
    }
    AppendLine(AccountStageTextsOf(currentStage).end);
    // Set once the files are posted. A later stage that fails does not take it back.
    if (currentStage == TVLXSyncStage::vlxssPostFiles)
        isSuccessSync = true;
}

// Finishes a run, successful or not. The objects held so far are dropped before the settings and
// the anchor are read again, and everything after that works on the newly read ones; pointers
// fetched before this point must not be used.
void TControllerAccount::DoDone()
{
    m_application.SetSynchronizing(false);
    // The run wrote through the object manager from its worker: read the device's state anew.
    const CurrentSelection selection;
    m_application.ForgetCurrentObjects();
    objectStore->ClearObjectManager();
    m_application.StartupObject().ReloadSettings();
    m_application.StartupObject().CheckAnchorObject();
    selection.FindAgain();

    // A file the server did not take (held locked, say) is still on the device: it must not go.
    const TIBF_UserExtension *anchor = m_application.StartupObject().anchorObject;
    const qsizetype filesLeft = anchor ? anchor->TransferFiles().count() : 0;
    // Both conditions are needed: a run that posted its files but leaves 3 on the device takes the
    // failure path below and deletes nothing.
    if (isSuccessSync && filesLeft == 0) {
        AppendLine(QStringLiteral("Synchronization done."));
        DoResetEverything(m_application.Settings()->PortalURL(), QString(), QString());
        return;
    }
    if (isSuccessSync)
        Log(ltInfo, QStringLiteral("Logout: %s files are still on the device; nothing is deleted"),
            { QString::number(filesLeft) });
    AppendLine(QString());
    AppendLine(QStringLiteral("Synchronization FAILED!"));
    AppendLine(QStringLiteral("You could either logout without synchronizing, try again or cancel logout"));
    SetControlsEnabled(true);
    canLeave = true;
    // Fetched again after the reload. The stored log is what AfterEnterView shows on the next
    // visit; after a success it is not stored, because the reset follows.
    TVOSettings *settings = m_application.Settings();
    settings->SetLastSyncLog(view.memStatus->toPlainText());
    manager().SaveOrUpdate(settings);
    manager().Flush();
}

// Empties the device and then leaves for the welcome screen by way of the timer, so the calling
// handler can return first. Both callers pass only the portal address and leave user name and
// password empty.
void TControllerAccount::DoResetEverything(const QString &url, const QString &username, const QString &password)
{
    // Nothing on this screen may be used while the device is emptied and the welcome screen comes.
    SetControlsEnabled(false);
    canLeave = false;
    ResetDevice(m_application, url, username, password);
    // From here on BeforeLeaveView returns at once; otherwise it would write the fields still on
    // this screen back after the reset.
    m_reset = true;
    ArmTimer([this] { DoDelay(); });
}

void TControllerAccount::DoDelay()
{
    timer.stop();
    // DoResetEverything had barred leaving, so this has to be lifted before the welcome screen is
    // presented.
    canLeave = true;
    m_presentation.PresentViewWithRemoveCurrent(TViewEnum::Welcome, true);
}

void TControllerAccount::DoOnOnScreenKeyboardClick()
{
    ArmTimer([this] { DoDeferredOnScreenKeyboardClick(); });
}

// Changes only the settings object; BeforeLeaveView reads the check box again and saves it.
void TControllerAccount::DoDeferredOnScreenKeyboardClick()
{
    timer.stop();
    const bool enabled = view.chbEnableOnScreenKeyboard->isChecked();
    m_application.Settings()->SetIsVKAutoShowModeEnabledOnWindows(enabled);
    // The platform has no automatic mode of its on-screen keyboard to switch.
    Log(ltInfo, QStringLiteral("On-screen keyboard shown automatically: %s"),
        { enabled ? QStringLiteral("always") : QStringLiteral("as the system decides") });
}

void TControllerAccount::DoCopyToClipboard()
{
    // Qt may have no clipboard to offer, in which case nothing is copied.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(view.memStatus->toPlainText());
}

void TControllerAccount::AppendLine(const QString &text)
{
    AppendRunLogLine(view.memStatus, text);
}

// The user name is missing from the list because PrepareView disables it for good, and enabling it
// here would open it for typing. The casts give the list's entries, which are of different widget
// classes, one common type.
void TControllerAccount::SetControlsEnabled(bool enabled)
{
    for (QWidget *control : { static_cast<QWidget *>(view.btnLogout), static_cast<QWidget *>(view.btnCopyToClipboard),
             static_cast<QWidget *>(view.NavigationHeader1->btnLeft), static_cast<QWidget *>(view.edtPassword),
             static_cast<QWidget *>(view.edtExternalUserID), static_cast<QWidget *>(view.edtExternalUserPassword),
             static_cast<QWidget *>(view.edtSiteAssessmentDaysFromNow) })
        control->setEnabled(enabled);
}

// There is one timer for all deferred work: arming it again replaces an event still waiting and
// starts the interval anew.
void TControllerAccount::ArmTimer(std::function<void()> event)
{
    m_timerEvent = std::move(event);
    timer.start();
}

} // namespace kirn
