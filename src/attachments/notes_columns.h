// The three notes columns of a file (notes on area items, on areas and on the file itself), each a
// notes document, read and written by the note dialogs and the notes summary. A column that does
// not read is logged and left alone: nobody writes an empty document over notes it could not read.
#pragma once

#include <QString>

namespace kirn {

class TAreaItemNoteHelper;
class TIBF_File;

enum class TNotesColumn { AreaItemNotes, AreaNotes, FileNotes };

// The message a dialog shows when its notes column does not read.
extern const QString kUnreadableNotesMessage;
// The message of a Done whose note is gone from the file.
extern const QString kNoteNoLongerExistsMessage;

QString NotesColumnName(TNotesColumn column);
// The column's text; empty when it is null.
QString NotesColumnText(const TIBF_File &file, TNotesColumn column);
// Through the file's change-tracked setter; nothing is written (nor marked) when the column holds
// the same notes, in whatever spelling.
void SetNotesColumnText(TIBF_File &file, TNotesColumn column, const QString &text);
// Loads the helper from the column. False, after logging the column as unreadable, when it does
// not read; the helper then holds no document.
bool LoadNotesColumn(TAreaItemNoteHelper &helper, const TIBF_File &file, TNotesColumn column);

enum class TNoteKind { Text, Photo };
enum class TNoteWriteResult { Written, Missing, Unreadable };
// Sets the text of one note (a text note's text, a photo note's caption), found by its id, and
// writes the column back; nothing else of the note or the column changes. Missing: no such note.
TNoteWriteResult WriteNoteText(
    TIBF_File &file, TNotesColumn column, TNoteKind kind, const QString &id, const QString &text);
// The message for a write that did not happen (none for Written).
void ReportNoteWrite(TNoteWriteResult result);

} // namespace kirn
