// The photo and text notes of the items of a file, kept as one notes document in a file column
// and keyed by the item's hash; a recommended item's photos are keyed by measure, transformation
// and area compare identifier instead. All key comparisons are exact.
#pragma once

#include "model/json/notes_models.h"

#include <QList>

namespace kirn {

class TAreaItemNoteHelper {
public:
    // Loads the document from a column's text: the empty text or "null" (any case) gives an empty
    // document. Text stored with escaped quotes (\") is un-escaped and read again when it does not
    // read as it is. Raises JsonReadError when it does not read either way; the helper then holds
    // no document.
    void FromJson(const QString &text);
    // The document as JSON text; makes an empty document first when there is none.
    QString ToJson();

    void AddPhotoNote(const QString &hash, const QString &photoPath, const QString &text);
    void AddPhotoNoteForRecommendation(const QString &measureID, const QString &transformationID,
        const QString &areaCompareID, const QString &photoPath, const QString &text);
    void AddTextNote(const QString &hash, const QString &text);

    // Lists of the document's notes in document order, valid while the document lives.
    QList<TAreaItemPhotoNote *> GetPhotoNotes() const;
    QList<TAreaItemTextNote *> GetTextNotes() const;
    // The item's own photos (never a recommendation's).
    QList<TAreaItemPhotoNote *> GetPhotoNotesForHash(const QString &hash) const;
    QList<TAreaItemTextNote *> GetTextNotesForHash(const QString &hash) const;
    QList<TAreaItemPhotoNote *> GetPhotoNotesForRecommendation(
        const QString &measureID, const QString &transformationID, const QString &areaCompareID) const;
    TAreaItemPhotoNote *GetPhotoNoteByID(const QString &id) const;
    TAreaItemTextNote *GetTextNoteByID(const QString &id) const;
    void DeletePhotoNote(const QString &id);
    void DeleteTextNote(const QString &id);
    // Moves the text notes and the item photos of one hash to another.
    void ChangeNotesHash(const QString &oldHash, const QString &newHash);

    static bool IsMobile(const QString &reference);

    // The document; none before FromJson and after a failed one.
    TAreaItemNotes *Notes() const { return m_notes.get(); }

private:
    TAreaItemNotes &notes() const;

    std::unique_ptr<TAreaItemNotes> m_notes;
};

} // namespace kirn
