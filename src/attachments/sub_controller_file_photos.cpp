/*
 * Supplies what PhotoNotesDialog leaves open for photos kept on the file itself: the title, the
 * source of the notes, the caption and rights of a stored note, and the writing of a pending one.
 */
#include "attachments/sub_controller_file_photos.h"

#include "model/json/area_item_note_helper.h"

namespace kirn {

TSubControllerFilePhotos::TSubControllerFilePhotos(QObject *parent)
    : PhotoNotesDialog(parent)
{
}

QString TSubControllerFilePhotos::Title() const
{
    return QStringLiteral("Photos for %1").arg(dto.title);
}

QList<TAreaItemPhotoNote *> TSubControllerFilePhotos::LoadPhotoNotes(const TAreaItemNoteHelper &helper) const
{
    return helper.GetPhotoNotes();
}

QString TSubControllerFilePhotos::StoredCaption(const TAreaItemPhotoNote &note) const
{
    // The mark goes into the returned caption only; note.text keeps the plain words.
    return note.isReadOnly ? QStringLiteral("(RO) ") + note.text : note.text;
}

bool TSubControllerFilePhotos::CanEditStored(const TAreaItemPhotoNote &note) const
{
    return !note.isReadOnly;
}

bool TSubControllerFilePhotos::CanDeleteStored(const TAreaItemPhotoNote &note) const
{
    return !note.isReadOnly;
}

void TSubControllerFilePhotos::CommitPendingNote(
    TAreaItemNoteHelper &helper, const TAreaItemPhotoNote &note, const QString &fileName)
{
    helper.AddPhotoNote(QString(), fileName, note.text);
}

} // namespace kirn
