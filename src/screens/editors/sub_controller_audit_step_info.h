// The dialog of one row of the file's to-do list: an audit step's title and HTML text shown
// read-only, or a to-do's task text and completed mark edited. Only Done and Cancel close it.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace kirn {

class AsShownState;
class TIBF_ToDo;
class TVeltrinButton;
class TVeltrinWebContainer;

struct TSubControllerAuditStepInfoDTO {
    TIBF_ToDo *item = nullptr;
    // The item is a new to-do, not yet in the file's list.
    bool isNewTodo = false;
    // Set by the dialog: a new to-do was cancelled and is to be dropped.
    bool isDeleteNewToDo = false;
    bool isAuditStep = false;
    // An audit step without item.
    QString auHtml;
    QString auTitle;
};

class TUSubViewAuditStepInfo : public QFrame {
    Q_OBJECT
public:
    explicit TUSubViewAuditStepInfo(QWidget *parent);

    QLabel *lblTitle;
    QWidget *layWebMemo;
    QPlainTextEdit *Memo1;
    QCheckBox *chbCompleted;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

class TSubControllerAuditStepInfo : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerAuditStepInfo(QObject *parent = nullptr);
    ~TSubControllerAuditStepInfo() override;

    TSubControllerAuditStepInfoDTO dto;

    void DoOk() override;
    void DoCancel() override;
    TUSubViewAuditStepInfo *View() const { return view; }
    TVeltrinWebContainer *HtmlContainer() const { return htmlContainer; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }

private:
    // The memo and the check box into the to-do.
    void WriteToDo();

    TUSubViewAuditStepInfo *view = nullptr;
    TVeltrinWebContainer *htmlContainer = nullptr;
    // What the dialog showed of the file and the to-do.
    std::unique_ptr<AsShownState> shown;
};

} // namespace kirn
