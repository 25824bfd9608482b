// The dialog that e-mails a chosen set of the current file's PDF documents through the server:
// the documents are listed checked with the approximate size of the e-mail, and a short run logs
// in, hands the e-mail to the server and logs out while a status memo follows it. The dialog closes
// once the run has reported its end.
#pragma once

#include "app/controls/sub_dialog.h"
#include "sync/vlx_sync_stage.h"

#include <QFrame>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kirn {

class TSignableDocuments;
class TVeltrinButton;
class TVLXSyncThread;

class TSubViewMultipleEmail : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewMultipleEmail(QWidget *parent);

    QLabel *lblTitle;
    QFrame *rectEmail;
    QLabel *lblSelectDocuments;
    QListWidget *lbDocuments;
    QLineEdit *edtSendTo;
    QLineEdit *edtSubject;
    QPlainTextEdit *memBody;
    QPlainTextEdit *memStatus;
    TVeltrinButton *btnEmailSend;
    TVeltrinButton *btnEmailCancel;
};

class TSubControllerMultipleEmail : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerMultipleEmail(QObject *parent = nullptr);
    ~TSubControllerMultipleEmail() override;

    void Present(QWidget *parent);
    void DoClickCheckbox();
    void DoEmailSend();
    // Cancel, a missing file or a failed run: closes without sending more.
    void DoEmailCancel();
    // Closes after the e-mail was sent.
    void DoOk() override;
    void DoCancel() override { DoEmailCancel(); }
    // Leaving sends nothing.
    void DoLeave() override { DoCancel(); }

    TSubViewMultipleEmail *View() const { return view; }
    TVLXSyncThread *SyncThread() const { return syncThread.get(); }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }

private:
    // The PDF file of the listed document at the row; "" when its reference names no file.
    QString PdfFileOf(int row) const;
    void DoStageStart(TVLXSyncStage currentStage);
    void DoStageProgress(TVLXSyncStage currentStage, const QString &message);
    void DoStageEnd(TVLXSyncStage currentStage, bool succeeded);
    void DoDone();
    void SetSynchronizing(bool value);

    TSubViewMultipleEmail *view = nullptr;
    std::unique_ptr<TSignableDocuments> currentDocuments;
    std::unique_ptr<TVLXSyncThread> syncThread;
    bool m_synchronizing = false;
};

} // namespace kirn
