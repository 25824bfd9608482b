/*
 * Drives the area info dialog through its own widgets and checks what it shows, which messages it
 * raises and what ends up in the database. The fixture builds one file with one area, saves it and
 * shows a host page. Each test then calls open(), which creates a fresh controller for an existing
 * area or, with a null area, for a new one. Outcomes are read from the close counter, the texts
 * collected by the recording dialogs and rows fetched by the external sqlite3 program. open()
 * resets the first two, so it has to come before the input whose effect is checked.
 */
#include "screens/editors/sub_controller_lv_area_info.h"

#include "app/controls/veltrin_button.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// A file with the schedules "Office hours" (2400 h) and "Two shifts" (4368 h), the area
// "Warehouse" on 2400 hours with three items, and a program naming three area types.
class AreaInfoDialogTest : public testing::Test {
protected:
    AreaInfoDialogTest()
    {
        // With two modules stored, the measure group box has to select "HVAC" for the area below
        // and cannot pass by resting on its first entry, "---".
        StoreMappingModule(
            cases.manager(), QStringLiteral("Lighting"), { { "LED", QStringLiteral("ZAZ_AreaItem"), {}, false, "" } });
        StoreMappingModule(
            cases.manager(), QStringLiteral("HVAC"), { { "Unit", QStringLiteral("ZAZ_AreaItem"), {}, false, "" } });
        RebuildClassMappings(cases.manager());
        program = new TIBF_Program;
        // "Corridor" comes last here, yet the first test expects it at index 0 of the type box:
        // the order shown is not the stored one.
        program->SetValueListValues(QStringLiteral(
            R"({"items":[{"ValueListTypeName":"ZAZ_AreaType","Values":["Storage","Office","Corridor"]}]})"));
        cases.manager().Save(program);
        file = cases.newFile();
        file->Set_Program(program);
        // The file default (4368) differs from the warehouse's own (2400), so tests can tell which
        // one the dialog took: a new area shows "Two shifts", the warehouse "Office hours".
        file->SetDefault_Operating_Schedule(4368.0);
        // Areas and items hold hours, not a link to a schedule. The dialog finds the name through
        // the number, so the two schedules need different hours.
        for (const auto &[name, hours] : { std::pair { "Office hours", 2400.0 }, std::pair { "Two shifts", 4368.0 } }) {
            auto *schedule = new TIBF_OperatingSchedule;
            schedule->SetName(QString::fromUtf8(name));
            schedule->SetHoursPerYear(hours);
            schedule->Set_File(file);
            file->Operating_Schedules().append(schedule);
        }
        warehouse = cases.newArea(file, QStringLiteral("Warehouse"), 2);
        warehouse->SetCompareID(QUuid::createUuid());
        // 20 by 30 gives the 600 expected as square footage. The height stays unset, to be shown
        // as an empty field.
        warehouse->SetWidth(20.0);
        warehouse->SetDepth(30.0);
        warehouse->SetAreaType(QStringLiteral("Storage"));
        warehouse->SetDefault_Operating_Schedule(2400.0);
        warehouse->SetAllowedClassMappingModule(QStringLiteral("HVAC"));
        // One item for each case of a changed default: on the old default (2400), on hours of its
        // own (8760) and with no schedule. A move from 2400 to 4368 may touch only "High bay".
        for (const auto &[name, hours] :
            { std::pair { "High bay", Nullable<double>(2400.0) }, std::pair { "Exit sign", Nullable<double>(8760.0) },
                std::pair { "Dock light", Nullable<double>() } }) {
            cases.newItem(warehouse, QString::fromUtf8(name))->SetOperating_Schedule(hours);
        }
        cases.app.SetCurrentProgram(program);
        cases.app.SetCurrentFile(file);
        // sql() reads the database file from another process, so the starting state has to be
        // written before a test begins. The refused inputs are later compared with these stored
        // values.
        cases.app.SaveAnchor();
        page.setObjectName(QStringLiteral("page"));
        // The selector names the page alone; a plain background rule would cascade to the child
        // widgets, the dialog included.
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(540, 700);
        // Qt counts a child as visible only while its ancestors are shown, and focus and key input
        // need a shown window too.
        page.show();
    }
    ~AreaInfoDialogTest() override
    {
        // The dialog goes first, while its page, its area and the current file are still in place.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Opens the dialog on an area, or with null on a new area that starts with the given name. The
    // call replaces the previous controller, so a view reference from an earlier call must not be
    // used after it.
    TSubViewFrmLVAreaInfo &open(TIBF_Area *area, const QString &name = {})
    {
        closes = 0;
        dialogs.texts.clear();
        dialog = std::make_unique<TSubControllerLVAreaInfo>();
        dialog->dto.area = area;
        dialog->dto.areaName = name;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }
    // Goes through key events, because setText() would not emit textEdited as real typing does.
    // Backspace on an empty field does nothing, so this also works for fields without a value.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Error output is appended to the result, so a faulty query shows up in the failed comparison.
    // The outer whitespace is trimmed, so a query that cares about blanks has to wrap the value,
    // as the test on blanks does with brackets.
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }

    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_Program *program = nullptr;
    TIBF_File *file = nullptr;
    TIBF_Area *warehouse = nullptr;
    QWidget page;
    // Declared after the page and the store, so it is also destroyed before them.
    std::unique_ptr<TSubControllerLVAreaInfo> dialog;
    // Close callbacks since the last open(): 0 after a refused Done, 1 after a dialog that closed.
    int closes = 0;
};

