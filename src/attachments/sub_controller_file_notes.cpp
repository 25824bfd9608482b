/*
 * Shows the current file's notes in a grid above a memo, and lets the person read, edit, add and
 * remove them. The column is loaded into a note helper, and until Done the work happens on the
 * helper's notes and two side lists, one of added notes and one of removed ones. A click on the
 * grid or leaving the memo changes these lists, and a short timer then rebuilds the grid from
 * them. Done merges both lists into the helper, writes its JSON to the file's column and saves if
 * something changed; Cancel closes without writing.
 */
#include "attachments/sub_controller_file_notes.h"

#include "app/as_shown_state.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/notes_columns.h"
#include "attachments/sub_controller_text_note.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"

#include <QEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {
// Kept under Qt::UserRole in a row's glyph cell, where GlyphOf reads it back; the icon is drawn
// from the same value.
const QString kMinus = QStringLiteral("0");
const QString kNewNote = QStringLiteral("New Note");
const QString kPlus = QStringLiteral("1");

// The two glyphs of the grid: a red minus sign and a plus sign.
QIcon glyphIcon(bool plus)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plus ? QColor(0x28, 0x7D, 0x25) : QColor(0xE0, 0x20, 0x20));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setBrush(Qt::white);
    // The bar runs from 8 to 24 across and from 14 to 18 down, so it is centred on 16 in the 32
    // pixel square; the plus adds the same bar turned upright.
    painter.drawRect(QRectF(8, 14, 16, 4));
    if (plus)
        painter.drawRect(QRectF(14, 8, 4, 16));
    return QIcon(pixmap);
}

QString dateText(const DateTime &time)
{
    // No stored date (day 0, 30 Dec 1899) shows nothing rather than a date nobody wrote.
    if (time.isZero())
        return QString();
    // The stored time is read as UTC and moved to local time before the date is cut off, so a note
    // written late in the evening can show another day than its UTC date.
    return QLocale().toString(time.toQDateTime(Qt::UTC).toLocalTime().date(), QLocale::ShortFormat);
}

} // namespace

TSubViewFrmAreaItemNotes::TSubViewFrmAreaItemNotes(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmAreaItemNotes"));
    // The selector names this one frame, so the background does not spread to the child widgets;
    // it must match the object name set above.
    setStyleSheet(
        QStringLiteral("QFrame#TSubViewFrmAreaItemNotes { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    lblTitle = AddNoteTitle(this, QString());
    column->addWidget(new QLabel(QStringLiteral("Notes"), this));

    sgNotes = new QTableWidget(0, 4, this);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setFixedHeight(191);
    sgNotes->setHorizontalHeaderLabels(
        { QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only") });
    sgNotes->verticalHeader()->hide();
    sgNotes->verticalHeader()->setDefaultSectionSize(40);
    // Whole rows, one at a time: SelectedRow relies on there being at most one selected range of
    // one row.
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    // Text is edited through the memo, not in the cells, so a change passes through DoMemoExit and
    // reaches the note.
    sgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNotes->setAlternatingRowColors(true);
    sgNotes->setIconSize(QSize(24, 24));
    QHeaderView *header = sgNotes->horizontalHeader();
    header->setSectionResizeMode(GlyphColumn1, QHeaderView::Fixed);
    header->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(DateColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ReadOnlyColumn, QHeaderView::Fixed);
    sgNotes->setColumnWidth(GlyphColumn1, 40);
    sgNotes->setColumnWidth(DateColumn, 110);
    sgNotes->setColumnWidth(ReadOnlyColumn, 100);
    column->addWidget(sgNotes);

    column->addWidget(new QLabel(QStringLiteral("Note"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    column->addWidget(Memo1, 1);
    AddNoteButtons(this, btnCancel, btnDone);
    btnDone->SetBackgroundColor(kSilverGrey);
}

TSubControllerFileNotes::TSubControllerFileNotes(QObject *parent)
    : TSubDialog(parent)
    , noteHelper(std::make_unique<TAreaItemNoteHelper>())
{
    deferTimer = new QTimer(this);
    // The timer repeats, so DoDeferredUpdate has to stop it; a further start() before it fires
    // restarts the wait, and several changes end in one rebuild.
    deferTimer->setInterval(10);
    connect(deferTimer, &QTimer::timeout, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerFileNotes.DoDeferredUpdate"), [this] { DoDeferredUpdate(); });
    });
}

// Defaulted here, where the types held by unique_ptr are complete, as their deletion needs.
TSubControllerFileNotes::~TSubControllerFileNotes() = default;

QWidget *TSubControllerFileNotes::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmAreaItemNotes(overlay);
    view->lblTitle->setText(QStringLiteral("Notes for %1").arg(dto.title));
    TIBF_File *file = GApplication->CurrentFile();
    // Having no current file is treated like a column that cannot be read.
    m_unreadable = file == nullptr || !LoadNotesColumn(*noteHelper, *file, TNotesColumn::FileNotes);
    if (m_unreadable) {
        // Nothing of the column is shown, so nothing can be written over it.
        view->setEnabled(false);
        // The message waits for the event loop, so CreateFrame has returned the frame before the
        // dialog is cancelled. With this as context, the call is dropped if the controller is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            GuardedCall(QStringLiteral("TSubControllerFileNotes.Unreadable"), [this] {
                GDialogService().ShowMessage(kUnreadableNotesMessage);
                DoCancel();
            });
        });
        return view;
    }
    // These are the helper's own note objects, not copies: an edit through this list changes what
    // ToJson writes, and DoOk finds removed notes by comparing pointers.
    textNotes = noteHelper->GetTextNotes();
    shown = std::make_unique<AsShownState>();
    // Taken before the person can edit anything, as WriteBack in DoOk compares against this state.
    shown->Watch(file);
    shown->TakeAsShown();

    DoDeferredUpdate();
    QTableWidget *grid = view->sgNotes;
    // The signal gives row then column, while GridCellClick takes column then row.
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TSubControllerFileNotes.GridCellClick"), [&] { GridCellClick(column, row); });
    });
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerFileNotes.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerFileNotes.DoCancel"), [this] { DoCancel(); }); });
    view->Memo1->installEventFilter(this);
    return view;
}

