// The notes panel of the item dialogs: an item's text notes newest first in a read-only memo, a new
// note typed in place, and the device's library of saved note texts per item class. Where the
// notes live is the dialog's business (the file's notes by item hash, a recommendation's own
// notes); the panel works on them through TNotesPanelStore.
#pragma once

#include "helpers/date_time.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace kirn {

class JSONLocalNotesWithClassIdentifiers;
class Rectangle;
class TVeltrinButton;

struct TNotesPanelNote {
    DateTime lastChangedDateTime; // UTC
    QString userName;
    QString text;
};

class TNotesPanelStore {
public:
    virtual ~TNotesPanelStore() = default;
    // In stored order: the first added first.
    virtual QList<TNotesPanelNote> Notes() const = 0;
    // Appends a note of the current user, stamped now.
    virtual void AddNote(const QString &text) = 0;
};

// The header line of a note: local short date, long time (left out at exactly midnight), author;
// "No date" for a note without one, no author for a note without one.
QString NoteHeaderText(const TNotesPanelNote &note);

class TNotesPanel : public QWidget {
    Q_OBJECT
public:
    // overlayParent: the frame the saved-notes library covers when it opens.
    TNotesPanel(QWidget *parent, QWidget *overlayParent);

    // None: the panel shows no notes and offers nothing.
    void SetStore(TNotesPanelStore *store);
    // The library the dialog loaded and the item class whose texts it offers; none: the library
    // buttons stay disabled.
    void SetLibrary(JSONLocalNotesWithClassIdentifiers *library, const QString &classIdentifier);
    // Asked before every action that changes something; false stops the action.
    void SetGuard(std::function<bool()> guard) { m_guard = std::move(guard); }
    // After the note's Done added a note.
    void SetOnNoteAdded(std::function<void()> handler) { m_onNoteAdded = std::move(handler); }
    // Hides the buttons; only the notes are shown.
    void SetButtonsHidden(bool hidden);

    void FillNotes();
    bool IsWriting() const { return m_writing; }
    // Done of the dialog: a non-empty note still being typed becomes a note.
    void AddNoteBeingTyped();
    // A saved text was deleted since the library was last written.
    bool IsLibraryChanged() const { return m_libraryChanged; }
    // Writes the library into the settings row and saves that row at once.
    void SaveLibrary();
    // Closing: the library grid is emptied and stops reacting.
    void ReleaseLibraryGrid();

    Rectangle *rectNotesBackground;
    TVeltrinButton *btnAddNote;
    TVeltrinButton *btnSaveLastNote;
    TVeltrinButton *btnAddSavedNote;
    QLabel *lblNotes;
    Rectangle *rectNote;
    QPlainTextEdit *memNote;

    Rectangle *rectSavedNotes;
    QLineEdit *edtSearchSavedNotes;
    QTableWidget *sgNotes;
    TVeltrinButton *btnCancel;

private:
    void DoAddNote();
    void DoAddNoteDone();
    void DoAddSavedNote();
    void DoSaveLastNote();
    void FillSavedNotes();
    void GridCellClick(int column, int row);
    void DoUseSavedNoteCancel();
    void ShowWriting(bool writing);
    bool Guard() const { return !m_guard || m_guard(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

    TNotesPanelStore *m_store = nullptr;
    JSONLocalNotesWithClassIdentifiers *m_library = nullptr;
    QString m_classIdentifier;
    std::function<bool()> m_guard;
    std::function<void()> m_onNoteAdded;
    bool m_writing = false;
    bool m_libraryChanged = false;
};

// True when the text holds every part (no parts: true).
bool IsValidItem(const QString &text, const QStringList &searchParts);

} // namespace kirn
