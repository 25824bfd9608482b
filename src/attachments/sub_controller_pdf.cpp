/*
 * Shows one PDF document of the file and lets its form fields be filled on the page. Present opens
 * the form and the file's document list, DiscoverFields rebuilds the field list, and a click goes
 * through FPdfViewMouseUp to the text editor, a checkmark or the date picker, all ending in
 * FinishField. Filled values stay in FPdf and dto.document until DoOk stores them; DoCancel drops
 * them. m_editing holds the page and Done while a field is open. The e-mail panel sends the stored
 * file through a TVLXSyncThread.
 */
#include "attachments/sub_controller_pdf.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/document_email.h"
#include "attachments/file_documents.h"
#include "attachments/image_paint_box.h"
#include "helpers/date_time.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/signable_documents.h"
#include "model/vo_settings.h"
#include "platform/pdf/pdf_page_view.h"
#include "sync/filled_form.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_sync_thread.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPinchGesture>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <map>

namespace kirn {

namespace {

TVeltrinButton *button(QWidget *parent, const QString &name, const QString &text, int width = 80)
{
    auto *result = new TVeltrinButton(parent);
    result->setObjectName(name);
    result->setText(text);
    result->setFixedSize(width, 40);
    return result;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *result = new QPlainTextEdit(parent);
    result->setObjectName(name);
    return result;
}

QLineEdit *captionedEdit(QWidget *parent, QVBoxLayout *column, const QString &name, const QString &caption)
{
    column->addWidget(new QLabel(caption, parent));
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    column->addWidget(edit);
    return edit;
}

// The date picker: a calendar that opens as a pop-up and reports its closing.
class DatePickerPopup : public QCalendarWidget {
public:
    explicit DatePickerPopup(QWidget *parent, std::function<void()> onClosed)
        : QCalendarWidget(parent)
        , m_onClosed(std::move(onClosed))
    {
        // A pop-up window also closes when the person clicks elsewhere, so a picked date is not
        // the only way it ends.
        setWindowFlags(Qt::Popup);
        setObjectName(QStringLiteral("FDateTimePicker"));
        setFirstDayOfWeek(QLocale().firstDayOfWeek());
        setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    }

protected:
    // Hiding is the one event shared by a picked date and a dismissal, which is why the closing is
    // reported from here and not from the calendar's clicked signal.
    void hideEvent(QHideEvent *event) override
    {
        QCalendarWidget::hideEvent(event);
        if (m_onClosed)
            m_onClosed();
    }

private:
    std::function<void()> m_onClosed;
};

// The annotation subtypes a click may act on; others, such as links, are passed over.
bool isField(const QString &subtype)
{
    return subtype == QLatin1String("Text") || subtype == QLatin1String("Square") || subtype == QLatin1String("Circle");
}

} // namespace

// Works out the zoom at which the page fills the view in width and the one at which it fills it in
// height. A view of 612 by 396 points over a page of 612 by 792 gives 1.0 and 0.5. A page side of
// zero is skipped, which avoids the division and leaves that member at its default.
TPdfFit PdfFit(QSizeF viewPixels, QSizeF pagePoints, double pixelsPerInch)
{
    TPdfFit fit;
    if (pagePoints.width() > 0)
        fit.fitWidth = pdf::PixelsToPoints(viewPixels.width(), pixelsPerInch) / pagePoints.width();
    if (pagePoints.height() > 0)
        fit.fitHeight = pdf::PixelsToPoints(viewPixels.height(), pixelsPerInch) / pagePoints.height();
    return fit;
}

// Switches between the two fits, and from any other zoom goes to the smaller one, at which the
// whole page is visible. With fits of 1.0 and 0.5 the zoom goes from 1.0 to 0.5 and back, and from
// 0.8 to 0.5. The tolerance is there because the zoom is a computed double.
double NextZoomOnButton(double zoom, const TPdfFit &fit)
{
    if (std::abs(zoom - fit.fitWidth) < 0.001)
        return fit.fitHeight;
    if (std::abs(zoom - fit.fitHeight) < 0.001)
        return fit.fitWidth;
    return std::min(fit.fitWidth, fit.fitHeight);
}

// A usual wheel step of 120 multiplies the zoom by 1.24, and one of -120 by 0.76. The result stays
// between the opening zoom and four times it: from an initial 0.5, one step up gives 0.62, and a
// step back gives 0.47, which is raised to 0.5.
double WheelZoom(double zoom, int wheelDelta, double initial)
{
    return std::clamp(zoom * (1 + wheelDelta / 500.0), initial, 4 * initial);
}

// Starts with an empty document, so that dto.document can be read even before SetDocument was
// called.
TSubControllerPDFDocumentDTO::TSubControllerPDFDocumentDTO()
    : document(std::make_unique<TSignableDocument>())
{
}

// Defined here because deleting through unique_ptr needs the complete TSignableDocument, which
// this file includes.
TSubControllerPDFDocumentDTO::~TSubControllerPDFDocumentDTO() = default;

// Stacks title and page buttons, the page, the signing panel, the e-mail panel and the bottom
// buttons. Only the scroll box has a stretch in this column, so it takes the height that the
// panels leave and grows when one of them is hidden.
TSubViewFrmPDF::TSubViewFrmPDF(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmPDF"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmPDF { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    auto *top = new QHBoxLayout;
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    lblTitle->setFont(titleFont);
    top->addWidget(lblTitle, 1);
    btnFirst = button(this, QStringLiteral("btnFirst"), QStringLiteral("|<"), 48);
    btnPrevious = button(this, QStringLiteral("btnPrevious"), QStringLiteral("<"), 48);
    lblPageNumber = new QLabel(this);
    lblPageNumber->setObjectName(QStringLiteral("lblPageNumber"));
    lblPageNumber->setAlignment(Qt::AlignCenter);
    lblPageNumber->setMinimumWidth(80);
    btnNext = button(this, QStringLiteral("btnNext"), QStringLiteral(">"), 48);
    btnLast = button(this, QStringLiteral("btnLast"), QStringLiteral(">|"), 48);
    // The casts give the list a single element type; button and label pointers together would not
    // deduce one.
    for (QWidget *widget : { static_cast<QWidget *>(btnFirst), static_cast<QWidget *>(btnPrevious),
             static_cast<QWidget *>(lblPageNumber), static_cast<QWidget *>(btnNext), static_cast<QWidget *>(btnLast) })
        top->addWidget(widget);
    column->addLayout(top);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    FPdfView = new pdf::PdfPageView;
    FPdfView->setObjectName(QStringLiteral("FPdfView"));
    ScrollBox->setWidget(FPdfView);
    column->addWidget(ScrollBox, 1);

    layCompleteSignature = new QFrame(this);
    layCompleteSignature->setObjectName(QStringLiteral("layCompleteSignature"));
    auto *signing = new QVBoxLayout(layCompleteSignature);
    signing->setContentsMargins(0, 0, 0, 0);
    laySignature = new QFrame(layCompleteSignature);
    laySignature->setObjectName(QStringLiteral("laySignature"));
    auto *signature = new QVBoxLayout(laySignature);
    signature->setContentsMargins(0, 4, 0, 4);
    imgSignature = new TImagePaintBox(laySignature);
    imgSignature->setObjectName(QStringLiteral("imgSignature"));
    imgSignature->setFixedHeight(80);
    imgSignature->hide();
    signature->addWidget(imgSignature);
    auto *row = new QHBoxLayout;
    btnCommitSignature = button(laySignature, QStringLiteral("btnCommitSignature"), QStringLiteral("OK"), 64);
    lblSignature = new QLabel(laySignature);
    lblSignature->setObjectName(QStringLiteral("lblSignature"));
    btnCancelSignature = button(laySignature, QStringLiteral("btnCancelSignature"), QStringLiteral("Cancel"), 80);
    btnZoom = button(laySignature, QStringLiteral("btnZoom"), QStringLiteral("("), 48);
    // The caption is a glyph of the icon font: the button passes its own font on to its caption
    // whenever it changes, so the font is the button's.
    btnZoom->setFont(IconFont(24));
    row->addWidget(btnCommitSignature);
    row->addWidget(lblSignature, 1);
    row->addWidget(btnCancelSignature);
    row->addWidget(btnZoom);
    signature->addLayout(row);
    layTextEditor = new QFrame(laySignature);
    layTextEditor->setObjectName(QStringLiteral("layTextEditor"));
    auto *editor = new QHBoxLayout(layTextEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    memTextEditor = memo(layTextEditor, QStringLiteral("memTextEditor"));
    // Without wrapping, a line on screen is a line of the text, the unit in which the field's
    // limits are counted.
    memTextEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTextFeedback = memo(layTextEditor, QStringLiteral("memTextFeedback"));
    memTextFeedback->setReadOnly(true);
    memTextFeedback->setFixedWidth(220);
    editor->addWidget(memTextEditor, 1);
    editor->addWidget(memTextFeedback);
    memTextEditor->setFixedHeight(100);
    memTextFeedback->setFixedHeight(100);
    signature->addWidget(layTextEditor);
    signing->addWidget(laySignature);
    column->addWidget(layCompleteSignature);

    rectEmail = new QFrame(this);
    rectEmail->setObjectName(QStringLiteral("rectEmail"));
    auto *email = new QVBoxLayout(rectEmail);
    email->setContentsMargins(0, 0, 0, 0);
    edtSendTo = captionedEdit(rectEmail, email, QStringLiteral("edtSendTo"), QStringLiteral("Send To:"));
    edtSubject = captionedEdit(rectEmail, email, QStringLiteral("edtSubject"), QStringLiteral("Subject:"));
    memBody = memo(rectEmail, QStringLiteral("memBody"));
    memBody->setFixedHeight(110);
    email->addWidget(memBody);
    email->addWidget(new QLabel(QStringLiteral("Status"), rectEmail));
    memStatus = memo(rectEmail, QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setFixedHeight(90);
    email->addWidget(memStatus);
    auto *emailButtons = new QHBoxLayout;
    emailButtons->addStretch(1);
    btnEmailCancel = button(rectEmail, QStringLiteral("btnEmailCancel"), QStringLiteral("Cancel"));
    btnEmailSend = button(rectEmail, QStringLiteral("btnEmailSend"), QStringLiteral("Send"));
    emailButtons->addWidget(btnEmailCancel);
    emailButtons->addWidget(btnEmailSend);
    email->addLayout(emailButtons);
    column->addWidget(rectEmail);

    auto *bottom = new QHBoxLayout;
    btnCancel = button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnShare = button(this, QStringLiteral("btnShare"), QStringLiteral("Share..."), 90);
    btnShare->hide();
    btnSendEmail = button(this, QStringLiteral("btnSendEmail"), QStringLiteral("Send Email..."), 120);
    btnDone = button(this, QStringLiteral("btnDone"), QStringLiteral("Done"));
    bottom->addWidget(btnCancel);
    bottom->addStretch(1);
    bottom->addWidget(btnShare);
    bottom->addWidget(btnSendEmail);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerPDF::TSubControllerPDF(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerPDF::~TSubControllerPDF()
{
    // Cleared before the picker goes, so that a closing reported on the way finds no date to
    // write. The delete does nothing when no document was opened and the picker was never made.
    hasDate = false;
    delete FDateTimePicker.data();
    SetSynchronizing(false);
}

// The dialog fills fields in its own copy, so the caller's document is not changed by it.
void TSubControllerPDF::SetDocument(const TSignableDocument &document)
{
    dto.document = CopyDocument(document);
}

QWidget *TSubControllerPDF::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmPDF(overlay);
    return view;
}

// Tells the application only when the value changes, so that CloseDialog, DoDone, DoEmailCancel
// and the destructor can each clear the flag without counting who set it.
void TSubControllerPDF::SetSynchronizing(bool value)
{
    if (value == m_synchronizing || GApplication == nullptr)
        return;
    m_synchronizing = value;
    GApplication->SetSynchronizing(value);
}

// Leaves the dialog open with a single way out: Done by default, Cancel when onlyCancel is set.
// Present returns right after calling this and never reaches WireAll, so the remaining button has
// to be connected here. DoOk then stores nothing, as m_opened is still false.
void TSubControllerPDF::OpenFailed(const QString &message, bool onlyCancel)
{
    view->laySignature->hide();
    view->btnSendEmail->hide();
    for (QWidget *widget : { static_cast<QWidget *>(view->btnFirst), static_cast<QWidget *>(view->btnPrevious),
             static_cast<QWidget *>(view->btnNext), static_cast<QWidget *>(view->btnLast) })
        widget->setEnabled(false);
    if (onlyCancel) {
        view->btnDone->hide();
        connect(view->btnCancel, &QAbstractButton::clicked, this,
            [this] { GuardedCall(QStringLiteral("TSubControllerPDF.DoCancel"), [this] { DoCancel(); }); });
    } else {
        view->btnCancel->hide();
        view->btnDone->show();
        connect(view->btnDone, &QAbstractButton::clicked, this,
            [this] { GuardedCall(QStringLiteral("TSubControllerPDF.DoOk"), [this] { DoOk(); }); });
    }
    GDialogService().ShowMessage(message);
}

// Opens in a fixed order: find the file, open the PDF, read the document list, find the document
// in it, then build fields, picker and zoom, and connect the signals last. A failure before
// m_opened is set ends in OpenFailed.
void TSubControllerPDF::Present(QWidget *parent)
{
    TSubDialog::Present(parent);
    if (view == nullptr)
        return;
    view->laySignature->hide();
    view->rectEmail->hide();
    view->lblTitle->setText(dto.document->name);
    view->layout()->activate();
    const QString name = dto.document->name;

    TIBF_File *file = GApplication ? GApplication->CurrentFile() : nullptr;
    // A document without pages has no reference to a file, and without an open file there is no
    // list to store into; both count as not found.
    if (dto.document->pages.isEmpty() || file == nullptr) {
        OpenFailed(QStringLiteral("Document not found in file: ") + name);
        return;
    }
    currentPageIndex = 0;
    // The form as it came, on which the field list is drawn; a device that had only the filled
    // file shows that.
    m_fileName = PhotoFileForReference(FormOfDocument(*dto.document));
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        m_fileName = PhotoFileForReference(dto.document->pages.at(0));
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile()) {
        OpenFailed(QStringLiteral("Document not found in file: ") + name);
        return;
    }
    QString error;
    FPdf = pdf::PdfDocument::Open(m_fileName, error);
    // A PDF that opens but has no pages is treated like one that fails, since there would be no
    // page to measure or show.
    if (!FPdf || FPdf->PageCount() == 0) {
        Log(ltInfo, QStringLiteral("TSubControllerPDF: %1 could not be opened: %2").arg(m_fileName, error));
        FPdf.reset();
        OpenFailed(QStringLiteral("Document could not be opened: ") + name);
        return;
    }
    // Read already on opening because DoOk writes the whole list back with one entry replaced. If
    // it cannot be read, only Cancel is offered.
    currentDocuments = ReadFileDocuments(*file);
    if (!currentDocuments) {
        OpenFailed(kUnreadableDocumentsMessage, true);
        return;
    }
    // The document is looked up by name, and its position is kept for DoOk to know which entry to
    // replace.
    currentDocumentIndex = FindDocument(*currentDocuments, name);
    if (currentDocumentIndex < 0) {
        OpenFailed(QStringLiteral("Document not found in file: ") + name);
        return;
    }

    // From here on clicks, resizing and saving are allowed; each of them checks this flag.
    m_opened = true;
    // The view gets a plain pointer while FPdf keeps the ownership, so FPdf must stay alive as
    // long as the view shows it.
    view->FPdfView->SetDocument(FPdf.get());
    DiscoverFields();
    // Must follow DiscoverFields, which does the counting; a PDF without fields gets no signing
    // panel.
    view->laySignature->setVisible(signatureCount > 0 || textCount > 0);
    view->btnShare->hide();
    FDateTimePicker = new DatePickerPopup(view->FPdfView, [this] {
        GuardedCall(QStringLiteral("TSubControllerPDF.HandlerPickerClosed"), [this] { HandlerPickerClosed(); });
    });
    connect(FDateTimePicker, &QCalendarWidget::clicked, this, [this](QDate date) {
        // The date has to be recorded before the picker closes: hiding it runs HandlerPickerClosed
        // at once, and that writes the field only if hasDate is set.
        GuardedCall(QStringLiteral("TSubControllerPDF.HandlerPickerDateChanged"), [&] {
            HandlerPickerDateChanged(date);
            ClosePicker();
        });
    });
    // The panel is put into its idle state before the measuring below, so that the first zoom is
    // worked out with the editor and its buttons hidden.
    DoDisableSigning();
    DisableTextEditor();
    // The whole first page fits the scroll box as the panels leave it, once the dialog and the panels
    // just shown or hidden have been placed (their layouts are otherwise only run before painting).
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    view->layout()->activate();
    const TPdfFit fit = PdfFit(
        view->ScrollBox->size(), QSizeF(view->FPdfView->PageWidth(), view->FPdfView->PageHeight()), kPixelsPerInch);
    // The smaller fit shows the whole page. It is also kept as zoomInitial, the lower limit for
    // zooming with the wheel.
    m_zoom = zoomInitial = std::min(fit.fitWidth, fit.fitHeight);
    // Connected only now, so that no handler runs on a half-opened document. Page changes up to
    // this point went unheard, hence the direct calls that follow for zoom, scroll position and
    // buttons.
    WireAll();
    DoZoom();
    ScrollToTopLeft();
    EnableDisablePDFNavigationButtons();
}

void TSubControllerPDF::WireAll()
{
    // Turns a member function into a slot that runs through GuardedCall under its own name. The
    // inner lambda copies its three captures and so outlives this method; of the name it keeps
    // just the pointer, so callers must pass a literal.
    const auto guarded = [this](const char *name, void (TSubControllerPDF::*handler)()) {
        return [this, name, handler] {
            GuardedCall(
                QStringLiteral("TSubControllerPDF.") + QLatin1String(name), [this, handler] { (this->*handler)(); });
        };
    };
    connect(view->btnDone, &QAbstractButton::clicked, this, guarded("DoOk", &TSubControllerPDF::DoOk));
    connect(view->btnCancel, &QAbstractButton::clicked, this, guarded("DoCancel", &TSubControllerPDF::DoCancel));
    connect(view->btnFirst, &QAbstractButton::clicked, this, guarded("DoFirst", &TSubControllerPDF::DoFirst));
    connect(view->btnPrevious, &QAbstractButton::clicked, this, guarded("DoPrevious", &TSubControllerPDF::DoPrevious));
    connect(view->btnNext, &QAbstractButton::clicked, this, guarded("DoNext", &TSubControllerPDF::DoNext));
    connect(view->btnLast, &QAbstractButton::clicked, this, guarded("DoLast", &TSubControllerPDF::DoLast));
    // Wheel and gesture events reach the scroll area's viewport, not the scroll area itself, so
    // the filter and the gesture are set there. The filter on view below is for resizing.
    view->ScrollBox->viewport()->installEventFilter(this);
    view->ScrollBox->viewport()->grabGesture(Qt::PinchGesture);
    view->installEventFilter(this);
    connect(view->FPdfView, &pdf::PdfPageView::pageChanged, this,
        guarded("FPdfViewPageChange", &TSubControllerPDF::FPdfViewPageChange));
    connect(view->FPdfView, &pdf::PdfPageView::mouseReleased, this, [this](QPointF point, Qt::MouseButton) {
        GuardedCall(QStringLiteral("TSubControllerPDF.FPdfViewMouseUp"), [&] { FPdfViewMouseUp(point); });
    });
    connect(view->btnCommitSignature, &QAbstractButton::clicked, this,
        guarded("DoCommitSignature", &TSubControllerPDF::DoCommitSignature));
    connect(view->btnCancelSignature, &QAbstractButton::clicked, this,
        guarded("DoCancelSignature", &TSubControllerPDF::DoCancelSignature));
    connect(
        view->btnSendEmail, &QAbstractButton::clicked, this, guarded("DoSendEmail", &TSubControllerPDF::DoSendEmail));
    connect(
        view->btnEmailSend, &QAbstractButton::clicked, this, guarded("DoEmailSend", &TSubControllerPDF::DoEmailSend));
    connect(view->btnEmailCancel, &QAbstractButton::clicked, this,
        guarded("DoEmailCancel", &TSubControllerPDF::DoEmailCancel));
    connect(view->memTextEditor, &QPlainTextEdit::textChanged, this,
        guarded("memTextEditorChangeTracking", &TSubControllerPDF::memTextEditorChangeTracking));
    connect(
        view->btnZoom, &QAbstractButton::clicked, this, guarded("DoOnZoomButton", &TSubControllerPDF::DoOnZoomButton));
}

// Consumes only the events it has turned into a zoom. A resize, a plain wheel turn and everything
// else go on to the base class, so that ordinary scrolling keeps working.
bool TSubControllerPDF::eventFilter(QObject *watched, QEvent *event)
{
    if (view && watched == view && event->type() == QEvent::Resize && m_opened) {
        GuardedCall(QStringLiteral("TSubControllerPDF.FormResize"), [this] { DoZoom(); });
    } else if (view && watched == view->ScrollBox->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // An exact comparison: Ctrl held together with another modifier does not zoom.
            if (wheel->modifiers() == Qt::ControlModifier) {
                GuardedCall(QStringLiteral("TSubControllerPDF.ScrollBoxMouseWheel"), [&] {
                    m_zoom = WheelZoom(m_zoom, wheel->angleDelta().y(), zoomInitial);
                    DoZoom();
                });
                // Stops the event here; otherwise the scroll area would scroll while the page is
                // being zoomed.
                return true;
            }
        } else if (event->type() == QEvent::Gesture) {
            auto *gesture = static_cast<QGestureEvent *>(event);
            if (auto *pinch = static_cast<QPinchGesture *>(gesture->gesture(Qt::PinchGesture))) {
                GuardedCall(QStringLiteral("TSubControllerPDF.ScrollBoxGesture"), [&] {
                    // Pinching scales the zoom by the change of the fingers' distance.
                    if (pinch->state() == Qt::GestureUpdated && pinch->lastScaleFactor() > 0) {
                        // scaleFactor is the change of this step, so it is multiplied in at every
                        // update: two steps of 1.1 make 1.21 times the zoom.
                        m_zoom *= pinch->scaleFactor();
                        DoZoom();
                    }
                });
                return true;
            }
        }
    }
    return TSubDialog::eventFilter(watched, event);
}

// Brings the page view in line with m_zoom. The code that changes m_zoom calls this afterwards,
// and so do a resize and a change of page. Without an active document only the repaint is asked
// for.
void TSubControllerPDF::DoZoom()
{
    if (view->FPdfView->IsActive())
        view->FPdfView->SetZoom(m_zoom, kPixelsPerInch);
    view->FPdfView->update();
}

void TSubControllerPDF::ScrollToTopLeft()
{
    view->ScrollBox->horizontalScrollBar()->setValue(0);
    view->ScrollBox->verticalScrollBar()->setValue(0);
}

// Measures the fits afresh, since the scroll box may have been resized, a panel opened or a page
// of another size shown since the last time. zoomInitial stays as it was on opening.
void TSubControllerPDF::DoOnZoomButton()
{
    const TPdfFit fit = PdfFit(
        view->ScrollBox->size(), QSizeF(view->FPdfView->PageWidth(), view->FPdfView->PageHeight()), kPixelsPerInch);
    m_zoom = NextZoomOnButton(m_zoom, fit);
    DoZoom();
}

void TSubControllerPDF::DoFirst()
{
    view->FPdfView->SetPageNumber(1);
}

// Has no range check of its own: EnableDisablePDFNavigationButtons disables this button on page 1,
// and Next on the last page.
void TSubControllerPDF::DoPrevious()
{
    view->FPdfView->SetPageNumber(view->FPdfView->PageNumber() - 1);
}

void TSubControllerPDF::DoNext()
{
    view->FPdfView->SetPageNumber(view->FPdfView->PageNumber() + 1);
}

void TSubControllerPDF::DoLast()
{
    view->FPdfView->SetPageNumber(view->FPdfView->PageCount());
}

// The navigation methods only set the page number; the rest of a page change hangs on this signal.
// The new page keeps the zoom and starts at its top left corner.
void TSubControllerPDF::FPdfViewPageChange()
{
    EnableDisablePDFNavigationButtons();
    DoZoom();
    ScrollToTopLeft();
}

void TSubControllerPDF::EnableDisablePDFNavigationButtons()
{
    // While a field is being filled the page stays where it is.
    const bool active = view->FPdfView->IsActive() && !m_editing;
    const int page = view->FPdfView->PageNumber();
    // Pages are counted from 1 here. On page 1 of 3 only Next and Last are enabled, and a single
    // page leaves all four disabled.
    const int count = view->FPdfView->PageCount();
    view->btnFirst->setEnabled(active && page > 1);
    view->btnPrevious->setEnabled(active && page > 1);
    view->btnNext->setEnabled(active && page < count);
    view->btnLast->setEnabled(active && page < count);
    view->lblPageNumber->setText(
        view->FPdfView->IsActive() ? QStringLiteral("%1 of %2").arg(page).arg(count) : QString());
}

// Reads the field's description from the JSON kept in the annotation's author text. If that cannot
// be read, it makes a new one without a linked image and named after the given number, such as
// "4", so callers never get null. Callers that pass 0 want the description of a field
// DiscoverFields has already been through.
std::unique_ptr<TJSONPDFAnnotation> TSubControllerPDF::GetAnnotation(const QString &authorText, int annotationIndex)
{
    std::unique_ptr<TJSONPDFAnnotation> item = TJSONPDFAnnotation::FromJSONString(authorText);
    if (!item) {
        item = std::make_unique<TJSONPDFAnnotation>();
        item->name = QString::number(annotationIndex);
        item->linkedImageIndex = -1;
        item->isCheckmarked = false;
        Log(ltInfo,
            QStringLiteral("TSubControllerPDF error: %1, new name is %2")
                .arg(QStringLiteral("annotation json was missing in authortext"), item->name));
    }
    return item;
}

// Goes through the form's fields once, matches each with the document's list by name, takes over
// the listed value and draws it into FPdf. The list is rebuilt from the fields found, so an entry
// whose name is not on the form drops out.
void TSubControllerPDF::DiscoverFields()
{
    signatureCount = 0;
    textCount = 0;
    // The field list says what the document holds (merged, it may hold what no file of this
    // device shows yet): its values are drawn on the form.
    std::map<QString, std::unique_ptr<TJSONPDFAnnotation>> listed;
    for (const auto &item : dto.document->pdfAnnotationItems)
        listed.emplace(item->name, TJSONPDFAnnotation::FromJSONString(item->ToJSONString()));
    // Can be cleared because listed holds copies made through JSON. Of two entries with the same
    // name the map keeps the first.
    dto.document->pdfAnnotationItems.clear();
    for (const FormField &field : FormFieldsOf(*FPdf)) {
        // Fields of a type other than "text" are counted as signatures, checkmarks and the like
        // included.
        ++(field.type == QLatin1String("text") ? textCount : signatureCount);
        std::unique_ptr<TJSONPDFAnnotation> item = GetAnnotation(field.annotation.authorText, field.ordinal);
        item->annotationType = field.type;
        item->annotationIndex = field.ordinal;
        item->pageIndex = field.page;
        // The second test is for an entry whose JSON copy could not be made; the field then keeps
        // what its own description says.
        if (const auto in = listed.find(item->name); in != listed.end() && in->second) {
            item->text = in->second->text;
            item->isCheckmarked = in->second->isCheckmarked;
            item->linkedImageIndex = in->second->linkedImageIndex;
            // A date filled in stays a date: it is drawn where a date goes.
            if (in->second->annotationType.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0
                && !in->second->text.isEmpty())
                item->annotationType = in->second->annotationType;
        }
        // A filled field is drawn unless its annotation already carries kNoView. Otherwise just
        // the description is written back, so that a later click finds the type and index set
        // above in the author text.
        if (IsFilledField(*item) && !(field.annotation.flags & pdf::PdfAnnotation::kNoView)) {
            DrawFieldValue(*FPdf, field.page, field.index, *item);
        } else {
            pdf::PdfAnnotation annotation = field.annotation;
            annotation.authorText = item->ToJSONString();
            FPdf->SetAnnotation(field.page, field.index, annotation);
        }
        dto.document->pdfAnnotationItems.append(std::move(item));
    }
    // The page was handed to the view before the values were drawn, so it has to be rendered
    // again.
    view->FPdfView->ReloadPage();
}

// Treats annotationIndex as the position in the list and ignores an index outside it. A new list
// is built with this entry replaced and the others copied through JSON, then moved over the old
// one.
void TSubControllerPDF::UpdateAnnotationLink(const TJSONPDFAnnotation &item)
{
    auto &items = dto.document->pdfAnnotationItems;
    if (item.annotationIndex < 0 || item.annotationIndex >= items.count())
        return;
    JsonArray<TJSONPDFAnnotation> updated;
    for (qsizetype i = 0; i < items.count(); ++i)
        updated.append(i == item.annotationIndex ? TJSONPDFAnnotation::FromJSONString(item.ToJSONString())
                                                 : TJSONPDFAnnotation::FromJSONString(items.at(i)->ToJSONString()));
    items = std::move(updated);
}

void TSubControllerPDF::DoDisableSigning()
{
    // Undoes EnableTextEditor and is also the state after opening. The flag has to be cleared
    // before the navigation buttons are updated below, because they stay disabled while it is set.
    m_editing = false;
    view->lblSignature->setText(QStringLiteral("Click on a signature field in the document to sign it."));
    view->imgSignature->hide();
    view->layTextEditor->hide();
    view->btnCommitSignature->hide();
    view->btnCancelSignature->hide();
    view->FPdfView->setEnabled(true);
    EnableDisablePDFNavigationButtons();
    view->btnDone->setEnabled(true);
}

void TSubControllerPDF::DoCancelSignature()
{
    DoDisableSigning();
}

void TSubControllerPDF::EnableTextEditor()
{
    // Until OK or Cancel, the page view, the page buttons and Done are all off, so the field being
    // typed cannot lose its page or be left half entered.
    m_editing = true;
    view->imgSignature->hide();
    view->btnCommitSignature->show();
    view->btnCancelSignature->show();
    view->lblSignature->setText(QStringLiteral("Please enter the text"));
    view->FPdfView->setEnabled(false);
    EnableDisablePDFNavigationButtons();
    view->btnDone->setEnabled(false);
    view->layTextEditor->show();
    const auto item = GetAnnotation(currentAnnotation.authorText, 0);
    // A limit of 0 means no limit and is shown as "unlimited"; 40 is shown as "40".
    const auto limit = [](int value) { return value == 0 ? QStringLiteral("unlimited") : QString::number(value); };
    view->memTextFeedback->clear();
    view->memTextFeedback->appendPlainText(
        QStringLiteral("Characters per line: ") + limit(item->textMaxCharactersPerLine));
    view->memTextFeedback->appendPlainText(QStringLiteral("Text lines: ") + limit(item->textMaxLines));
    view->memTextEditor->setFocus();
}

void TSubControllerPDF::DisableTextEditor()
{
    view->layTextEditor->hide();
}

// Holds the text to the field's limits while it is typed; a limit of 0 is skipped. With two lines
// allowed, Enter at the end of the second makes a third line, which is removed again. With five
// characters allowed, "abcdef" becomes "abcde".
void TSubControllerPDF::memTextEditorChangeTracking()
{
    if (!m_editing)
        return;
    const auto item = GetAnnotation(currentAnnotation.authorText, 0);
    QStringList lines = view->memTextEditor->toPlainText().split(QLatin1Char('\n'));
    bool cut = false;
    if (item->textMaxLines != 0 && lines.size() > item->textMaxLines) {
        lines.removeLast();
        cut = true;
    }
    if (item->textMaxCharactersPerLine != 0) {
        for (QString &line : lines) {
            if (line.size() > item->textMaxCharactersPerLine) {
                line.truncate(item->textMaxCharactersPerLine);
                cut = true;
            }
        }
    }
    // Text within the limits is not set again, so the caret and the undo history are left alone in
    // the normal case.
    if (!cut)
        return;
    // Setting the text puts the caret back to the start, so its position is kept and restored, at
    // most at the end of the shorter text: 6 in "abcdef" becomes 5 in "abcde".
    const int caret = view->memTextEditor->textCursor().position();
    // Without the blocker, setPlainText would raise textChanged and call this method again from
    // within itself.
    const QSignalBlocker blocker(view->memTextEditor);
    view->memTextEditor->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor cursor = view->memTextEditor->textCursor();
    cursor.setPosition(std::min(caret, int(view->memTextEditor->toPlainText().size())));
    view->memTextEditor->setTextCursor(cursor);
}

// Finds the field under the click and starts the action for its type. The click is ignored before
// opening is complete, while another field is being filled and while the page view is disabled.
void TSubControllerPDF::FPdfViewMouseUp(QPointF point)
{
    if (!m_opened || m_editing || !view->FPdfView->isEnabled())
        return;
    lastPDFClickPoint = point;
    double x = 0;
    double y = 0;
    if (!view->FPdfView->DeviceToPage(QPointF(qRound(point.x()), qRound(point.y())), x, y))
        return;
    // The view counts pages from 1, FPdf from 0.
    const int page = view->FPdfView->PageNumber() - 1;
    const std::vector<pdf::PdfAnnotation> annotations = FPdf->Annotations(page);
    int hit = -1;
    // Where fields overlap, the first one in the page's order is taken.
    for (int i = 0; i < int(annotations.size()); ++i) {
        if (isField(annotations[size_t(i)].subtype) && annotations[size_t(i)].contains(x, y)) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return;
    // Index and annotation are kept for the steps that follow, since the typing or the choice of a
    // date ends in a later event.
    currentAnnotationIndex = hit;
    currentAnnotation = annotations[size_t(hit)];
    // Every field acts by the type its description records.
    const QString type = GetAnnotation(currentAnnotation.authorText, 0)->annotationType.toLower();
    // A signature is entered as typed text, in the same editor as a text field. A type not named
    // here leaves the click without effect.
    if (type == QLatin1String("signature") || type == QLatin1String("text"))
        DoTextAction();
    else if (type == QLatin1String("checkmark"))
        DoCheckmarkAction();
    else if (type == QLatin1String("date"))
        DoDateAction(hit, point);
}

void TSubControllerPDF::DoTextAction()
{
    // A field whose annotation carries kNoView is not opened for typing again.
    if (currentAnnotation.flags & pdf::PdfAnnotation::kNoView)
        return;
    EnableTextEditor();
}

// The common end of text, checkmark and date. Drawing comes before UpdateAnnotationLink, so
// anything it sets on the item reaches the list as well. m_filled is what makes DoOk store the
// document at all; the reload shows the value on the page.
void TSubControllerPDF::FinishField(TJSONPDFAnnotation &item)
{
    const int page = view->FPdfView->PageNumber() - 1;
    DrawFieldValue(*FPdf, page, currentAnnotationIndex, item);
    m_filled = true;
    // The field list carries what was filled at once, not only after the next opening.
    UpdateAnnotationLink(item);
    view->FPdfView->ReloadPage();
}

// Takes the field from currentAnnotation as it was at the click; the page cannot have changed
// since, because editing holds it. DoDisableSigning comes last and gives the page and Done free
// again.
void TSubControllerPDF::DoCommitSignature()
{
    if (!m_editing)
        return;
    std::unique_ptr<TJSONPDFAnnotation> item = GetAnnotation(currentAnnotation.authorText, 0);
    item->text = view->memTextEditor->toPlainText();
    FinishField(*item);
    DoDisableSigning();
}

void TSubControllerPDF::DoCheckmarkAction()
{
    const int page = view->FPdfView->PageNumber() - 1;
    std::unique_ptr<TJSONPDFAnnotation> item = GetAnnotation(currentAnnotation.authorText, 0);
    // Nothing is left to do when the field carries kNoView and its linked image exists on this
    // page. With two images on the page, a linked index of 1 stops here, while -1 or 2 lets the
    // mark be drawn again. A click only ever sets the mark; it does not clear it.
    if ((currentAnnotation.flags & pdf::PdfAnnotation::kNoView) && item->linkedImageIndex >= 0
        && item->linkedImageIndex < FPdf->ImageCount(page))
        return;
    item->isCheckmarked = true;
    FinishField(*item);
}

// Reads the page's annotations again and checks the index against them, so an index that does not
// fit the current page opens no picker.
void TSubControllerPDF::DoDateAction(int annotationIndex, QPointF clickPoint)
{
    const int page = view->FPdfView->PageNumber() - 1;
    const std::vector<pdf::PdfAnnotation> annotations = FPdf->Annotations(page);
    if (annotationIndex < 0 || annotationIndex >= int(annotations.size()))
        return;
    currentAnnotationIndex = annotationIndex;
    currentAnnotation = annotations[size_t(annotationIndex)];
    lastPDFClickPoint = clickPoint;
    OpenPicker();
}

void TSubControllerPDF::OpenPicker()
{
    if (FDateTimePicker == nullptr || FDateTimePicker->isVisible())
        return;
    // Today is only preselected. hasDate stays false until a day is clicked, so closing the picker
    // without a choice writes nothing.
    FDateTimePicker->setSelectedDate(QDate::currentDate());
    hasDate = false;
    m_editing = true;
    EnableDisablePDFNavigationButtons();
    // The picker is a window of its own and is placed in screen coordinates, so the point on the
    // page view has to be converted.
    FDateTimePicker->move(view->FPdfView->mapToGlobal(lastPDFClickPoint.toPoint()));
    FDateTimePicker->show();
}

// Hiding the picker runs HandlerPickerClosed before this returns.
void TSubControllerPDF::ClosePicker()
{
    if (FDateTimePicker && FDateTimePicker->isVisible())
        FDateTimePicker->hide();
}

// Only notes the choice; the field is written when the picker has closed.
void TSubControllerPDF::HandlerPickerDateChanged(const QDate &date)
{
    hasDate = true;
    selectedDate = date;
}

// Runs however the picker was closed. It first releases the page, then writes the field if a day
// was clicked.
void TSubControllerPDF::HandlerPickerClosed()
{
    m_editing = false;
    // Also reached while the frame is being taken down: then nothing is written.
    if (Frame() == nullptr || !FPdf)
        return;
    EnableDisablePDFNavigationButtons();
    if (!hasDate)
        return;
    // Cleared before the field is written, so that another closing cannot write the same date
    // twice.
    hasDate = false;
    std::unique_ptr<TJSONPDFAnnotation> item = GetAnnotation(currentAnnotation.authorText, 0);
    // The date is stored as text in the short format of the current locale, so the same day reads
    // differently under another one.
    item->text = QLocale().toString(selectedDate, QLocale::ShortFormat);
    // The type is recorded as well because DiscoverFields keeps "date" for a filled field and has
    // the value drawn accordingly at the next opening.
    item->annotationType = QStringLiteral("date");
    FinishField(*item);
}

void TSubControllerPDF::CloseDialog()
{
    // The picker is closed first, while the frame it belongs to is still there.
    ClosePicker();
    SetSynchronizing(false);
    Close();
}

// Stores the filled document and closes. It refuses while a field is open or an e-mail is under
// way, the latter seen from a thread together with a disabled Send button.
void TSubControllerPDF::DoOk()
{
    if (IsClosed() || m_editing || (syncThread && !view->btnEmailSend->isEnabled()))
        return;
    // Keeps a second click from starting another save; it is enabled again below if the saving
    // fails, and the dialog then stays open with the filled values.
    view->btnDone->setEnabled(false);
    // Without a filled field the PDF and its record stay as they are: the field list taken on
    // opening is worked out from the PDF, which any later opening does again.
    if (m_opened && m_filled) {
        // The form stays as it came; the file that shows the fields is drawn from it under a name
        // of its own: a failure leaves every file and the record.
        std::unique_ptr<TSignableDocument> filled = CopyDocument(*dto.document);
        // These changes go to the copy. dto.document takes them over only after the filled file
        // has been written.
        filled->isPDFAnnotationsProcessed = true;
        filled->pdfDocumentAnnotationCount = qint32(filled->pdfAnnotationItems.count());
        QString error;
        if (!BringFilledFileInLine(*filled, error)) {
            Log(ltInfo, QStringLiteral("TSubControllerPDF: %1 could not be saved: %2").arg(dto.document->name, error));
            GDialogService().ShowMessage(QStringLiteral("Document could not be saved: ") + dto.document->name);
            view->btnDone->setEnabled(true);
            return;
        }
        // Must come before the loop, which moves filled into the new list and leaves the pointer
        // empty.
        dto.document = CopyDocument(*filled);
        JsonArray<TSignableDocument> replaced;
        auto &documents = currentDocuments->documents;
        for (qsizetype i = 0; i < documents.count(); ++i)
            replaced.append(i == currentDocumentIndex ? std::move(filled) : CopyDocument(*documents.at(i)));
        documents = std::move(replaced);
        // The whole list is written back, with the other documents as they were read on opening.
        WriteFileDocuments(*GApplication->CurrentFile(), *currentDocuments);
    }
    CloseDialog();
}

// Needs no undoing: the filled values are only in the open PDF and the dialog's copy. Like Done,
// it waits for a running e-mail.
void TSubControllerPDF::DoCancel()
{
    if (IsClosed() || (syncThread && !view->btnEmailSend->isEnabled()))
        return;
    CloseDialog();
}

// Sets body, recipient and subject anew from the file each time the panel is opened, which
// replaces what was typed there before.
void TSubControllerPDF::DoSendEmail()
{
    TIBF_File *file = GApplication->CurrentFile();
    if (file == nullptr)
        return;
    view->rectEmail->show();
    view->btnEmailSend->setEnabled(true);
    view->btnEmailCancel->setEnabled(true);
    view->memBody->setPlainText(EmailBodyFor(*file, dto.document->name));
    view->edtSendTo->setText(ClientEmail(*file));
    view->edtSubject->setText(dto.document->name);
    view->memStatus->clear();
}

// The first page can be taken without a check because the button is connected only after Present
// has found that the document has pages. A missing file or an unusable recipient leaves the panel
// open.
void TSubControllerPDF::DoEmailSend()
{
    // The document's file as stored: fields filled in this opening are in it after Done.
    const QString stored = PhotoFileForReference(dto.document->pages.at(0));
    QFile pdfFile(stored);
    if (stored.isEmpty() || !pdfFile.open(QIODevice::ReadOnly)) {
        GDialogService().ShowMessage(QStringLiteral("Document not found in file: ") + stored);
        return;
    }
    if (!IsSendableEmail(view->edtSendTo->text(), view->edtSubject->text())) {
        GDialogService().ShowMessage(kInvalidRecipientMessage);
        return;
    }
    // The file is read whole before the run is made, so the run itself does not need it any more.
    const QByteArray bytes = pdfFile.readAll();
    TVOSettings *settings = GApplication->Settings();
    view->memStatus->appendPlainText(QStringLiteral("User: ") + settings->Username());
    view->memStatus->appendPlainText(QStringLiteral("URL: ") + settings->PortalURL());
    view->memStatus->appendPlainText(QStringLiteral("Date: ") + DateTime::currentLocal().toText());
    // Takes the place of an earlier run, if one is still held.
    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->maxRetryCount = 3;
    syncThread->SetOnStageStart([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool) {
        GuardedCall(QStringLiteral("TSubControllerPDF.DoStageStart"), [&] { DoStageStart(current); });
    });
    syncThread->SetOnStageProgress([this](TVLXSyncThread *, TVLXSyncStage current, const QString &text, bool) {
        GuardedCall(QStringLiteral("TSubControllerPDF.DoStageProgress"), [&] { DoStageProgress(current, text); });
    });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool succeeded) {
        GuardedCall(QStringLiteral("TSubControllerPDF.DoStageEnd"), [&] { DoStageEnd(current, succeeded); });
    });
    syncThread->SetOnDone(
        [this](TVLXSyncThread *) { GuardedCall(QStringLiteral("TSubControllerPDF.DoDone"), [this] { DoDone(); }); });
    syncThread->emailData->sendTo = view->edtSendTo->text();
    syncThread->emailData->subject = view->edtSubject->text();
    syncThread->emailData->body = view->memBody->toPlainText();
    syncThread->emailData->AddAttachment(
        QStringLiteral("application/pdf"), dto.document->name + QStringLiteral(".pdf"), MimeBase64(bytes));
    // The disabled Send button is also what DoOk and DoCancel look at to tell a running e-mail
    // from a finished one.
    view->btnEmailSend->setEnabled(false);
    view->btnEmailCancel->setEnabled(false);
    using S = TVLXSyncStage;
    // Login, sending and logout, in the order they are to run.
    syncThread->SetStages({ S::vlxssConnect, S::vlxssSendEmail, S::vlxssDisConnect });
    // Set when the run starts, so that no change made meanwhile marks the file changed.
    SetSynchronizing(true);
    syncThread->Execute();
}

void TSubControllerPDF::DoStageStart(TVLXSyncStage currentStage)
{
    for (const QString &line :
        EmailStageStartLines(currentStage, syncThread->CurrentStageIndex(), syncThread->StagesCount()))
        view->memStatus->appendPlainText(line);
}

void TSubControllerPDF::DoStageProgress(TVLXSyncStage currentStage, const QString &message)
{
    view->memStatus->appendPlainText(EmailProgressLine(currentStage, message));
}

void TSubControllerPDF::DoStageEnd(TVLXSyncStage currentStage, bool succeeded)
{
    view->memStatus->appendPlainText(EmailStageEndLine(currentStage, succeeded, syncThread->errorString));
}

// The dialog stays open whether or not the e-mail went out. Only the panel is hidden, and enabling
// its buttons allows another e-mail and lets Done and Cancel work again.
void TSubControllerPDF::DoDone()
{
    view->rectEmail->hide();
    if (!syncThread->Success())
        GDialogService().ShowMessage(QStringLiteral("Could not send email."));
    SetSynchronizing(false);
    view->btnEmailSend->setEnabled(true);
    view->btnEmailCancel->setEnabled(true);
    // The run is freed after its own event has returned.
    QTimer::singleShot(0, this, [this] { syncThread.reset(); });
}

// Hides the panel and keeps the document open. It has no run to stop, as its button is disabled
// while one is going.
void TSubControllerPDF::DoEmailCancel()
{
    view->rectEmail->hide();
    SetSynchronizing(false);
}

} // namespace kirn
