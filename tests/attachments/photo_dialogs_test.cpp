// The photo dialogs of the file and of an area item on a real store with a still-picture camera:
// the three-press camera cycle, JPEG files named by a new GUID with "mobile://" references, Done
// committing the notes before removed photos' files go, Cancel leaving the column as it was, the
// camera choice kept in the settings row, item and recommendation photos kept apart, and where a
// photo was taken.
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/notes_columns.h"
#include "attachments/notes_fixture.h"
#include "attachments/photo_display.h"
#include "attachments/photo_location.h"
#include "attachments/sub_controller_area_item_photos.h"
#include "attachments/sub_controller_file_photos.h"
#include "attachments/sub_view_frm_area_item_photos.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "model/vo_settings.h"
#include "platform/camera/still_image_camera.h"

#include <QComboBox>
#include <QGeoPositionInfoSource>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>

using namespace kirn;

namespace {

// Differs from the 64 by 48 of the stored test photos, so the size alone tells which picture a
// dialog shows.
const QSize kPictureSize(320, 240);

// A position source that answers what the test set.
class FakePositionSource : public QGeoPositionInfoSource {
public:
    // Position and error are set independently, which allows a valid position together with an
    // error.
    FakePositionSource(QObject *parent, QGeoPositionInfo position, Error error)
        : QGeoPositionInfoSource(parent)
        , m_position(position)
        , m_error(error)
    {
    }
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return m_position; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 1000; }
    Error error() const override { return m_error; }
    // Updates do nothing and send no signal, so a dialog can learn a place only from the last
    // known position and the error.
    void startUpdates() override { }
    void stopUpdates() override { }
    void requestUpdate(int) override { }

private:
    QGeoPositionInfo m_position;
    Error m_error;
};

// Tests steer the camera through devices and startFails, which have to be set before the dialog is
// opened, and judge the result by the stored column, the photo folder and the recorded messages.
class PhotoDialogsTest : public NotesCase {
protected:
    PhotoDialogsTest()
    {
        // Both settings are read each time a camera is made; changing them later does not touch a
        // camera that already exists.
        camera::InstallCameraFactory([this] {
            auto made = std::make_unique<camera::StillImageCamera>(cameraPicture(), devices);
            made->SetStartFails(startFails);
            // The dialog's side owns the camera. This pointer is good only while that owner keeps
            // it, and the next camera made replaces it.
            lastCamera = made.get();
            return made;
        });
        // No position source by default, which an area item's dialog reports as a message on
        // opening. A test that needs a place installs its own source.
        InstallLocationSourceFactory([](QObject *) { return nullptr; });
    }
    ~PhotoDialogsTest() override
    {
        // The camera maker captures this fixture and must not outlive it; the location maker is
        // reset so that the next test does not inherit one.
        camera::InstallCameraFactory({});
        InstallLocationSourceFactory({});
    }

