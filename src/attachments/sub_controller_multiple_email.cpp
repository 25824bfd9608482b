/*
 * Lists the current file's PDFs with check boxes and sends the checked ones as attachments of a
 * single e-mail. Each row stores its document's index in currentDocuments, and both the size
 * estimate and the sending go through it to find the file. DoEmailSend checks the selection and
 * the recipient, fills a TVLXSyncThread and starts it; the callbacks write to the status memo and
 * DoDone closes the dialog. While a run is on, the disabled Send button marks it as such, and
 * SetSynchronizing keeps the application told.
 */
#include "attachments/sub_controller_multiple_email.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/document_email.h"
#include "attachments/file_documents.h"
#include "helpers/date_time.h"
#include "model/ibf_file.h"
#include "model/json/signable_documents.h"
#include "model/vo_settings.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_sync_thread.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The Base64 text of the attachments is about 1.37 times the files' size.
constexpr double kBase64Growth = 1.37;

TVeltrinButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *result = new TVeltrinButton(parent);
    result->setObjectName(name);
    result->setText(text);
    result->setFixedSize(80, 40);
    return result;
}

// Moves the scroll bar to its end after the append, so that the newest status line stays in view
// during a run.
void appendLine(QPlainTextEdit *memo, const QString &line)
{
    memo->appendPlainText(line);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

} // namespace

