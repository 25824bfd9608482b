// The welcome screen: the user gives the server address, user name and password and finishes the
// account set-up; a first synchronisation then fetches what is still missing (user, definitions,
// programs, catalog, files, photos, logos). When the five downloads a working device needs are
// there, the first synchronisation is marked done and the home screen follows a second after
// "Done..."; otherwise the first missing download is named and the user may try again, the next
// attempt fetching only what is still missing. The password lives in the credential store only.
#pragma once

#include "app/view_controller_base_impl.h"
#include "sync/vlx_sync_stage.h"

#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace kirn {

class TControllerPartToolHeaderSimple;
class TPresentationController;
class TVLXSyncThread;
class TVOApplication;
class TVOSyncState;
class TWelcome;

class TControllerWelcome : public TViewControllerBaseImpl {
public:
    TControllerWelcome(TWelcome &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerWelcome() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return canLeave; }

    // The stages still missing by the synchronisation flags, framed by connect and disconnect.
    static std::vector<TVLXSyncStage> StagesStillMissing(const TVOSyncState &state);

    TVLXSyncThread *SyncThread() const { return syncThread.get(); }
    // The step lines as the run set them, line breaks included.
    const QString &Step1Text() const { return m_step1Text; }
    const QString &Step2Text() const { return m_step2Text; }
    bool IsHomePending() const { return delayTimer.isActive(); }

private:
    void DoOnFinalizeAccountSetup();
    void DoCopyToClipboard();
    void DoSync();
    void DoStageStart(TVLXSyncThread *sender, TVLXSyncStage lastStage, TVLXSyncStage currentStage, bool succeeded);
    void DoStageProgress(TVLXSyncThread *sender, TVLXSyncStage currentStage, const QString &message, bool succeeded);
    void DoStageEnd(TVLXSyncThread *sender, TVLXSyncStage lastStage, TVLXSyncStage currentStage, bool succeeded);
    void DoDone(TVLXSyncThread *sender);
    void DoPresentHome();
    // The store read anew, every file rehashed and the class mappings rebuilt: what the home
    // screen needs after a first synchronisation.
    void PrepareHome();

    QString GetFirstFailureText(const TVLXSyncThread &run) const;
    void ShowProgressPanel();
    void HideProgressPanel();
    void EnableUIElements();
    void DisableUIElements();
    void SetStep1(const QString &text);
    void SetStep2(const QString &text);
    // "Signed in as" and the user name in the header once the server has accepted the login,
    // "Not signed in" before.
    void ShowSignedInUser();
    void RebuildClassMappings();

    TWelcome &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    // The timers are children of the screen, which owns this controller and so outlives them: what a
    // screen still has to do is found among its window's children.
    QTimer delayTimer;
    // Starts PrepareHome once "Done..." is drawn, so that the work runs during the pause before
    // the home screen instead of after it.
    QTimer prepareTimer;
    enum class HomePreparation { NotStarted, Running, Failed, Done };
    HomePreparation homePreparation = HomePreparation::NotStarted;
    // The pause ended while the work still ran (from an event loop run inside the work): the home
    // screen follows the work instead of being left out.
    bool presentWhenPrepared = false;
    bool canLeave = true;
    // The run of the latest attempt; a new attempt replaces it.
    std::unique_ptr<TVLXSyncThread> syncThread;
    QString m_step1Text;
    QString m_step2Text;
};

} // namespace kirn