    static QImage cameraPicture()
    {
        QImage image(kPictureSize, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        return image;
    }

    template <typename Dialog> void open(Dialog &dialog)
    {
        // Set before the dialog is shown, because a dialog can close itself without a press, as it
        // does for unreadable notes.
        dialog.SetOnClose([this] { ++closes; });
        dialog.Present(&host);
        QCoreApplication::processEvents();
    }
    void press(PhotoNotesDialog &dialog)
    {
        kirn::Tap(dialog.View()->btnTakePhoto);
        SettleTimersOf(&dialog, 20); // the camera's frame and the grid's deferred rebuild
    }
    // Starts the live picture and keeps it once the camera has given a frame.
    void takePhoto(PhotoNotesDialog &dialog)
    {
        // Expects the dialog to be idle: if the live picture were already running, this press
        // would keep a photo and the second one would start the camera again.
        press(dialog);
        // Waits for a real frame, since a second press before it would have no picture to keep.
        // The pointer is tested first because no camera may have been made yet.
        SettleTimers(0, [&] { return lastCamera && !lastCamera->CurrentFrame().isNull(); });
        press(dialog);
    }
    QStringList captions(PhotoNotesDialog &dialog) const
    {
        QStringList result;
        QTableWidget *grid = dialog.View()->sgNotes;
        for (int row = 0; row < grid->rowCount(); ++row)
            result << grid->item(row, TSubViewFrmAreaItemPhotos::stringColumn0)->text();
        return result;
    }
    // A click in column 0 asks to delete the row's photo; a click in column 1, the caption, shows
    // its picture.
    void clickCell(PhotoNotesDialog &dialog, int row, int column)
    {
        QTableWidget *grid = dialog.View()->sgNotes;
        // The rectangle is in the viewport's coordinates, so the tap has to go to the viewport and
        // not to the grid around it.
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        kirn::Tap(grid->viewport(), rect.center());
        QCoreApplication::processEvents();
    }
    // Reads the database and not the object in memory, so it sees only what was saved. For
    // "FILE_NOTES", 1 and "text" it asks for json_extract(FILE_NOTES, '$.photoNotes[1].text').
    // SQLite gives JSON true and false as 1 and 0.
    QString photoField(const char *column, int index, const char *field)
    {
        return stored(QStringLiteral("json_extract(%1, '$.photoNotes[%2].%3')")
                          .arg(QLatin1String(column))
                          .arg(index)
                          .arg(QLatin1String(field)));
    }
    QStringList photosInFolder() const
    {
        // Only plain files count, so a folder whose name ends in .jpg is left out; the list is
        // sorted by name.
        return QDir(home.folder()).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    }
    // One stored photo note with its file; returns the file's path.
    QString storeFilePhoto(const QString &name, bool readOnly = false)
    {
        const QString path = writePhoto(name);
        TAreaItemNoteHelper helper;
        // The present notes are loaded first, so repeated calls append: the first photo stored
        // gets row 0, the next row 1.
        helper.FromJson(file->FileNotes().valueOrDefault());
        helper.AddPhotoNote(QString(), name, QStringLiteral("stored ") + name);
        helper.GetPhotoNotes().last()->isReadOnly = readOnly;
        // A fixed old time, so that a test can tell whether a dialog touched the note's time
        // stamp.
        helper.GetPhotoNotes().last()->lastChangedDateTime = DateTime::fromParts(2025, 1, 2, 3, 4, 5, 6);
        file->SetFileNotes(helper.ToJson());
        app.SaveAnchor();
        return path;
    }

    QStringList devices = { QStringLiteral("Still camera") };
    bool startFails = false;
    camera::StillImageCamera *lastCamera = nullptr;
    // A count and not a flag, so that a dialog closing twice would show.
    int closes = 0;
};

TEST_F(PhotoDialogsTest, TwoPhotosTakenAndDoneBecomeTwoNotesWithTheirJpegFiles)
{
    // One stored photo comes first, so the new ones are numbered from 2 and the old note can be
    // checked for changes.
    storeFilePhoto(QStringLiteral("OLD.jpg"));
    TSubControllerFilePhotos dialog;
    dialog.dto.title = QStringLiteral("Acme Bakery");
    open(dialog);
    EXPECT_EQ(dialog.View()->lblTitle->text(), QStringLiteral("Photos for Acme Bakery"));
    EXPECT_EQ(dialog.View()->cbCamera->currentText(), QStringLiteral("Still camera"));
    EXPECT_TRUE(dialog.View()->btnTakePhoto->isEnabled());

    // First press: the live picture; second: the photo; third: live again; fourth: another photo.
    press(dialog);
    EXPECT_TRUE(dialog.IsTakingPhoto());
    EXPECT_FALSE(dialog.View()->cbCamera->isEnabled());
    EXPECT_EQ(dialog.View()->imgPhoto->Picture().size(), kPictureSize);
    press(dialog);
    EXPECT_FALSE(dialog.IsTakingPhoto());
    EXPECT_TRUE(dialog.View()->cbCamera->isEnabled());
    // OLD.jpg and the new photo: the file is written as soon as the photo is kept, before Done.
    EXPECT_EQ(photosInFolder().size(), 2);
    takePhoto(dialog);
    EXPECT_EQ(captions(dialog), QStringList({ "stored OLD.jpg", "New photo 2", "New photo 3" }));
    // The newest photo is selected, the third row counted from 0.
    EXPECT_EQ(dialog.View()->sgNotes->selectedRanges().first().topRow(), 2);
    picture(&host, "file_photos_dialog");
    kirn::Tap(dialog.View()->btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(photoField("FILE_NOTES", 1, "text"), QStringLiteral("New photo 2"));
    EXPECT_EQ(photoField("FILE_NOTES", 2, "text"), QStringLiteral("New photo 3"));
    // The file name is a GUID as 32 upper-case hex digits without braces or dashes.
    const QRegularExpression reference(QStringLiteral("^mobile://[0-9A-F]{32}\\.jpg$"));
    for (int index : { 1, 2 }) {
        const QString photoPath = photoField("FILE_NOTES", index, "photoPath");
        EXPECT_TRUE(reference.match(photoPath).hasMatch()) << photoPath.toStdString();
        EXPECT_EQ(photoField("FILE_NOTES", index, "userid"), QStringLiteral("U-7"));
        // Photos of the file belong to no area item, so their hash stays empty.
        EXPECT_EQ(photoField("FILE_NOTES", index, "hash"), QString());
        QImageReader reader(QDir(home.folder()).filePath(photoPath.mid(9)));
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.read().size(), kPictureSize);
    }
    // Done writes the whole column again, yet the note that was there keeps its own time.
    EXPECT_EQ(stored(QStringLiteral("json_extract(FILE_NOTES, '$.photoNotes[0].lastChangedDateTime')")),
        QStringLiteral("2025-01-02T03:04:05.006Z"));
    EXPECT_EQ(cases.settings().CameraIndex().valueOrDefault(), 0);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    // QFile::copy does not overwrite, so the copy from an earlier run has to go first.
    QFile::remove(QStringLiteral(KIRN_TEST_ARTEFACTS "/file_photos_store.sdb"));
    QFile::copy(cases.folder.databaseFile(), QStringLiteral(KIRN_TEST_ARTEFACTS "/file_photos_store.sdb"));
}

TEST_F(PhotoDialogsTest, CancelDeletesTheNewFilesAndWritesNoNotes)
{
    const QString old = storeFilePhoto(QStringLiteral("OLD.jpg"));
    // The column's exact text, to compare with after Cancel.
    const QString before = stored(QStringLiteral("FILE_NOTES"));
    TSubControllerFilePhotos dialog;
    open(dialog);
    takePhoto(dialog);
    // A stored photo deleted, then Cancel: note and file stay.
    dialogs.answer = QMessageBox::Yes;
    clickCell(dialog, 0, 0);
    EXPECT_EQ(captions(dialog), QStringList({ "New photo 2" }));
    takePhoto(dialog);
    // OLD.jpg and two new photos: deleting a stored photo takes it off the grid only, and its file
    // stays.
    EXPECT_EQ(photosInFolder().size(), 3);
    kirn::Tap(dialog.View()->btnCancel);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), before);
    EXPECT_EQ(photosInFolder(), QStringList({ "OLD.jpg" }));
    EXPECT_TRUE(QFileInfo(old).isFile());
    EXPECT_EQ(stored(QStringLiteral("(SELECT CAMERA_INDEX FROM VOSETTINGS)")), QStringLiteral("0"));
}

