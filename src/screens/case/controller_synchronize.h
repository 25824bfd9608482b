// The synchronisation screen: on entry it checks that the server answers the stored credentials,
// stores the proposal results of the files a run will send (changed or Done; the others keep what
// they hold), rehashes the files and says how many Done files a run will send. Its three buttons
// start a run of all stages, of the file stages or of the program stages; the run's events fill the
// progress and step lines and the run log, and its end stores the log in the settings row and shows
// the completion view, "Sync Failed" with the run's last failure when the run did not succeed.
// While a run works the screen cannot be left, and Cancel ends the run (at any stage, nothing
// stored half) instead of leaving.
#pragma once

#include "app/view_controller_base_impl.h"
#include "sync/vlx_sync_stage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kirn {

class TControllerPartToolHeaderSimple;
class TIBF_File;
class TPresentationController;
class TSynchronize;
class TVLXSyncThread;
class TVOApplication;

// The screen's three runs, by the button that starts them.
enum class TSyncRunKind { All, Files, Programs };

class TControllerSynchronize : public TViewControllerBaseImpl {
public:
    TControllerSynchronize(TSynchronize &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerSynchronize() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override { return canLeave; }
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // The stages of a run, in order.
    static const std::vector<TVLXSyncStage> &StagesOf(TSyncRunKind kind);
    // Presses the run's button: false (and nothing started) while the button is disabled or a run works.
    bool PressRunButton(TSyncRunKind kind);
    // Called at the end of every run's DoDone with the run's Success.
    void SetOnRunDone(std::function<void(bool success)> handler) { m_onRunDone = std::move(handler); }

    int NumberOfClosedFiles() const { return numberOfClosedFiles; }
    // The stored files in the order of the explanation: Done files first (valid until a run starts).
    const std::vector<TIBF_File *> &CompletedCases() const { return completedCases; }
    TVLXSyncThread *SyncThread() const { return syncThread.get(); }
    // The progress and step lines as the run set them, line breaks included.
    const QString &ProgressText() const { return m_progressText; }
    const QString &StepText() const { return m_stepText; }

private:
    void DoOk();
    void DoSyncFiles();
    void DoUpdatePrograms();
    void DoCancel();
    void DoClose();
    void DoCopyToClipboard();
    void StartRun(TSyncRunKind kind);
    void DoStageStart(TVLXSyncThread *sender, TVLXSyncStage lastStage, TVLXSyncStage currentStage, bool succeeded);
    void DoStageProgress(TVLXSyncThread *sender, TVLXSyncStage currentStage, const QString &message, bool succeeded);
    void DoStageEnd(TVLXSyncThread *sender, TVLXSyncStage lastStage, TVLXSyncStage currentStage, bool succeeded);
    void DoDone(TVLXSyncThread *sender);

    void ShowOffline(const QString &message);
    void ShowExplanation();
    void SetRunButtonsEnabled(bool enabled);
    void SetCirclesGlowing(bool glowing);
    void SetProgress(const QString &text);
    void AppendLog(const QString &labelText);
    // The completion tab after a run: its heading, its line and the colour of the step circles;
    // a run that held files back says so in its heading.
    void ShowCompletion(bool success, int heldBack);
    // The completion lines of a successful run that did more than send and receive: files whose
    // edits stay unsent because values of them collide with the server's copy (as many as the run
    // held back, at least as many as wait for a choice), files merged with the server's copy,
    // values another device's choice replaced, and files the server sent unreadable, whose old
    // copies stay here. None of them: the line stays "success".
    void ShowFilesLeftAsTheyWere(const TVLXSyncThread &run, int changedOnBothSides);
    void ShowCompletionLines();
    // The last "Failed: " line that the latest run wrote into the log; empty when none.
    QString LastFailureOfRun() const;

    TSynchronize &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    // Not owned; emptied when a run starts (the run replaces the objects) and when leaving.
    std::vector<TIBF_File *> completedCases;
    int numberOfClosedFiles = 0;
    bool canLeave = true;
    std::unique_ptr<TVLXSyncThread> syncThread;
    QString m_progressText;
    QString m_stepText;
    // The log's first line of the latest run.
    int m_runFirstLine = 0;
    std::function<void(bool success)> m_onRunDone;
    // The completion lines about files held back (replaced by what the person's answers do next)
    // and the others.
    QStringList m_heldBackLines;
    QStringList m_otherLines;
};

} // namespace kirn
