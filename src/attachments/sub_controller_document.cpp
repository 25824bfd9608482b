/*
 * Shows a document page by page, lets the user draw on it and stores it among the documents of the
 * current file. Present reads those documents and chooses the buttons for the case; LoadPage
 * decodes one page into the paint box. Leaving a page or storing goes through
 * UpdateDtoFromPaintbox, which encodes a changed page into m_drawnPages under its page index.
 * Store writes those pages, lets its caller place the document in the list and saves the file.
 * DoOk appends the document, DoOverwrite replaces the entries of its name.
 */
#include "attachments/sub_controller_document.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/file_documents.h"
#include "attachments/image_paint_box.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/signable_documents.h"

#include <QBuffer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>

namespace kirn {

namespace {

constexpr TAlphaColor kTileIdleStroke = kGrey;
constexpr TAlphaColor kTileIdleFill = kPaleGrey;
constexpr TAlphaColor kTileActiveStroke = kBlack;
constexpr TAlphaColor kTileActiveFill = kWhite;

TVeltrinButton *button(QWidget *parent, const QString &name, const QString &text, int width = 80)
{
    auto *result = new TVeltrinButton(parent);
    result->setObjectName(name);
    result->setText(text);
    result->setFixedSize(width, 40);
    return result;
}

// A tile with a big symbol over its caption.
TToolTile *tile(QWidget *parent, const QString &name, QLabel *&symbol, QLabel *&caption, const QString &captionText)
{
    auto *result = new TToolTile(parent);
    result->setObjectName(name);
    result->setFixedSize(64, 64);
    auto *column = new QVBoxLayout(result);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // The symbol label is created by the caller without a parent and handed over to the tile here;
    // the caption label is made by this function and returned through its reference.
    symbol->setParent(result);
    symbol->setAlignment(Qt::AlignCenter);
    caption = new QLabel(captionText, result);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol, 1);
    column->addWidget(caption);
    return result;
}

// Page images are signed at their own size, so phone photos of 8000 by 6000 pixels (and more) are
// read whole, above Qt's default allocation limit; a page larger than that is read scaled down to
// it, so that it still opens and can be signed.
constexpr qint64 kMaxPagePixels = 64LL * 1024 * 1024;
// At 4 bytes a pixel the largest page needs 256 MB; with 16 MB to spare the limit is 272.
constexpr int kPageAllocationLimitMB = int(kMaxPagePixels * 4 / (1024 * 1024)) + 16;

// The image of an encoded page; a null image when it does not decode.
QImage decodePage(QIODevice &device)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // This is a static setting of QImageReader, so it also applies to images read elsewhere in the
    // program afterwards.
    reader.setAllocationLimit(kPageAllocationLimitMB);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPagePixels) {
        // Both sides shrink by the square root of the pixel ratio. A page of 16384 by 8192 has
        // twice the allowed pixels, so the scale is about 0.707 and the page is read at 11585 by
        // 5792. Truncation keeps the product under the limit, and the lower bound of 1 keeps a
        // very thin page from losing a side.
        const double scale = std::sqrt(double(kMaxPagePixels) / (double(size.width()) * size.height()));
        reader.setScaledSize(QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    }
    return reader.read();
}

// The picture type a page keeps: what its file name says, PNG for a ".png" file; JPEG for every
// other file and for a page held in the document itself.
const char *PageFormat(const QString &entry)
{
    // Base64 text contains no dot, so a page held in the document cannot match and gets "jpg".
    return entry.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "png" : "jpg";
}

} // namespace

QImage DocumentMissingPlaceholder(const QString &text)
{
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(TSubControllerDocument::kPlaceholderColor));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return image;
}

// The document starts as an empty one instead of null, so the controller can read its name and
// pages even if SetDocument was not called.
TSubControllerTextDocumentDTO::TSubControllerTextDocumentDTO()
    : document(std::make_unique<TSignableDocument>())
{
}

TSubControllerTextDocumentDTO::~TSubControllerTextDocumentDTO() = default;

TToolTile::TToolTile(QWidget *parent)
    : Rectangle(parent)
{
}

