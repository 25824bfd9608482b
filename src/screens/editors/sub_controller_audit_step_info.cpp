/*
 * Shows one to-do row in a dialog, either as a read-only HTML page or as an editable memo with a
 * completed mark. CreateFrame builds the controls and fills them from dto, so it has to run before
 * DoOk, which reads them back through view. For an editable item it also takes a baseline in
 * shown, and DoOk saves only if the item differs from it. The outcome for the opener is left in
 * dto, where isDeleteNewToDo tells whether a new item is to be dropped.
 */
#include "screens/editors/sub_controller_audit_step_info.h"

#include "app/shown_script_states.h"

#include "app/as_shown_state.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_web_container.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "model/ibf_to_do.h"
#include "screens/editors/dialog_frame_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

TVeltrinButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    // The width follows the text with 24 pixels to spare and never falls below 64: a text 30
    // pixels wide gives 64, one 60 pixels wide gives 84.
    button->setFixedSize(qMax(64, button->fontMetrics().horizontalAdvance(text) + 24), 40);
    return button;
}

} // namespace

TUSubViewAuditStepInfo::TUSubViewAuditStepInfo(QWidget *parent)
    : QFrame(parent)
{
    QVBoxLayout *column = SetUpDialogFrame(this, QStringLiteral("TUSubViewAuditStepInfo"), kFrameGrey);
    lblTitle = NewDialogTitle(this, QString());
    lblTitle->setWordWrap(true);
    column->addWidget(lblTitle);
    layWebMemo = new QWidget(this);
    layWebMemo->setObjectName(QStringLiteral("layWebMemo"));
    auto *content = new QVBoxLayout(layWebMemo);
    content->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(layWebMemo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    content->addWidget(Memo1);
    // The stretch factor gives the content all spare height; it holds the memo and, for an audit
    // step, the web container that CreateFrame adds.
    column->addWidget(layWebMemo, 1);
    auto *bottom = new QHBoxLayout;
    chbCompleted = new QCheckBox(QStringLiteral("Completed"), this);
    chbCompleted->setObjectName(QStringLiteral("chbCompleted"));
    bottom->addWidget(chbCompleted);
    bottom->addStretch(1);
    btnCancel = dialogButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnDone = dialogButton(this, "btnDone", QStringLiteral("Done"));
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerAuditStepInfo::TSubControllerAuditStepInfo(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerAuditStepInfo::~TSubControllerAuditStepInfo() = default;

QWidget *TSubControllerAuditStepInfo::CreateFrame(QWidget *overlay)
{
    view = new TUSubViewAuditStepInfo(overlay);
    view->Memo1->setReadOnly(dto.isAuditStep);
    if (dto.isAuditStep) {
        // The step's own stored texts win over what the opener passed.
        const QString title = dto.item ? dto.item->AuditStepTitle().valueOrDefault() : dto.auTitle;
        const QString html = dto.item ? ShownAuditStepHTMLText(*dto.item) : dto.auHtml;
        view->chbCompleted->hide();
        // The memo stays in the layout but hidden, so the web container added below takes over its
        // space.
        view->Memo1->hide();
        view->lblTitle->setText(title);
        htmlContainer = new TVeltrinWebContainer(view->layWebMemo);
        htmlContainer->setObjectName(QStringLiteral("htmlContainer"));
        view->layWebMemo->layout()->addWidget(htmlContainer);
        htmlContainer->SetLocalFileAccess(true);
        htmlContainer->SetHTML(html);
        htmlContainer->ReInitialize();
    } else {
        view->chbCompleted->setChecked(dto.item && dto.item->Completed());
        view->Memo1->setPlainText(dto.item ? dto.item->Task() : QString());
        view->lblTitle->setText(QStringLiteral("Edit Todo Item"));
        if (dto.item) {
            // What the memo makes of the task (its own line breaks, a space for a no-break space)
            // is what it shows, not the person's change.
            shown = std::make_unique<AsShownState>();
            // Without an application or an open file only the item itself is watched.
            if (GApplication && GApplication->CurrentFile())
                shown->Watch(GApplication->CurrentFile());
            shown->Watch(dto.item);
            // The baseline goes through the same WriteToDo that DoOk uses, so both sides of the
            // later comparison pass through the same conversion by the controls.
            shown->TakeAsShownFrom([this] { WriteToDo(); });
        }
    }
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerAuditStepInfo.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerAuditStepInfo.DoCancel"), [this] { DoCancel(); }); });
    return view;
}

void TSubControllerAuditStepInfo::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    if (htmlContainer)
        htmlContainer->hide();
    // Done keeps a new to-do, whatever the flag held before.
    dto.isDeleteNewToDo = false;
    if (!dto.isAuditStep && dto.item) {
        // Without a baseline the write counts as a change and is saved.
        WriteToDo();
        // Only what the person changed is stored and marks the file.
        if (!shown || shown->WriteBack())
            GApplication->SaveAnchor();
    }
    Close();
}

void TSubControllerAuditStepInfo::WriteToDo()
{
    dto.item->SetTask(view->Memo1->toPlainText());
    dto.item->SetCompleted(view->chbCompleted->isChecked());
}

void TSubControllerAuditStepInfo::DoCancel()
{
    if (IsClosed())
        return;
    if (htmlContainer)
        htmlContainer->hide();
    // Cancelling drops only an item that was new; an existing one gives false here and stays. The
    // dialog deletes nothing itself, it only sets the flag.
    dto.isDeleteNewToDo = dto.isNewTodo;
    Close();
}

} // namespace kirn
