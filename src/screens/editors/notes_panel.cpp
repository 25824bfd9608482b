/*
 * Shows an item's notes in a memo, takes a new note typed in the same memo, and offers a grid of
 * saved texts to add as notes or delete. Notes are read from and written to m_store, saved texts
 * come from m_library under m_classIdentifier; either pointer may be null, which disables the
 * buttons that need it. m_writing decides whether btnAddNote starts or finishes a note. Deleting a
 * saved text changes only the library in memory and sets m_libraryChanged until SaveLibrary writes
 * the settings.
 */
#include "screens/editors/notes_panel.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "model/json/notes_models.h"
#include "model/local_database.h"
#include "model/veltrin_object_manager.h"
#include "model/vo_settings.h"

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
constexpr int kTextColumn = 0;
constexpr int kDeleteColumn = 1;
constexpr int kUseColumn = 2;
constexpr int kIdColumn = 3;

TVeltrinButton *panelButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kSilverGrey);
    button->SetShowFill(true);
    button->SetShowBorder(true);
    // At least the design's width, and wide enough for the caption in the platform's font.
    button->setFixedSize(qMax(107, button->fontMetrics().horizontalAdvance(text) + 24), 39);
    return button;
}

// The receiver is the connection's context, so the connection ends when it is destroyed. The place
// pointer is read at click time and must live that long, as a string literal does.
void connectGuarded(TVeltrinButton *button, QObject *receiver, const char *place, std::function<void()> action)
{
    QObject::connect(button, &QAbstractButton::clicked, receiver,
        [place, action] { GuardedCall(QString::fromUtf8(place), action); });
}

QTableWidgetItem *cell(const QString &text, bool glyph)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (glyph) {
        item->setFont(IconFont(24));
        item->setTextAlignment(Qt::AlignCenter);
    }
    return item;
}

} // namespace

QString NoteHeaderText(const TNotesPanelNote &note)
{
    // A note without a date (a server's null, the day 0) says so rather than showing a day of
    // 1899; one without an author leaves out who wrote it.
    QString header = QStringLiteral("No date");
    if (!note.lastChangedDateTime.isZero()) {
        // Converted before it is split into date and time, so the date shown and the midnight test
        // below follow the local zone: 23:30 UTC is 00:30 of the next day at UTC+1.
        const QDateTime local = note.lastChangedDateTime.toQDateTime(Qt::UTC).toLocalTime();
        const QLocale locale;
        // The locale's long time without a zone name.
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        // A format such as "h:mm:ss AP t" becomes "h:mm:ss AP " here, and trimmed() later takes
        // off the space left at the end.
        timeFormat.remove(QLatin1Char('t'));
        header = locale.toString(local.date(), QLocale::ShortFormat);
        if (local.time() != QTime(0, 0))
            header += QLatin1Char(' ') + locale.toString(local.time(), timeFormat.trimmed());
    }
    if (!note.userName.isEmpty())
        header += QStringLiteral(" by ") + note.userName;
    return header + QLatin1Char(':');
}

// Compares case-sensitively, so FillSavedNotes lowers both the text and the search first. Parts
// may occur in any order: "lamp led" finds "led tube lamp".
bool IsValidItem(const QString &text, const QStringList &searchParts)
{
    for (const QString &part : searchParts) {
        if (!text.contains(part))
            return false;
    }
    return true;
}