TSubViewMultipleEmail::TSubViewMultipleEmail(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewMultipleEmail"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewMultipleEmail { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    lblTitle = new QLabel(QStringLiteral("Send Multiple Documents"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);

    rectEmail = new QFrame(this);
    rectEmail->setObjectName(QStringLiteral("rectEmail"));
    auto *email = new QVBoxLayout(rectEmail);
    email->setContentsMargins(0, 0, 0, 0);
    lblSelectDocuments = new QLabel(QStringLiteral("Select Documents to Send"), rectEmail);
    lblSelectDocuments->setObjectName(QStringLiteral("lblSelectDocuments"));
    email->addWidget(lblSelectDocuments);
    lbDocuments = new QListWidget(rectEmail);
    lbDocuments->setObjectName(QStringLiteral("lbDocuments"));
    email->addWidget(lbDocuments, 1);
    // Appends a caption and its edit to the layout at the moment of the call, so the order of the
    // calls is the order on screen.
    const auto edit = [&](const QString &name, const QString &caption) {
        email->addWidget(new QLabel(caption, rectEmail));
        auto *result = new QLineEdit(rectEmail);
        result->setObjectName(name);
        email->addWidget(result);
        return result;
    };
    edtSendTo = edit(QStringLiteral("edtSendTo"), QStringLiteral("Send To:"));
    edtSubject = edit(QStringLiteral("edtSubject"), QStringLiteral("Subject:"));
    memBody = new QPlainTextEdit(rectEmail);
    memBody->setObjectName(QStringLiteral("memBody"));
    email->addWidget(memBody, 1);
    email->addWidget(new QLabel(QStringLiteral("Status"), rectEmail));
    memStatus = new QPlainTextEdit(rectEmail);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    email->addWidget(memStatus, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnEmailCancel = button(rectEmail, QStringLiteral("btnEmailCancel"), QStringLiteral("Cancel"));
    btnEmailCancel->SetTextColor(kRed);
    btnEmailSend = button(rectEmail, QStringLiteral("btnEmailSend"), QStringLiteral("Send"));
    buttons->addWidget(btnEmailCancel);
    buttons->addWidget(btnEmailSend);
    email->addLayout(buttons);
    column->addWidget(rectEmail, 1);
}

TSubControllerMultipleEmail::TSubControllerMultipleEmail(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerMultipleEmail::~TSubControllerMultipleEmail()
{
    // Takes the application's flag back if the dialog is destroyed while it is still set; after a
    // normal close the call finds no change and does nothing.
    SetSynchronizing(false);
}

QWidget *TSubControllerMultipleEmail::CreateFrame(QWidget *overlay)
{
    view = new TSubViewMultipleEmail(overlay);
    return view;
}

// Passes on changes only. m_synchronizing remembers what this dialog last told the application, so
// the closing methods and the destructor can each clear it and the application hears of it once.
// Without an application nothing is recorded either.
void TSubControllerMultipleEmail::SetSynchronizing(bool value)
{
    if (value == m_synchronizing || GApplication == nullptr)
        return;
    m_synchronizing = value;
    GApplication->SetSynchronizing(value);
}

void TSubControllerMultipleEmail::Present(QWidget *parent)
{
    TSubDialog::Present(parent);
    // CreateFrame sets view; without a frame there is nothing to fill or connect.
    if (view == nullptr)
        return;
    view->rectEmail->show();
    // Connected before the documents are read, so that the dialog can still be closed when the
    // early return below leaves Send hidden.
    connect(view->btnEmailCancel, &QAbstractButton::clicked, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoEmailCancel"), [this] { DoEmailCancel(); });
    });
    TIBF_File *file = GApplication ? GApplication->CurrentFile() : nullptr;
    // Null stands for both no open file and a document list that cannot be read; the two cases end
    // in the same message.
    currentDocuments = file ? ReadFileDocuments(*file) : nullptr;
    if (!currentDocuments) {
        view->btnEmailSend->hide();
        GDialogService().ShowMessage(kUnreadableDocumentsMessage);
        return;
    }
    view->lbDocuments->clear();
    for (qsizetype i = 0; i < currentDocuments->documents.count(); ++i) {
        const TSignableDocument *document = currentDocuments->documents.at(i);
        if (!document->isPDF)
            continue;
        auto *item = new QListWidgetItem(document->name, view->lbDocuments);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // Rows and documents are counted differently because only PDFs get a row. With a PDF, a
        // photo and another PDF in the list, row 1 holds index 2.
        item->setData(Qt::UserRole, int(i));
    }
    DoClickCheckbox();
    view->edtSendTo->setText(ClientEmail(*file));
    // Connected after the list is filled: setting up an item raises itemChanged as well, and each
    // row would otherwise cause a recount. The first count is made by the direct call above.
    connect(view->lbDocuments, &QListWidget::itemChanged, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoClickCheckbox"), [this] { DoClickCheckbox(); });
    });
    connect(view->btnEmailSend, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoEmailSend"), [this] { DoEmailSend(); }); });
}

// Goes from the row to the stored index, then to the document and the reference of its first page,
// the only one used. The row must exist in the list and currentDocuments must be loaded, as
// neither is checked here.
QString TSubControllerMultipleEmail::PdfFileOf(int row) const
{
    const int index = view->lbDocuments->item(row)->data(Qt::UserRole).toInt();
    const TSignableDocument *document = currentDocuments->documents.at(index);
    return document->pages.isEmpty() ? QString() : PhotoFileForReference(document->pages.at(0));
}

// Counts the checked rows whose file is on disk; a checked document without its file adds neither
// to the count nor to the size. Two files of 3,000,000 bytes each give 6,000,000 * 1.37 / 1048576,
// shown as 7.8 MB.
void TSubControllerMultipleEmail::DoClickCheckbox()
{
    int count = 0;
    qint64 size = 0;
    for (int row = 0; row < view->lbDocuments->count(); ++row) {
        if (view->lbDocuments->item(row)->checkState() != Qt::Checked)
            continue;
        const QFileInfo pdf(PdfFileOf(row));
        if (pdf.fileName().isEmpty() || !pdf.isFile())
            continue;
        ++count;
        size += pdf.size();
    }
    view->lblSelectDocuments->setText(
        QStringLiteral("Select Documents to Send   (%1 selected / Approximate Email size: %2 MB)")
            .arg(count)
            .arg(size * kBase64Growth / 1048576.0, 0, 'f', 1));
}

void TSubControllerMultipleEmail::DoEmailSend()
{
    // An existing run makes a further click do nothing. The dialog closes when the run ends, so
    // one opening sends at most one e-mail.
    if (syncThread)
        return;
    // All checked rows are tested before anything is built: one missing file stops the whole
    // e-mail instead of letting it go out with fewer attachments than were checked.
    QList<int> rows;
    for (int row = 0; row < view->lbDocuments->count(); ++row) {
        if (view->lbDocuments->item(row)->checkState() != Qt::Checked)
            continue;
        const QString path = PdfFileOf(row);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            const int index = view->lbDocuments->item(row)->data(Qt::UserRole).toInt();
            const TSignableDocument *document = currentDocuments->documents.at(index);
            // Names the most exact thing known: the path if there is one, else the first page's
            // reference, else the document's name.
            GDialogService().ShowMessage(QStringLiteral("Document not found in file: ")
                + (path.isEmpty() ? (document->pages.isEmpty() ? document->name : document->pages.at(0)) : path));
            DoEmailCancel();
            return;
        }
        rows << row;
    }
    if (rows.isEmpty()) {
        GDialogService().ShowMessage(QStringLiteral("You have not selected any documents to send..."));
        return;
    }
    // As with an empty selection, the dialog stays open here so that the entries can be corrected.
    if (!IsSendableEmail(view->edtSendTo->text(), view->edtSubject->text())) {
        GDialogService().ShowMessage(kInvalidRecipientMessage);
        return;
    }
    TVOSettings *settings = GApplication->Settings();
    appendLine(view->memStatus, QStringLiteral("User: ") + settings->Username());
    appendLine(view->memStatus, QStringLiteral("URL: ") + settings->PortalURL());
    appendLine(view->memStatus, QStringLiteral("Date: ") + DateTime::currentLocal().toText());
    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->maxRetryCount = 3;
    // The callbacks are in place before Execute, so that the first stage is reported too.
    syncThread->SetOnStageStart([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool) {
        GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoStageStart"), [&] { DoStageStart(current); });
    });
    syncThread->SetOnStageProgress([this](TVLXSyncThread *, TVLXSyncStage current, const QString &text, bool) {
        GuardedCall(
            QStringLiteral("TSubControllerMultipleEmail.DoStageProgress"), [&] { DoStageProgress(current, text); });
    });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool succeeded) {
        GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoStageEnd"), [&] { DoStageEnd(current, succeeded); });
    });
    syncThread->SetOnDone([this](TVLXSyncThread *) {
        GuardedCall(QStringLiteral("TSubControllerMultipleEmail.DoDone"), [this] { DoDone(); });
    });
    syncThread->emailData->sendTo = view->edtSendTo->text();
    syncThread->emailData->subject = view->edtSubject->text();
    syncThread->emailData->body = view->memBody->toPlainText();
    // The files are opened only now and may have gone since the check above. In that case the
    // partly filled run is dropped before the message is shown, and nothing is sent.
    for (int row : rows) {
        QFile pdf(PdfFileOf(row));
        if (!pdf.open(QIODevice::ReadOnly)) {
            syncThread.reset();
            GDialogService().ShowMessage(QStringLiteral("Document not found in file: ") + pdf.fileName());
            DoEmailCancel();
            return;
        }
        // The attachment is named after the text of the row, not after the stored file.
        syncThread->emailData->AddAttachment(QStringLiteral("application/pdf"),
            view->lbDocuments->item(row)->text() + QStringLiteral(".pdf"), MimeBase64(pdf.readAll()));
    }
    // More than a lock on the buttons: DoEmailCancel reads the disabled Send button as the sign of
    // a run in progress.
    view->btnEmailSend->setEnabled(false);
    view->btnEmailCancel->setEnabled(false);
    using S = TVLXSyncStage;
    // The stages are given in the order they are to run: the login comes before the sending and
    // the logout closes the run.
    syncThread->SetStages({ S::vlxssConnect, S::vlxssSendEmail, S::vlxssDisConnect });
    // Set when the run starts, so that no change made meanwhile marks the file changed.
    SetSynchronizing(true);
    syncThread->Execute();
}