// Looking is not editing: the file's photos looked at and left by Done with no photo taken and no
// caption changed keep the column's own text (as the server spelt it) and the file unmarked.
TEST_F(PhotoDialogsTest, DoneWithNothingTakenKeepsTheColumnsTextAndTheFileUnmarked)
{
    writePhoto(QStringLiteral("nameplate.jpg"));
    const QString serverText = QStringLiteral(R"({"photoNotes": [{"hash": "", "text": "Meter", )"
                                              R"("photoPath": "portal://nameplate.jpg", "isRecommendation": false}], )"
                                              R"("textNotes": [{"hash": "", "text": "Customer asks for a quote"}]})");
    file->SetFileNotes(serverText);
    app.SaveAnchor();
    AddFileToFileStateList(file);
    TSubControllerFilePhotos dialog;
    open(dialog);
    clickCell(dialog, 0, 1);
    kirn::Tap(dialog.View()->btnDone);
    EXPECT_EQ(closes, 1);
    // Saves once more, so that a change Done had left in memory would reach the database and be
    // seen.
    app.SaveAnchor();
    EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), serverText);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(PhotoDialogsTest, ACaptionEditedInTheGridKeepsTheReferenceAndTheBytes)
{
    const QString path = storeFilePhoto(QStringLiteral("SITE 1.jpg"));
    // Taken before the dialog opens, to prove that editing a caption does not write the picture
    // again.
    const QByteArray sha = Sha256OfFile(path);
    const QString id = photoField("FILE_NOTES", 0, "id");
    TSubControllerFilePhotos dialog;
    open(dialog);
    EXPECT_TRUE(dialog.View()->imgPhoto->Picture().isNull()); // until a caption is clicked
    clickCell(dialog, 0, 1);
    EXPECT_EQ(dialog.View()->imgPhoto->Picture().size(), QSize(64, 48));
    // Setting the item's text raises the table's change signal, as a typed edit does.
    dialog.View()->sgNotes->item(0, 1)->setText(QStringLiteral("meter room"));
    kirn::Tap(dialog.View()->btnDone);

    EXPECT_EQ(photoField("FILE_NOTES", 0, "text"), QStringLiteral("meter room"));
    EXPECT_EQ(photoField("FILE_NOTES", 0, "photoPath"), QStringLiteral("mobile://SITE 1.jpg"));
    EXPECT_EQ(photoField("FILE_NOTES", 0, "id"), id);
    // A new caption does not move the time stamp; the id and the reference stay as well.
    EXPECT_EQ(photoField("FILE_NOTES", 0, "lastChangedDateTime"), QStringLiteral("2025-01-02T03:04:05.006Z"));
    EXPECT_EQ(Sha256OfFile(path), sha);
    EXPECT_EQ(photosInFolder(), QStringList({ "SITE 1.jpg" }));
}

