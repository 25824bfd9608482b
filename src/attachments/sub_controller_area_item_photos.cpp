/*
 * Fills in what the shared photo dialog leaves open for one area item: which notes to load, what a
 * new note carries and how it is added on Done. The dto names the target and must be set before
 * the frame is built, since the title and the notes are taken from it then.
 */
#include "attachments/sub_controller_area_item_photos.h"

#include "app/dialog_service.h"
#include "attachments/photo_location.h"
#include "model/json/area_item_note_helper.h"

namespace kirn {

TSubControllerAreaItemPhotos::TSubControllerAreaItemPhotos(QObject *parent)
    : PhotoNotesDialog(parent)
{
}

TSubControllerAreaItemPhotos::~TSubControllerAreaItemPhotos() = default;

QString TSubControllerAreaItemPhotos::Title() const
{
    return QStringLiteral("Photos for %1").arg(dto.title);
}

QList<TAreaItemPhotoNote *> TSubControllerAreaItemPhotos::LoadPhotoNotes(const TAreaItemNoteHelper &helper) const
{
    if (dto.isRecommendation)
        return helper.GetPhotoNotesForRecommendation(dto.measureID, dto.transforamtionID, dto.areaCompareID);
    return helper.GetPhotoNotesForHash(dto.hash);
}

void TSubControllerAreaItemPhotos::AfterPresent()
{
    // Started now, so that a position may be known by the time a photo is taken.
    m_location = new PhotoLocation(this);
    // Asked directly after the start, so a source that has no position yet is reported too; the
    // dialog stays usable.
    const QString problem = m_location->GetLocationServiceAvailability();
    if (!problem.isEmpty())
        GDialogService().ShowMessage(problem);
}

// Runs when a photo is stored, so the position belongs to that moment and not to the later Done.
void TSubControllerAreaItemPhotos::FillPendingNote(TAreaItemPhotoNote &note)
{
    note.hash = dto.hash;
    note.isRecommendation = dto.isRecommendation;
    note.measureID = dto.measureID;
    note.transformationID = dto.transforamtionID;
    note.areaCompareID = dto.areaCompareID;
    const TSCLocation location = m_location ? m_location->GetLocation() : TSCLocation();
    note.hasLocation = location.isAvailable;
    note.longitude = location.isAvailable ? location.longitude : 0;
    note.latitude = location.isAvailable ? location.latitude : 0;
    note.altitude = location.isAvailable ? location.altitude : 0;
}

void TSubControllerAreaItemPhotos::CommitPendingNote(
    TAreaItemNoteHelper &helper, const TAreaItemPhotoNote &note, const QString &fileName)
{
    if (dto.isRecommendation)
        helper.AddPhotoNoteForRecommendation(
            note.measureID, note.transformationID, note.areaCompareID, fileName, note.text);
    else
        helper.AddPhotoNote(note.hash, fileName, note.text);
    // The add operations append.
    TAreaItemPhotoNote &added = *helper.Notes()->photoNotes.last();
    // The add calls take no position, so it is copied into the note just appended. Another note
    // added in between would receive it instead.
    added.longitude = note.longitude;
    added.latitude = note.latitude;
    added.altitude = note.altitude;
    added.hasLocation = note.hasLocation;
}

} // namespace kirn
