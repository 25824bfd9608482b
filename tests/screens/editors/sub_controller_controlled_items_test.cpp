/*
 * Drives the two controlled items dialogs through taps and typed keys, then compares the grid, the
 * stored rows and the file's modified flag. The fixture builds a file with one sensor and its
 * candidates; openExisting() edits the links stored under that sensor, while openRecommended()
 * edits the control targets inside the file's measures JSON. Both go through present(), which
 * hangs the dialog on the page and counts its closes. The stored state is read by a separate
 * sqlite3 process, so changes have to be committed before a check can see them.
 */
#include "screens/editors/sub_controller_controlled_items.h"

#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/settle_timers.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_control_area_item.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The areas get these as compare IDs and the measures JSON names its areas by them, so both sides
// have to use the same text.
const QString kWarehouseID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");
const QString kOfficeID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000002}");

// An occupancy sensor in the warehouse that may control LED and fan items: the warehouse also
// holds a high bay (4) and a pump (not controllable); the office a panel (2), already controlled
// with 2, and a ceiling fan (3).
class ControlledItemsTest : public testing::Test {
protected:
    ControlledItemsTest()
    {
        // The class definitions are stored and the mappings rebuilt before the first item is made,
        // so that the class identifiers given to the items are already defined.
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "Sensor", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } }, true, "",
                  QStringLiteral("LED, Fan") },
                { "LED", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } },
                { "Fan", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } },
                { "Pump", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } } });
        RebuildClassMappings(cases.manager());
        file = cases.newFile(TEnumFileType::SiteAssessmentData, 1);
        warehouse = cases.newArea(file, QStringLiteral("Warehouse"));
        warehouse->SetCompareID(QUuid(kWarehouseID));
        office = cases.newArea(file, QStringLiteral("Office"));
        office->SetCompareID(QUuid(kOfficeID));
        sensor = item(warehouse, "Occupancy sensor", "Sensor", 1);
        highBay = item(warehouse, "High bay", "LED", 4);
        // Not kept in a member: the tests only rely on the pump being absent from the candidates.
        item(warehouse, "Pump", "Pump", 1);
        panel = item(office, "Panel", "LED", 2);
        fan = item(office, "Ceiling fan", "Fan", 3);
        cases.app.SetCurrentFile(file);
        // Saves the areas and items before the link is made, since the link refers to the panel by
        // its ID() and not by pointer.
        cases.app.SaveAnchor();
        auto *link = new TIBF_ControlAreaItem;
        link->SetControl(sensor);
        link->SetAreaItemLinkID(panel->ID());
        link->SetControlledCount(2);
        sensor->ControlledItems().append(link);
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        // Gives the file the state entry whose modified flag the tests clear and read again, by
        // SQL as well as through the object.
        AddFileToFileStateList(file);

        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(800, 600);
        page.show();
    }
    ~ControlledItemsTest() override
    {
        // Closes the dialog while the file it works on is still the current one.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // The hash is refreshed last, after the class identifier is set; measures() later uses the
    // high bay's hash to point at it.
    TIBF_AreaItem *item(TIBF_Area *area, const char *name, const char *classIdentifier, int count)
    {
        TIBF_AreaItem *made = cases.newItem(area, QString::fromUtf8(name), count);
        made->SetClassIdentifier(QString::fromUtf8(classIdentifier));
        cases.app.UpdateHash(made, true, false);
        return made;
    }

    // Takes either kind of dialog with its dto already filled. Present() is called on the concrete
    // type, then the dialog moves into the base class pointer, which destroys the one shown
    // before.
    template <typename Dialog> TSubViewControlledItemsExisting &present(std::unique_ptr<Dialog> made)
    {
        // Reset before Present(), so that a close arriving at any time after it is counted for
        // this dialog.
        closes = 0;
        made->SetOnClose([this] { ++closes; });
        made->Present(&page);
        dialog = std::move(made);
        return *dialog->View();
    }
    TSubViewControlledItemsExisting &openExisting()
    {
        auto made = std::make_unique<TSubControllerControlledItemsExisting>();
        made->dto.currentFile = file;
        made->dto.currentControlItem = sensor;
        return present(std::move(made));
    }

    // Asks the open dialog for its model on each call, so cell(), column(), click() and type()
    // follow whichever dialog is shown.
    QAbstractItemModel &grid() const { return *dialog->View()->sgControlledItems->model(); }
    QString cell(int row, int column) const { return grid().index(row, column).data().toString(); }
    // Reads the column from top to bottom, so a comparison checks the row order and the number of
    // rows together with the texts.
    QStringList column(int index) const
    {
        QStringList texts;
        for (int row = 0; row < grid().rowCount(); ++row)
            texts.append(cell(row, index));
        return texts;
    }
    // Clicks the cell as a finger would.
    void click(int row, int columnIndex)
    {
        QTableView *table = dialog->View()->sgControlledItems;
        const QRect rect = table->visualRect(grid().index(row, columnIndex));
        // visualRect() answers in viewport coordinates, so the tap has to go to the viewport and
        // not to the table.
        kirn::Tap(table->viewport(), rect.center());
    }
    // Types the text into the editor of column 1 of the row and confirms it.
    void type(int row, const QString &text)
    {
        QTableView *table = dialog->View()->sgControlledItems;
        const QModelIndex index = grid().index(row, 1);
        table->setCurrentIndex(index);
        table->edit(index);
        QLineEdit *editor = nullptr;
        // An editor closed earlier can remain a child until its deferred deletion runs, so only a
        // visible one is taken.
        for (QLineEdit *open : table->viewport()->findChildren<QLineEdit *>()) {
            if (open->isVisible())
                editor = open;
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(editor, nullptr);
        // Selects the old value so that the keys replace it: "3" typed over "4" must give 3, not
        // 43.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from a queued call.
        QCoreApplication::processEvents();
    }
    // Runs one statement against the database file, for reading or for changing it behind the
    // program's back. Rows come back separated by line breaks, and error output is appended so
    // that a failing statement does not look like an empty result.
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    // Gives one "name:count" line per link, sorted by item name. The join leaves out a link whose
    // item is missing, so the test that expects no links counts the table directly.
    QString storedLinks()
    {
        return sql(QStringLiteral("SELECT i.NAME || ':' || c.CONTROLLED_COUNT FROM ZAZ_CONTROL_AREA_ITEM c JOIN "
                                  "ZAZ_AREA_ITEM i ON c.AREA_ITEM_LINK_ID = i.ZAZ_AreaItem_ID ORDER BY i.NAME"));
    }
    void keepStore(const char *name)
    {
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        const QString copy = QStringLiteral(KIRN_TEST_ARTEFACTS "/%1.sqlite").arg(QString::fromUtf8(name));
        // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(copy);
        QFile::copy(cases.folder.databaseFile(), copy);
    }

    CaseStore cases;
    // Built on cases.app, so it has to be declared after cases; members are then destroyed in the
    // reverse order.
    ProgramComposition composition { cases.app };
    // Collects the message texts, which lets a test check what the user would have been told.
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    TIBF_Area *warehouse = nullptr;
    TIBF_Area *office = nullptr;
    TIBF_AreaItem *sensor = nullptr;
    TIBF_AreaItem *highBay = nullptr;
    TIBF_AreaItem *panel = nullptr;
    TIBF_AreaItem *fan = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerControlledItemsBase> dialog;
    int closes = 0;
};

TEST_F(ControlledItemsTest, TheControlsCandidatesStandControlledFirstThenItsAreaThenByName)
{
    TSubViewControlledItemsExisting &view = openExisting();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Controlled Items of [Warehouse] - Occupancy sensor"));
    ASSERT_EQ(grid().columnCount(), 4);
    EXPECT_EQ(grid().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qty"));
    EXPECT_EQ(grid().headerData(3, Qt::Horizontal).toString(), QStringLiteral("[Area] - Name"));
    // The panel leads because it is already controlled, the high bay follows as the sensor's
    // neighbour in the warehouse, and the fan comes last. The pump is missing because its class is
    // not in the sensor's "LED, Fan" list.
    EXPECT_EQ(column(3),
        (QStringList { QStringLiteral("[Office] - Panel"), QStringLiteral("[Warehouse] - High bay"),
            QStringLiteral("[Office] - Ceiling fan") }));
    // The panel's link holds 2, and the unticked rows start at their item's whole count: 4 for the
    // high bay and 3 for the fan.
    EXPECT_EQ(column(1), (QStringList { QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3") }));
    EXPECT_EQ(column(2), (QStringList { QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3") }));
    // The tick in column 0 is read as text: a ticked row has some, an unticked row has none.
    EXPECT_FALSE(cell(0, 0).isEmpty());
    EXPECT_TRUE(cell(1, 0).isEmpty());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/controlled-items-existing.png")));
}

TEST_F(ControlledItemsTest, TypedQuantitiesAreClampedToTheItemsCountAndTicksAreStoredAsLinks)
{
    openExisting();
    const struct {
        const char *typed;
        const char *shown;
    } typed[] = { { "0", "1" }, { "3", "3" }, { "abc", "3" }, { "99", "4" } };
    // The entries run in order on the high bay, whose count is 4, and build on each other: 0 is
    // raised to 1, 3 is kept, "abc" is no number and leaves that 3 standing, and 99 is cut to 4.
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        type(1, QString::fromUtf8(t.typed));
        EXPECT_EQ(cell(1, 1), QString::fromUtf8(t.shown));
    }
    click(1, 0);
    EXPECT_FALSE(cell(1, 0).isEmpty());
    // The panel is still row 0 after the high bay was ticked. Its 0 becomes 1, so Done stores 1
    // for the panel and 4 for the high bay.
    type(0, QStringLiteral("0"));
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(closes, 1);
    keepStore("controlled-items-existing");
    EXPECT_EQ(storedLinks(), QStringLiteral("High bay:4\nPanel:1"));
}

TEST_F(ControlledItemsTest, UncheckingEveryItemDeletesEveryLinkAndMarksTheFileChanged)
{
    // Commits whatever is pending before the flag is cleared by SQL, so that the 1 expected below
    // comes from the dialog.
    cases.app.SaveAnchor();
    sql(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 0"));
    ASSERT_EQ(storedLinks(), QStringLiteral("Panel:2"));
    openExisting();
    click(0, 0);
    EXPECT_TRUE(cell(0, 0).isEmpty());
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM ZAZ_CONTROL_AREA_ITEM")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QStringLiteral("1"));
    // The list in memory has to be emptied as well as the table, since the program goes on working
    // with these objects.
    EXPECT_TRUE(sensor->ControlledItems().isEmpty());
}

// Done or a tap beside on the links as the dialog showed them stores nothing and marks no file.
TEST_F(ControlledItemsTest, LeavingTheLinksAsShownChangesNothing)
{
    for (const bool beside : { false, true }) {
        SCOPED_TRACE(beside ? "a tap beside" : "Done");
        cases.app.SaveAnchor();
        sql(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 0"));
        // Taken after the flag is set to 0, so a file marked as changed counts as a difference
        // too.
        const QMap<QString, QString> before = StoredColumns(cases.folder.databaseFile());
        closes = 0;
        openExisting();
        if (beside) {
            kirn::Tap(dialog->Background(), QPoint(2, 2));
        } else {
            kirn::Tap(dialog->View()->btnDone);
            EXPECT_EQ(closes, 1);
        }
        // Commits anything the dialog may have altered in memory without saving; otherwise such a
        // change would escape the comparison.
        cases.app.SaveAnchor();
        EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(cases.folder.databaseFile())), "");
    }
}

TEST_F(ControlledItemsTest, AFilteredSearchKeepsTheTicksItHides)
{
    TSubViewControlledItemsExisting &view = openExisting();
    QTest::keyClicks(view.edtSearch, QStringLiteral("fan"));
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QStringLiteral("[Office] - Ceiling fan"));
    // Row 0 of the filtered grid is the fan, not the panel. The panel's link of 2 is hidden at
    // this moment and still has to be there after Done.
    click(0, 0);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(storedLinks(), QStringLiteral("Ceiling fan:3\nPanel:2"));
}

// The file's measures: a recommended sensor (30 % by default) in the warehouse whose area target
// controls the high bay with 20 %, and a recommended LED tube added to the office.
class RecommendedControlTest : public ControlledItemsTest {
protected:
    RecommendedControlTest()
    {
        // The base constructor has already run, so the high bay has the hash that measures()
        // writes into its filter.
        file->SetFileMeasures(measures(true));
        cases.app.SaveAnchor();
    }
    // Serializes an item for use inside a JSON string. A savings value of 0 leaves the percentage
    // unset, as for the LED tube.
    static QString itemText(const char *name, const char *classIdentifier, double savings = 0)
    {
        TIBF_AreaItem recommended;
        recommended.SetName(QString::fromUtf8(name));
        recommended.SetClassIdentifier(QString::fromUtf8(classIdentifier));
        if (savings > 0)
            recommended.SetControlEnergyConsumptionRateSavingsPercentage(savings);
        recommended.SetMustBeChanged(true);
        // A JSON string may not hold raw line breaks, so each one is turned into the written
        // escape before the text is put between quotes.
        return SerializeAreaItemToString(&recommended).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    }
    // Builds two measures: {CM} adds the sensor to the warehouse and {LM} adds six LED tubes to
    // the office. Without withControlTarget the sensor's list of control targets is an empty
    // array.
    QString measures(bool withControlTarget) const
    {
        // Selects the high bay by area, hash and class, and gives it 20 % in place of the sensor's
        // own 30 %.
        const QString controlTargets
            = QStringLiteral(R"([{"controlSavingsPercentage":20,"areaCompareID":"%1",)"
                             R"("filter":{"filterMode":"hash","filterHash":"%2","areaItemType":"LED"}}])")
                  .arg(kWarehouseID, highBay->AreaItemHashID());
        // One arg() call fills all five places at once, so a percent sign inside an inserted text
        // is not taken for another place.
        return QStringLiteral(
            R"({"items":[{"id":"{CM}","title":"Sensors","usage":"Collection","transformations":[)"
            R"({"id":"T-CTL","operation":"add","filter":{"areaItemType":"Sensor"},"actionV1":{"jsonObject":"%1","isControl":true,)"
            R"("targets":[{"areaCompareID":"%2","count":1,"usedInProposal":true,"controlTargets":%3}]}}]},)"
            R"({"id":"{LM}","title":"Tubes","usage":"Collection","transformations":[)"
            R"({"id":"T-LED","operation":"add","filter":{"areaItemType":"LED"},"actionV1":{"jsonObject":"%4",)"
            R"("targets":[{"areaCompareID":"%5","count":6,"usedInProposal":true}]}}]}]})")
            .arg(itemText("New sensor", "Sensor", 30), kWarehouseID, withControlTarget ? controlTargets : "[]",
                itemText("LED tube", "LED"), kOfficeID);
    }
    // Loads the file into a fresh engine on each call, after any earlier Done. The dto names the
    // control by measure, transformation and area, and these must match measures(); another
    // transformationID describes a control that is not there.
    TSubViewControlledItemsExisting &openRecommended(const QString &transformationID = QStringLiteral("T-CTL"))
    {
        engine = std::make_unique<TMeasuresEngine>();
        engine->SetFile(file);
        auto made = std::make_unique<TSubControllerControlledItemsRecommended>();
        made->dto.measureEngine = engine.get();
        made->dto.currentFile = file;
        made->dto.controlname = QStringLiteral("New sensor");
        made->dto.controlMeasureID = QStringLiteral("{CM}");
        made->dto.controlTransformationID = transformationID;
        made->dto.controlAreaID = kWarehouseID;
        made->dto.controlAreaName = QStringLiteral("Warehouse");
        made->dto.controlClassIdentifier = QStringLiteral("Sensor");
        return present(std::move(made));
    }
    // Unfolds the control targets of the first target in the first measure, one line each, as
    // "mode:hash or transformation:savings". In SQL, joining text with NULL gives NULL, so
    // coalesce() turns whichever of the two keys is absent into empty text. An empty array yields
    // no lines.
    QString storedTargets()
    {
        return sql(QStringLiteral(
            "SELECT json_extract(value, '$.filter.filterMode') || ':' || coalesce(json_extract(value, "
            "'$.filter.filterHash'), '') || coalesce(json_extract(value, '$.filter.transformationID'), '') || ':' || "
            "json_extract(value, '$.controlSavingsPercentage') FROM ZAZ_FILE, json_each(FILE_MEASURES, "
            "'$.items[0].transformations[0].actionV1.targets[0].controlTargets')"));
    }

    std::unique_ptr<TMeasuresEngine> engine;
};

TEST_F(RecommendedControlTest, SavingsAreClampedAndTheTicksBecomeControlTargetsOfTheArea)
{
    TSubViewControlledItemsExisting &view = openRecommended();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Controlled Items of [Warehouse] - New sensor"));
    ASSERT_EQ(grid().columnCount(), 3);
    EXPECT_EQ(grid().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Savings %"));
    // The high bay leads as the one already controlled; the office items follow by name, with the
    // recommended LED tube among the existing ones.
    EXPECT_EQ(column(2),
        (QStringList { QStringLiteral("[Warehouse] - High bay"), QStringLiteral("[Office] - Ceiling fan"),
            QStringLiteral("[Office] - LED tube"), QStringLiteral("[Office] - Panel") }));
    // 20 comes from the stored control target; the other rows start at the sensor's 30.
    EXPECT_EQ(column(1),
        (QStringList { QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("30") }));
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/controlled-items-recommended.png")));

    type(0, QStringLiteral("150"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("100"));
    click(2, 0);
    type(2, QStringLiteral("-5"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("0"));
    // "12.5x" is not a number, so the 0 from the entry before it stays.
    type(2, QStringLiteral("12.5x"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("0"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    keepStore("controlled-items-recommended");
    // An existing item is stored by its hash, while the tube, which exists only as a
    // recommendation, is stored by the transformation that adds it.
    EXPECT_EQ(
        storedTargets(), QStringLiteral("hash:%1:100.0\ntransformation:T-LED:0.0").arg(highBay->AreaItemHashID()));

    // Unchecking every candidate empties the area target's control targets.
    openRecommended();
    // The ticked rows now stand first: the high bay is still row 0, and the tube has moved from
    // row 2 to row 1.
    click(0, 0);
    click(1, 0);
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(storedTargets(), QString());
}

// Done on the control targets as shown, after they were stored once, stores nothing and marks no file.
TEST_F(RecommendedControlTest, DoneOnTheTargetsAsShownChangesNothing)
{
    openRecommended();
    // Ticking the tube and storing once makes the dialog's own JSON the starting point, in place
    // of the text written by measures().
    click(2, 0);
    kirn::Tap(dialog->View()->btnDone);
    // Storing the new target marked the file as changed, so the flag is cleared and committed
    // before the snapshot is taken.
    FindFileStateObjectForFile(file)->SetIsModified(false);
    cases.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(cases.folder.databaseFile());
    closes = 0;
    openRecommended();
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
    cases.app.SaveAnchor();
    EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(cases.folder.databaseFile())), "");
}

TEST_F(RecommendedControlTest, AControlThatCannotBeFoundClosesTheDialogAndChangesNothing)
{
    const QString before = sql(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE"));
    openRecommended(QStringLiteral("T-GONE"));
    // The close may arrive from a timer after Present() has returned, so the test waits for it
    // before it checks the count.
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("The recommended control could not be found.") });
    // Commits before the second reading, so a change left only in memory would show up in the
    // stored measures.
    cases.app.SaveAnchor();
    EXPECT_EQ(sql(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE")), before);
}

} // namespace
} // namespace kirn
