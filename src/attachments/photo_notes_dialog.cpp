/*
 * Edits the photo notes of one target in a grid and holds the changes in memory until Done. Stored
 * notes fill the first rows and photos taken in this session the rows after them; row lookup,
 * deletion and selection rest on that order. A new picture goes from the camera through
 * DoTakePhoto and StorePhoto into a file and a pending note, and a short timer then rebuilds the
 * grid. DoOk commits the notes and deletes files afterwards, while DoCancel deletes the files of
 * the pending photos.
 */
#include "attachments/photo_notes_dialog.h"

#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/photo_display.h"
#include "attachments/sub_view_frm_area_item_photos.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/local_database.h"
#include "model/veltrin_object_manager.h"
#include "model/vo_settings.h"
#include "platform/camera/camera.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QUuid>

namespace kirn {

namespace {

using Frame = TSubViewFrmAreaItemPhotos;

// The take-photo button without a camera.
constexpr TAlphaColor kNoCameraGrey = 0xFFAAAAAA;

const QString kTakePhoto = QStringLiteral("Take Photo");

QIcon minusIcon()
{
    // The circle spans 2 to 30 and the bar 14 to 18 from the top, so both are centred on 16 in the
    // 32-pixel square.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0x20, 0x20));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 14, 16, 4));
    return QIcon(pixmap);
}

// A new GUID as 32 upper-case hexadecimal digits.
QString newPhotoName()
{
    // The extension is added after toUpper, so it stays in lower case.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
}

} // namespace

QString PhotoFileOfNote(const TAreaItemPhotoNote &note)
{
    return PhotoFileForReference(note.photoPath);
}

PhotoNotesDialog::PhotoNotesDialog(QObject *parent)
    : TSubDialog(parent)
    , noteHelper(std::make_unique<TAreaItemNoteHelper>())
    , m_camera(camera::CreateCamera())
{
    // StorePhoto returns to the event loop before the grid is rebuilt. Starting the timer again
    // while it runs restarts it, so photos stored in quick succession share one rebuild.
    deferTimer = new QTimer(this);
    deferTimer->setInterval(10);
    deferTimer->setSingleShot(true);
    connect(deferTimer, &QTimer::timeout, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.DoDeferredUpdate"), [this] { DoDeferredUpdate(); }); });
    connect(m_camera.get(), &camera::Camera::NewFrame, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.OnNewFrame"), [this] { OnNewFrame(); }); });
}

PhotoNotesDialog::~PhotoNotesDialog()
{
    // Capture ends while this object is still whole, because new frames are handled by one of its
    // methods.
    m_camera->Stop();
}

QString PhotoNotesDialog::StoredCaption(const TAreaItemPhotoNote &note) const
{
    return note.text;
}

// Builds the view, loads the notes and connects the signals. Without a current file or a readable
// column it returns a disabled view with none of its signals connected.
QWidget *PhotoNotesDialog::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmAreaItemPhotos(overlay);
    view->lblTitle->setText(Title());
    TIBF_File *file = GApplication->CurrentFile();
    m_unreadable = file == nullptr || !LoadNotesColumn(*noteHelper, *file, Column());
    if (m_unreadable) {
        // Nothing of the column is shown, so nothing can be written over it.
        view->setEnabled(false);
        // Waits for the event loop, so that the frame has been returned to the caller before the
        // message appears and DoCancel closes the dialog.
        QTimer::singleShot(0, this, [this] {
            GuardedCall(QStringLiteral("PhotoNotesDialog.Unreadable"), [this] {
                GDialogService().ShowMessage(kUnreadableNotesMessage);
                DoCancel();
            });
        });
        return view;
    }
    // These are plain pointers which this class does not delete, unlike the notes in
    // photoNotesAdded, which it owns.
    photoNotes = LoadPhotoNotes(*noteHelper);
    RefreshGrid();

    QTableWidget *grid = view->sgNotes;
    if (CaptionWidth() > 0)
        grid->setColumnWidth(Frame::stringColumn0, CaptionWidth());
    else
        grid->horizontalHeader()->setSectionResizeMode(Frame::stringColumn0, QHeaderView::Stretch);
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("PhotoNotesDialog.GridCellClick"), [&] { GridCellClick(column, row); });
    });
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // The setItem calls of RefreshGrid raise itemChanged too; without the m_filling test they
        // would be taken for edits by the user.
        if (m_filling || item->column() != Frame::stringColumn0)
            return;
        GuardedCall(QStringLiteral("PhotoNotesDialog.GridSetValue"), [&] { GridSetValue(item->row(), item->text()); });
    });
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.DoCancel"), [this] { DoCancel(); }); });
    connect(view->btnTakePhoto, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.DoTakePhoto"), [this] { DoTakePhoto(); }); });
    // Filled before its signal is connected, so selecting the saved camera does not count as a
    // camera change.
    FillCameras();
    connect(view->cbCamera, &QComboBox::currentIndexChanged, this,
        [this] { GuardedCall(QStringLiteral("PhotoNotesDialog.OnCameraChange"), [this] { OnCameraChange(); }); });
    view->layMSWindows->setVisible(true);
    AfterPresent();
    return view;
}