void TToolTile::mouseReleaseEvent(QMouseEvent *event)
{
    Rectangle::mouseReleaseEvent(event);
    // The widget that was pressed also receives the release when the pointer has left it; the test
    // lets the user slide off the tile to give up the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

TSubViewFrmDocument::TSubViewFrmDocument(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmDocument"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmDocument { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);

    auto *middle = new QHBoxLayout;
    auto *tools = new QVBoxLayout;
    auto *moveSymbol = new QLabel(QStringLiteral("X"));
    pMove = tile(this, QStringLiteral("pMove"), moveSymbol, pMoveText, QStringLiteral("Move"));
    // Created before its tile because tile() takes an existing symbol label. Its glyph is set in
    // Present.
    pPendraw = new QLabel;
    pPendraw->setObjectName(QStringLiteral("pPendraw"));
    pPendraw->setFont(IconFont(28));
    pPen = tile(this, QStringLiteral("pPen"), pPendraw, pPenText, QStringLiteral("Pen"));
    tools->addWidget(pPen);
    tools->addWidget(pMove);
    tools->addStretch(1);
    middle->addLayout(tools);
    ImagePaintBox1 = new TImagePaintBox(this);
    ImagePaintBox1->setObjectName(QStringLiteral("ImagePaintBox1"));
    ImagePaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    middle->addWidget(ImagePaintBox1, 1);
    column->addLayout(middle, 1);

    auto *pages = new QHBoxLayout;
    pages->addStretch(1);
    Z = button(this, QStringLiteral("Z"), QStringLiteral("|<"), 48);
    btnPrevious = button(this, QStringLiteral("btnPrevious"), QStringLiteral("<"), 48);
    lblPageNumber = new QLabel(this);
    lblPageNumber->setObjectName(QStringLiteral("lblPageNumber"));
    lblPageNumber->setAlignment(Qt::AlignCenter);
    lblPageNumber->setMinimumWidth(110);
    btnNext = button(this, QStringLiteral("btnNext"), QStringLiteral(">"), 48);
    btnLast = button(this, QStringLiteral("btnLast"), QStringLiteral(">|"), 48);
    for (QWidget *widget : { static_cast<QWidget *>(Z), static_cast<QWidget *>(btnPrevious),
             static_cast<QWidget *>(lblPageNumber), static_cast<QWidget *>(btnNext), static_cast<QWidget *>(btnLast) })
        pages->addWidget(widget);
    pages->addStretch(1);
    column->addLayout(pages);

    auto *bottom = new QHBoxLayout;
    lblDocumentExists
        = new QLabel(QStringLiteral("The document already exists. You could overwrite it or make a copy of it."), this);
    lblDocumentExists->setObjectName(QStringLiteral("lblDocumentExists"));
    lblDocumentExists->setWordWrap(true);
    bottom->addWidget(lblDocumentExists, 1);
    btnCancel = button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnOverwrite = button(this, QStringLiteral("btnOverwrite"), QStringLiteral("Overwrite"), 100);
    btnDone = button(this, QStringLiteral("btnDone"), QStringLiteral("Done"));
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOverwrite);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerDocument::TSubControllerDocument(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerDocument::~TSubControllerDocument() = default;

// Works on a copy, so a new name, drawn pages and the signed mark do not reach the caller's
// document. Present reads the document and therefore has to come after this.
void TSubControllerDocument::SetDocument(const TSignableDocument &document)
{
    dto.document = CopyDocument(document);
}

QWidget *TSubControllerDocument::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmDocument(overlay);
    return view;
}

int TSubControllerDocument::PageCount() const
{
    return int(dto.document->pages.count());
}

// Builds the frame through the base class, then sets it up in an order that matters: size the
// paint box, read the file's documents, load the first page, choose the buttons, and connect the
// remaining signals last.
void TSubControllerDocument::Present(QWidget *parent)
{
    TSubDialog::Present(parent);
    if (view == nullptr)
        return;
    // Turns a method into a slot that runs it inside GuardedCall under its own name.
    const auto guarded = [this](const char *name, void (TSubControllerDocument::*handler)()) {
        return [this, name, handler] {
            GuardedCall(QStringLiteral("TSubControllerDocument.") + QLatin1String(name),
                [this, handler] { (this->*handler)(); });
        };
    };
    // The pen glyph of the icon font ("&&" in the designer, where a single ampersand is a prefix).
    view->pPendraw->setText(QStringLiteral("&"));
    connect(view->pPen, &TToolTile::clicked, this, guarded("DoPenClick", &TSubControllerDocument::DoPenClick));
    connect(view->pMove, &TToolTile::clicked, this, guarded("DoMoveClick", &TSubControllerDocument::DoMoveClick));
    view->lblTitle->setText(dto.document->name);
    // The layout is applied now, so that ResizeBitmap finds the paint box at its laid-out size
    // instead of the size it had when created.
    view->layout()->activate();
    view->ImagePaintBox1->ResizeBitmap();
    view->ImagePaintBox1->SetThickness(2);
    // Connected before the documents are read, since the unreadable case returns early and Cancel
    // must still work there.
    connect(view->btnCancel, &QAbstractButton::clicked, this, guarded("DoCancel", &TSubControllerDocument::DoCancel));

    TIBF_File *file = GApplication ? GApplication->CurrentFile() : nullptr;
    currentDocuments = file ? ReadFileDocuments(*file) : nullptr;
    if (!currentDocuments) {
        // Nothing can be stored without losing the other documents: only Cancel.
        m_unreadable = true;
        for (QWidget *widget : { static_cast<QWidget *>(view->btnDone), static_cast<QWidget *>(view->btnOverwrite),
                 static_cast<QWidget *>(view->pPen), static_cast<QWidget *>(view->pMove),
                 static_cast<QWidget *>(view->lblDocumentExists) })
            widget->hide();
        view->ImagePaintBox1->SetFuncDraw(TImageFunctionDraw::fdNone);
        UpdatePageButtonsAndText();
        GDialogService().ShowMessage(kUnreadableDocumentsMessage);
        return;
    }

    if (PageCount() > 0) {
        currentPageIndex = 0;
        LoadPage();
    }
    // An existing document opened again finds its own name in the list. That is no clash, so it
    // counts as unique.
    dto.isUnique = FindDocument(*currentDocuments, dto.document->name) < 0;
    if (!dto.isNewDocument)
        dto.isUnique = true;

    // Every page is shown whole, fitted to the drawing area: there is nothing to move over.
    const TImageFunctionDraw drawing = TImageFunctionDraw::fdPen;
    view->lblDocumentExists->hide();
    // Four cases: a signed document can be viewed and not drawn on; a new one whose name is taken
    // offers Copy and Overwrite; a new one with a free name offers Done, which appends it; an
    // existing one shows the overwrite button labelled Done, so that it replaces its own entry
    // instead of adding a second.
    if (dto.document->isSigned) {
        view->btnDone->hide();
        view->btnOverwrite->hide();
        view->pPen->hide();
        view->ImagePaintBox1->SetFuncDraw(TImageFunctionDraw::fdNone);
    } else if (!dto.isUnique) {
        view->btnDone->setText(QStringLiteral("Copy"));
        view->btnOverwrite->setText(QStringLiteral("Overwrite"));
        view->lblDocumentExists->show();
        view->ImagePaintBox1->SetFuncDraw(drawing);
    } else if (dto.isNewDocument) {
        view->btnOverwrite->hide();
        view->btnDone->setText(QStringLiteral("Done"));
        view->ImagePaintBox1->SetFuncDraw(drawing);
    } else {
        view->btnDone->hide();
        view->btnOverwrite->setText(QStringLiteral("Done"));
        view->ImagePaintBox1->SetFuncDraw(drawing);
    }
    view->pMove->hide();
    // LoadPage has already called this, but the pen was switched on after that. Without the second
    // call a first page that shows a placeholder could be drawn on.
    UpdatePenForPage();
    UpdatePageButtonsAndText();
    connect(view->btnDone, &QAbstractButton::clicked, this, guarded("DoOk", &TSubControllerDocument::DoOk));
    connect(view->btnOverwrite, &QAbstractButton::clicked, this,
        guarded("DoOverwrite", &TSubControllerDocument::DoOverwrite));
    connect(view->btnLast, &QAbstractButton::clicked, this, guarded("DoLast", &TSubControllerDocument::DoLast));
    connect(
        view->btnPrevious, &QAbstractButton::clicked, this, guarded("DoPrevious", &TSubControllerDocument::DoPrevious));
    connect(view->btnNext, &QAbstractButton::clicked, this, guarded("DoNext", &TSubControllerDocument::DoNext));
}

// Looks for the page in three places: a drawing kept in this session, a photo file, or Base64 text
// in the document. The result is shown in the paint box and its size returned; a page that gives
// no image is replaced by a placeholder and m_placeholderShown is set.
QSize TSubControllerDocument::LoadPage()
{
    const QString entry = dto.document->pages.at(currentPageIndex);
    QImage image;
    // A page that is there but does not decode says so; one this device does not have is missing.
    bool present = true;
    // Drawn pages come first, because the document and the page files keep their former content
    // until Store; coming back to a page would otherwise show it without its strokes.
    if (const auto drawn = m_drawnPages.find(currentPageIndex); drawn != m_drawnPages.end()) {
        QBuffer buffer(&drawn->second);
        buffer.open(QIODevice::ReadOnly);
        image = decodePage(buffer);
    } else if (dto.document->isStoredAsPhotos) {
        QFile page(PhotoFileForReference(entry));
        // A reference that names no file gives an empty path, which counts as missing just like a
        // file that does not open.
        present = !page.fileName().isEmpty() && page.open(QIODevice::ReadOnly);
        if (present)
            image = decodePage(page);
    } else {
        // QBuffer works on the array it is given without copying it, so the decoded bytes need a
        // variable that outlives the reading.
        QByteArray bytes = QByteArray::fromBase64(entry.toLatin1());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        image = decodePage(buffer);
    }
    m_placeholderShown = image.isNull();
    if (m_placeholderShown) {
        if (present)
            Log(ltInfo,
                QStringLiteral("TSubControllerDocument: page %1 of %2 cannot be read")
                    .arg(currentPageIndex + 1)
                    .arg(dto.document->name));
        image = DocumentMissingPlaceholder(
            present ? QStringLiteral("Page cannot be read!") : QStringLiteral("Document is missing!"));
    }
    view->ImagePaintBox1->LoadFromBitmap(image);
    UpdatePenForPage();
    return image.size();
}

void TSubControllerDocument::UpdatePenForPage()
{
    // Nothing can be drawn on a placeholder: what was drawn could never be stored.
    if (m_placeholderShown && view->ImagePaintBox1->FuncDraw() == TImageFunctionDraw::fdPen)
        view->ImagePaintBox1->SetFuncDraw(TImageFunctionDraw::fdNone);
    // Turning to a readable page enables the tile again but does not select the pen; DoPenClick
    // does that.
    view->pPen->setEnabled(!m_placeholderShown);
    UpdateButtons();
}

// Encodes the strokes of the shown page into m_drawnPages. True means that the page may be left,
// also when there was nothing to keep; false means that encoding failed and the caller must stay
// on the page.
bool TSubControllerDocument::UpdateDtoFromPaintbox()
{
    // A placeholder stands for a page this device does not have: drawing on it never replaces it.
    if (m_placeholderShown || !view->ImagePaintBox1->IsModified())
        return true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view->ImagePaintBox1->SaveToStream(buffer, PageFormat(dto.document->pages.at(currentPageIndex)))) {
        // What was drawn is never dropped in silence: the dialog stays with the drawing.
        GDialogService().ShowMessage(QStringLiteral("Document could not be saved: ") + dto.document->name);
        return false;
    }
    // Drawing on the same page again replaces its earlier bytes, so the map has at most one entry
    // for a page.
    m_drawnPages[currentPageIndex] = bytes;
    // One drawn page marks the whole document as signed. Once it is stored like this, Present
    // opens it for viewing, without pen or store buttons.
    dto.document->isSigned = true;
    return true;
}