// rectSavedNotes is a child of overlayParent, not of the panel, so that it can cover the frame.
// overlayParent must not be null: the panel installs itself there as event filter to follow the
// frame's size.
TNotesPanel::TNotesPanel(QWidget *parent, QWidget *overlayParent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Layout4"));
    setFixedHeight(135);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    rectNotesBackground = new Rectangle(this);
    rectNotesBackground->setObjectName(QStringLiteral("rectNotesBackground"));
    rectNotesBackground->SetFill(0);
    stack->addWidget(rectNotesBackground);

    auto *column = new QVBoxLayout(rectNotesBackground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, 4, 20, 0);
    lblNotes = new QLabel(QStringLiteral("Notes"), rectNotesBackground);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setFixedWidth(50);
    lblNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(lblNotes);
    rectNote = new Rectangle(rectNotesBackground);
    rectNote->setObjectName(QStringLiteral("rectNote"));
    rectNote->SetFill(0);
    rectNote->SetStrokeThickness(2);
    auto *memoBox = new QVBoxLayout(rectNote);
    memoBox->setContentsMargins(2, 2, 2, 2);
    memNote = new QPlainTextEdit(rectNote);
    memNote->setObjectName(QStringLiteral("memNote"));
    memNote->setReadOnly(true);
    memNote->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoBox->addWidget(memNote);
    top->addWidget(rectNote, 1);
    column->addLayout(top, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 20, 0);
    buttons->setSpacing(6);
    buttons->addStretch(1);
    btnAddSavedNote = panelButton(rectNotesBackground, "btnAddSavedNote", QStringLiteral("Saved Notes..."));
    btnSaveLastNote = panelButton(rectNotesBackground, "btnSaveLastNote", QStringLiteral("Save Last Note"));
    btnAddNote = panelButton(rectNotesBackground, "btnAddNote", QStringLiteral("New Note"));
    buttons->addWidget(btnAddSavedNote);
    buttons->addWidget(btnSaveLastNote);
    buttons->addWidget(btnAddNote);
    column->addLayout(buttons);

    // The library covers the whole frame while it is open.
    rectSavedNotes = new Rectangle(overlayParent);
    rectSavedNotes->setObjectName(QStringLiteral("rectSavedNotes"));
    rectSavedNotes->SetFill(kFrameGrey);
    rectSavedNotes->hide();
    overlayParent->installEventFilter(this);
    auto *laySavedNotes = new QVBoxLayout(rectSavedNotes);
    laySavedNotes->setContentsMargins(30, 30, 30, 30);
    edtSearchSavedNotes = new QLineEdit(rectSavedNotes);
    edtSearchSavedNotes->setObjectName(QStringLiteral("edtSearchSavedNotes"));
    edtSearchSavedNotes->setPlaceholderText(QStringLiteral("Enter search text"));
    edtSearchSavedNotes->setClearButtonEnabled(true);
    edtSearchSavedNotes->setFixedHeight(30);
    laySavedNotes->addWidget(edtSearchSavedNotes);
    sgNotes = new QTableWidget(0, 4, rectSavedNotes);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setHorizontalHeaderLabels({ QStringLiteral("Note"), QString(), QString(), QString() });
    sgNotes->setColumnHidden(kIdColumn, true);
    sgNotes->setColumnWidth(kDeleteColumn, 41);
    sgNotes->setColumnWidth(kUseColumn, 41);
    sgNotes->verticalHeader()->setDefaultSectionSize(60);
    sgNotes->verticalHeader()->hide();
    sgNotes->setAlternatingRowColors(true);
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    sgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNotes->setWordWrap(true);
    laySavedNotes->addWidget(sgNotes, 1);
    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    btnCancel = new TVeltrinButton(rectSavedNotes);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnCancel->SetBackgroundColor(kSilverGrey);
    btnCancel->setFixedSize(64, 30);
    // Escape closes the library only while it is open, since the shortcut of a hidden button does
    // not fire.
    btnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelRow->addWidget(btnCancel);
    laySavedNotes->addLayout(cancelRow);

    connectGuarded(btnAddNote, this, "TNotesPanel.DoAddNote", [this] {
        if (m_writing)
            DoAddNoteDone();
        else
            DoAddNote();
    });
    connectGuarded(btnAddSavedNote, this, "TNotesPanel.DoAddSavedNote", [this] { DoAddSavedNote(); });
    connectGuarded(btnSaveLastNote, this, "TNotesPanel.DoSaveLastNote", [this] { DoSaveLastNote(); });
    connectGuarded(btnCancel, this, "TNotesPanel.DoUseSavedNoteCancel", [this] { DoUseSavedNoteCancel(); });
    connect(edtSearchSavedNotes, &QLineEdit::textChanged, this,
        [this] { GuardedCall(QStringLiteral("TNotesPanel.DoNoteSearchChanged"), [this] { FillSavedNotes(); }); });
    connect(sgNotes, &QTableWidget::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TNotesPanel.GridCellClick"), [&] { GridCellClick(column, row); });
    });
    // Both calls touch the memo and the buttons, so they come after all widgets exist. The three
    // note buttons start out disabled.
    SetStore(nullptr);
    SetLibrary(nullptr, QString());
}