void PhotoNotesDialog::FillCameras()
{
    QComboBox *choice = view->cbCamera;
    const QStringList devices = m_camera->DeviceNames();
    if (devices.isEmpty()) {
        choice->addItem(QStringLiteral("No camera found!"));
        choice->setCurrentIndex(0);
        view->btnTakePhoto->setEnabled(false);
        // The button draws itself; grey text shows that it does nothing.
        view->btnTakePhoto->SetTextColor(kNoCameraGrey);
        view->btnTakePhoto->SetBackgroundColor(kNoCameraGrey);
        return;
    }
    choice->addItems(devices);
    const TVOSettings *settings = GApplication->Settings();
    const int saved = settings ? settings->CameraIndex().valueOrDefault() : 0;
    // The saved index can be out of range when cameras have been removed: 4 saved with 2 cameras
    // present selects 1, and a negative value selects 0.
    choice->setCurrentIndex(qBound(0, saved, int(devices.size()) - 1));
    view->btnTakePhoto->setEnabled(true);
}

// Maps a grid row to its note: with 3 stored notes, row 2 is photoNotes[2] and row 4 is
// photoNotesAdded[1]. A row outside both lists gives null.
TAreaItemPhotoNote *PhotoNotesDialog::NoteAt(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    if (row < StoredCount())
        return photoNotes[row];
    return photoNotesAdded[size_t(row - StoredCount())].get();
}

void PhotoNotesDialog::RefreshGrid()
{
    QTableWidget *grid = view->sgNotes;
    m_filling = true;
    grid->setRowCount(RowCount());
    const QIcon minus = minusIcon();
    for (int row = 0; row < RowCount(); ++row) {
        const TAreaItemPhotoNote &note = *NoteAt(row);
        // A pending note shows its plain text and can be edited; a stored one goes through
        // StoredCaption and CanEditStored, which a derived dialog may override.
        const bool stored = row < StoredCount();
        auto *glyph = new QTableWidgetItem(minus, QString());
        glyph->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, Frame::GlyphColumn1, glyph);
        auto *caption = new QTableWidgetItem(stored ? StoredCaption(note) : note.text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!stored || CanEditStored(note))
            flags |= Qt::ItemIsEditable;
        caption->setFlags(flags);
        grid->setItem(row, Frame::stringColumn0, caption);
    }
    m_filling = false;
}

// Puts an edited caption into the note in memory; nothing is written before DoOk. The right to
// edit is tested here as well as in the cell flags, so a change made by code cannot alter a
// read-only note either.
void PhotoNotesDialog::GridSetValue(int row, const QString &value)
{
    TAreaItemPhotoNote *note = NoteAt(row);
    if (note == nullptr || (row < StoredCount() && !CanEditStored(*note)))
        return;
    note->text = value;
}

void PhotoNotesDialog::ShowRowPhoto(int row)
{
    const TAreaItemPhotoNote *note = NoteAt(row);
    if (note == nullptr)
        return;
    const QString path = PhotoFileOfNote(*note);
    // A missing file leaves the previous picture.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        view->imgPhoto->SetPicture(LoadPhotoForDisplay(path));
}

