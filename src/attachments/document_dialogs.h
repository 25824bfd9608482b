// How a screen opens the document dialogs over its view: each call makes the dialog, presents it
// and frees it from the event loop after its close handler ran, as the sub-dialog pattern asks.
// The case dashboard (upload), the attachments screen (documents, e-mail), the audit scripts' open
// actions and the proposal screen (documents) call these.
#pragma once

#include <functional>

class QWidget;

namespace kirn {

class TSignableDocument;
class TSubDialog;

// The PDF dialog for a PDF, the document page dialog for image pages. The returned dialog lives
// until its close handler has run.
TSubDialog *OpenDocumentDialog(
    QWidget *parent, const TSignableDocument &document, bool isNewDocument, std::function<void()> onClose);
TSubDialog *OpenUploadFileDialog(QWidget *parent, std::function<void()> onClose);
TSubDialog *OpenMultipleEmailDialog(QWidget *parent, std::function<void()> onClose);

} // namespace kirn
