// The notes panel of the client, project and building screens: the record's dated notes in a
// read-only memo (newest first), a new note typed into the memo, and a device-wide store of saved
// note texts in an overlay with a word search, from which a text is used or deleted.
#pragma once

#include "model/json/notes_models.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QLabel;

namespace kirn {

class Rectangle;
class TVeltrinButton;

// The panel under the form.
class TRecordNotesPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRecordNotesPanel(QWidget *parent = nullptr);

    Rectangle *rectNotesBackground;
    TVeltrinButton *btnAddNote;
    TVeltrinButton *btnAddSavedNote;
    TVeltrinButton *btnSaveLastNote;
    QLabel *lblNotes;
    Rectangle *rectNote;
    QPlainTextEdit *memNote;
};

// The saved-notes overlay over the whole screen; hidden until asked for.
class TRecordSavedNotes : public QWidget {
    Q_OBJECT
public:
    explicit TRecordSavedNotes(QWidget *parent);

    Rectangle *rectSavedNotes;
    TVeltrinButton *btnCancel;
    QLineEdit *edtSearchSavedNotes;
    // Columns: the text, the delete glyph, the use glyph, the hidden id.
    QTableWidget *sgNotes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The search words of a text: split at blanks, a double-quoted phrase stays one word; lower case.
QStringList SplitSearchWords(const QString &text);
// The header of a note in the memo: the local time in the short date and long time form,
// " by ", the author and ":".
QString NoteHeaderLine(const JSONNote &note);

// The handlers of the panel for one visit of a screen.
class TRecordNotesController : public QObject {
    Q_OBJECT
public:
    TRecordNotesController(TRecordNotesPanel *panel, TRecordSavedNotes *overlay);

    // Wires the buttons, hides the overlay, reads both JSON texts (see JSONNotes::FromJSONString)
    // and shows the notes.
    void Begin(const QString &notesJson, const QString &savedNotesJson);
    QString NotesJson() const;
    QString SavedNotesJson() const;
    // Whether a note was added since Begin: a visit that added none leaves the record's notes as
    // they are stored, whatever form their text has.
    bool NotesChanged() const { return NotesJson() != notesAtBegin; }
    // Whether a note was saved to the device's library or deleted from it since Begin: a visit
    // that did neither leaves the stored library as it is, unset too.
    bool SavedNotesChanged() const { return SavedNotesJson() != savedNotesAtBegin; }
    // Frees the notes of the visit.
    void End();
    bool IsActive() const { return notes != nullptr; }

    void DoAddNote();
    void DoAddNoteDone();
    // A note still being typed when the screen is left is the person's: added as its Done adds it.
    void AddNoteBeingTyped();
    void DoAddSavedNote();
    void DoSaveLastNote();
    void DoUseSavedNoteCancel();
    void DoNoteSearchChanged();
    void GridCellClick(int column, int row);
    void FillNotes();
    void FillSavedNotes();

    std::unique_ptr<JSONNotes> notes;
    std::unique_ptr<JSONNotes> localnotes;
    QString notesAtBegin;
    QString savedNotesAtBegin;

private:
    TRecordNotesPanel *panel;
    TRecordSavedNotes *overlay;
    bool addingNote = false;
};

} // namespace kirn
