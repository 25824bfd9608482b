// The account screen: the signed-in account with the log of the last synchronisation, a few
// device settings, and the logout. Logging out tests the connection first (on a worker, behind the
// wait message), may upload photos, files and activity records, and then resets the device and
// hands over to the welcome screen. The device is reset after an upload only when no file is left
// on it, so that no unsent work is lost; otherwise the log says the synchronisation failed and it
// is kept. Passwords are kept in the credential store only.
#pragma once

#include "app/view_controller_base_impl.h"
#include "sync/vlx_sync_stage.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace kirn {

class TAccount;
class TControllerPartToolHeaderSimple;
class TPresentationController;
class TVLXSyncThread;
class TVOApplication;

class TControllerAccount : public TViewControllerBaseImpl {
public:
    TControllerAccount(TAccount &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerAccount() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    // Refused while the logout run works or the reset is under way.
    bool CanLeaveView() override { return canLeave; }

    TVLXSyncThread *SyncThread() const { return syncThread.get(); }
    bool IsConnectionTestRunning() const { return m_testingConnection; }
    bool IsResetDone() const { return m_reset; }

private:
    void DoBack();
    void DoOnLogout();
    void DoConnectionTested(bool connected, const QString &message);
    void DoConfirmedLogout(bool synchronize);
    // The warning of a logout without synchronisation; it names the files whose changes it loses.
    QString LogoutWithoutSyncQuestion() const;
    void DoCopyToClipboard();
    void DoOnPWDChange();
    void DoOnOnScreenKeyboardClick();
    void DoDeferredOnScreenKeyboardClick();
    void DoDelay();
    void DoStageStart(TVLXSyncThread *sender, TVLXSyncStage currentStage);
    void DoStageProgress(TVLXSyncStage currentStage, const QString &message);
    void DoStageEnd(TVLXSyncThread *sender, TVLXSyncStage currentStage, bool succeeded);
    void DoDone();
    void DoResetEverything(const QString &url, const QString &username, const QString &password);

    // The typed password into the credential store, only when it was edited.
    void StoreTypedPassword();
    void AppendLine(const QString &text);
    void SetControlsEnabled(bool enabled);
    // The screen of a program without its settings row.
    void ShowWithoutAccount();
    void ArmTimer(std::function<void()> event);

    TAccount &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    // The deferred click of the keyboard box and the last step of the reset; a child of the screen,
    // which owns this controller, so that it is found among its window's children.
    QTimer timer;
    std::function<void()> m_timerEvent;
    // The logout run of this visit: made on entering with the credentials stored then, freed on
    // leaving; a failed run runs again on the next logout.
    std::unique_ptr<TVLXSyncThread> syncThread;
    bool isSuccessSync = false;
    bool canLeave = true;
    bool m_testingConnection = false;
    bool m_passwordEdited = false;
    bool m_reset = false;
    // Lets a connection test that ends after this controller went know it.
    std::shared_ptr<TControllerAccount *> m_self;
};

} // namespace kirn