void PhotoNotesDialog::GridCellClick(int column, int row)
{
    if (IsClosed())
        return;
    if (column == Frame::stringColumn0) {
        ShowRowPhoto(row);
        return;
    }
    if (column != Frame::GlyphColumn1 || NoteAt(row) == nullptr)
        return;
    // The answer arrives in a callback, so the row is remembered and DoConfirmDelete looks the
    // note up again instead of relying on a pointer kept meanwhile.
    confirmDeleteRow = row;
    if (row < StoredCount() && !CanDeleteStored(*NoteAt(row))) {
        GDialogService().ShowMessage(QStringLiteral("This is a read-only note. It could not be edited."));
        return;
    }
    // Paired with the reset in the callback, which runs for Yes and No alike.
    SetWaitingForAnswer(true);
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete the selected photo?"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [this](QMessageBox::StandardButton button) {
            GuardedCall(QStringLiteral("PhotoNotesDialog.DoConfirmDelete"), [&] {
                SetWaitingForAnswer(false);
                DoConfirmDelete(button == QMessageBox::Yes);
            });
        });
}

void PhotoNotesDialog::DoConfirmDelete(bool yes)
{
    if (!yes || IsClosed())
        return;
    const int row = confirmDeleteRow;
    if (NoteAt(row) == nullptr)
        return;
    if (row < StoredCount()) {
        // Its file stays until Done has committed the notes without it.
        photoNotesDeleted.append(photoNotes.takeAt(row));
    } else {
        // No committed note refers to a pending photo, so its file can go at once. The path must
        // be read before the erase, which destroys the note.
        auto pending = photoNotesAdded.begin() + (row - StoredCount());
        const QString path = PhotoFileOfNote(**pending);
        if (!path.isEmpty())
            QFile::remove(path);
        photoNotesAdded.erase(pending);
    }
    RefreshGrid();
    view->sgNotes->clearSelection();
    view->imgPhoto->Clear();
}

// Switches between the live picture and a kept photo, with isTakingPhoto telling which of the two
// a press means.
void PhotoNotesDialog::DoTakePhoto()
{
    if (IsClosed())
        return;
    if (isTakingPhoto) {
        // The pause comes before StorePhoto so that the picture read there is the one on which the
        // user pressed the button.
        isTakingPhoto = false;
        view->btnTakePhoto->setText(kTakePhoto);
        m_camera->Pause();
        view->cbCamera->setEnabled(true);
        StorePhoto();
        return;
    }
    // A camera paused after a photo goes on with Resume; in any other state it is started with the
    // index chosen in the list.
    if (m_camera->IsPaused() && m_camera->IsRunning())
        m_camera->Resume();
    else
        m_camera->Start(view->cbCamera->currentIndex());
    // The camera's own state decides: after a failed start the camera choice stays enabled and the
    // next press tries again.
    isTakingPhoto = m_camera->IsRunning();
    view->btnTakePhoto->setText(
        isTakingPhoto ? QStringLiteral("Done taking photo") : QStringLiteral("Camera not accessible!"));
    view->cbCamera->setEnabled(!isTakingPhoto);
}

void PhotoNotesDialog::OnNewFrame()
{
    if (view != nullptr && !IsClosed())
        view->imgPhoto->SetPicture(m_camera->CurrentFrame());
}

// Without the stop, the next press would resume the former camera instead of starting the chosen
// one. While the picture is live the list is disabled, so a change can come from the user only in
// between.
void PhotoNotesDialog::OnCameraChange()
{
    if (m_camera->IsPaused())
        m_camera->Stop();
}

void PhotoNotesDialog::StorePhoto()
{
    const QImage picture = m_camera->CurrentFrame();
    if (picture.isNull()) {
        Log(ltInfo, QStringLiteral("No photo stored: the camera gave no picture yet"));
        return;
    }
    const QString name = newPhotoName();
    const QString path = QDir(GetPhotoPath()).filePath(name);
    QImageWriter writer(path, "jpg");
    if (!writer.write(picture)) {
        Log(ltExcept, QStringLiteral("The photo %1 cannot be written: %2").arg(path, writer.errorString()));
        GDialogService().ShowMessage(QStringLiteral("The photo could not be stored."));
        return;
    }
    // The note is made after the file has been written, so a failed write leaves no note without a
    // picture.
    auto note = std::make_unique<TAreaItemPhotoNote>();
    // Counts stored and pending rows together: with 3 rows in the grid the caption is "New photo
    // 4".
    note->text = QStringLiteral("New photo %1").arg(view->sgNotes->rowCount() + 1);
    note->photoPath = QStringLiteral("mobile://") + name;
    FillPendingNote(*note);
    photoNotesAdded.push_back(std::move(note));
    deferTimer->start();
}

