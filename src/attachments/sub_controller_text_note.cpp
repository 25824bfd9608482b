/*
 * Runs the text note dialog and supplies the title and button row that other note frames reuse.
 * The opener fills dto before the frame is created, since CreateFrame copies it into the memo only
 * once. DoOk then takes one of two paths: a recommended item's note is changed through the
 * measures engine in dto.me, while the other targets go through WriteNoteText into a notes column.
 * Both paths end in a TNoteWriteResult, which sets dto.isChanged and is passed to ReportNoteWrite
 * before the anchor is saved and the dialog closes.
 */
#include "attachments/sub_controller_text_note.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/notes_columns.h"
#include "model/ibf_file.h"
#include "proposal/measures_engine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

TNotesColumn columnOf(TNotesTargetType target)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem:
        return TNotesColumn::AreaItemNotes;
    case TNotesTargetType::nttArea:
        return TNotesColumn::AreaNotes;
    // This covers nttFile. A recommended item has no notes column, and DoOk handles it before
    // columnOf would be called.
    default:
        return TNotesColumn::FileNotes;
    }
}

} // namespace

QLabel *AddNoteTitle(QWidget *frame, const QString &text)
{
    auto *title = new QLabel(text, frame);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont font = title->font();
    font.setPointSize(18);
    title->setFont(font);
    title->setContentsMargins(10, 0, 10, 0);
    title->setFixedHeight(50);
    // The frame must already have its layout, as it is used here without a check. The title lands
    // below whatever was added earlier, so callers add it first.
    frame->layout()->addWidget(title);
    return title;
}

// Builds the button row and hands both buttons back through the reference parameters, so the
// caller's members are set only after this call. The stretch in front pushes the buttons to the
// right edge.
void AddNoteButtons(QWidget *frame, TVeltrinButton *&cancel, TVeltrinButton *&done)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 20, 10);
    row->addStretch(1);
    cancel = new TVeltrinButton(frame);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->SetTextColor(kRed);
    cancel->setFixedSize(90, 40);
    done = new TVeltrinButton(frame);
    done->setObjectName(QStringLiteral("btnDone"));
    done->setText(QStringLiteral("Done"));
    done->setFixedSize(90, 40);
    row->addWidget(cancel);
    row->addSpacing(10);
    row->addWidget(done);
    // The cast relies on the frame's layout being a QVBoxLayout, because QLayout itself offers no
    // addLayout. A frame with another kind of layout must not be passed in.
    static_cast<QVBoxLayout *>(frame->layout())->addLayout(row);
}

TSubViewFrmTextNote::TSubViewFrmTextNote(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmTextNote"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmTextNote { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    lblTitle = AddNoteTitle(this, QStringLiteral("Text Note"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    column->addWidget(Memo1, 1);
    AddNoteButtons(this, btnCancel, btnDone);
}

TSubControllerTextNote::TSubControllerTextNote(QObject *parent)
    : TSubDialog(parent)
{
}

QWidget *TSubControllerTextNote::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmTextNote(overlay);
    view->lblTitle->setText(QStringLiteral("Text Note"));
    view->Memo1->setPlainText(dto.text);
    view->Memo1->setReadOnly(dto.isReadOnly);
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerTextNote.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerTextNote.DoCancel"), [this] { DoCancel(); }); });
    return view;
}

void TSubControllerTextNote::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    dto.isChanged = false;
    TIBF_File *file = GApplication->CurrentFile();
    if (!dto.isReadOnly && file != nullptr) {
        const QString text = view->Memo1->toPlainText();
        // Missing stands for a recommended item unless the engine, the transformation and its
        // actionV1 are all found.
        TNoteWriteResult result = TNoteWriteResult::Missing;
        if (dto.target == TNotesTargetType::nttRecommendedItem) {
            TransformationV1 *transformation
                = dto.me ? dto.me->GetTransformation(dto.measureID, dto.tranformationID) : nullptr;
            if (transformation != nullptr && transformation->actionV1) {
                // The measures are written back only for a changed note: written, they would take
                // the engine's spelling, which is no change of the file either.
                if (transformation->actionV1->note != text) {
                    // The note is set in the engine's object first, because UpdateFile takes no
                    // text of its own and writes what the engine holds.
                    transformation->actionV1->note = text;
                    dto.me->UpdateFile();
                }
                // An equal text also ends as Written, although UpdateFile was not called for it.
                result = TNoteWriteResult::Written;
            }
        } else {
            result = WriteNoteText(*file, columnOf(dto.target), TNoteKind::Text, dto.jsonID, text);
        }
        dto.isChanged = result == TNoteWriteResult::Written;
        ReportNoteWrite(result);
    }
    GApplication->SaveAnchor();
    Close();
}

void TSubControllerTextNote::DoCancel()
{
    dto.isChanged = false;
    Close();
}

} // namespace kirn
