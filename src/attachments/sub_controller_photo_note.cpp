/*
 * Runs the dialog that edits the caption of one photo note. The opener fills dto first, because
 * CreateFrame copies the text, the read-only state and the photo into the widgets once, when the
 * frame is built. Button clicks reach DoOk and DoCancel through GuardedCall. DoOk writes the memo
 * text to the notes column that columnOf picks for the target, then saves the anchor and closes.
 * The opener learns the outcome from dto.isChanged.
 */
#include "attachments/sub_controller_photo_note.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/notes_columns.h"
#include "attachments/photo_display.h"
#include "attachments/sub_controller_text_note.h"
#include "model/ibf_file.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

TNotesColumn columnOf(TPhotoNotesTargetType target)
{
    switch (target) {
    case TPhotoNotesTargetType::nttAreaItem:
        return TNotesColumn::AreaItemNotes;
    case TPhotoNotesTargetType::nttArea:
        return TNotesColumn::AreaNotes;
    // A file target leaves the switch and shares the final return, so FileNotes is also the answer
    // for a value outside the enumerators.
    case TPhotoNotesTargetType::nttFile:
        break;
    }
    return TNotesColumn::FileNotes;
}

} // namespace

TSubViewFrmPhotoNote::TSubViewFrmPhotoNote(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmPhotoNote"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmPhotoNote { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    lblTitle = AddNoteTitle(this, QStringLiteral("Photo Note"));
    column->addWidget(new QLabel(QStringLiteral("Note"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(103);
    column->addWidget(Memo1);
    column->addWidget(new QLabel(QStringLiteral("Photo"), this));
    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    column->addWidget(imgPhoto, 1);
    AddNoteButtons(this, btnCancel, btnDone);
}

TSubControllerPhotoNote::TSubControllerPhotoNote(QObject *parent)
    : TSubDialog(parent)
{
}

QWidget *TSubControllerPhotoNote::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmPhotoNote(overlay);
    view->lblTitle->setText(QStringLiteral("Photo Note"));
    view->Memo1->setPlainText(dto.text);
    view->Memo1->setReadOnly(dto.isReadOnly);
    // A photo the server holds is shown from its local copy in the same folder.
    const QString path = PhotoFileForReference(dto.photoPath);
    // Without a local file the picture is simply not set; the caption can still be edited.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        view->imgPhoto->SetPicture(LoadPhotoForDisplay(path));
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerPhotoNote.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerPhotoNote.DoCancel"), [this] { DoCancel(); }); });
    return view;
}

void TSubControllerPhotoNote::DoOk()
{
    if (IsClosed())
        return;
    // Done is disabled before the write, so a second click cannot start another one while this one
    // is being handled.
    view->btnDone->setEnabled(false);
    dto.isChanged = false;
    TIBF_File *file = GApplication->CurrentFile();
    // A read-only note, or no open file, skips the write and leaves isChanged false, but the
    // dialog still saves the anchor and closes.
    if (!dto.isReadOnly && file != nullptr) {
        const TNoteWriteResult result
            = WriteNoteText(*file, columnOf(dto.target), TNoteKind::Photo, dto.jsonID, view->Memo1->toPlainText());
        // Just the result Written counts as a change; ReportNoteWrite receives every result,
        // including that one.
        dto.isChanged = result == TNoteWriteResult::Written;
        ReportNoteWrite(result);
    }
    GApplication->SaveAnchor();
    Close();
}

void TSubControllerPhotoNote::DoCancel()
{
    dto.isChanged = false;
    Close();
}

} // namespace kirn
