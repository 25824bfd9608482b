// The document page dialog: shows a signable document whose pages are images one page at a time,
// each fitted to the dialog, lets the user sign or mark pages with the pen, and stores the document
// in the current file's signable documents as a new document, as a copy under a unique name, or
// over the document of the same name. Drawn pages are held as encoded bytes (of the type the page
// file's name says) until the document is stored, so Cancel leaves every page file as it was.
#pragma once

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/sub_dialog.h"

#include <QFrame>
#include <QImage>

#include <functional>
#include <map>
#include <memory>

class QLabel;

namespace kirn {

class TImagePaintBox;
class TSignableDocument;
class TSignableDocuments;
class TVeltrinButton;

struct TSubControllerTextDocumentDTO {
    TSubControllerTextDocumentDTO();
    ~TSubControllerTextDocumentDTO();

    // The dialog's own copy of the opener's document; storing puts a copy of it into the file.
    std::unique_ptr<TSignableDocument> document;
    // No document of the file has this name; recomputed by Present.
    bool isUnique = false;
    // The document is not yet in the file.
    bool isNewDocument = false;
};

// A tool tile: a framed rectangle that reports a tap.
class TToolTile : public Rectangle {
    Q_OBJECT
public:
    explicit TToolTile(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TSubViewFrmDocument : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmDocument(QWidget *parent);

    QLabel *lblTitle;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnOverwrite;
    QLabel *lblDocumentExists;
    TImagePaintBox *ImagePaintBox1;
    TToolTile *pMove;
    QLabel *pMoveText;
    TToolTile *pPen;
    QLabel *pPendraw;
    QLabel *pPenText;
    TVeltrinButton *Z;
    TVeltrinButton *btnPrevious;
    TVeltrinButton *btnNext;
    TVeltrinButton *btnLast;
    QLabel *lblPageNumber;
};

class TSubControllerDocument : public TSubDialog {
    Q_OBJECT
public:
    static constexpr TAlphaColor kPlaceholderColor = kDarkRed;

    explicit TSubControllerDocument(QObject *parent = nullptr);
    ~TSubControllerDocument() override;

    TSubControllerTextDocumentDTO dto;
    // Copies the opener's document into the input record.
    void SetDocument(const TSignableDocument &document);

    void Present(QWidget *parent);
    // Stores the document as new, or as a copy under a unique name when its name is taken.
    void DoOk() override;
    // Stores the document over every entry of the same name.
    void DoOverwrite();
    void DoCancel() override;
    // Leaving keeps a drawing as the Done the dialog shows keeps it; with nothing drawn it stores
    // nothing.
    void DoLeave() override;
    void DoNext();
    void DoPrevious();
    void DoLast();
    void DoPenClick();
    void DoMoveClick();

    TSubViewFrmDocument *View() const { return view; }
    int CurrentPageIndex() const { return currentPageIndex; }

    // The first text "name {n)" for n = 1, 2, ... that no entry of the documents has as its name.
    static QString GetUniqueName(const QString &name, const TSignableDocuments &documents);

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    // Loads the page currentPageIndex into the paint box; its size in pixels.
    QSize LoadPage();
    // Keeps the shown page's drawing (as encoded bytes) when it was drawn on; false, after a message,
    // when the drawing cannot be kept.
    bool UpdateDtoFromPaintbox();
    // The pen is off on a placeholder page.
    void UpdatePenForPage();
    void UpdateButtons();
    void UpdatePageButtonsAndText();
    // Writes the drawn pages, stores the documents in the file and commits; false after a message
    // when a page could not be written (nothing stored then).
    bool Store(const std::function<void(TSignableDocuments &)> &place);
    void MovePage(int index);
    int PageCount() const;

    TSubViewFrmDocument *view = nullptr;
    std::unique_ptr<TSignableDocuments> currentDocuments;
    int currentPageIndex = 0;
    // The shown page is the placeholder of a page that could not be loaded: never stored.
    bool m_placeholderShown = false;
    // Drawn pages by index, encoded as their files' names say, until the document is stored.
    std::map<int, QByteArray> m_drawnPages;
    bool m_unreadable = false;
};

// The red picture with the text shown for a page that is missing or does not decode.
QImage DocumentMissingPlaceholder(const QString &text);

} // namespace kirn