// Rebuilds the grid, then selects and shows the last row, which is where StorePhoto has appended
// its note.
void PhotoNotesDialog::DoDeferredUpdate()
{
    deferTimer->stop();
    if (view == nullptr || IsClosed())
        return;
    RefreshGrid();
    const int last = RowCount() - 1;
    if (last < 0)
        return;
    view->sgNotes->selectRow(last);
    view->sgNotes->scrollToItem(view->sgNotes->item(last, Frame::stringColumn0));
    ShowRowPhoto(last);
}

void PhotoNotesDialog::StopCamera()
{
    m_camera->Stop();
    isTakingPhoto = false;
    if (view != nullptr)
        view->imgPhoto->Clear();
}

void PhotoNotesDialog::SaveCameraIndex()
{
    TVOSettings *settings = GApplication->Settings();
    if (settings == nullptr || view == nullptr)
        return;
    // A list without a selection reports -1, which is saved as 0.
    settings->SetCameraIndex(qMax(0, view->cbCamera->currentIndex()));
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
}

// Detaches the grid before DoOk and DoCancel empty the note lists. The timer is stopped first, so
// that no late update fills the grid again.
void PhotoNotesDialog::Unbind()
{
    deferTimer->stop();
    if (view == nullptr)
        return;
    disconnect(view->sgNotes, nullptr, this, nullptr);
    view->sgNotes->setRowCount(0);
}

// Commits in a fixed order: stop the camera, apply deletions and additions to noteHelper, write
// the column, save, and then delete the files. A failure before the save therefore leaves the
// files of removed photos on disk.
void PhotoNotesDialog::DoOk()
{
    if (IsClosed())
        return;
    if (m_unreadable) {
        DoCancel();
        return;
    }
    view->btnDone->setEnabled(false);
    // Done pressed during the live picture keeps that picture as a photo. This has to precede
    // Unbind, which empties the grid whose row count numbers the caption and stops the timer that
    // StorePhoto starts.
    if (isTakingPhoto)
        DoTakePhoto();
    StopCamera();
    Unbind();

    QStringList removedFiles;
    for (const TAreaItemPhotoNote *note : std::as_const(photoNotesDeleted)) {
        // The path comes from the note, so it is read before the helper is told to delete that
        // note.
        removedFiles << PhotoFileOfNote(*note);
        noteHelper->DeletePhotoNote(note->id);
    }
    photoNotesDeleted.clear();
    for (const auto &note : photoNotesAdded)
        CommitPendingNote(*noteHelper, *note, note->photoPath.mid(QStringLiteral("mobile://").size()));
    photoNotesAdded.clear();
    SaveCameraIndex();
    SetNotesColumnText(*GApplication->CurrentFile(), Column(), noteHelper->ToJson());
    GApplication->SaveAnchor();

    // Only now that no note refers to them any more.
    for (const QString &path : std::as_const(removedFiles)) {
        if (path.isEmpty() || !QFile::remove(path))
            Log(ltInfo, QStringLiteral("The file of a removed photo could not be deleted: %1").arg(path));
    }
    Close();
}

// Caption edits and deletions are dropped simply because the column is not written. The files of
// stored photos marked as deleted have not been touched yet, so they remain.
void PhotoNotesDialog::DoCancel()
{
    if (IsClosed())
        return;
    StopCamera();
    Unbind();
    for (const auto &note : photoNotesAdded) {
        const QString path = PhotoFileOfNote(*note);
        if (!path.isEmpty())
            QFile::remove(path);
    }
    photoNotesAdded.clear();
    // With an unreadable column FillCameras has not run, so there is no choice of the user to
    // save.
    if (!m_unreadable)
        SaveCameraIndex();
    Close();
}

} // namespace kirn