TEST_F(AreaInfoDialogTest, ShowsTheAreaWithItsScheduleTypeAndGroup)
{
    TSubViewFrmLVAreaInfo &view = open(warehouse);
    EXPECT_EQ(view.edtAreaName->text(), QStringLiteral("Warehouse"));
    EXPECT_EQ(view.edtWidth->text(), QStringLiteral("20"));
    // An unset height reads as empty, not as "0".
    EXPECT_EQ(view.edtHeight->text(), QString());
    EXPECT_EQ(view.lblSquareFootage->text(), QStringLiteral("600"));
    EXPECT_EQ(view.lblAreaCount->text(), QStringLiteral("2"));
    EXPECT_EQ(view.cbAreaType->itemText(0), QStringLiteral("Corridor"));
    EXPECT_EQ(view.cbAreaType->currentText(), QStringLiteral("Storage"));
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("Office hours"));
    EXPECT_EQ(view.edtHoursPerYear->text(), QStringLiteral("2400"));
    EXPECT_EQ(view.cbMeasureGroup->itemText(0), QStringLiteral("---"));
    EXPECT_EQ(view.cbMeasureGroup->currentText(), QStringLiteral("HVAC"));
    // QPixmap::save() does not create directories, so the folder has to exist first.
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/area-info-dialog.png")));
}

