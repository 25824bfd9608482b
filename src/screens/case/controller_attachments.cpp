/*
 * Shows the current file's documents as a filterable list and lets the user view, mail or remove
 * them. ReadDocuments fills signableDocuments, which holds the documents; itemLookup keeps raw
 * pointers into it, and the rows follow the filtered list by index. The order is therefore fixed:
 * read, hand the pointers to the lookup, filter, then fill the rows. Closing a dialog and
 * completing a removal both start deferredUpdateTimer, whose DoDeferredUpdate repeats that
 * sequence from the file. m_reading ties a pending delete question to the reading it was asked
 * about.
 */
#include "screens/case/controller_attachments.h"

#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/search_header.h"
#include "app/controls/sub_dialog.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "attachments/document_dialogs.h"
#include "attachments/file_documents.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/signable_documents.h"
#include "screens/case/attachments.h"

#include <QFile>
#include <QLabel>

namespace kirn {

namespace {
// Puts the reload into a later turn of the event loop, outside the handler that asked for it.
constexpr int kDeferredMilliseconds = 10;

// Each call makes a fresh object that the caller hands over through ListValue, so no two rows
// share one. Text and background glyph may be empty, as for the left button, which shows a glyph
// alone.
std::unique_ptr<TVOActionButtonInstanceData> rowButton(
    const QString &text, const QString &backgroundGlyph, const QString &foregroundGlyph)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The page files of a document that leave the device with it: only documents kept as photos or as
// a PDF have files, and a page name that is not a plain file name is never followed.
QStringList PageFilesOf(const TSignableDocument &document)
{
    // An empty result is normal: for a document with neither flag RemoveDocument changes the
    // file's record and touches nothing in the photo folder.
    QStringList files;
    if (!document.isStoredAsPhotos && !document.isPDF)
        return files;
    const QString photoFolder = GetPhotoPath();
    for (const QString &page : document.pages) {
        // A refused page does not stop the others: three pages of which the second is refused give
        // two paths and one log line.
        const QString file = PhotoFileForReference(page, photoFolder);
        if (file.isEmpty())
            Log(ltInfo,
                QStringLiteral("Documents: the page \"%s\" of \"%s\" is not a file name in the photo folder "
                               "and is not deleted"),
                { page, document.name });
        else
            files.append(file);
    }
    return files;
}

} // namespace

TControllerAttachments::TControllerAttachments(
    TAttachments &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
    , deferredUpdateTimer(&view)
{
    presentation.RegisterViewController(TViewEnum::Attachments, this);
}

TControllerAttachments::~TControllerAttachments()
{
    // An open dialog goes with the screen.
    delete tempSubController.data();
}

void TControllerAttachments::PrepareView()
{
    TNavigationHeader *navigation = view.NavigationHeader1;
    navigation->btnLeft->SetBackgroundGlyphColor(kGreen);
    navigation->btnRight->hide();
    navigation->lblTitle->setText(QStringLiteral("Documents"));
    navigation->lblSubTitle->clear();
    navigation->lblSubSubTitle->hide();
    QObject::connect(navigation->btnLeft, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerAttachments.DoBack"), [this] { DoBack(); }); });
    QObject::connect(view.TSearchHeader1, &TSearchHeader::OnChange, &view,
        [this] { GuardedCall(QStringLiteral("TControllerAttachments.DoChange"), [this] { DoChange(); }); });
    view.TSearchHeader1->chbAdditional->hide();
    view.VOListView1->OnButtonClick = [this](
                                          TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TControllerAttachments.DoOnButtonClick"), [&] { DoOnButtonClick(row, object); });
    };
    QObject::connect(view.btnSendMultiple, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerAttachments.DoSendMultiple"), [this] { DoSendMultiple(); }); });
    // One start gives one reload. Starting it again while it runs only restarts the 10 ms, so two
    // requests in quick succession still read the file once.
    deferredUpdateTimer.setSingleShot(true);
    deferredUpdateTimer.setInterval(kDeferredMilliseconds);
    QObject::connect(&deferredUpdateTimer, &QTimer::timeout, &view, [this] {
        GuardedCall(QStringLiteral("TControllerAttachments.DoDeferredUpdate"), [this] { DoDeferredUpdate(); });
    });
    // Gives the lookup the text it knows a document by, which is the name alone; the signed and
    // PDF details shown in the row are not part of it.
    itemLookup.SetOnItemLookupObjectToString([](const TSignableDocument *document) { return document->name; });
}

void TControllerAttachments::BeforeEnterView()
{
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(view.VOListView1, kWhite, kSelected,
        { B::ActionButtonLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    // Reading comes first because the lookup takes its pointers from the fresh copy. The rows
    // themselves wait for AfterEnterView.
    ReadDocuments();
    InitializeItemLookup();
    view.TSearchHeader1->edtSearch->clear();
}

void TControllerAttachments::AfterEnterView()
{
    FillListview();
}

void TControllerAttachments::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// Has three outcomes: no current file gives an empty set, a readable file gives its documents, and
// an unreadable one gives a null pointer and a message. InitializeItemLookup and RemoveDocument
// therefore test for null.
void TControllerAttachments::ReadDocuments()
{
    // The count goes up and the lookup is emptied before signableDocuments is replaced, because
    // that assignment frees the old set, to which the lookup and an unanswered delete question
    // still point.
    ++m_reading;
    itemLookup.Clear();
    const TIBF_File *file = m_application.CurrentFile();
    signableDocuments = file ? ReadFileDocuments(*file) : std::make_unique<TSignableDocuments>();
    if (!signableDocuments)
        GDialogService().ShowMessage(kUnreadableDocumentsMessage);
}

// With signableDocuments null the lookup gets an empty list, so the screen looks as it does for a
// file without documents. The search text is applied again here, so a reload after a dialog keeps
// the user's filter.
void TControllerAttachments::InitializeItemLookup()
{
    QList<TSignableDocument *> documents;
    if (signableDocuments)
        for (const auto &document : signableDocuments->documents)
            documents.append(document.get());
    itemLookup.SetItems(documents, false);
    itemLookup.Filter(view.TSearchHeader1->edtSearch->text());
}

void TControllerAttachments::DoChange()
{
    itemLookup.Filter(view.TSearchHeader1->edtSearch->text());
    FillListview();
}

// With 12 documents of which 3 match, the count reads "Showing 3 of 12 documents"; with all 12
// shown it is "12 documents", and a single one gives "1 document". The label for an empty list
// appears when nothing is shown, and its text tells an empty project from a filter without
// matches.
void TControllerAttachments::DisplayAttachmentCount()
{
    const int total = itemLookup.GetTotalCount();
    const int shown = itemLookup.GetFilterCount();
    view.lblNoSchedules->setVisible(shown == 0 || total == 0);
    view.TSearchHeader1->lblAdditionalCount->clear();
    QLabel *count = view.TSearchHeader1->lblCount;
    if (total == 0) {
        count->setText(QStringLiteral("0 documents"));
        view.lblNoSchedules->setText(QStringLiteral("There are no documents in this Project yet.."));
        return;
    }
    if (shown == total)
        count->setText((total == 1 ? QStringLiteral("%1 document") : QStringLiteral("%1 documents")).arg(total));
    else
        count->setText(QStringLiteral("Showing %1 of %2 documents").arg(shown).arg(total));
    if (shown == 0)
        view.lblNoSchedules->setText(QStringLiteral("No dcouments match your criteria."));
}

// Adds one row per entry in the order of GetFilteredList, since DoOnButtonClick finds the document
// by the row's index. A change of the filter must be followed by this method, or the rows and the
// lookup no longer agree.
void TControllerAttachments::FillListview()
{
    DisplayAttachmentCount();
    TVOListView *list = view.VOListView1;
    list->BeginUpdate();
    list->SetSelected(nullptr);
    list->ClearItems();
    for (const auto &entry : itemLookup.GetFilteredList()) {
        const TSignableDocument &document = *entry.object;
        TVOListViewItem *row = list->Items().Add();
        row->SetText(document.name);
        if (document.isPDF) {
            row->SetData(QStringLiteral("det1"), QStringLiteral("Is PDF: %1").arg(trueFalse(true)));
        } else {
            row->SetData(QStringLiteral("det1"), QStringLiteral("Is Signed: %1").arg(trueFalse(document.isSigned)));
            row->SetData(QStringLiteral("det2"), QStringLiteral("Is PDF: %1").arg(trueFalse(false)));
        }
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        // A signed document has the same grey selected or not, so its fill colour does not show
        // the selection; an unsigned one changes from white to kSelected.
        background->Color = document.isSigned ? kFrameGrey : kWhite;
        background->SelectedColor = document.isSigned ? kFrameGrey : kSelected;
        background->borderColor = kMidGrey;
        background->borderSelectedColor = kFrameGrey;
        background->borderSides = SideBottom;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        // Carries only a glyph. DoOnButtonClick has no branch for this button's name, so a click
        // on it does nothing.
        auto icon = rowButton(QString(), QString(), QStringLiteral("W"));
        row->SetData(QStringLiteral("ButtonLeft"), ListValue(std::move(icon)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(rowButton(QStringLiteral("View"), QStringLiteral("C"), QStringLiteral("r"))));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(QStringLiteral("Remove"), QStringLiteral("C"), QStringLiteral("$"))));
    }
    list->EndUpdate();
}

// The QPointer turns null when the dialog is deleted, and a dialog that has closed but is not yet
// freed also counts as not open. A new dialog can thus be opened in the short time between the
// two.
bool TControllerAttachments::IsDialogOpen() const
{
    return tempSubController && !tempSubController->IsClosed();
}

void TControllerAttachments::DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object)
{
    if (!item || !object || IsDialogOpen())
        return;
    const auto &documents = itemLookup.GetFilteredList();
    // The index counts rows of the filtered list, not of the file: with documents A, B and C and a
    // filter that leaves B and C, row 0 is B. The range check also covers a click on an old row
    // after RemoveDocument has emptied the lookup and before the reload.
    const int index = item->Index();
    if (index < 0 || index >= documents.size())
        return;
    const TSignableDocument *document = documents.at(index).object;
    if (object->Name() == QLatin1String("ButtonMiddleRight"))
        tempSubController = OpenDocumentDialog(&view, *document, false, [this] { DoSubDialogClose(); });
    else if (object->Name() == QLatin1String("ButtonRight"))
        ConfirmRemove(document);
}

void TControllerAttachments::DoSendMultiple()
{
    if (IsDialogOpen())
        return;
    tempSubController = OpenMultipleEmailDialog(&view, [this] { DoSubDialogClose(); });
}

void TControllerAttachments::DoSubDialogClose()
{
    // The opener frees the dialog once its close handler has returned; the list follows.
    deferredUpdateTimer.start();
}

void TControllerAttachments::DoDeferredUpdate()
{
    deferredUpdateTimer.stop();
    ReadDocuments();
    InitializeItemLookup();
    FillListview();
}

void TControllerAttachments::ConfirmRemove(const TSignableDocument *document)
{
    // The answer arrives through a callback, and the list may be read again before it does. If the
    // question was asked at reading 4 and a reload has made it 5, the answer is dropped, because
    // the document pointer belongs to the freed copy.
    const int reading = m_reading;
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete the document?"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        [this, document, reading](QMessageBox::StandardButton answer) {
            if (answer != QMessageBox::Yes || reading != m_reading)
                return;
            GuardedCall(QStringLiteral("TControllerAttachments.RemoveDocument"), [&] { RemoveDocument(document); });
        });
}

void TControllerAttachments::RemoveDocument(const TSignableDocument *document)
{
    TIBF_File *file = m_application.CurrentFile();
    if (!file || !signableDocuments)
        return;
    auto &documents = signableDocuments->documents;
    // Searches by address, not by name, so of two documents with the same name the chosen one
    // goes. Nothing is read through the pointer until it has been found in the current copy.
    qsizetype index = 0;
    while (index < documents.count() && documents.at(index) != document)
        ++index;
    if (index == documents.count())
        return;
    // Collected before removeAt, which drops the list's hold on the document; after that the
    // pointer must not be used.
    const QStringList pageFiles = PageFilesOf(*document);
    // The document leaves the file and the file is committed before any page file goes: a file
    // that cannot be deleted then leaves a stray picture behind, never a document without pages.
    itemLookup.Clear();
    documents.removeAt(index);
    WriteFileDocuments(*file, *signableDocuments);
    m_application.SaveAnchor();
    for (const QString &pageFile : pageFiles) {
        // A file that is already gone is no failure and is not logged. This also covers a document
        // that names the same page file twice: the second pass finds nothing to delete.
        if (!QFile::exists(pageFile))
            continue;
        if (!QFile::remove(pageFile))
            Log(ltInfo, QStringLiteral("Documents: the page file %s could not be deleted"), { pageFile });
    }
    // The rows still show the removed document here; the reload rebuilds them from the file and
    // raises m_reading.
    deferredUpdateTimer.start();
}

} // namespace kirn