TEST_F(PhotoDialogsTest, ARemovedPhotoLeavesTheNotesFirstAndItsFileAfter)
{
    const QString keep = storeFilePhoto(QStringLiteral("KEEP.jpg"));
    const QString gone = storeFilePhoto(QStringLiteral("GONE.jpg"));
    // A removed photo whose file cannot be deleted (a folder of that name) does not stop Done.
    storeFilePhoto(QStringLiteral("STUCK.jpg"));
    QFile::remove(QDir(home.folder()).filePath(QStringLiteral("STUCK.jpg")));
    // A folder that is not empty now stands in the photo's place, and removing it as a file fails.
    QDir(home.folder()).mkpath(QStringLiteral("STUCK.jpg/inside"));
    TSubControllerFilePhotos dialog;
    open(dialog);
    dialogs.answer = QMessageBox::Yes;
    // The lower row goes first: with STUCK at 2 removed, GONE is still at 1. The other way round
    // the rows would shift between the clicks.
    clickCell(dialog, 2, 0);
    clickCell(dialog, 1, 0);
    EXPECT_EQ(dialogs.texts,
        QStringList({ "Do you want to delete the selected photo?", "Do you want to delete the selected photo?" }));
    EXPECT_TRUE(QFileInfo(gone).isFile()); // until Done
    // Empties the log, so the message found at the end comes from Done.
    cases.folder.takeLog();
    kirn::Tap(dialog.View()->btnDone);

    EXPECT_EQ(closes, 1);
    // Both removed notes are gone, also the one whose file could not be deleted: the notes do not
    // wait for the files.
    EXPECT_EQ(stored(QStringLiteral("json_array_length(FILE_NOTES, '$.photoNotes')")), QStringLiteral("1"));
    EXPECT_EQ(photoField("FILE_NOTES", 0, "photoPath"), QStringLiteral("mobile://KEEP.jpg"));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo(keep).isFile());
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("could not be deleted")));
}

