/*
 * Shows a record's notes, lets the person add to them, and offers a library of saved note texts in
 * an overlay. The two widget classes only build the controls; the controller connects them once
 * and works on two lists, the record's notes and the saved ones. Begin parses both lists and
 * remembers their serialized form, the handlers change the lists and redraw, and NotesJson and
 * SavedNotesJson return the result. Those have to be read before End, which frees both lists.
 */
#include "screens/case/record_notes_panel.h"

#include "app/controls/alpha_color.h"
#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "components/ui_font.h"
#include "screens/editors/notes_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr TAlphaColor kAddingFill = kFrameGrey;
constexpr TAlphaColor kNoFill = 0x00000000;
constexpr TAlphaColor kOverlayFill = kWhiteSmoke;
// The delete and use pictures of the saved-notes table: characters of the icon font.
const QString kDeleteGlyph = QStringLiteral("$");
const QString kUseGlyph = QStringLiteral("U");
constexpr int kGlyphColumnWidth = 48;

TVeltrinButton *panelButton(QWidget *parent, const QString &name, const QString &text, int width)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(width, 36);
    return button;
}

// Runs a button or table handler through GuardedCall under the controller's name plus the given
// place, for example "TRecordNotesController.DoAddNote".
template <typename Handler> void guarded(const char *place, Handler handler)
{
    GuardedCall(QStringLiteral("TRecordNotesController.") + QString::fromLatin1(place), handler);
}

} // namespace