void TSubControllerDocument::MovePage(int index)
{
    // With no pages the upper bound below would be -1, and std::clamp requires that it is not less
    // than the lower one.
    if (PageCount() == 0)
        return;
    // Has to run before the index changes, because the drawing is kept under currentPageIndex.
    if (!UpdateDtoFromPaintbox())
        return;
    // Callers may ask for a page beyond either end: on page index 2 of 3, DoNext asks for 3 and
    // stays at 2.
    currentPageIndex = std::clamp(index, 0, PageCount() - 1);
    LoadPage();
    UpdatePageButtonsAndText();
}

void TSubControllerDocument::DoNext()
{
    MovePage(currentPageIndex + 1);
}

void TSubControllerDocument::DoPrevious()
{
    MovePage(currentPageIndex - 1);
}

void TSubControllerDocument::DoLast()
{
    MovePage(PageCount() - 1);
}

void TSubControllerDocument::DoPenClick()
{
    view->ImagePaintBox1->SetFuncDraw(TImageFunctionDraw::fdPen);
    UpdateButtons();
}

void TSubControllerDocument::DoMoveClick()
{
    view->ImagePaintBox1->SetFuncDraw(TImageFunctionDraw::fdMove);
    UpdateButtons();
}

// Derives the look of both tiles from the paint box's drawing mode, so no separate state has to be
// kept in step. Call it after each change of that mode.
void TSubControllerDocument::UpdateButtons()
{
    const auto paint = [](TToolTile *tile, bool active) {
        tile->SetStroke(
            active ? kTileActiveStroke : kTileIdleStroke, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
        tile->SetFill(active ? kTileActiveFill : kTileIdleFill);
        tile->SetStrokeThickness(active ? 3 : 1);
    };
    const TImageFunctionDraw drawing = view->ImagePaintBox1->FuncDraw();
    paint(view->pMove, drawing == TImageFunctionDraw::fdMove);
    paint(view->pPen, drawing == TImageFunctionDraw::fdPen);
    SetFontColor(view->pPendraw, drawing == TImageFunctionDraw::fdPen ? kTileActiveStroke : kTileIdleStroke);
    view->pMove->update();
    view->pPen->update();
}

void TSubControllerDocument::UpdatePageButtonsAndText()
{
    // The index counts from 0 and the text from 1: index 0 of 3 pages reads "page 1 of 3".
    view->lblPageNumber->setText(PageCount() == 0
            ? QStringLiteral("no pages")
            : QStringLiteral("page %1 of %2").arg(currentPageIndex + 1).arg(PageCount()));
}

// Tries numbers upwards from 1 and returns the first name not in the list; if the names for 1 and
// 2 are taken, it returns the one for 3. The list is finite, so the loop ends.
QString TSubControllerDocument::GetUniqueName(const QString &name, const TSignableDocuments &documents)
{
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 {%2)").arg(name).arg(n);
        if (FindDocument(documents, candidate) < 0)
            return candidate;
    }
}