TEST_F(PhotoDialogsTest, TheCameraChoiceIsBoundedByTheDevicesAndSaved)
{
    // A saved index beyond the last device falls back to 0: with one device, 3 becomes 0, while
    // with three devices 1 stays 1. With no device the box shows a message, the button is disabled
    // and 0 is saved.
    const struct {
        const char *what;
        QStringList devices;
        int saved;
        QString shown;
        bool enabled;
        int savedAfter;
    } table[] = {
        { "one device, index 3", { "Front" }, 3, "Front", true, 0 },
        { "three devices, index 1", { "Front", "Back", "USB" }, 1, "Back", true, 1 },
        { "no device", {}, 2, "No camera found!", false, 0 },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        devices = c.devices;
        cases.settings().SetCameraIndex(c.saved);
        TSubControllerFilePhotos dialog;
        dialog.dto.title = QStringLiteral("Acme Bakery");
        open(dialog);
        EXPECT_EQ(dialog.View()->cbCamera->currentText(), c.shown);
        // Without a device the box still has one entry, the message, hence at least 1.
        EXPECT_EQ(dialog.View()->cbCamera->count(), qMax<qsizetype>(1, c.devices.size()));
        EXPECT_EQ(dialog.View()->btnTakePhoto->isEnabled(), c.enabled);
        if (c.devices.isEmpty())
            picture(&host, "file_photos_no_camera");
        kirn::Tap(dialog.View()->btnDone);
        EXPECT_EQ(stored(QStringLiteral("(SELECT CAMERA_INDEX FROM VOSETTINGS)")), QString::number(c.savedAfter));
    }
}

TEST_F(PhotoDialogsTest, ACameraThatDoesNotStartSaysSoAndDoneKeepsALivePicture)
{
    // Has to be set before the dialog is made, because the camera takes it over when it is
    // created.
    startFails = true;
    TSubControllerFilePhotos failing;
    open(failing);
    press(failing);
    EXPECT_EQ(failing.View()->btnTakePhoto->text(), QStringLiteral("Camera not accessible!"));
    EXPECT_TRUE(failing.View()->cbCamera->isEnabled());
    // The same camera is allowed to start now. A failed start leaves the dialog idle, so the next
    // press simply tries again.
    lastCamera->SetStartFails(false);
    press(failing);
    EXPECT_EQ(failing.View()->btnTakePhoto->text(), QStringLiteral("Done taking photo"));
    // Done while the live picture runs keeps it as a photo.
    kirn::Tap(failing.View()->btnDone);
    // The column was empty, so numbering starts at 1.
    EXPECT_EQ(photoField("FILE_NOTES", 0, "text"), QStringLiteral("New photo 1"));
    EXPECT_EQ(photosInFolder().size(), 1);
}

TEST_F(PhotoDialogsTest, ReadOnlyFilePhotosAreMarkedAndKept)
{
    storeFilePhoto(QStringLiteral("RO.jpg"), true);
    TSubControllerFilePhotos dialog;
    open(dialog);
    // The "(RO)" mark is for display; the stored text checked at the end does not have it.
    EXPECT_EQ(captions(dialog), QStringList({ "(RO) stored RO.jpg" }));
    clickCell(dialog, 0, 0);
    EXPECT_EQ(dialogs.texts, QStringList({ "This is a read-only note. It could not be edited." }));
    // Writes into the grid's item directly, past any block on typing, so that Done itself has to
    // ignore a changed caption of a read-only note.
    dialog.View()->sgNotes->item(0, 1)->setText(QStringLiteral("renamed"));
    // A photo taken here can be dropped again, after the question.
    takePhoto(dialog);
    dialogs.answer = QMessageBox::Yes;
    clickCell(dialog, 1, 0);
    // The file of a photo taken in this dialog goes as soon as the question is answered, without
    // waiting for Done.
    EXPECT_EQ(photosInFolder(), QStringList({ "RO.jpg" }));
    kirn::Tap(dialog.View()->btnDone);
    EXPECT_EQ(photoField("FILE_NOTES", 0, "text"), QStringLiteral("stored RO.jpg"));
    EXPECT_EQ(stored(QStringLiteral("json_array_length(FILE_NOTES, '$.photoNotes')")), QStringLiteral("1"));
    // The file dialog's overlay does nothing.
    TSubControllerFilePhotos second;
    open(second);
    tapOverlay(second.Background());
    EXPECT_FALSE(second.IsClosed());
}