bool TNotesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rectSavedNotes->parentWidget() && event->type() == QEvent::Resize)
        rectSavedNotes->setGeometry(rectSavedNotes->parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Ends writing before the refill, so text still being typed is dropped; AddNoteBeingTyped must
// come first to keep it. This also means m_writing is true only while m_store is set, which
// DoAddNoteDone relies on.
void TNotesPanel::SetStore(TNotesPanelStore *store)
{
    m_store = store;
    ShowWriting(false);
    FillNotes();
}

void TNotesPanel::SetLibrary(JSONLocalNotesWithClassIdentifiers *library, const QString &classIdentifier)
{
    m_library = library;
    m_classIdentifier = classIdentifier;
    ShowWriting(m_writing);
}

void TNotesPanel::SetButtonsHidden(bool hidden)
{
    btnAddNote->setVisible(!hidden);
    btnSaveLastNote->setVisible(!hidden);
    btnAddSavedNote->setVisible(!hidden);
}

// Replaces the memo's whole text and makes it read-only, so it must not run while a note is being
// typed.
void TNotesPanel::FillNotes()
{
    QStringList lines;
    if (m_store) {
        const QList<TNotesPanelNote> notes = m_store->Notes();
        // The store lists the oldest note first: notes A, B come out as header B, text B, header
        // A, text A. The index is signed, so an empty list starts at -1 and skips the loop.
        for (qsizetype i = notes.size() - 1; i >= 0; --i) {
            lines << NoteHeaderText(notes.at(i));
            lines << notes.at(i).text;
        }
    }
    memNote->setPlainText(lines.join(QLatin1Char('\n')));
    memNote->setReadOnly(true);
}

// The one place that sets m_writing, so the flag, the background and the enabled buttons change
// together. btnAddNote stays enabled while writing, because it is then the way to finish.
void TNotesPanel::ShowWriting(bool writing)
{
    m_writing = writing;
    rectNotesBackground->SetFill(writing ? kFrameGrey : 0);
    // Without readable notes or library the buttons that need them are off.
    btnAddNote->setEnabled(m_store != nullptr);
    btnAddSavedNote->setEnabled(!writing && m_store != nullptr && m_library != nullptr);
    btnSaveLastNote->setEnabled(!writing && m_store != nullptr && m_library != nullptr);
}

void TNotesPanel::DoAddNote()
{
    if (m_store == nullptr || !Guard())
        return;
    memNote->setPlainText(QStringLiteral("New Note"));
    memNote->setReadOnly(false);
    // Selects the starting text so that the first key typed replaces it.
    memNote->selectAll();
    memNote->setFocus();
    btnAddNote->setText(QStringLiteral("Done"));
    ShowWriting(true);
}

// A refusal by Guard leaves the memo in writing mode with its text. An empty memo adds nothing and
// calls no handler, but still ends writing and brings the notes back.
void TNotesPanel::DoAddNoteDone()
{
    if (!Guard())
        return;
    const QString text = memNote->toPlainText();
    if (!text.isEmpty()) {
        m_store->AddNote(text);
        if (m_onNoteAdded)
            m_onNoteAdded();
    }
    btnAddNote->setText(QStringLiteral("Add Note"));
    ShowWriting(false);
    FillNotes();
}

// Unlike DoAddNoteDone this neither asks Guard nor calls m_onNoteAdded. With no note in progress
// it does nothing, so it can be called without checking IsWriting first.
void TNotesPanel::AddNoteBeingTyped()
{
    if (!m_writing || m_store == nullptr)
        return;
    const QString text = memNote->toPlainText();
    if (!text.isEmpty())
        m_store->AddNote(text);
    btnAddNote->setText(QStringLiteral("Add Note"));
    ShowWriting(false);
    FillNotes();
}

void TNotesPanel::DoAddSavedNote()
{
    if (m_library == nullptr || !Guard())
        return;
    rectSavedNotes->setGeometry(rectSavedNotes->parentWidget()->rect());
    rectSavedNotes->show();
    rectSavedNotes->raise();
    // Filled after the library is sized and shown, because the text column's width is taken from
    // the grid's viewport.
    FillSavedNotes();
}

void TNotesPanel::FillSavedNotes()
{
    sgNotes->setRowCount(0);
    const JSONLocalNotes *group = m_library ? m_library->GetNotes(m_classIdentifier) : nullptr;
    if (group != nullptr) {
        const QString search = edtSearchSavedNotes->text().toLower();
        // The words are matched separately: "LED  lamp" gives led and lamp, and both must occur. A
        // search of spaces only gives no parts, so every text is listed.
        const QStringList parts = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const auto &note : group->notes) {
            if (!search.isEmpty() && !IsValidItem(note->text.toLower(), parts))
                continue;
            const int row = sgNotes->rowCount();
            sgNotes->insertRow(row);
            sgNotes->setItem(row, kTextColumn, cell(note->text, false));
            // The icon font's delete and take glyphs.
            sgNotes->setItem(row, kDeleteColumn, cell(QStringLiteral("$"), true));
            sgNotes->setItem(row, kUseColumn, cell(QStringLiteral("c"), true));
            // The hidden id identifies the note for deletion, since the row number in a filtered
            // grid is not its position in the library.
            sgNotes->setItem(row, kIdColumn, cell(note->id, false));
        }
    }
    // The text column takes what the two glyph columns leave: a viewport of 600 pixels gives 600 -
    // 41 - 41 - 6 = 512. Below 138 pixels the minimum of 50 applies.
    sgNotes->setColumnWidth(kTextColumn,
        qMax(50,
            sgNotes->viewport()->width() - sgNotes->columnWidth(kDeleteColumn) - sgNotes->columnWidth(kUseColumn) - 6));
}