TRecordNotesPanel::TRecordNotesPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("layNotes"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rectNotesBackground = new Rectangle(this);
    rectNotesBackground->setObjectName(QStringLiteral("rectNotesBackground"));
    // The controller switches this fill: kAddingFill while a note is being typed, kNoFill
    // otherwise.
    rectNotesBackground->SetFill(kNoFill);
    outer->addWidget(rectNotesBackground);

    auto *column = new QVBoxLayout(rectNotesBackground);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(4);
    auto *bar = new QHBoxLayout;
    lblNotes = new QLabel(QStringLiteral("Notes"), rectNotesBackground);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setFont(UiFont(18));
    bar->addWidget(lblNotes);
    bar->addStretch(1);
    btnSaveLastNote
        = panelButton(rectNotesBackground, QStringLiteral("btnSaveLastNote"), QStringLiteral("Save Last Note"), 150);
    btnAddSavedNote
        = panelButton(rectNotesBackground, QStringLiteral("btnAddSavedNote"), QStringLiteral("Saved Notes..."), 140);
    btnAddNote = panelButton(rectNotesBackground, QStringLiteral("btnAddNote"), QStringLiteral("New Note"), 120);
    bar->addWidget(btnSaveLastNote);
    bar->addWidget(btnAddSavedNote);
    bar->addWidget(btnAddNote);
    column->addLayout(bar);

    rectNote = new Rectangle(rectNotesBackground);
    rectNote->setObjectName(QStringLiteral("rectNote"));
    rectNote->SetStroke(kSilverGrey, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    auto *noteBox = new QVBoxLayout(rectNote);
    // The margin of one pixel keeps the frameless memo from covering the edge lines of the
    // rectangle.
    noteBox->setContentsMargins(1, 1, 1, 1);
    memNote = new QPlainTextEdit(rectNote);
    memNote->setObjectName(QStringLiteral("memNote"));
    memNote->setReadOnly(true);
    memNote->setFrameShape(QFrame::NoFrame);
    memNote->setFont(UiFont(14));
    noteBox->addWidget(memNote);
    column->addWidget(rectNote, 1);
}

// The parent must not be null: its size is read here and its events are watched.
TRecordSavedNotes::TRecordSavedNotes(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("savedNotesOverlay"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rectSavedNotes = new Rectangle(this);
    rectSavedNotes->setObjectName(QStringLiteral("rectSavedNotes"));
    rectSavedNotes->SetFill(kOverlayFill);
    outer->addWidget(rectSavedNotes);

    auto *column = new QVBoxLayout(rectSavedNotes);
    column->setContentsMargins(16, 12, 16, 12);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Saved Notes"), rectSavedNotes);
    title->setFont(UiFont(20));
    bar->addWidget(title);
    bar->addStretch(1);
    btnCancel = panelButton(rectSavedNotes, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), 110);
    btnCancel->SetTextColor(kRed);
    bar->addWidget(btnCancel);
    column->addLayout(bar);

    edtSearchSavedNotes = new QLineEdit(rectSavedNotes);
    edtSearchSavedNotes->setObjectName(QStringLiteral("edtSearchSavedNotes"));
    edtSearchSavedNotes->setPlaceholderText(QStringLiteral("Enter search text"));
    edtSearchSavedNotes->setClearButtonEnabled(true);
    edtSearchSavedNotes->setFont(UiFont(15));
    column->addWidget(edtSearchSavedNotes);

    sgNotes = new QTableWidget(0, 4, rectSavedNotes);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setHorizontalHeaderLabels({ QStringLiteral("Note"), QString(), QString(), QString() });
    // The id travels with its row, out of sight, so that a click can name the note even when the
    // search has left rows out.
    sgNotes->setColumnHidden(3, true);
    // Clicks on cells are commands here, so they must not open a cell editor.
    sgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->verticalHeader()->hide();
    sgNotes->setWordWrap(true);
    sgNotes->setColumnWidth(1, kGlyphColumnWidth);
    sgNotes->setColumnWidth(2, kGlyphColumnWidth);
    sgNotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgNotes->verticalHeader()->setDefaultSectionSize(44);
    column->addWidget(sgNotes, 1);

    // The overlay is in no layout; it follows the parent's size through this filter. The geometry
    // set next covers the time until the first resize.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

bool TRecordSavedNotes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is not swallowed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// The text Red "Steel Door" gives the words red and steel door. Quotes are dropped and only switch
// the splitting off and on, so they do not end a word: ab"c d"e becomes the single word abc de.
// After an unclosed quote the rest stays together. Only the blank character splits; a tab remains
// part of its word.
QStringList SplitSearchWords(const QString &text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : text.toLower()) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank behind it to push it into the list.
    if (!word.isEmpty())
        words << word;
    return words;
}

QString NoteHeaderLine(const JSONNote &note)
{
    return NoteHeaderText({ note.lastChangedDateTime, note.userName, QString() });
}

// The connections are made here and not in Begin, so repeated visits do not stack up handlers. The
// signals can therefore arrive with no visit active, which is why the handlers test IsActive.
TRecordNotesController::TRecordNotesController(TRecordNotesPanel *panel_, TRecordSavedNotes *overlay_)
    : panel(panel_)
    , overlay(overlay_)
{
    // One button serves both steps: addingNote decides whether a click starts a note or finishes
    // it.
    connect(panel->btnAddNote, &QAbstractButton::clicked, this, [this] {
        guarded(addingNote ? "DoAddNoteDone" : "DoAddNote", [this] {
            if (!IsActive())
                return;
            if (addingNote)
                DoAddNoteDone();
            else
                DoAddNote();
        });
    });
    connect(panel->btnAddSavedNote, &QAbstractButton::clicked, this,
        [this] { guarded("DoAddSavedNote", [this] { DoAddSavedNote(); }); });
    connect(panel->btnSaveLastNote, &QAbstractButton::clicked, this,
        [this] { guarded("DoSaveLastNote", [this] { DoSaveLastNote(); }); });
    connect(overlay->btnCancel, &QAbstractButton::clicked, this,
        [this] { guarded("DoUseSavedNoteCancel", [this] { DoUseSavedNoteCancel(); }); });
    connect(overlay->edtSearchSavedNotes, &QLineEdit::textChanged, this,
        [this] { guarded("DoNoteSearchChanged", [this] { DoNoteSearchChanged(); }); });
    // The signal gives the row first, while GridCellClick takes the column first, hence the
    // swapped arguments.
    connect(overlay->sgNotes, &QTableWidget::cellClicked, this,
        [this](int row, int column) { guarded("GridCellClick", [this, row, column] { GridCellClick(column, row); }); });
}

void TRecordNotesController::Begin(const QString &notesJson, const QString &savedNotesJson)
{
    overlay->hide();
    notes = JSONNotes::FromJSONString(notesJson);
    // Remembers the text as written back from the parsed list, not the text passed in.
    // NotesChanged thus compares two outputs of the same writer, and a stored text that is merely
    // formatted differently does not count as a change.
    notesAtBegin = NotesJson();
    localnotes = JSONNotes::FromJSONString(savedNotesJson);
    savedNotesAtBegin = SavedNotesJson();
    // A visit always starts outside the typing state, so the button texts, enabled states and fill
    // are put back along with the flag.
    addingNote = false;
    panel->btnAddNote->setText(QStringLiteral("New Note"));
    panel->btnAddSavedNote->setEnabled(true);
    panel->btnSaveLastNote->setEnabled(true);
    panel->rectNotesBackground->SetFill(kNoFill);
    FillNotes();
}

QString TRecordNotesController::NotesJson() const
{
    return notes ? notes->ToJSONString() : QString();
}

QString TRecordNotesController::SavedNotesJson() const
{
    return localnotes ? localnotes->ToJSONString() : QString();
}

// Once the lists are gone IsActive is false, and both JSON getters return an empty string.
void TRecordNotesController::End()
{
    notes.reset();
    localnotes.reset();
    overlay->hide();
}

void TRecordNotesController::FillNotes()
{
    QStringList lines;
    if (notes) {
        // Walks from the last note to the first, giving each a header line and its text: for notes
        // A and B the memo reads B's header, B's text, A's header, A's text. The index is signed,
        // so an empty list starts at -1 and skips the loop.
        for (qsizetype i = notes->Notes.count() - 1; i >= 0; --i) {
            const JSONNote *note = notes->Notes.at(i);
            lines << NoteHeaderLine(*note) << note->text;
        }
    }
    panel->memNote->setPlainText(lines.join(QLatin1Char('\n')));
    panel->memNote->setReadOnly(true);
}

void TRecordNotesController::DoAddNote()
{
    addingNote = true;
    panel->memNote->setReadOnly(false);
    panel->memNote->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    panel->memNote->setPlainText(QStringLiteral("New Note"));
    // With the whole text selected, the first key typed replaces the placeholder.
    panel->memNote->selectAll();
    panel->memNote->setFocus();
    panel->rectNotesBackground->SetFill(kAddingFill);
    panel->btnAddNote->setText(QStringLiteral("Done"));
    // Using a saved note ends in FillNotes, which would overwrite the text being typed and make
    // the memo read-only, so both saved-note buttons are off until Done.
    panel->btnAddSavedNote->setEnabled(false);
    panel->btnSaveLastNote->setEnabled(false);
}

// Needs an active visit, as the note list is used without a check; the button's handler tests that
// first.
void TRecordNotesController::DoAddNoteDone()
{
    // Read before FillNotes, which replaces the memo's content. Only a completely empty memo adds
    // no note; blanks alone do.
    const QString text = panel->memNote->toPlainText();
    if (!text.isEmpty())
        notes->AddNote(text);
    addingNote = false;
    panel->btnAddNote->setText(QStringLiteral("Add Note"));
    panel->rectNotesBackground->SetFill(kNoFill);
    FillNotes();
    panel->btnAddSavedNote->setEnabled(true);
    panel->btnSaveLastNote->setEnabled(true);
}

void TRecordNotesController::DoAddSavedNote()
{
    if (!IsActive())
        return;
    overlay->show();
    // Brings the overlay in front of sibling widgets that would otherwise cover it.
    overlay->raise();
    FillSavedNotes();
}

void TRecordNotesController::DoSaveLastNote()
{
    if (!IsActive() || notes->Notes.isEmpty())
        return;
    // The last note in the list is the one at the top of the memo. Only its text is passed on, so
    // later changes to the library do not touch the record's note.
    localnotes->AddNote(notes->Notes.last()->text);
    FillSavedNotes();
}

void TRecordNotesController::DoUseSavedNoteCancel()
{
    overlay->hide();
}

void TRecordNotesController::DoNoteSearchChanged()
{
    if (IsActive())
        FillSavedNotes();
}

// Rebuilds the table from the saved notes that contain every search word, in their stored order.
// Words match inside longer ones: red and door both find "Red steel doors". Without any word all
// notes are shown, and without an active library the table is just emptied.
void TRecordNotesController::FillSavedNotes()
{
    QTableWidget *grid = overlay->sgNotes;
    grid->setRowCount(0);
    if (!localnotes)
        return;
    const QStringList words = SplitSearchWords(overlay->edtSearchSavedNotes->text());
    for (const auto &note : localnotes->Notes) {
        // The search words are already in lower case, so the note has to be lowered as well for a
        // match in any letter case.
        const QString lowered = note->text.toLower();
        bool matches = true;
        for (const QString &word : words)
            matches = matches && lowered.contains(word);
        if (!matches)
            continue;
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(note->text));
        // The picture indexes of the delete and use glyphs, drawn with the icon font.
        for (const auto &[column, index, glyph] :
            { std::tuple { 1, QStringLiteral("0"), kDeleteGlyph }, std::tuple { 2, QStringLiteral("1"), kUseGlyph } }) {
            auto *cell = new QTableWidgetItem(glyph);
            cell->setData(Qt::UserRole, index);
            cell->setFont(IconFont(24));
            cell->setTextAlignment(Qt::AlignCenter);
            grid->setItem(row, column, cell);
        }
        // A row number would not identify the note: if only the third of three notes matches, it
        // stands in row 0.
        grid->setItem(row, 3, new QTableWidgetItem(note->id));
    }
}

