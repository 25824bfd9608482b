// The attachments screen: the current file's signable documents (image pages and PDFs) in a
// filterable list. View opens a document in the PDF or document page dialog, Send Multiple the
// e-mail dialog; after a dialog has closed the list is read again from the file. Remove asks, takes
// the document out of the file and commits, and only then deletes its page files from the photo
// folder (page names that are not plain file names are never deleted). The screen changes the file
// only through Remove, which commits at once, so leaving it writes nothing.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/item_lookup.h"
#include "app/view_controller_base_impl.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace kirn {

class TAttachments;
class TPresentationController;
class TSignableDocument;
class TSignableDocuments;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListViewItem;

class TControllerAttachments : public TViewControllerBaseImpl {
public:
    TControllerAttachments(TAttachments &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerAttachments() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override { return true; }

    // The open sub-dialog; none once it has closed.
    TSubDialog *OpenDialog() const { return tempSubController.data(); }
    bool IsUpdatePending() const { return deferredUpdateTimer.isActive(); }

private:
    void DoBack();
    void DoChange();
    void DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object);
    void DoSendMultiple();
    void DoSubDialogClose();
    void DoDeferredUpdate();
    void ReadDocuments();
    void InitializeItemLookup();
    void FillListview();
    void DisplayAttachmentCount();
    bool IsDialogOpen() const;
    void ConfirmRemove(const TSignableDocument *document);
    void RemoveDocument(const TSignableDocument *document);

    TAttachments &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    TItemLookup<TSignableDocument> itemLookup;
    // The working copy of the file's documents; none when the column does not read.
    std::unique_ptr<TSignableDocuments> signableDocuments;
    // Counts the readings of the working copy, so that an answer that arrives after the list was
    // read again cannot act on a document of the old copy.
    int m_reading = 0;
    QPointer<TSubDialog> tempSubController;
    // The timers are children of the screen, which owns this controller and so outlives them: what a
    // screen still has to do is found among its window's children.
    QTimer deferredUpdateTimer;
};

} // namespace kirn