// Writes the drawn pages, has place put the document into currentDocuments, then writes the list
// into the file and saves. It returns false, before place is called, when there is no current file
// or a page cannot be written.
bool TSubControllerDocument::Store(const std::function<void(TSignableDocuments &)> &place)
{
    TIBF_File *file = GApplication->CurrentFile();
    if (file == nullptr)
        return false;
    // Page files first: a stored entry never names a page that was not written.
    for (const auto &[index, bytes] : m_drawnPages) {
        // A reference into the document's own list, so assigning Base64 text changes the page that
        // place copies later.
        QString &entry = dto.document->pages.values()[index];
        if (!dto.document->isStoredAsPhotos) {
            entry = QString::fromLatin1(bytes.toBase64());
            continue;
        }
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves the former page file as it was.
        QSaveFile page(PhotoFileForReference(entry));
        if (page.fileName().isEmpty() || !page.open(QIODevice::WriteOnly) || page.write(bytes) != bytes.size()
            || !page.commit()) {
            GDialogService().ShowMessage(QStringLiteral("Document could not be saved: ") + dto.document->name);
            return false;
        }
    }
    // Cleared once every page has been written. After a failure the map is still full, and another
    // try writes all the drawn pages again.
    m_drawnPages.clear();
    place(*currentDocuments);
    WriteFileDocuments(*file, *currentDocuments);
    GApplication->SaveAnchor();
    return true;
}

