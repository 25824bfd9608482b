/*
 * Maps a column value to the matching getter, setter and log name of the file, and edits single
 * notes inside a column. An edit loads the whole column into a helper, changes one note there and
 * writes the whole document back. Both the load and the comparison before a write go through
 * TAreaItemNoteHelper, so a JsonReadError becomes a result value and does not reach the dialogs.
 */
#include "attachments/notes_columns.h"

#include "app/dialog_service.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/json_marshaller.h"

#include <optional>

namespace kirn {

const QString kUnreadableNotesMessage = QStringLiteral("The notes of this file cannot be read. Nothing was changed.");
const QString kNoteNoLongerExistsMessage = QStringLiteral("The note no longer exists. Your change was not saved.");

QString NotesColumnName(TNotesColumn column)
{
    switch (column) {
    case TNotesColumn::AreaItemNotes:
        return QStringLiteral("AreaItemNotes");
    case TNotesColumn::AreaNotes:
        return QStringLiteral("AreaNotes");
    case TNotesColumn::FileNotes:
        // Leaves the switch for the return below, which also gives the function a result after the
        // last case.
        break;
    }
    return QStringLiteral("FileNotes");
}

QString NotesColumnText(const TIBF_File &file, TNotesColumn column)
{
    switch (column) {
    case TNotesColumn::AreaItemNotes:
        return file.AreaItemNotes().valueOrDefault();
    case TNotesColumn::AreaNotes:
        return file.AreaNotes().valueOrDefault();
    case TNotesColumn::FileNotes:
        break;
    }
    return file.FileNotes().valueOrDefault();
}

namespace {

// The notes document of the text in the one spelling the helper writes; none when it does not read.
std::optional<QString> NotesInOneSpelling(const QString &text)
{
    TAreaItemNoteHelper helper;
    try {
        helper.FromJson(text);
    } catch (const JsonReadError &) {
        return std::nullopt;
    }
    // Reading and writing again removes differences of spelling, so two texts can be compared as
    // plain strings.
    return helper.ToJson();
}

} // namespace

void SetNotesColumnText(TIBF_File &file, TNotesColumn column, const QString &text)
{
    // The same notes in another spelling (the server's, "null" for none) are left as they are: a
    // note looked at and closed is no change of the file.
    const std::optional<QString> stored = NotesInOneSpelling(NotesColumnText(file, column));
    // Two unreadable texts do not count as equal, since stored must hold a value. An unreadable
    // column does not stop the write here: callers load it first and give up on failure, as
    // WriteNoteText does.
    if (stored && stored == NotesInOneSpelling(text))
        return;
    switch (column) {
    case TNotesColumn::AreaItemNotes:
        // The caller's text is stored as given; the common spelling serves the comparison alone.
        file.SetAreaItemNotes(text);
        return;
    case TNotesColumn::AreaNotes:
        file.SetAreaNotes(text);
        return;
    case TNotesColumn::FileNotes:
        file.SetFileNotes(text);
        return;
    }
}

bool LoadNotesColumn(TAreaItemNoteHelper &helper, const TIBF_File &file, TNotesColumn column)
{
    try {
        helper.FromJson(NotesColumnText(file, column));
        return true;
    } catch (const JsonReadError &error) {
        LogBadColumnJson(file.GetClassInfo().name(), file.ID(), NotesColumnName(column), error.message());
        return false;
    }
}

TNoteWriteResult WriteNoteText(
    TIBF_File &file, TNotesColumn column, TNoteKind kind, const QString &id, const QString &text)
{
    // The column is read afresh for this write, so the change is applied to the notes the file
    // holds now, and a note removed in the meantime is reported as Missing.
    TAreaItemNoteHelper helper;
    if (!LoadNotesColumn(helper, file, column))
        return TNoteWriteResult::Unreadable;
    if (kind == TNoteKind::Text) {
        TAreaItemTextNote *note = helper.GetTextNoteByID(id);
        if (note == nullptr)
            return TNoteWriteResult::Missing;
        // The note belongs to the local helper; the file does not change until the helper's
        // document is written back below.
        note->text = text;
    } else {
        TAreaItemPhotoNote *note = helper.GetPhotoNoteByID(id);
        if (note == nullptr)
            return TNoteWriteResult::Missing;
        note->text = text;
    }
    SetNotesColumnText(file, column, helper.ToJson());
    // Also the result when the text was the same as before and SetNotesColumnText left the column
    // alone.
    return TNoteWriteResult::Written;
}

void ReportNoteWrite(TNoteWriteResult result)
{
    switch (result) {
    case TNoteWriteResult::Written:
        return;
    case TNoteWriteResult::Missing:
        GDialogService().ShowMessage(kNoteNoLongerExistsMessage);
        return;
    case TNoteWriteResult::Unreadable:
        // The log entry was already made by LoadNotesColumn; this is the message for the user.
        GDialogService().ShowMessage(kUnreadableNotesMessage);
        return;
    }
}

} // namespace kirn
