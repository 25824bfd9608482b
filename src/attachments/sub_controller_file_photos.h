// The photos of the open file itself, kept in its FileNotes column. Read-only notes are marked
// "(RO) " and can be neither renamed nor deleted; a tap beside the frame does nothing.
#pragma once

#include "attachments/photo_notes_dialog.h"

namespace kirn {

struct TSubControllerFilePhotosDTO {
    // The client's company, shown in the title "Photos for %s".
    QString title;
};

class TSubControllerFilePhotos : public PhotoNotesDialog {
    Q_OBJECT
public:
    explicit TSubControllerFilePhotos(QObject *parent = nullptr);

    TSubControllerFilePhotosDTO dto;

protected:
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }
    TNotesColumn Column() const override { return TNotesColumn::FileNotes; }
    QString Title() const override;
    QList<TAreaItemPhotoNote *> LoadPhotoNotes(const TAreaItemNoteHelper &helper) const override;
    QString StoredCaption(const TAreaItemPhotoNote &note) const override;
    bool CanEditStored(const TAreaItemPhotoNote &note) const override;
    bool CanDeleteStored(const TAreaItemPhotoNote &note) const override;
    void CommitPendingNote(
        TAreaItemNoteHelper &helper, const TAreaItemPhotoNote &note, const QString &fileName) override;
};

} // namespace kirn
