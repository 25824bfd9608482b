// The drawings screen on a real store, reached through the program's composition, driven with
// pointer and key events on the offscreen platform: links to existing and new areas, the saved
// drawings column read back with SQLite's JSON functions, pictures of the screen, and drawings
// that cannot be read left as they are.
#include "app/area_visibility.h"
#include "app/case_finders.h"
#include "app/controls/callout_panel.h"
#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/screen_switcher.h"
#include "attachments/controller_drawings.h"
#include "attachments/drawing_widgets.h"
#include "attachments/drawings.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/log_capture.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// The same id is spelt out in the stored link of
// LookingAtTheDrawingsAndLeavingWritesNothingAndMarksNothing, so the two have to change together.
const QUuid kKitchenID(QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000000A}"));

// Each test starts on the Home view with a saved file that has one area, Kitchen, and no drawings.
// enter() shows the drawings screen and leave() goes back to Home, which is the moment the screen
// saves, so checks on stored data come after it.
class DrawingsScreenTest : public testing::Test {
protected:
    // The controllers are registered and the frame is made before InitializeControllers, and the
    // window is exposed before a test sends it events. Ending on Home makes the later enter() a
    // real change of view. EXPECT_TRUE is used because the ASSERT macros return from the function,
    // which a constructor does not allow.
    DrawingsScreenTest()
    {
        RegisterIconFont();
        kitchen->SetCompareID(kKitchenID);
        SetObjectState(kitchen, JSONModel_AreaItemObjectState::iosActive);
        app.SaveAnchor();
        app.SetCurrentFile(file);
        presentation.RegisterViewController(TViewEnum::Home, &home);
        presentation.RegisterViewController(TViewEnum::ListViewDisplay, &inventory);
        // The cast is unchecked: the maker found under TViewEnum::Drawings has to return a
        // TDrawings.
        frame = static_cast<TDrawings *>(ScreenFrameMakers().at(TViewEnum::Drawings)(&host, presentation));
        host.resize(768, 1024);
        frame->resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Home);
    }
    // The frames are cleared in the destructor's body, while the host window, the controllers and
    // the application are still alive; the members go only afterwards.
    ~DrawingsScreenTest() override { ClearScreenFrames(); }

    void enter()
    {
        // A failed ASSERT in a helper returns from the helper only, and the calling test runs on.
        // The pending events are worked off so that layout and painting posted on entry are done
        // before the first tap.
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Drawings));
        QCoreApplication::processEvents();
    }
    void leave() { ASSERT_TRUE(presentation.PresentView(TViewEnum::Home)); }

    // QPoint(0, 0) counts as null, so a tap asked for at the very corner lands in the centre of
    // the widget instead.
    void click(QWidget *widget, QPoint at = QPoint()) { kirn::Tap(widget, at.isNull() ? widget->rect().center() : at); }

    // A tap on the canvas in the Area tool, then the name typed into the picker and "Done".
    void linkByTyping(QPoint at, const QString &name)
    {
        click(frame->fDrawBox, at);
        ASSERT_TRUE(frame->rectItemSelection->isVisible());
        QTest::keyClicks(frame->edtFilter, name);
        click(frame->btnOkArea);
        // The picker closes for a refused name as well; whether a link was made is seen in links()
        // and in the dialog texts.
        EXPECT_FALSE(frame->rectItemSelection->isVisible());
    }

    // The entries are copied, so the result stays valid when the canvas changes later.
    QList<TAreaLinkEntry> links()
    {
        QList<TAreaLinkEntry> result;
        for (const auto &link : frame->fDrawBox->LinkAreaEntries())
            result.append(*link);
        return result;
    }

    // Pending events are worked off first, so the picture shows the settled screen. It is kept as
    // a PNG among the test artefacts and also returned for comparison; a failed save is not
    // reported.
    QImage picture(const char *name)
    {
        QCoreApplication::processEvents();
        const QImage image = frame->grab().toImage();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
        return image;
    }

    // The query runs on a connection of its own to the database file, so it sees what has been
    // stored rather than what the application holds in memory. It gives the first column of the
    // first row; a result without rows gives a marker that differs from an empty text.
    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. app and presentation refer into cases, composition needs app, and kitchen needs
    // file. The host window goes before the controllers and the store.
    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = cases.newFile(TEnumFileType::SiteAssessmentData, 3);
    TIBF_Area *kitchen = cases.newArea(file, QStringLiteral("Kitchen"));
    TViewControllerBaseImpl home;
    TViewControllerBaseImpl inventory;
    QWidget host;
    TDrawings *frame = nullptr;
};

} // namespace