void TSubControllerMultipleEmail::DoStageStart(TVLXSyncStage currentStage)
{
    for (const QString &line :
        EmailStageStartLines(currentStage, syncThread->CurrentStageIndex(), syncThread->StagesCount()))
        appendLine(view->memStatus, line);
}

void TSubControllerMultipleEmail::DoStageProgress(TVLXSyncStage currentStage, const QString &message)
{
    appendLine(view->memStatus, EmailProgressLine(currentStage, message));
}

void TSubControllerMultipleEmail::DoStageEnd(TVLXSyncStage currentStage, bool succeeded)
{
    appendLine(view->memStatus, EmailStageEndLine(currentStage, succeeded, syncThread->errorString));
}

// Hiding rectEmail comes first because DoEmailCancel refuses to close while Send is disabled and
// the form is visible; without it a failed run would leave the dialog open with both buttons dead.
void TSubControllerMultipleEmail::DoDone()
{
    // The dialog closes only now: its opener frees it, and the run with it, after this returns.
    view->rectEmail->hide();
    if (syncThread->Success()) {
        DoOk();
        return;
    }
    GDialogService().ShowMessage(QStringLiteral("Could not send email."));
    DoEmailCancel();
}

// Refuses only during a run, when a thread exists, Send is disabled and the form is still visible.
// Before a run there is no thread, and after it DoDone has hidden the form, so both cases go on to
// close.
void TSubControllerMultipleEmail::DoEmailCancel()
{
    if (IsClosed() || (syncThread && !view->btnEmailSend->isEnabled() && view->rectEmail->isVisible()))
        return;
    SetSynchronizing(false);
    Close();
}

void TSubControllerMultipleEmail::DoOk()
{
    if (IsClosed())
        return;
    SetSynchronizing(false);
    Close();
}

} // namespace kirn