bool TSubControllerFileNotes::eventFilter(QObject *watched, QEvent *event)
{
    if (view != nullptr && watched == view->Memo1) {
        if (event->type() == QEvent::FocusOut)
            GuardedCall(QStringLiteral("TSubControllerFileNotes.DoMemoExit"), [this] { DoMemoExit(); });
        else if (m_defaultWordsShown && IsTyping(event))
            ClearDefaultWords();
    }
    // The event goes on to the memo even after the default words were cleared, so the key that
    // cleared them is still typed into the now empty memo.
    return TSubDialog::eventFilter(watched, event);
}

bool TSubControllerFileNotes::IsTyping(QEvent *event)
{
    // Text still being composed does not count; only a commit that brings characters does.
    if (event->type() == QEvent::InputMethod)
        return !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    // Arrow keys give no text and Enter gives a control character, so moving the cursor or
    // starting a line leaves the default words in place.
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void TSubControllerFileNotes::ClearDefaultWords()
{
    // The first thing typed replaces the default words, wherever a tap put the cursor meanwhile.
    m_defaultWordsShown = false;
    if (view->Memo1->toPlainText() == kNewNote)
        view->Memo1->clear();
}

QString TSubControllerFileNotes::GlyphOf(QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, TSubViewFrmAreaItemNotes::GlyphColumn1);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TSubControllerFileNotes::SetRow(int row, const QString &glyph, const QString &text)
{
    QTableWidget *grid = view->sgNotes;
    auto *glyphItem = new QTableWidgetItem;
    glyphItem->setData(Qt::UserRole, glyph);
    glyphItem->setIcon(glyphIcon(glyph == kPlus));
    grid->setItem(row, TSubViewFrmAreaItemNotes::GlyphColumn1, glyphItem);
    grid->setItem(row, TSubViewFrmAreaItemNotes::TextColumn, new QTableWidgetItem(text));
}

// Maps a grid row to its note: stored notes come first, then added ones, then the plus row, which
// has none. With 2 stored and 1 added, rows 0 and 1 are stored, row 2 is added note 0, and row 3
// gives null.
TAreaItemTextNote *TSubControllerFileNotes::NoteAt(int row) const
{
    if (row < 0 || row >= NoteCount())
        return nullptr;
    if (row < StoredCount())
        return textNotes[row];
    return textNotesAdded[size_t(row - StoredCount())].get();
}

int TSubControllerFileNotes::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = view->sgNotes->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void TSubControllerFileNotes::AddPendingNote(const QString &text)
{
    auto note = std::make_unique<TAreaItemTextNote>();
    note->text = text;
    textNotesAdded.push_back(std::move(note));
    // The new note is last, so its row is the one the plus sign held until now. The rebuild
    // selects it, and later edits in the memo go to it.
    m_selectAfterUpdate = NoteCount() - 1;
}

// Acts by column and row. The glyph of the plus row adds a note, that of an added note drops it at
// once, and that of a stored note asks first; a click on a text shows it in the memo. The grid is
// rebuilt by the timer, after the click signal has returned, because the rebuild replaces the
// grid's items.
void TSubControllerFileNotes::GridCellClick(int column, int row)
{
    if (IsClosed())
        return;
    if (column == TSubViewFrmAreaItemNotes::GlyphColumn1) {
        if (row == NoteCount()) {
            AddPendingNote(kNewNote);
            // The text is selected and the memo takes the keys, so typing replaces "New Note"
            // instead of running on after it.
            ShowInMemo(kNewNote);
            view->Memo1->selectAll();
            view->Memo1->setFocus();
            m_defaultWordsShown = true;
        } else if (row >= 0 && row < StoredCount()) {
            // Returns without starting the timer: nothing has changed yet, and RemoveStoredNote
            // starts it after a Yes.
            AskToRemoveStoredNote(textNotes[row]);
            return;
        } else if (row >= StoredCount() && row < NoteCount()) {
            textNotesAdded.erase(textNotesAdded.begin() + (row - StoredCount()));
            // Empties the memo and memoShown together, so the dropped note's text is not taken for
            // a new note when the memo is left.
            ShowInMemo(QString());
            m_selectAfterUpdate = -1;
        }
        deferTimer->start();
    } else if (column == TSubViewFrmAreaItemNotes::TextColumn) {
        if (TAreaItemTextNote *note = NoteAt(row)) {
            ShowInMemo(note->text);
            m_defaultWordsShown = false;
        }
    }
}

void TSubControllerFileNotes::AskToRemoveStoredNote(TAreaItemTextNote *note)
{
    constexpr qsizetype kLongestShown = 40;
    // Line breaks and runs of spaces become single spaces, so the question stays on one line. A
    // text of 40 characters is shown whole; one of 41 is cut to 40 plus the ellipsis.
    QString words = note->text.simplified();
    if (words.size() > kLongestShown)
        words = words.left(kLongestShown) + QStringLiteral("…");
    SetWaitingForAnswer(true);
    // The callback keeps the note's pointer rather than its row, as rows can shift before the
    // answer comes. No is the default button.
    GDialogService().MessageDialog(QStringLiteral("Remove the note \"%1\"?").arg(words), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [this, note](QMessageBox::StandardButton button) {
            GuardedCall(QStringLiteral("TSubControllerFileNotes.RemoveStoredNote"), [&] {
                SetWaitingForAnswer(false);
                if (button == QMessageBox::Yes)
                    RemoveStoredNote(note);
            });
        });
}

void TSubControllerFileNotes::RemoveStoredNote(TAreaItemTextNote *note)
{
    // Looked up again after the answer: a note no longer in the list, or a closed dialog, makes
    // this do nothing.
    const qsizetype at = textNotes.indexOf(note);
    if (IsClosed() || at < 0)
        return;
    // Gone from the grid now, from the file's notes on Done.
    textNotes.removeAt(at);
    textNotesRemoved.append(note);
    ShowInMemo(QString());
    m_selectAfterUpdate = -1;
    deferTimer->start();
}

// Takes the memo's text into the selected row's note. With no note there (nothing selected, or the
// plus row) a non-empty text becomes a new added note, and an empty one is ignored.
void TSubControllerFileNotes::DoMemoExit()
{
    if (IsClosed() || m_unreadable)
        return;
    const QString text = view->Memo1->toPlainText();
    // A note read in the memo and left as it showed keeps its text as it came (its line breaks and
    // no-break spaces included): the memo's own spelling of it is no change.
    if (text == memoShown)
        return;
    memoShown = text;
    const int row = SelectedRow();
    if (TAreaItemTextNote *note = NoteAt(row)) {
        note->text = text;
        // The cell exists even for a note just added and not yet rebuilt, since SetRow gives the
        // plus row a text item too.
        view->sgNotes->item(row, TSubViewFrmAreaItemNotes::TextColumn)->setText(text);
    } else if (!text.isEmpty()) {
        AddPendingNote(text);
        // Rebuilt at once rather than by the timer, so the new note's row is selected and the next
        // exit edits it instead of adding a second one.
        DoDeferredUpdate();
    }
}

void TSubControllerFileNotes::ShowInMemo(const QString &text)
{
    view->Memo1->setPlainText(text);
    // Read back from the memo, not copied from text, because the memo changes some characters:
    // "a\r\nb" comes back as "a\nb". Comparing with the original would make an untouched note look
    // edited.
    memoShown = view->Memo1->toPlainText();
}

void TSubControllerFileNotes::DoDeferredUpdate()
{
    deferTimer->stop();
    if (view == nullptr || IsClosed())
        return;
    QTableWidget *grid = view->sgNotes;
    grid->setUpdatesEnabled(false);
    // One row more than there are notes, for the plus sign.
    grid->setRowCount(NoteCount() + 1);
    for (int row = 0; row < NoteCount(); ++row)
        SetRow(row, kMinus, NoteAt(row)->text);
    SetRow(NoteCount(), kPlus, QString());
    // A removed stored note moves the stored ones below it up, with their dates.
    for (int row = 0; row <= NoteCount(); ++row) {
        const bool stored = row < StoredCount();
        grid->setItem(row, TSubViewFrmAreaItemNotes::DateColumn,
            new QTableWidgetItem(stored ? dateText(textNotes[row]->lastChangedDateTime) : QString()));
        grid->setItem(row, TSubViewFrmAreaItemNotes::ReadOnlyColumn,
            new QTableWidgetItem(stored ? QStringLiteral("X") : QString()));
    }
    grid->setUpdatesEnabled(true);
    grid->clearSelection();
    if (m_selectAfterUpdate >= 0 && m_selectAfterUpdate < NoteCount())
        grid->selectRow(m_selectAfterUpdate);
    // Used once; a later rebuild selects nothing unless a new note asks for it.
    m_selectAfterUpdate = -1;
}

// Cuts the ways back into this controller before the grid is emptied and the dialog closes: the
// pending rebuild, the memo's focus-out and the grid's clicks.
void TSubControllerFileNotes::Unbind()
{
    deferTimer->stop();
    if (view == nullptr)
        return;
    view->Memo1->removeEventFilter(this);
    disconnect(view->sgNotes, nullptr, this, nullptr);
}

void TSubControllerFileNotes::DoOk()
{
    if (IsClosed())
        return;
    if (m_unreadable) {
        DoCancel();
        return;
    }
    view->btnDone->setEnabled(false);
    // What the memo holds is taken as the memo's leaving takes it: a way out that moves no focus
    // (the back key, the end of the session) keeps it as a tap on Done does.
    DoMemoExit();
    Unbind();
    // Removed notes stayed in the helper until now, so the grid's list and this one differ by
    // textNotesRemoved. The match is by pointer, so two notes with the same text are not confused.
    auto &stored = noteHelper->Notes()->textNotes;
    for (const TAreaItemTextNote *removed : textNotesRemoved)
        for (qsizetype i = 0; i < stored.count(); ++i)
            if (stored.at(i) == removed) {
                stored.removeAt(i);
                break;
            }
    // Added notes are kept apart until Done; here the helper gets their hash and text, in the
    // order they were added.
    for (const auto &note : textNotesAdded)
        noteHelper->AddTextNote(note->hash, note->text);
    SetNotesColumnText(*GApplication->CurrentFile(), TNotesColumn::FileNotes, noteHelper->ToJson());
    // Only what the person changed is stored and marks the file.
    if (shown->WriteBack())
        GApplication->SaveAnchor();
    view->sgNotes->setRowCount(0);
    Close();
}

// Needs no undo: edits, additions and removals were made to this dialog's own notes and lists, and
// the column's text is set only in DoOk.
void TSubControllerFileNotes::DoCancel()
{
    if (IsClosed())
        return;
    Unbind();
    if (view != nullptr)
        view->sgNotes->setRowCount(0);
    Close();
}

} // namespace kirn