void TNotesPanel::GridCellClick(int column, int row)
{
    if (row < 0 || row >= sgNotes->rowCount() || m_library == nullptr)
        return;
    if (column == kDeleteColumn) {
        // The id is copied before the question is asked, because the rows may have been refilled
        // by the time the answer arrives.
        const QString id = sgNotes->item(row, kIdColumn)->text();
        GDialogService().MessageDialog(QStringLiteral("Do you want to delete the selected note?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
            [this, id](QMessageBox::StandardButton answer) {
                GuardedCall(QStringLiteral("TNotesPanel.DeleteSavedNote"), [&] {
                    if (answer != QMessageBox::Yes || m_library == nullptr)
                        return;
                    m_library->DeleteNote(m_classIdentifier, id);
                    m_libraryChanged = true;
                    FillSavedNotes();
                });
            });
    } else if (column == kUseColumn && m_store != nullptr) {
        m_store->AddNote(sgNotes->item(row, kTextColumn)->text());
        FillNotes();
        rectSavedNotes->hide();
    }
}

// Keeps the text only, without date or author. SaveLibrary writes the whole library, so deletions
// still waiting to be saved are written along with it.
void TNotesPanel::DoSaveLastNote()
{
    if (m_store == nullptr || m_library == nullptr || !Guard())
        return;
    const QList<TNotesPanelNote> notes = m_store->Notes();
    if (notes.isEmpty())
        return;
    m_library->AddNote(m_classIdentifier, notes.last().text);
    SaveLibrary();
}

// Without a library, an application or its settings nothing is written and m_libraryChanged keeps
// its value, so deletions still count as unsaved.
void TNotesPanel::SaveLibrary()
{
    TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    if (m_library == nullptr || settings == nullptr)
        return;
    settings->SetLocalNotes(m_library->ToJSONString());
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
    m_libraryChanged = false;
}

// Only hides the library; texts deleted while it was open stay deleted in memory and still wait
// for SaveLibrary.
void TNotesPanel::DoUseSavedNoteCancel()
{
    rectSavedNotes->hide();
}

void TNotesPanel::ReleaseLibraryGrid()
{
    // Disconnected first, so no click can reach GridCellClick while the rows and columns go.
    disconnect(sgNotes, nullptr, this, nullptr);
    sgNotes->setRowCount(0);
    sgNotes->setColumnCount(0);
}

} // namespace kirn