TEST_F(PhotoDialogsTest, AnUnreadableColumnIsLeftAsItIs)
{
    // JSON cut off in the middle, which cannot be parsed.
    const QString broken = QStringLiteral("{\"photoNotes\":[{");
    file->SetAreaItemNotes(broken);
    app.SaveAnchor();
    TSubControllerAreaItemPhotos dialog;
    dialog.dto.hash = QStringLiteral("H1");
    open(dialog);
    // Nothing is pressed here: the dialog closes by itself after its message, so the test waits
    // for the close.
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialogs.texts.contains(kUnreadableNotesMessage));
    EXPECT_EQ(stored(QStringLiteral("AREA_ITEM_NOTES")), broken);
}

// A photo taken and dropped again leaves nothing; one taken and left by a tap beside the dialog is
// kept, as Done keeps it.
TEST_F(PhotoDialogsTest, AnAreaItemsPhotoDroppedLeavesNothingAndOneLeftByATapBesideIsKept)
{
    TSubControllerAreaItemPhotos dialog;
    dialog.dto.hash = QStringLiteral("H1");
    open(dialog);
    takePhoto(dialog);
    dialogs.answer = QMessageBox::No;
    clickCell(dialog, 0, 0);
    // The answer No leaves both the row and the file.
    EXPECT_EQ(photosInFolder().size(), 1); // kept after No
    dialogs.answer = QMessageBox::Yes;
    clickCell(dialog, 0, 0);
    EXPECT_TRUE(photosInFolder().isEmpty());
    EXPECT_TRUE(dialog.View()->imgPhoto->Picture().isNull());
    takePhoto(dialog);
    EXPECT_EQ(photosInFolder().size(), 1);
    // Only an area item's dialog closes on a tap beside it; the file's dialog ignores one.
    tapOverlay(dialog.Background());

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(photosInFolder().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("json_array_length(AREA_ITEM_NOTES, '$.photoNotes')")), QStringLiteral("1"));
}