// Column 1 asks and then deletes the saved note, column 2 adds its text to the record's notes and
// closes the overlay; clicks on the text itself do nothing.
void TRecordNotesController::GridCellClick(int column, int row)
{
    QTableWidget *grid = overlay->sgNotes;
    if (!IsActive() || row < 0 || row >= grid->rowCount())
        return;
    if (column == 1) {
        // Copied before the question is asked, since the table may have been refilled, and the row
        // may hold another note, by the time the answer is handled.
        const QString id = grid->item(row, 3)->text();
        GDialogService().MessageDialog(QStringLiteral("Do you want to delete the selected note?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
            [this, id](QMessageBox::StandardButton answer) {
                // The answer may arrive after the click handler has returned, so it gets a guard
                // of its own.
                GuardedCall(QStringLiteral("TRecordNotesController.GridCellClick"), [this, id, answer] {
                    // Tested again because End may have freed the lists while the question was
                    // open.
                    if (answer != QMessageBox::Yes || !IsActive())
                        return;
                    localnotes->DeleteNote(id);
                    FillSavedNotes();
                });
            });
    } else if (column == 2) {
        // Takes the full text from the table cell; the saved note itself stays in the library.
        notes->AddNote(grid->item(row, 0)->text());
        FillNotes();
        overlay->hide();
    }
}

} // namespace kirn
