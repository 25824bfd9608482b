// The PDF document dialog: shows one PDF document of the current file over the opener's view,
// pages and zooms through it, takes stock of its form fields (annotations with a description in
// their author text), lets the user fill them (text drawn into the page, a cross, a date) and on
// Done draws the document's file from the form and the field list (the form itself stays as it
// came) and writes the document with its field list back into the file's signable documents, once
// a field was filled: a document only looked at is left as it is. The form is shown with the field
// list drawn on it, so a list merged from two devices shows all of itself.
// It also holds the panel that e-mails the document.
#pragma once

#include "app/controls/sub_dialog.h"
#include "platform/pdf/pdf_document.h"
#include "sync/vlx_sync_stage.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QPointF>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace kirn {

namespace pdf {
class PdfPageView;
}

class TImagePaintBox;
class TJSONPDFAnnotation;
class TSignableDocument;
class TSignableDocuments;
class TVeltrinButton;
class TVLXSyncThread;

struct TSubControllerPDFDocumentDTO {
    TSubControllerPDFDocumentDTO();
    ~TSubControllerPDFDocumentDTO();

    // The dialog's own copy of the opener's document; Done stores a copy of it in the file.
    std::unique_ptr<TSignableDocument> document;
    bool isUnique = false;
    bool isNewDocument = false;
};

class TSubViewFrmPDF : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmPDF(QWidget *parent);

    QLabel *lblTitle;
    TVeltrinButton *btnFirst;
    TVeltrinButton *btnPrevious;
    TVeltrinButton *btnNext;
    TVeltrinButton *btnLast;
    QLabel *lblPageNumber;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnShare;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnSendEmail;
    QScrollArea *ScrollBox;
    pdf::PdfPageView *FPdfView;
    QFrame *layCompleteSignature;
    QFrame *laySignature;
    TImagePaintBox *imgSignature;
    TVeltrinButton *btnCommitSignature;
    QLabel *lblSignature;
    TVeltrinButton *btnCancelSignature;
    TVeltrinButton *btnZoom;
    QFrame *layTextEditor;
    QPlainTextEdit *memTextEditor;
    QPlainTextEdit *memTextFeedback;
    // The e-mail panel.
    QFrame *rectEmail;
    QLineEdit *edtSendTo;
    QLineEdit *edtSubject;
    QPlainTextEdit *memBody;
    QPlainTextEdit *memStatus;
    TVeltrinButton *btnEmailSend;
    TVeltrinButton *btnEmailCancel;
};

// The fit of a page in a view: the zoom at which its width, and its height, fill the view.
struct TPdfFit {
    double fitWidth = 1;
    double fitHeight = 1;
};
TPdfFit PdfFit(QSizeF viewPixels, QSizeF pagePoints, double pixelsPerInch);
// The zoom button: from fit-to-width to fit-to-height and back; from any other zoom the smaller.
double NextZoomOnButton(double zoom, const TPdfFit &fit);
// Ctrl and the wheel: the zoom times (1 + delta / 500), kept within [initial, 4 × initial].
double WheelZoom(double zoom, int wheelDelta, double initial);

class TSubControllerPDF : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerPDF(QObject *parent = nullptr);
    ~TSubControllerPDF() override;

    TSubControllerPDFDocumentDTO dto;
    void SetDocument(const TSignableDocument &document);

    void Present(QWidget *parent);
    void DoOk() override;
    void DoCancel() override;
    void DoFirst();
    void DoPrevious();
    void DoNext();
    void DoLast();
    void DoOnZoomButton();
    void DoCommitSignature();
    void DoCancelSignature();
    // A click on the page view at a view point.
    void FPdfViewMouseUp(QPointF point);
    // The date field action, reached by fields whose description says "date".
    void DoDateAction(int annotationIndex, QPointF clickPoint);
    // The picker reports a chosen date / its closing.
    void HandlerPickerDateChanged(const QDate &date);
    void HandlerPickerClosed();

    // E-mail panel.
    void DoSendEmail();
    void DoEmailSend();
    void DoEmailCancel();

    TSubViewFrmPDF *View() const { return view; }
    pdf::PdfDocument *Document() const { return FPdf.get(); }
    double Zoom() const { return m_zoom; }
    double ZoomInitial() const { return zoomInitial; }
    int SignatureCount() const { return signatureCount; }
    int TextCount() const { return textCount; }
    QCalendarWidget *DatePicker() const { return FDateTimePicker; }
    TVLXSyncThread *SyncThread() const { return syncThread.get(); }

    static constexpr double kPixelsPerInch = 96;

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the message and leaves only Done (or only Cancel) working.
    void OpenFailed(const QString &message, bool onlyCancel = false);
    void WireAll();
    void DoZoom();
    void ScrollToTopLeft();
    void EnableDisablePDFNavigationButtons();
    void FPdfViewPageChange();
    void DiscoverFields();
    // The field description in the author text; a new one named by its ordinal when there is none.
    std::unique_ptr<TJSONPDFAnnotation> GetAnnotation(const QString &authorText, int annotationIndex);
    void UpdateAnnotationLink(const TJSONPDFAnnotation &item);
    void DoDisableSigning();
    void EnableTextEditor();
    void DisableTextEditor();
    void memTextEditorChangeTracking();
    void DoTextAction();
    void DoCheckmarkAction();
    // Draws the field's value into the shown page (its annotation hidden, its description written
    // back), puts it into the field list and shows the page again.
    void FinishField(TJSONPDFAnnotation &item);
    void OpenPicker();
    void ClosePicker();
    void SetSynchronizing(bool value);
    void CloseDialog();

    // E-mail run events.
    void DoStageStart(TVLXSyncStage currentStage);
    void DoStageProgress(TVLXSyncStage currentStage, const QString &message);
    void DoStageEnd(TVLXSyncStage currentStage, bool succeeded);
    void DoDone();

    TSubViewFrmPDF *view = nullptr;
    std::unique_ptr<pdf::PdfDocument> FPdf;
    // The PDF the dialog shows: the form as it came, with the field list drawn on it.
    QString m_fileName;
    std::unique_ptr<TSignableDocuments> currentDocuments;
    int currentPageIndex = 0;
    int currentDocumentIndex = -1;
    int LastDistance = 0;
    double m_zoom = 1;
    double zoomInitial = 1;
    int signatureCount = 0;
    int textCount = 0;
    pdf::PdfAnnotation currentAnnotation;
    int currentAnnotationIndex = -1;
    QPointF lastPDFClickPoint;
    QPointer<QCalendarWidget> FDateTimePicker;
    bool hasDate = false;
    QDate selectedDate;
    bool m_editing = false;
    bool m_opened = false;
    // A field was filled in this opening: only then has Done anything to save.
    bool m_filled = false;
    bool m_synchronizing = false;
    std::unique_ptr<TVLXSyncThread> syncThread;
};

} // namespace kirn
