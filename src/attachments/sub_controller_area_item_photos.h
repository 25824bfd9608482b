// The photos of one area item, or of one recommended item of an area, kept in the file's
// AreaItemNotes column. Each new photo carries where it was taken when the device can tell.
#pragma once

#include "attachments/photo_notes_dialog.h"

namespace kirn {

class PhotoLocation;

struct TSubControllerAreaItemPhotosDTO {
    // The item's AreaItemHashID.
    QString hash;
    QString title;
    // A recommended item with a transformation: its photos are keyed by measure, transformation
    // and area instead of the hash.
    bool isRecommendation = false;
    QString measureID;
    QString transforamtionID;
    // The area's CompareID as GUID text in braces.
    QString areaCompareID;
};

class TSubControllerAreaItemPhotos : public PhotoNotesDialog {
    Q_OBJECT
public:
    explicit TSubControllerAreaItemPhotos(QObject *parent = nullptr);
    ~TSubControllerAreaItemPhotos() override;

    TSubControllerAreaItemPhotosDTO dto;

protected:
    TNotesColumn Column() const override { return TNotesColumn::AreaItemNotes; }
    QString Title() const override;
    QList<TAreaItemPhotoNote *> LoadPhotoNotes(const TAreaItemNoteHelper &helper) const override;
    void FillPendingNote(TAreaItemPhotoNote &note) override;
    void CommitPendingNote(
        TAreaItemNoteHelper &helper, const TAreaItemPhotoNote &note, const QString &fileName) override;
    int CaptionWidth() const override { return 423; }
    void AfterPresent() override;

private:
    PhotoLocation *m_location = nullptr;
};

} // namespace kirn
