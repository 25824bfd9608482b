/*
 * Reads, edits and writes two kinds of note lists kept as JSON text: one flat list of dated notes,
 * and reusable texts grouped by class identifier. A caller parses the text, changes the object
 * through AddNote or DeleteNote, and must call ToJSONString to get the new text, since the edits
 * touch only the object in memory. Texts, ids and class identifiers are all matched through
 * sameText.
 */
#include "model/json/notes_models.h"

#include "helpers/guid_text.h"
#include "model/application_link.h"
#include "model/json/json_marshaller.h"
#include "model/json/json_omit_when_empty.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TAreaItemPhotoNote)
KIRN_DEFINE_JSON_MODEL(TAreaItemTextNote)
KIRN_DEFINE_JSON_MODEL(TAreaItemNotes)
KIRN_DEFINE_JSON_MODEL(JSONNote)
KIRN_DEFINE_JSON_MODEL(JSONNotes)
KIRN_DEFINE_JSON_MODEL(JSONLocalNote)
KIRN_DEFINE_JSON_MODEL(JSONLocalNotes)
KIRN_DEFINE_JSON_MODEL(JSONLocalNotesWithClassIdentifiers)

namespace {

// Only letter case is ignored: blanks count, so "Check fan" equals "check FAN" but not "Check fan
// " with a trailing blank.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::unique_ptr<JSONNotes> JSONNotes::FromJSONString(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::make_unique<JSONNotes>();
    try {
        return DocumentFromJsonString<JSONNotes>(text);
    } catch (const Error &) {
        // A note kept as plain text from before the notes were JSON: nobody knows when or by whom
        // it was written, so it stays undated and without author rather than becoming the reader's.
        auto notes = std::make_unique<JSONNotes>();
        JSONNote &note = notes->Notes.appendNew();
        // The id is made anew on each read of the same plain text, so an id from one read matches
        // no later one until the list has been written back as JSON.
        note.id = GuidToText(NewGuid());
        note.text = text;
        return notes;
    }
}

QString JSONNotes::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

void JSONNotes::AddNote(const QString &noteText)
{
    // The search runs before anything is appended, so a repeated text leaves the earlier note with
    // its own date, author and spelling.
    for (const auto &note : Notes) {
        if (sameText(note->text, noteText))
            return;
    }
    JSONNote &note = Notes.appendNew();
    note.id = GuidToText(NewGuid());
    note.text = noteText;
    note.lastChangedDateTime = DateTime::currentUtc();
    note.userID = GApplicationLink().GetUserID();
    note.userName = GApplicationLink().GetUserFullname();
}

void JSONNotes::DeleteNote(const QString &noteId)
{
    for (qsizetype i = 0; i < Notes.count(); ++i) {
        if (sameText(Notes.at(i)->id, noteId)) {
            Notes.removeAt(i);
            // Removing shifts the later notes down by one; leaving at once avoids going on with a
            // stale index, and a second note of the same id stays.
            return;
        }
    }
}

std::unique_ptr<JSONLocalNotesWithClassIdentifiers> JSONLocalNotesWithClassIdentifiers::FromJSONString(
    const QString &text)
{
    if (text == QLatin1String("null"))
        return std::make_unique<JSONLocalNotesWithClassIdentifiers>();
    return DocumentFromJsonString<JSONLocalNotesWithClassIdentifiers>(text);
}

QString JSONLocalNotesWithClassIdentifiers::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

// The group stays owned by items: callers may change it through the pointer but must not delete it
// or keep it beyond this object.
JSONLocalNotes *JSONLocalNotesWithClassIdentifiers::GetNotes(const QString &classIdentifier) const
{
    for (const auto &group : items) {
        if (sameText(group->classIdentifier, classIdentifier))
            return group.get();
    }
    return nullptr;
}

void JSONLocalNotesWithClassIdentifiers::AddNote(const QString &classIdentifier, const QString &noteText)
{
    JSONLocalNotes *group = GetNotes(classIdentifier);
    if (group) {
        // Only this group is searched, so the same text may stand in several groups.
        for (const auto &note : group->notes) {
            if (sameText(note->text, noteText))
                return;
        }
    } else {
        group = &items.appendNew();
        group->classIdentifier = classIdentifier;
    }
    JSONLocalNote &note = group->notes.appendNew();
    note.id = GuidToText(NewGuid());
    note.text = noteText;
}

void JSONLocalNotesWithClassIdentifiers::DeleteNote(const QString &classIdentifier, const QString &noteId)
{
    JSONLocalNotes *group = GetNotes(classIdentifier);
    if (!group)
        return;
    for (qsizetype i = 0; i < group->notes.count(); ++i) {
        if (sameText(group->notes.at(i)->id, noteId)) {
            // A group that loses its last note stays in items with its identifier, and a later
            // AddNote reuses it.
            group->notes.removeAt(i);
            return;
        }
    }
}

} // namespace kirn
