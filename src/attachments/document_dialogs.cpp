/*
 * Creates each document dialog on the heap, hooks up its close handler, fills it and only then
 * presents it. Every path goes through one helper, which ties the dialog's lifetime to its
 * closing, so a caller may use the returned pointer only until then and must not delete it.
 */
#include "attachments/document_dialogs.h"

#include "attachments/sub_controller_document.h"
#include "attachments/sub_controller_multiple_email.h"
#include "attachments/sub_controller_pdf.h"
#include "attachments/sub_controller_upload_file.h"
#include "model/json/signable_documents.h"

namespace kirn {

namespace {

// The handler runs, then the dialog is freed once control is back in the event loop.
template <typename Dialog> Dialog *prepared(Dialog *dialog, std::function<void()> onClose)
{
    // The lambda is held by the dialog it captures, so a direct delete here could destroy the
    // dialog while its own code still runs.
    dialog->SetOnClose([dialog, onClose = std::move(onClose)] {
        // Calling an empty std::function throws, so a caller may pass none.
        if (onClose)
            onClose();
        dialog->deleteLater();
    });
    return dialog;
}

} // namespace

TSubDialog *OpenDocumentDialog(
    QWidget *parent, const TSignableDocument &document, bool isNewDocument, std::function<void()> onClose)
{
    if (document.isPDF) {
        auto *dialog = prepared(new TSubControllerPDF, std::move(onClose));
        dialog->SetDocument(document);
        dialog->dto.isNewDocument = isNewDocument;
        dialog->Present(parent);
        return dialog;
    }
    auto *dialog = prepared(new TSubControllerDocument, std::move(onClose));
    dialog->SetDocument(document);
    dialog->dto.isNewDocument = isNewDocument;
    dialog->Present(parent);
    return dialog;
}

TSubDialog *OpenUploadFileDialog(QWidget *parent, std::function<void()> onClose)
{
    auto *dialog = prepared(new TSubControllerUploadFile, std::move(onClose));
    dialog->Present(parent);
    return dialog;
}

TSubDialog *OpenMultipleEmailDialog(QWidget *parent, std::function<void()> onClose)
{
    auto *dialog = prepared(new TSubControllerMultipleEmail, std::move(onClose));
    dialog->Present(parent);
    return dialog;
}

} // namespace kirn