// Adds the document as a new entry, under a free name when its own is taken. Done is disabled
// during the work, so a second press cannot add it twice.
void TSubControllerDocument::DoOk()
{
    if (IsClosed() || m_unreadable)
        return;
    view->btnDone->setEnabled(false);
    const QString name = dto.document->name;
    if (!dto.isUnique)
        dto.document->name = GetUniqueName(name, *currentDocuments);
    // The strokes of the visible page are not in m_drawnPages yet, so they are collected before
    // Store; if that fails, Store is not called. A document without pages skips the step, since
    // there is no page entry to look up.
    if ((PageCount() > 0 && !UpdateDtoFromPaintbox())
        || !Store([this](TSignableDocuments &documents) { documents.documents.append(CopyDocument(*dto.document)); })) {
        // Restores the name, so that another try starts from it and not from the one that already
        // carries a number.
        dto.document->name = name;
        view->btnDone->setEnabled(true);
        return;
    }
    Close();
}

// Stores the document over the entries that have its name; their positions in the list do not
// change.
void TSubControllerDocument::DoOverwrite()
{
    if (IsClosed() || m_unreadable)
        return;
    view->btnDone->setEnabled(false);
    if (PageCount() > 0 && !UpdateDtoFromPaintbox()) {
        view->btnDone->setEnabled(true);
        return;
    }
    const bool stored = Store([this](TSignableDocuments &documents) {
        // Every entry of the same name is replaced in its place; without one the list stays as it is.
        JsonArray<TSignableDocument> replaced;
        // Entries are taken from the front and appended in the same order. Each match gets a copy
        // of its own, and the others are moved over unchanged.
        while (!documents.documents.isEmpty()) {
            std::unique_ptr<TSignableDocument> entry = documents.documents.takeAt(0);
            replaced.append(entry->name == dto.document->name ? CopyDocument(*dto.document) : std::move(entry));
        }
        documents.documents = std::move(replaced);
    });
    if (!stored) {
        view->btnDone->setEnabled(true);
        return;
    }
    Close();
}

// Nothing has to be undone: drawings have stayed in the paint box and m_drawnPages, and page files
// and the document list are written in Store.
void TSubControllerDocument::DoCancel()
{
    if (IsClosed())
        return;
    Close();
}

} // namespace kirn
