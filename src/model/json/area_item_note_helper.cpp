/*
 * Loads a notes document from JSON text, edits it in memory and turns it back into text. FromJson
 * replaces the held document, and ToJson writes whatever is held at that moment. The add, get,
 * delete and rehash methods all reach the document through notes(), which throws while none is
 * loaded. The getters hand out plain pointers to notes the document keeps, so a change made
 * through such a pointer shows up in the next ToJson.
 */
#include "model/json/area_item_note_helper.h"

#include "helpers/guid_text.h"
#include "model/application_link.h"
#include "model/json/json_marshaller.h"

namespace kirn {

namespace {

template <typename T, typename Keep> QList<T *> notesWhere(const JsonArray<T> &notes, Keep keep)
{
    QList<T *> result;
    for (const auto &note : notes) {
        if (keep(*note))
            result.append(note.get());
    }
    return result;
}

template <typename T> T *firstWithId(const JsonArray<T> &notes, const QString &id)
{
    for (const auto &note : notes) {
        if (note->id == id)
            return note.get();
    }
    return nullptr;
}

// Removes at most one note, the same one firstWithId finds when identifiers repeat; an unknown
// identifier changes nothing. Returning right after the removal matters, since the later notes
// have then moved down by one index.
template <typename T> void deleteFirstWithId(JsonArray<T> &notes, const QString &id)
{
    for (qsizetype i = 0; i < notes.count(); ++i) {
        if (notes.at(i)->id == id) {
            notes.removeAt(i);
            return;
        }
    }
}

} // namespace

void TAreaItemNoteHelper::FromJson(const QString &text)
{
    // Dropped before reading, so that a failed read leaves no document instead of the previous
    // one.
    m_notes.reset();
    QString json = text;
    // The whole text must match: "NULL" is cleared, while " null " with blanks goes to the reader
    // as it stands.
    if (json.toLower() == QLatin1String("null"))
        json.clear();
    try {
        m_notes = DocumentFromJsonString<TAreaItemNotes>(json);
    } catch (const JsonReadError &) {
        // Text stored with escaped quotes reads once they are un-escaped. Un-escaping text that
        // reads as it is would break notes that contain a quote.
        const QString escapedQuote = QStringLiteral("\\\"");
        // With nothing to un-escape, a second read would get the same text, so the first error
        // goes on to the caller.
        if (!json.contains(escapedQuote))
            throw;
        // For example {\"a\":1} becomes {"a":1}; other escapes stay untouched.
        json.replace(escapedQuote, QStringLiteral("\""));
        m_notes = DocumentFromJsonString<TAreaItemNotes>(json);
    }
}

QString TAreaItemNoteHelper::ToJson()
{
    // The new document stays held, so notes can be added after a ToJson even without a FromJson.
    if (!m_notes)
        m_notes = std::make_unique<TAreaItemNotes>();
    return ObjectToJsonString(*m_notes);
}

// Const, yet it returns a modifiable document, because the constness of the helper does not extend
// to what m_notes points to.
TAreaItemNotes &TAreaItemNoteHelper::notes() const
{
    if (!m_notes)
        throw Error(QStringLiteral("The notes are not loaded"));
    return *m_notes;
}

void TAreaItemNoteHelper::AddPhotoNote(const QString &hash, const QString &photoPath, const QString &text)
{
    TAreaItemPhotoNote &note = notes().photoNotes.appendNew();
    note.id = GuidToText(NewGuid());
    note.hash = hash;
    note.text = text;
    note.photoPath = QStringLiteral("mobile://") + photoPath;
    note.lastChangedDateTime = DateTime::currentUtc();
    note.userid = GApplicationLink().GetUserID();
}

void TAreaItemNoteHelper::AddPhotoNoteForRecommendation(const QString &measureID, const QString &transformationID,
    const QString &areaCompareID, const QString &photoPath, const QString &text)
{
    TAreaItemPhotoNote &note = notes().photoNotes.appendNew();
    note.id = GuidToText(NewGuid());
    note.text = text;
    note.photoPath = QStringLiteral("mobile://") + photoPath;
    note.lastChangedDateTime = DateTime::currentUtc();
    note.userid = GApplicationLink().GetUserID();
    // This flag keeps the photo out of GetPhotoNotesForHash and ChangeNotesHash; no hash is
    // assigned here.
    note.isRecommendation = true;
    note.measureID = measureID;
    note.transformationID = transformationID;
    note.areaCompareID = areaCompareID;
}

void TAreaItemNoteHelper::AddTextNote(const QString &hash, const QString &text)
{
    TAreaItemTextNote &note = notes().textNotes.appendNew();
    note.id = GuidToText(NewGuid());
    note.hash = hash;
    note.text = text;
    note.lastChangedDateTime = DateTime::currentUtc();
    note.userID = GApplicationLink().GetUserID();
    note.userName = GApplicationLink().GetUserFullname();
}

QList<TAreaItemPhotoNote *> TAreaItemNoteHelper::GetPhotoNotes() const
{
    return notesWhere(notes().photoNotes, [](const TAreaItemPhotoNote &) { return true; });
}

QList<TAreaItemTextNote *> TAreaItemNoteHelper::GetTextNotes() const
{
    return notesWhere(notes().textNotes, [](const TAreaItemTextNote &) { return true; });
}

QList<TAreaItemPhotoNote *> TAreaItemNoteHelper::GetPhotoNotesForHash(const QString &hash) const
{
    return notesWhere(notes().photoNotes,
        [&hash](const TAreaItemPhotoNote &note) { return note.hash == hash && !note.isRecommendation; });
}

QList<TAreaItemTextNote *> TAreaItemNoteHelper::GetTextNotesForHash(const QString &hash) const
{
    return notesWhere(notes().textNotes, [&hash](const TAreaItemTextNote &note) { return note.hash == hash; });
}

QList<TAreaItemPhotoNote *> TAreaItemNoteHelper::GetPhotoNotesForRecommendation(
    const QString &measureID, const QString &transformationID, const QString &areaCompareID) const
{
    return notesWhere(notes().photoNotes, [&](const TAreaItemPhotoNote &note) {
        return note.isRecommendation && note.measureID == measureID && note.transformationID == transformationID
            && note.areaCompareID == areaCompareID;
    });
}

TAreaItemPhotoNote *TAreaItemNoteHelper::GetPhotoNoteByID(const QString &id) const
{
    return firstWithId(notes().photoNotes, id);
}

TAreaItemTextNote *TAreaItemNoteHelper::GetTextNoteByID(const QString &id) const
{
    return firstWithId(notes().textNotes, id);
}

void TAreaItemNoteHelper::DeletePhotoNote(const QString &id)
{
    deleteFirstWithId(notes().photoNotes, id);
}

void TAreaItemNoteHelper::DeleteTextNote(const QString &id)
{
    deleteFirstWithId(notes().textNotes, id);
}

// Notes already under newHash stay there, so the two sets merge: after A is changed to B, changing
// B back to A moves both.
void TAreaItemNoteHelper::ChangeNotesHash(const QString &oldHash, const QString &newHash)
{
    for (const auto &note : notes().textNotes) {
        if (note->hash == oldHash)
            note->hash = newHash;
    }
    for (const auto &note : notes().photoNotes) {
        if (note->hash == oldHash && !note->isRecommendation)
            note->hash = newHash;
    }
}

bool TAreaItemNoteHelper::IsMobile(const QString &reference)
{
    return reference.startsWith(QLatin1String("mobile://"), Qt::CaseInsensitive);
}

} // namespace kirn
