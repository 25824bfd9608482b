// The dialog that sends the open file, with its photos and documents, to the server and takes the
// server's copy back, showing each step of the run: a connection test first, then a run of seven
// stages whose events fill two status rows and a memo. Only "Done" closes it.
#pragma once

#include "app/controls/palette.h"
#include "app/controls/sub_dialog.h"
#include "sync/vlx_sync_stage.h"

#include <QFrame>

#include <memory>

class QGraphicsDropShadowEffect;
class QLabel;
class QPlainTextEdit;
class QVariantAnimation;

namespace kirn {

class TVeltrinButton;
class TVLXSyncThread;

class TSubViewFrmUploadFile : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmUploadFile(QWidget *parent);

    QLabel *lblTitle;
    TVeltrinButton *btnDone;
    QLabel *lblCircle1;
    QLabel *lblStep;
    QLabel *lblCircle2;
    QLabel *lblProgress;
    QPlainTextEdit *memStatus;
    QGraphicsDropShadowEffect *effectStep0;
    QGraphicsDropShadowEffect *effectStep2;
    QVariantAnimation *FloatAnimation0;
    QVariantAnimation *FloatAnimation2;
};

class TSubControllerUploadFile : public TSubDialog {
    Q_OBJECT
public:
    static constexpr TAlphaColor kIdleColor = kDarkGrey;
    static constexpr TAlphaColor kRunningColor = kGreen;

    explicit TSubControllerUploadFile(QObject *parent = nullptr);
    // The run is over before "Done" can close the dialog, so freeing it here never meets a worker.
    ~TSubControllerUploadFile() override;

    // Shows the dialog over parent, tests the connection and starts the upload when it answers.
    void Present(QWidget *parent);
    // "Done": the run has ended (or never started).
    void DoOk() override;
    // A tap on the overlay does nothing.
    void DoCancel() override { }

    TSubViewFrmUploadFile *View() const { return view; }
    TVLXSyncThread *SyncThread() const { return syncThread.get(); }
    bool IsRunning() const { return m_running; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }

private:
    void StartRun();
    void DoStageStart(TVLXSyncStage currentStage);
    void DoStageProgress(TVLXSyncStage currentStage, const QString &message);
    void DoStageEnd(TVLXSyncStage currentStage, bool succeeded);
    void DoDone();
    void AppendLine(const QString &text);

    TSubViewFrmUploadFile *view = nullptr;
    std::unique_ptr<TVLXSyncThread> syncThread;
    bool m_running = false;
    bool m_setSynchronizing = false;
};

} // namespace kirn