TEST_F(DrawingsScreenTest, LinksReachExistingAndNewAreasAndAreSavedOnLeaving)
{
    enter();
    TControllerDrawings &controller = frame->Controller();
    // A file without drawings is shown with one new drawing, and that one opens in the tool for
    // linking areas, which linkByTyping relies on.
    ASSERT_EQ(controller.AllDrawings().DrawingCount(), 1);
    EXPECT_EQ(frame->edtTitle->text(), QStringLiteral("New Drawing"));
    EXPECT_EQ(frame->fDrawBox->FuncDraw(), TFunctionDraw::fdLinkArea);

    // The picker offers the file's areas, filtered as typed.
    click(frame->fDrawBox, QPoint(120, 120));
    ASSERT_EQ(frame->lbItems->count(), 1);
    EXPECT_EQ(frame->lbItems->item(0)->text(), QStringLiteral("Kitchen"));
    picture("drawings_screen_picker");
    // Cancelling must leave no link behind: the count of two further down includes only names that
    // were accepted.
    click(frame->btnCancelArea);

    // The lower-case name finds the existing Kitchen: the link takes its id but keeps the spelling
    // as typed. Attic has no area yet, so its link stays without an id until the screen is left.
    // The second Attic on the same drawing is refused with a message.
    linkByTyping(QPoint(120, 120), QStringLiteral("kitchen"));
    linkByTyping(QPoint(300, 200), QStringLiteral("Attic"));
    linkByTyping(QPoint(450, 300), QStringLiteral("Attic"));
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral("The Area Name is not unique.\r\nThe Area name must be unqiue. Please try again "
                                     "and enter a different name.") }));
    ASSERT_EQ(links().size(), 2);
    EXPECT_EQ(links()[0].areaCompareID, GuidToText(kKitchenID));
    EXPECT_EQ(links()[0].name, QStringLiteral("kitchen"));
    EXPECT_EQ(links()[0].position, QPointF(120, 120));
    EXPECT_EQ(links()[1].areaCompareID, QString());

    // A pen stroke, then the View tool, as a field worker leaves it.
    click(frame->pPen);
    kirn::Drag(frame->fDrawBox, { QPoint(40, 400), QPoint(200, 420), QPoint(400, 400) });
    // The picture taken below is compared with one after entering again, when the tool is fdNone,
    // so the pen must not be left active.
    click(frame->imgSelect);
    // A new title shows on the tile at the next selection.
    frame->edtTitle->setText(QStringLiteral("Ground floor"));
    // The first tile is the one that adds a drawing, so drawing 0 is at tile 1. QTRY_COMPARE asks
    // for the tile again at each try, which also works if the tiles are rebuilt in between.
    click(frame->Controller().Tiles()[1]);
    QTRY_COMPARE(frame->Controller().Tiles()[1]->text(), QStringLiteral("Ground floor"));
    const QImage before = picture("drawings_screen");
    leave();

    // The new area exists once, with its stage, and both links name their areas.
    TIBF_Area *attic = GetAreaByName(file, QStringLiteral("Attic"));
    ASSERT_NE(attic, nullptr);
    // Kitchen and Attic: the link typed as "kitchen" made no second area, and the refused Attic
    // made none either.
    EXPECT_EQ(file->Areas().count(), 2);
    EXPECT_TRUE(IsAreaVisible(attic));
    // The fragment stops inside the JSON path with its quote and bracket still open. Each query
    // adds the member, such as .title, and then closes both.
    const QString drawing = QStringLiteral("json_extract(FILE_DRAWINGS, '$.drawings[0]");
    EXPECT_EQ(stored(QStringLiteral("SELECT ") + drawing + QStringLiteral(".title') FROM ZAZ_FILE")),
        QStringLiteral("Ground floor"));
    const QRegularExpression braced(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(
        braced.match(stored(QStringLiteral("SELECT ") + drawing + QStringLiteral(".id') FROM ZAZ_FILE"))).hasMatch());
    for (const auto &[index, area] : { std::pair { 0, kitchen }, std::pair { 1, attic } }) {
        const QString id = stored(QStringLiteral("SELECT ") + drawing
            + QStringLiteral(".areaLinks[%1].areaCompareID') FROM ZAZ_FILE").arg(index));
        EXPECT_TRUE(braced.match(id).hasMatch()) << id.toStdString();
        // The link's id joined with the stored area of that name.
        EXPECT_EQ(stored(QStringLiteral(
                      "SELECT a.NAME FROM ZAZ_FILE f JOIN ZAZ_AREA a ON upper(a.COMPARE_ID) = "
                      "upper(trim(json_extract(f.FILE_DRAWINGS, '$.drawings[0].areaLinks[%1].areaCompareID'), '{}')) "
                      "OR upper(a.COMPARE_ID) = upper(json_extract(f.FILE_DRAWINGS, "
                      "'$.drawings[0].areaLinks[%1].areaCompareID'))")
                             .arg(index)),
            area->Name());
    }
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(QStringLiteral(KIRN_TEST_ARTEFACTS "/drawings_screen.sqlite"));
    QFile::copy(cases.folder.databaseFile(), QStringLiteral(KIRN_TEST_ARTEFACTS "/drawings_screen.sqlite"));

    // Entering again shows the same screen, pixel for pixel.
    enter();
    EXPECT_EQ(frame->fDrawBox->FuncDraw(), TFunctionDraw::fdNone);
    const QImage again = picture("drawings_screen_again");
    // QImage compares the pixels, so links, stroke, title, tiles and tool buttons all have to come
    // back exactly as they were.
    EXPECT_TRUE(again == before);
}

