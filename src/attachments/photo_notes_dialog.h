// What the file's and an area item's photo dialogs share: the photo notes of one target in a grid
// with editable captions, photos taken with the device camera (first press starts the live
// picture, the second keeps it as a new photo, a third starts it again) and stored as JPEG files
// named by a new GUID, deletions after a question, and Done, which commits the notes before it
// deletes the files of removed photos. Cancel deletes the files of the photos it took and writes
// no notes. The camera choice is kept in the settings row either way.
#pragma once

#include "app/controls/sub_dialog.h"
#include "attachments/notes_columns.h"

#include <QList>

#include <memory>
#include <vector>

class QTimer;

namespace kirn {

namespace camera {
class Camera;
}

class TAreaItemNoteHelper;
class TAreaItemPhotoNote;
class TSubViewFrmAreaItemPhotos;

class PhotoNotesDialog : public TSubDialog {
    Q_OBJECT
public:
    explicit PhotoNotesDialog(QObject *parent = nullptr);
    ~PhotoNotesDialog() override;

    void DoOk() override;
    void DoCancel() override;
    void DoTakePhoto();
    void GridCellClick(int column, int row);
    void DoDeferredUpdate();

    TSubViewFrmAreaItemPhotos *View() const { return view; }
    camera::Camera &VideoImage() const { return *m_camera; }
    bool IsTakingPhoto() const { return isTakingPhoto; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

    // ---- what the two dialogs do differently ----
    virtual TNotesColumn Column() const = 0;
    virtual QString Title() const = 0;
    virtual QList<TAreaItemPhotoNote *> LoadPhotoNotes(const TAreaItemNoteHelper &helper) const = 0;
    // The caption a stored note shows.
    virtual QString StoredCaption(const TAreaItemPhotoNote &note) const;
    virtual bool CanEditStored(const TAreaItemPhotoNote &) const { return true; }
    // Whether the minus of a stored note asks to delete it (else it says why not).
    virtual bool CanDeleteStored(const TAreaItemPhotoNote &) const { return true; }
    // Fills what a new photo's note carries beyond its caption and reference.
    virtual void FillPendingNote(TAreaItemPhotoNote &) { }
    // Adds a pending note to the document on Done; fileName is the bare file name.
    virtual void CommitPendingNote(TAreaItemNoteHelper &helper, const TAreaItemPhotoNote &note, const QString &fileName)
        = 0;
    // The caption column's width; 0: the grid's width less the other columns.
    virtual int CaptionWidth() const { return 0; }
    // After the frame is built: the area-item dialog reports where location is not available.
    virtual void AfterPresent() { }

private:
    int StoredCount() const { return int(photoNotes.size()); }
    int RowCount() const { return StoredCount() + int(photoNotesAdded.size()); }
    TAreaItemPhotoNote *NoteAt(int row) const;
    void RefreshGrid();
    void GridSetValue(int row, const QString &value);
    void ShowRowPhoto(int row);
    void StorePhoto();
    void DoConfirmDelete(bool yes);
    void OnCameraChange();
    void OnNewFrame();
    void FillCameras();
    void StopCamera();
    void SaveCameraIndex();
    void Unbind();

    TSubViewFrmAreaItemPhotos *view = nullptr;
    std::unique_ptr<TAreaItemNoteHelper> noteHelper;
    QList<TAreaItemPhotoNote *> photoNotes;
    QList<TAreaItemPhotoNote *> photoNotesDeleted;
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> photoNotesAdded;
    QTimer *deferTimer = nullptr;
    int confirmDeleteRow = -1;
    bool isTakingPhoto = false;
    bool m_filling = false;
    bool m_unreadable = false;
    std::unique_ptr<camera::Camera> m_camera;
};

// The file a note's reference names in the photo folder; empty when it names none.
QString PhotoFileOfNote(const TAreaItemPhotoNote &note);

} // namespace kirn