TEST_F(PhotoDialogsTest, ItemAndRecommendationPhotosAreKeptApart)
{
    const QString area = QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000000A}");
    TAreaItemNoteHelper helper;
    // An empty text gives empty notes to start from. The item's photo becomes index 0 of the
    // column and the recommendation's index 1.
    helper.FromJson(QString());
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("ITEM.jpg"), QStringLiteral("item photo"));
    helper.AddPhotoNoteForRecommendation(
        QStringLiteral("C1"), QStringLiteral("T1"), area, QStringLiteral("REC.jpg"), QStringLiteral("rec photo"));
    file->SetAreaItemNotes(helper.ToJson());
    app.SaveAnchor();

    TSubControllerAreaItemPhotos item;
    item.dto.hash = QStringLiteral("H1");
    item.dto.title = QStringLiteral("Boiler");
    open(item);
    EXPECT_EQ(dialogs.texts, QStringList({ "Error: Location service is not available on this device" }));
    EXPECT_EQ(captions(item), QStringList({ "item photo" }));
    takePhoto(item);
    takePhoto(item);
    EXPECT_EQ(dialogs.texts.size(), 1); // the message once, on opening
    kirn::Tap(item.View()->btnDone);
    // Indexes count the whole column, where two notes were stored before, so the new photos are at
    // 2 and 3.
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 2, "hash"), QStringLiteral("H1"));
    // The caption's number counts the dialog's own list: one item photo was listed, so the next is
    // 2, although its index in the column is also 2 only because of the recommendation's photo.
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 2, "text"), QStringLiteral("New photo 2"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 3, "text"), QStringLiteral("New photo 3"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 2, "isRecommendation"), QStringLiteral("0"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 2, "hasLocation"), QStringLiteral("0"));

    TSubControllerAreaItemPhotos recommendation;
    // A recommendation is found by measure, transformation and area together instead of by a hash.
    recommendation.dto.isRecommendation = true;
    recommendation.dto.measureID = QStringLiteral("C1");
    recommendation.dto.transforamtionID = QStringLiteral("T1");
    recommendation.dto.areaCompareID = area;
    open(recommendation);
    EXPECT_EQ(captions(recommendation), QStringList({ "rec photo" }));
    takePhoto(recommendation);
    kirn::Tap(recommendation.View()->btnDone);
    // The item's dialog left four notes, so this photo is at index 4.
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 4, "isRecommendation"), QStringLiteral("1"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 4, "measureID"), QStringLiteral("C1"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 4, "transformationID"), QStringLiteral("T1"));
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 4, "areaCompareID"), area);
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 4, "hash"), QString());

    // The item's dialog still lists only the item's own photos.
    TSubControllerAreaItemPhotos again;
    again.dto.hash = QStringLiteral("H1");
    open(again);
    EXPECT_EQ(captions(again), QStringList({ "item photo", "New photo 2", "New photo 3" }));
}

TEST_F(PhotoDialogsTest, WhereAPhotoWasTaken)
{
    // A position is valid only with both a coordinate and a time, so the current time is given
    // too.
    QGeoPositionInfo known(QGeoCoordinate(47.25, 8.5, 410), QDateTime::currentDateTimeUtc());
    // An error outweighs the position: the last two rows have a valid one and still expect no
    // location to be stored.
    const struct {
        const char *what;
        QGeoPositionInfo position;
        QGeoPositionInfoSource::Error error;
        QStringList messages;
        const char *hasLocation;
        const char *latitude;
    } table[] = {
        { "known position", known, QGeoPositionInfoSource::NoError, {}, "1", "47.25" },
        { "no position yet", QGeoPositionInfo(), QGeoPositionInfoSource::NoError,
            { "Error: Location service does not return data" }, "0", "0.0" },
        { "access refused", known, QGeoPositionInfoSource::AccessError,
            { "Error: Location service must be enabled for KIRN" }, "0", "0.0" },
        { "other error", known, QGeoPositionInfoSource::ClosedError, { "Error: Location service is not enabled" }, "0",
            "0.0" },
    };
    // The rounds share one file and each adds one photo, so the index of the new note grows with
    // the rounds, from 0 to 3.
    int index = 0;
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        InstallLocationSourceFactory(
            [&c](QObject *parent) { return new FakePositionSource(parent, c.position, c.error); });
        // Drops the messages of the round before, since each row lists only its own.
        dialogs.texts.clear();
        TSubControllerAreaItemPhotos dialog;
        dialog.dto.hash = QStringLiteral("H1");
        open(dialog);
        // The message comes on opening, before a photo is taken.
        EXPECT_EQ(dialogs.texts, c.messages);
        takePhoto(dialog);
        kirn::Tap(dialog.View()->btnDone);
        EXPECT_EQ(photoField("AREA_ITEM_NOTES", index, "hasLocation"), QLatin1String(c.hasLocation));
        // Latitude is stored as a real number, so an absent one reads "0.0" and not "0".
        EXPECT_EQ(photoField("AREA_ITEM_NOTES", index, "latitude"), QLatin1String(c.latitude));
        ++index;
    }
    // Index 0 is the round with the known position, whose altitude was 410.
    EXPECT_EQ(photoField("AREA_ITEM_NOTES", 0, "altitude"), QStringLiteral("410.0"));
}

} // namespace