// Undo is available from two elements on. With none or one the button is disabled, the second tap
// enables it, and undoing back to one disables it again.
TEST_F(DrawingsScreenTest, UndoNeverRemovesTheFirstElement)
{
    enter();
    click(frame->pPen);
    EXPECT_FALSE(frame->pUndo->isEnabled());
    click(frame->fDrawBox, QPoint(50, 50));
    EXPECT_FALSE(frame->pUndo->isEnabled());
    // A tap on the disabled button must change nothing, so the count stays at one.
    click(frame->pUndo);
    EXPECT_EQ(frame->fDrawBox->PathDataEntries().size(), 1u);
    click(frame->fDrawBox, QPoint(80, 80));
    EXPECT_TRUE(frame->pUndo->isEnabled());
    click(frame->pUndo);
    EXPECT_EQ(frame->fDrawBox->PathDataEntries().size(), 1u);
    EXPECT_FALSE(frame->pUndo->isEnabled());
}

TEST_F(DrawingsScreenTest, TilesAddSelectAndDeleteDrawings)
{
    // The JSON text null counts as no drawings, not as unreadable: the screen shows the adding
    // tile and one new drawing.
    file->SetFileDrawings(QStringLiteral("null"));
    enter();
    ASSERT_EQ(frame->Controller().Tiles().size(), 2);
    click(frame->Controller().Tiles().first());
    // The drawing may be added only after the tap has returned, so the count is polled.
    QTRY_COMPARE(frame->Controller().AllDrawings().DrawingCount(), 2);
    const QString added = frame->Controller().AllDrawings().DrawingID(1);
    EXPECT_EQ(frame->Controller().CurrentDrawingID(), added);
    EXPECT_EQ(frame->Controller().Tiles().size(), 3);
    // The new drawing has become the current one: its tile is orange, and the one selected before
    // is back to silver.
    EXPECT_EQ(frame->Controller().Tiles()[2]->Fill(), 0xFFFFA500u);
    EXPECT_EQ(frame->Controller().Tiles()[1]->Fill(), 0xFFC0C0C0u);

    // The answer has to be set before the taps, because the question is asked while the tap is
    // handled.
    dialogs.answer = QMessageBox::Yes;
    // The first tap deletes the drawing just added, which is current, and the second deletes the
    // one that is left.
    click(frame->pDeleteDrawing);
    click(frame->pDeleteDrawing);
    EXPECT_EQ(dialogs.texts.count(QStringLiteral("Do you want to delete the drawing?")), 2);
    // Deleting the only drawing leaves a new empty one.
    ASSERT_EQ(frame->Controller().AllDrawings().DrawingCount(), 1);
    EXPECT_NE(frame->Controller().AllDrawings().DrawingID(0), added);
    EXPECT_EQ(frame->Controller().AllDrawings().DrawingTitle(0), QStringLiteral("New Drawing"));
    leave();
    EXPECT_EQ(TDrawingDTOs::FromJson(file->FileDrawings().value()).DrawingCount(), 1);
}