TEST_F(AreaInfoDialogTest, ANewAreaIsStoredUnderANameNoOtherAreaHasInAnyCase)
{
    // The rows run in order and build on each other: the first stores "Kitchen", which is what
    // makes "kitchen" in the second a duplicate. "WAREHOUSE" collides with the fixture's area, and
    // a name of blanks counts as no name. Inside this test the table hides the fixture's member of
    // the same name.
    const struct {
        QString name;
        QString message; // empty: stored
    } cases[] = {
        { QStringLiteral("Kitchen"), QString() },
        { QStringLiteral("kitchen"), QStringLiteral("The Area name is not unique. Please enter a different name.") },
        { QStringLiteral("WAREHOUSE"), QStringLiteral("The Area name is not unique. Please enter a different name.") },
        { QStringLiteral("  "), QStringLiteral("Please enter an area name.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TSubViewFrmLVAreaInfo &view = open(nullptr, c.name);
        // A new area starts with a count of 1 and with the file's default schedule.
        EXPECT_EQ(view.lblAreaCount->text(), QStringLiteral("1"));
        EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("Two shifts"));
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(dialogs.texts, c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
    // SQLite's LIKE ignores the case of ASCII letters, so a wrongly stored "kitchen" would appear
    // as a second line. The 1 in the middle shows that the new area was given a compare ID.
    EXPECT_EQ(sql(QStringLiteral("SELECT NAME || '|' || (COMPARE_ID IS NOT NULL) || '|' || DEFAULT_OPERATING_SCHEDULE "
                                 "FROM ZAZ_AREA WHERE NAME LIKE 'kitchen'")),
        QStringLiteral("Kitchen|1|4368.0"));
    // The warehouse and "Kitchen": four taps on Done added one area.
    EXPECT_EQ(file->Areas().count(), 2);
}

// The uniqueness check has to leave out the area being edited, otherwise "WareHouse" would collide
// with its own stored "Warehouse".
TEST_F(AreaInfoDialogTest, RenamingToTheOwnNameInAnotherCaseIsAllowed)
{
    TSubViewFrmLVAreaInfo &view = open(warehouse);
    retype(view.edtAreaName, QStringLiteral("WareHouse"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // A single line also proves that the row was renamed and no second one added.
    EXPECT_EQ(sql(QStringLiteral("SELECT NAME FROM ZAZ_AREA")), QStringLiteral("WareHouse"));
}

TEST_F(AreaInfoDialogTest, BlanksAroundANameNeitherMakeItNewNorAreStored)
{
    // An area stored with a trailing blank before names were trimmed.
    cases.newArea(file, QStringLiteral("Kitchen "));
    cases.app.SaveAnchor();
    const QString notUnique = QStringLiteral("The Area name is not unique. Please enter a different name.");
    // From here on the name means this table and hides the fixture's store, so calls on the store
    // have to stay above it. The third row needs blanks ignored on the stored side too: "kitchen"
    // has to match "Kitchen ". The fourth shows that a tab is removed like a blank.
    const struct {
        TIBF_Area *area; // none: a new area
        QString typed;
        QString message; // empty: stored under the name without blanks
    } cases[] = {
        { nullptr, QStringLiteral("Warehouse "), notUnique },
        { nullptr, QStringLiteral(" warehouse"), notUnique },
        { nullptr, QStringLiteral("kitchen"), notUnique },
        { nullptr, QStringLiteral(" \tOffice  "), QString() },
        { warehouse, QStringLiteral("  Warehouse "), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TSubViewFrmLVAreaInfo &view = open(c.area, c.typed);
        // A new area takes its name from the dto; for an existing one the text has to be typed
        // over the name shown.
        if (c.area)
            retype(view.edtAreaName, c.typed);
        Tap(view.btnDone);
        EXPECT_EQ(closes, c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(dialogs.texts, c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
    // The brackets keep blanks visible despite the trimming in sql(). "Kitchen " keeps its blank:
    // saving other areas does not rewrite it.
    EXPECT_EQ(sql(QStringLiteral("SELECT '[' || NAME || ']' FROM ZAZ_AREA ORDER BY NAME")),
        QStringLiteral("[Kitchen ]\n[Office]\n[Warehouse]"));
}

TEST_F(AreaInfoDialogTest, ANewDefaultScheduleMovesOnlyTheItemsOnTheOldOneWhenAsked)
{
    // No has to come first: it leaves "High bay" on 2400, which the Yes round needs as an item
    // still on the old default.
    for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
        SCOPED_TRACE(int(answer));
        dialogs.answer = answer;
        TSubViewFrmLVAreaInfo &view = open(warehouse);
        view.cbOperatingSchedules->setFocus();
        // One step down leads from "Office hours" to "Two shifts", and the hours field has to
        // follow the selection.
        QTest::keyClick(view.cbOperatingSchedules, Qt::Key_Down);
        EXPECT_EQ(view.edtHoursPerYear->text(), QStringLiteral("4368"));
        kirn::Tap(view.btnDone);
        // An assertion, because the next check reads the first element.
        ASSERT_EQ(dialogs.texts.size(), 1);
        EXPECT_EQ(dialogs.texts[0],
            QStringLiteral(
                "The default operating schedule has changed from \r\nOffice hours (2400)\r\nto\r\nTwo shifts "
                "(4368)\r\n\r\nDo you want to apply this change to all items in this Area that used the old "
                "operating schedule?"));
        EXPECT_EQ(closes, 1);
        // In SQL, joining text with NULL gives NULL, so IFNULL keeps the line of "Dock light"
        // readable. An item without a schedule does not count as using the old one and stays null
        // after Yes.
        EXPECT_EQ(sql(QStringLiteral(
                      "SELECT NAME || '|' || IFNULL(OPERATING_SCHEDULE, 'null') FROM ZAZ_AREA_ITEM ORDER BY NAME")),
            answer == QMessageBox::Yes ? QStringLiteral("Dock light|null\nExit sign|8760.0\nHigh bay|4368.0")
                                       : QStringLiteral("Dock light|null\nExit sign|8760.0\nHigh bay|2400.0"));
        // Back to the old default for the next round.
        warehouse->SetDefault_Operating_Schedule(2400.0);
    }
}

TEST_F(AreaInfoDialogTest, TextsThatAreNoNumbersStopDoneAndEmptyOnesClear)
{
    // The depth field is called "Length" in its message, and the text for the hours is worded
    // differently from the other three.
    const struct {
        const char *what;
        // A pointer to member, because open() builds a new view for each row and the table can
        // only say which field of it is meant.
        QLineEdit *TSubViewFrmLVAreaInfo::*edit;
        QString text;
        QString message;
    } cases[] = {
        { "width", &TSubViewFrmLVAreaInfo::edtWidth, QStringLiteral("12..5"),
            QStringLiteral("The value for Width is not a valid number.") },
        { "height", &TSubViewFrmLVAreaInfo::edtHeight, QStringLiteral("-"),
            QStringLiteral("The value for Height is not a valid number.") },
        { "length", &TSubViewFrmLVAreaInfo::edtDepth, QStringLiteral("3.5.1"),
            QStringLiteral("The value for Length is not a valid number.") },
        { "hours", &TSubViewFrmLVAreaInfo::edtHoursPerYear, QStringLiteral("24x"),
            QStringLiteral("Hours per Year is not a valid floating point number") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TSubViewFrmLVAreaInfo &view = open(warehouse);
        retype(view.*c.edit, c.text);
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(dialogs.texts, QStringList { c.message });
    }
    // None of the four refused dialogs changed the stored row.
    EXPECT_EQ(sql(QStringLiteral("SELECT WIDTH || '|' || DEPTH || '|' || DEFAULT_OPERATING_SCHEDULE FROM ZAZ_AREA")),
        QStringLiteral("20.0|30.0|2400.0"));

    // Empty text is valid where "-" is not: it clears the value to null. Index 0 of the group box,
    // "---", likewise stores null.
    TSubViewFrmLVAreaInfo &view = open(warehouse);
    view.edtWidth->clear();
    view.edtHoursPerYear->clear();
    view.cbMeasureGroup->setCurrentIndex(0);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // Clearing the hours changes the default from 2400 to null, yet the question about moving the
    // items is not asked.
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_EQ(
        sql(QStringLiteral("SELECT IFNULL(WIDTH, 'null') || '|' || IFNULL(DEFAULT_OPERATING_SCHEDULE, 'null') || '|' "
                           "|| IFNULL(ALLOWED_CLASS_MAPPING_MODULE, 'null') FROM ZAZ_AREA")),
        QStringLiteral("null|null|null"));
}

// A new area's form left by Cancel, or by a tap beside it without input, makes no area; a width
// typed is kept by a tap beside as Done keeps it.
TEST_F(AreaInfoDialogTest, CancelAndALookChangeNothingAndATapBesideKeepsWhatIsTyped)
{
    // The name handed in through the dto does not count as input, so both ways out have to leave
    // without an area.
    for (const bool byOverlay : { false, true }) {
        TSubViewFrmLVAreaInfo &view = open(nullptr, QStringLiteral("Kitchen"));
        if (byOverlay)
            kirn::Tap(dialog->Background(), QPoint(2, 2));
        else
            kirn::Tap(view.btnCancel);
        EXPECT_EQ(closes, 1);
        // The dto's area is how the caller learns the result: null means that nothing was created.
        EXPECT_EQ(dialog->dto.area, nullptr);
    }
    EXPECT_EQ(file->Areas().count(), 1);

    TSubViewFrmLVAreaInfo &typed = open(nullptr, QStringLiteral("Kitchen"));
    kirn::Tap(typed.edtWidth);
    QTest::keyClicks(typed.edtWidth, QStringLiteral("4.5"));
    // The point near the overlay's corner lies outside the form, so the tap reaches the
    // background.
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    // The controller outlives the closing of its dialog, so the dto can still be read. An
    // assertion guards the dereference below.
    ASSERT_NE(dialog->dto.area, nullptr);
    EXPECT_EQ(dialog->dto.area->Width(), Nullable<double>(4.5));
    EXPECT_EQ(file->Areas().count(), 2);
}

} // namespace
} // namespace kirn