// Not JSON, not an object, a short array: reported, nothing drawn, nothing written or created.
TEST_F(DrawingsScreenTest, UnreadableDrawingsAreLeftByteForByte)
{
    // Three entries: the raw strings after "[1]" have no commas between them and join into one
    // text. In that text the position is [[1.0,2.0],1.0], one component short, while everything
    // around it is well formed.
    const char *const table[] = { "{oops", "[1]",
        R"({"drawings":[{"title":"T","id":"{0A1B2C3D-0000-4000-8000-00000000000D}","data":[],)"
        R"("areaLinks":[{"areaCompareID":"","name":"Cellar","position":[[1.0,2.0],1.0],"scale":[1.0,1.0]}],)"
        R"("targetSize":[10.0,10.0]}]})" };
    for (const char *text : table) {
        SCOPED_TRACE(text);
        const QString unreadable = QString::fromUtf8(text);
        file->SetFileDrawings(unreadable);
        // The text is put into the database here, so that the query at the end of the round
        // compares it with what was really stored.
        app.SaveAnchor();
        // The texts are cleared and the log capture is new in each round, so a message from an
        // earlier text cannot satisfy the checks.
        dialogs.texts.clear();
        LogCapture log;
        enter();
        EXPECT_EQ(dialogs.texts,
            QStringList({ QStringLiteral("The drawings of this file cannot be read. They are left unchanged.") }));
        EXPECT_TRUE(
            log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid JSON in column FileDrawings")));
        EXPECT_TRUE(frame->Controller().IsReadOnly());
        EXPECT_FALSE(frame->fDrawBox->isEnabled());
        EXPECT_FALSE(frame->pPen->isEnabled());
        picture("drawings_screen_unreadable");
        leave();
        EXPECT_EQ(file->FileDrawings().value(), unreadable);
        // The third text has a link named Cellar without an id, which on a readable drawing would
        // become an area when the screen is left. Here Kitchen has to stay the only one.
        EXPECT_EQ(file->Areas().count(), 1);
        // Removing an area must leave the unreadable text alone as well. The area is recovered at
        // the end, so the next round starts with one area again.
        app.RemoveArea(file, kitchen);
        EXPECT_EQ(file->FileDrawings().value(), unreadable);
        EXPECT_EQ(stored(QStringLiteral("SELECT FILE_DRAWINGS FROM ZAZ_FILE")), unreadable);
        app.RecoverDeletedArea(file, kitchen);
    }
}

TEST_F(DrawingsScreenTest, OptionsSetTheToolsChoicesAndSmoothingLeavesTheColoursAlone)
{
    enter();
    const TControllerDrawings &controller = frame->Controller();
    TVectorPaintBox *canvas = frame->fDrawBox;
    // The buttons are addressed below by their place in this list, so a change in the order in
    // which the options are created changes what these indexes mean.
    auto options = [](QWidget *grid) { return grid->findChildren<TDrawingOptionButton *>(); };
    click(frame->pPen);
    EXPECT_EQ(canvas->FuncDraw(), TFunctionDraw::fdPen);
    // The first tap only selects the tool; its options stay closed until it is tapped a second
    // time.
    EXPECT_FALSE(frame->cpPen->isVisible());
    // Tapping the current tool again opens its options: smoothing, thickness and colour for the pen.
    click(frame->pPen);
    ASSERT_TRUE(frame->cpPen->isVisible());
    EXPECT_TRUE(frame->laySmoothing->isVisible());
    EXPECT_FALSE(frame->LayFill->isVisible());
    // One column of 48 for smoothing, three for thickness and three for colour, plus 10, make 346.
    // The rectangle's panel further down has three columns of fill in place of the one for
    // smoothing and comes to 442.
    EXPECT_EQ(frame->cpPen->width(), 48 + 3 * 48 + 3 * 48 + 10);
    ASSERT_EQ(options(frame->layColor).size(), 9);
    EXPECT_TRUE(options(frame->layThickness)[0]->IsChosen());
    EXPECT_TRUE(options(frame->laySmoothing)[0]->IsChosen());
    picture("drawings_screen_pen_options");

    // A choice closes the panel and must arrive in three places: on the canvas, in the settings
    // kept for the pen, and in the colour of the pen's button.
    click(options(frame->layColor)[3]);
    EXPECT_FALSE(frame->cpPen->isVisible());
    EXPECT_EQ(canvas->ForegroundColor(), 0xFFFF0000u);
    EXPECT_EQ(controller.Settings()[size_t(TFunctionDraw::fdPen)].foregroundColor, 0xFFFF0000u);
    EXPECT_EQ(frame->pPen->GlyphColor(), 0xFFFF0000u);
    click(frame->pPen);
    // The third smoothing button sets the tolerance to 16. The two colour checks show that the tap
    // is not also taken as a choice of colour.
    click(options(frame->laySmoothing)[2]);
    EXPECT_EQ(canvas->FlatteningTolerance(), 16.0);
    EXPECT_EQ(canvas->ForegroundColor(), 0xFFFF0000u);
    EXPECT_EQ(controller.Settings()[size_t(TFunctionDraw::fdPen)].foregroundColor, 0xFFFF0000u);
    click(frame->pPen);
    click(options(frame->layThickness)[4]);
    EXPECT_EQ(canvas->Thickness(), 10.0f);

    // Another tool brings its own choices; the rectangle's options show fill, not smoothing.
    click(frame->pRect);
    // The settings are kept for each tool by itself: the rectangle comes with black and a
    // thickness of 2, although the pen has just been set to red and 10.
    EXPECT_EQ(canvas->ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(canvas->Thickness(), 2.0f);
    click(frame->pRect);
    EXPECT_FALSE(frame->laySmoothing->isVisible());
    EXPECT_TRUE(frame->LayFill->isVisible());
    EXPECT_EQ(frame->cpPen->width(), 3 * 3 * 48 + 10);
    // The fill colour goes to the canvas as its background colour and also shows as the fill of
    // the tool's button.
    click(options(frame->LayFill)[6]);
    EXPECT_EQ(canvas->BackgroundColor(), 0xFFFFFF00u);
    EXPECT_EQ(frame->pRect->Fill(), 0xFFFFFF00u);
}

// The same new name on two drawings is allowed, and makes two areas.
TEST_F(DrawingsScreenTest, TheSameNewNameOnTwoDrawingsMakesTwoAreas)
{
    enter();
    linkByTyping(QPoint(100, 100), QStringLiteral("Cellar"));
    // The new drawing becomes current and opens in the Area tool, so the next link can be made
    // without choosing a tool. The poll makes sure the second Cellar is not placed on the first
    // drawing, where it would be refused.
    click(frame->Controller().Tiles().first());
    QTRY_COMPARE(frame->Controller().AllDrawings().DrawingCount(), 2);
    linkByTyping(QPoint(200, 200), QStringLiteral("Cellar"));
    EXPECT_TRUE(dialogs.texts.isEmpty());
    leave();
    // Kitchen and the two areas called Cellar. Names are checked for uniqueness within one drawing
    // only, which is why no message appeared.
    EXPECT_EQ(file->Areas().count(), 3);
    const TDrawingDTOs saved = TDrawingDTOs::FromJson(file->FileDrawings().value());
    // The links are told apart by id, not by name: each drawing's link has to lead to an area of
    // its own.
    const QString first = saved.AreaLinks(0).at(0).areaCompareID;
    const QString second = saved.AreaLinks(1).at(0).areaCompareID;
    EXPECT_NE(first, second);
    EXPECT_EQ(FindAreaByCompareID(file, first)->Name(), QStringLiteral("Cellar"));
    EXPECT_EQ(FindAreaByCompareID(file, second)->Name(), QStringLiteral("Cellar"));
}

// Drawings read without an id, or with the id of an earlier drawing, get ids of their own, and what
// is drawn on them is stored with them.
TEST_F(DrawingsScreenTest, DrawingsReadWithoutTheirOwnIdKeepWhatIsDrawnOnThem)
{
    file->SetFileDrawings(QStringLiteral(
        R"({"drawings":[{"title":"No id","data":[],"areaLinks":[]},)"
        R"({"title":"First","id":"{0A1B2C3D-0000-4000-8000-00000000000D}","data":[],"areaLinks":[]},)"
        R"({"title":"Second","id":"{0A1B2C3D-0000-4000-8000-00000000000D}","data":[],"areaLinks":[]}]})"));
    enter();
    const TControllerDrawings &controller = frame->Controller();
    ASSERT_EQ(controller.AllDrawings().DrawingCount(), 3);
    QSet<QString> ids;
    for (qsizetype at = 0; at < 3; ++at)
        ids.insert(controller.AllDrawings().DrawingID(at));
    // Three different ids in the set mean that the missing one was filled in and that one of the
    // twins got a new one.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_FALSE(ids.contains(QString()));

    // A stroke on the drawing without an id, and one on the second of the twins.
    click(frame->pPen);
    click(frame->fDrawBox, QPoint(50, 50));
    click(controller.Tiles().at(3));
    // The tap below must wait until the third drawing is current, otherwise the stroke would go to
    // the first.
    QTRY_COMPARE(controller.CurrentDrawingID(), controller.AllDrawings().DrawingID(2));
    click(frame->fDrawBox, QPoint(80, 80));
    leave();
    const TDrawingDTOs saved = TDrawingDTOs::FromJson(file->FileDrawings().value());
    ASSERT_EQ(saved.DrawingCount(), 3);
    // The counts 1, 0, 1 show where each stroke went. Had the second stroke been filed under the
    // id the twins shared when read, it could have ended up on the middle drawing.
    EXPECT_EQ(saved.drawings[0].data.size(), 1);
    EXPECT_EQ(saved.drawings[1].data.size(), 0);
    EXPECT_EQ(saved.drawings[2].data.size(), 1);
    // The ids given on entry are the ones stored.
    for (qsizetype at = 0; at < 3; ++at)
        EXPECT_TRUE(ids.contains(saved.DrawingID(at))) << at;
}

// Looking is not editing: a file without drawings, or with drawings as another device spelt them,
// looked at (its drawings each shown in turn) and left writes nothing: neither the empty drawing
// the screen makes nor the drawings in the screen's own spelling; the file stays unmarked. A stroke
// is stored and marks it.
TEST_F(DrawingsScreenTest, LookingAtTheDrawingsAndLeavingWritesNothingAndMarksNothing)
{
    // The file has to be in the state list before its mark can be cleared and looked up below.
    AddFileToFileStateList(file);
    // The second text differs from the program's own spelling in several ways: blanks after
    // colons, whole numbers without a decimal, path data without the closing blank, and a drawing
    // without a target size. Any rewriting would therefore show in the stored column.
    const Nullable<QString> kStored[] = {
        Nullable<QString>(),
        QStringLiteral(R"({"drawings": [{"title": "Ground floor", "id": "{0A1B2C3D-0000-4000-8000-00000000000D}", )"
                       R"("data": [{"pathType": "path", "pathData": "M10,10 L60,60", "foreGroundColor": -16777216, )"
                       R"("backGroundColor": -1, "lineThickness": 2, "noFill": true, "boundingRectangle": )"
                       R"([0, 0, 0, 0, [[0, 0], 10, 10], [[0, 0], 60, 60]]}], "areaLinks": [{"areaCompareID": )"
                       R"("{5A5A5A5A-0000-4000-8000-00000000000A}", "name": "Kitchen", "position": [[120, 120], 120, )"
                       R"(120], "scale": [1, 1]}], "targetSize": [700, 500]}, {"title": "Roof", "id": )"
                       R"("{0A1B2C3D-0000-4000-8000-00000000000E}", "data": [], "areaLinks": []}]})"),
    };
    // In SQLite, joining a NULL with || makes the whole result NULL. quote() turns it into the
    // word NULL, so an absent value can be compared and is distinct from an empty text. The row
    // also covers the modification date, the history and the number of areas.
    const QString row = QStringLiteral("SELECT quote(FILE_DRAWINGS) || quote(LAST_MODIFIED_DATE) || quote(HISTORY) "
                                       "|| (SELECT COUNT(*) FROM ZAZ_AREA) FROM ZAZ_FILE");
    for (const Nullable<QString> &drawings : kStored) {
        SCOPED_TRACE(drawings.valueOr(QStringLiteral("no drawings")).toStdString());
        file->SetFileDrawings(drawings);
        app.SaveAnchor();
        // The mark is cleared after the drawings are set, so a mark found at the end can only come
        // from the visit to the screen.
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        const QString before = stored(row);
        enter();
        // The count starts at 1 because tile 0 would add a drawing, which is an edit. Tile n shows
        // drawing n - 1.
        for (int tile = 1; tile < frame->Controller().Tiles().size(); ++tile) {
            click(frame->Controller().Tiles().at(tile));
            QTRY_COMPARE(frame->Controller().CurrentDrawingID(), frame->Controller().AllDrawings().DrawingID(tile - 1));
        }
        click(frame->NavigationHeader1->btnLeft);
        QTRY_VERIFY(presentation.GetCurrentView() == TViewEnum::Home);
        // Anything the visit left waiting to be saved is written now, before the row is compared.
        app.SaveAnchor();
        EXPECT_EQ(stored(row), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    // The file still holds the drawings of the last round, whose first drawing has one path. The
    // new stroke makes two.
    enter();
    click(frame->pPen);
    kirn::Drag(frame->fDrawBox, { QPoint(40, 400), QPoint(200, 420), QPoint(400, 400) });
    leave();
    EXPECT_EQ(TDrawingDTOs::FromJson(file->FileDrawings().value()).drawings.first().data.size(), 2);
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// Numbers beyond the range of a single (a canvas size, a stroke width, a corner) are shown and saved
// as the largest single: the screen's save keeps every drawing readable.
TEST_F(DrawingsScreenTest, NumbersBeyondSinglePrecisionAreSavedAsNumbersThatReadAgain)
{
    // 1e39 is above the largest single, about 3.4e38. It stands here as a thickness, as a width
    // and, negated, as the right edge of a rectangle.
    file->SetFileDrawings(QStringLiteral(
        R"({"drawings":[{"title":"Wide","id":"{0A1B2C3D-0000-4000-8000-00000000000D}","data":[)"
        R"({"pathType":"path","pathData":"M10,10 L60,60 ","foreGroundColor":-16777216,"backGroundColor":-1,)"
        R"("lineThickness":1e39,"noFill":true,"boundingRectangle":[0,0,0,0,[[0,0],0,0],[[0,0],0,0]]},)"
        R"({"pathType":"rect","pathData":"","foreGroundColor":-16777216,"backGroundColor":-1,)"
        R"("lineThickness":2,"noFill":true,"boundingRectangle":[0,0,0,0,[[0,0],20,20],[[0,0],-1e39,90]]}],)"
        R"("areaLinks":[],"targetSize":[1e39,1]},)"
        R"({"title":"Plain","id":"{0A1B2C3D-0000-4000-8000-00000000000E}","data":[],"areaLinks":[],)"
        R"("targetSize":[10.0,10.0]}]})"));
    app.SaveAnchor();
    dialogs.texts.clear();
    enter();
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(frame->Controller().IsReadOnly());
    // Only looking would write nothing, so a stroke is added to have the drawings saved. The first
    // drawing then has its two elements and this one.
    click(frame->pPen);
    click(frame->fDrawBox, QPoint(200, 200));
    picture("drawings_screen_beyond_single");
    leave();

    // This is the largest single written as a double, so the conversion back to float is exact.
    const double largest = 3.4028234663852886e38;
    TDrawingDTOs saved;
    ASSERT_NO_THROW(saved = TDrawingDTOs::FromJson(file->FileDrawings().value()))
        << file->FileDrawings().value().toStdString();
    ASSERT_EQ(saved.DrawingCount(), 2);
    ASSERT_EQ(saved.drawings[0].data.size(), 3);
    EXPECT_EQ(saved.drawings[0].data[0].lineThickness, float(largest));
    // The limit keeps the sign: -1e39 becomes the largest negative single, not the positive one.
    EXPECT_EQ(saved.drawings[0].data[1].right, -float(largest));
    // The drawing drawn on takes the canvas's size; either way its size is a number that reads.
    EXPECT_LE(saved.drawings[0].targetSize.width(), largest);
    // The second drawing was not drawn on and keeps its stored size.
    EXPECT_EQ(saved.drawings[1].targetSize, QSizeF(10, 10));
    // 1e39 narrowed to a single would be infinity, for which JSON has no number and Qt's writer
    // puts null.
    EXPECT_FALSE(stored(QStringLiteral("SELECT FILE_DRAWINGS FROM ZAZ_FILE")).contains(QStringLiteral("null")));
}

namespace {

// The main window's way with screens: each frame on a page of a stack, laid out by the page's
// layout, and brought to the front only after it has been entered.
class StackSwitcher : public ScreenSwitcher {
public:
    // The stack is held by reference and not owned, so it has to outlive the switcher.
    explicit StackSwitcher(QStackedWidget &stack)
        : m_stack(stack)
    {
    }
    // The indexes follow the order in which the test adds its pages: the empty page for Home
    // first, the one with the drawings frame second. Every other view also leads to page 0.
    void GotoView(TViewEnum view) override { m_stack.setCurrentIndex(view == TViewEnum::Drawings ? 1 : 0); }
    void ShowWaitMessage(const QString &) override { }
    void HideWaitMessage() override { }
    void ResetControlMover() override { }

private:
    QStackedWidget &m_stack;
};

} // namespace

// The strip as the running program shows it: the frame gets its size only when its page comes to
// the front, after the screen was entered; three drawings and the adding tile stand in one row.
TEST(DrawingsStripTest, ThreeDrawingsStandInOneRowInTheProgramsWindow)
{
    RegisterIconFont();
    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = cases.newFile(TEnumFileType::SiteAssessmentData, 3);
    TDrawingDTOs drawings;
    // Each drawing gets an id of its own, so the screen has no reason to replace any of them.
    for (const char *title : { "Ground floor", "First floor", "Roof" }) {
        TDrawingDTO drawing;
        drawing.id = GuidToText(NewGuid());
        drawing.title = QString::fromLatin1(title);
        drawings.drawings.append(drawing);
    }
    file->SetFileDrawings(drawings.ToJson());
    app.SaveAnchor();
    app.SetCurrentFile(file);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QStackedWidget(&window);
    column->addWidget(stack);
    stack->addWidget(new QWidget);
    auto *tab = new QWidget;
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(tab);
    TViewControllerBaseImpl home;
    presentation.RegisterViewController(TViewEnum::Home, &home);
    auto *frame = static_cast<TDrawings *>(ScreenFrameMakers().at(TViewEnum::Drawings)(tab, presentation));
    tabLayout->addWidget(frame);
    StackSwitcher switcher(*stack);
    // The switcher is in place before the controllers are initialised and the first view is
    // presented, so both changes of view pass through it and the pages really change.
    presentation.controllerMain = &switcher;
    presentation.InitializeControllers();
    window.resize(768, 1024);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    presentation.PresentView(TViewEnum::Home);

    ASSERT_TRUE(presentation.PresentView(TViewEnum::Drawings));
    // The page has come to the front only now; the wait gives the layouts time to size the frame
    // and place the tiles again.
    QTest::qWait(50);
    const QList<TDrawingTile *> tiles = frame->Controller().Tiles();
    ASSERT_EQ(tiles.size(), 4);
    // A tile that had wrapped into a second row would have a y above 0. The three gaps of 10
    // before the last tile are checked next.
    for (const TDrawingTile *tile : tiles)
        EXPECT_EQ(tile->y(), 0) << tile->Tag().toStdString();
    EXPECT_EQ(tiles.at(3)->x(), 3 * (TDrawingTile::kSide + 10));
    // The strip has to fit into the visible part of its scroll box, so that no tile is reached
    // only by scrolling down.
    EXPECT_LE(frame->fldrawings->height(), frame->VertScrollBox1->viewport()->height());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    window.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/drawings_strip_in_window.png"));
    // The switcher is a local and is destroyed before the store with its application, so the
    // pointer to it is taken back first. The frames are then cleared while their window still
    // exists.
    presentation.controllerMain = nullptr;
    ClearScreenFrames();
}
