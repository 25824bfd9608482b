/*
 * Records working times through the installer times dialog and checks the grid, the editor below
 * it and what Done stores. makeFile() prepares a file with two installers and one item, and open()
 * presents the dialog either for that item, whose times go to its own history, or for a target of
 * the measures, whose times go into the target. Tests click a row, type into the editor and
 * confirm; storedHistory() parses the item in memory, while sql() and keepStore() use the database
 * file.
 */
#include "screens/editors/sub_controller_installer_times.h"

#include "app/controls/veltrin_button.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/ibf_client_info.h"
#include "model/json/measures.h"
#include "model/json/stage_models.h"
#include "model/json/transformation.h"
#include "proposal/measures_engine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using Col = TSubViewInstallerTimes::Column;

const QString kWarehouseID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");

// An installation file whose stage names two installers, Bo Fitter and cy; the signed-in user is
// Ada Inspector (ada). The warehouse holds the high bay whose times are recorded.
class InstallerTimesTest : public testing::Test {
protected:
    InstallerTimesTest()
    {
        cases.settings().SetUsername(QStringLiteral("ada"));
        file = makeFile(TEnumFileType::InstallationData, false);
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(900, 700);
        page.show();
    }
    ~InstallerTimesTest() override
    {
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Besides returning the file this replaces the item member and the application's current file.
    // A test that calls it again must assign the result to file, or open() would combine the old
    // file with the new item.
    TIBF_File *makeFile(TEnumFileType type, bool forceInstallers)
    {
        TIBF_File *made = cases.newFile(type, 1);
        // The configuration is a parsed copy: the stage settings below reach the file only when
        // SetConfiguration() writes the whole text back.
        auto configuration = JSONModel_FileConfigItems::FromString(made->Configuration().valueOrDefault());
        JSONModel_FileConfigItem &stage = configuration->GetEnsuredStage(1);
        stage.useInstallerTimes = true;
        stage.isForceInstallerMode = forceInstallers;
        stage.installerIDs = std::make_unique<JSONModel_InstallerIDs>();
        // The second installer has no full name on purpose: the grid then shows "cy" alone, where
        // the first reads "Bo Fitter (bo)".
        for (const auto &[fullName, name, id] :
            { std::tuple { "Bo Fitter", "bo", "I-1" }, std::tuple { "", "cy", "I-2" } }) {
            JSONModel_InstallerID &installer = stage.installerIDs->items.appendNew();
            installer.fullName = QString::fromUtf8(fullName);
            installer.name = QString::fromUtf8(name);
            installer.id = QString::fromUtf8(id);
        }
        made->SetConfiguration(configuration->ToString());
        TIBF_Area *area = cases.newArea(made, QStringLiteral("Warehouse"));
        area->SetCompareID(QUuid(kWarehouseID));
        item = cases.newItem(area, QStringLiteral("High bay"), 4);
        cases.app.SetCurrentFile(made);
        cases.app.SaveAnchor();
        return made;
    }

    // A target switches the dialog to transformation mode, with its own name in the title; the
    // engine is passed on only in that case. The close counter is not reset here, so a test that
    // opens twice has to do that itself.
    TSubViewInstallerTimes &open(AreaTarget *target = nullptr, TMeasuresEngine *engine = nullptr)
    {
        dialog = std::make_unique<TSubControllerInstallerTimes>();
        dialog->dto.currentFile = file;
        dialog->dto.currentAreaItem = item;
        if (target) {
            dialog->dto.isTransformation = true;
            dialog->dto.target = target;
            dialog->dto.name = QStringLiteral("LED high bay");
            dialog->dto.measureEngine = engine;
        }
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }
    // Reads the texts from the top row down. Every cell of the column needs an item, since item()
    // returns null for an empty cell.
    QStringList column(int index) const
    {
        QStringList texts;
        QTableWidget *grid = dialog->View()->sgItems;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts.append(grid->item(row, index)->text());
        return texts;
    }
    // A table receives its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the tap must go there and not to the grid itself.
    void clickRow(int row)
    {
        QTableWidget *grid = dialog->View()->sgItems;
        const QRect rect = grid->visualRect(grid->model()->index(row, Col::scName));
        kirn::Tap(grid->viewport(), rect.center());
    }
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    std::unique_ptr<JSONModel_AreaItemHistoryItems> storedHistory() const
    {
        return JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    }
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    void keepStore(const char *name)
    {
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        const QString copy = QStringLiteral(KIRN_TEST_ARTEFACTS "/%1.sqlite").arg(QString::fromUtf8(name));
        // QFile::copy() refuses to overwrite, so the copy of an earlier run has to go first.
        QFile::remove(copy);
        QFile::copy(cases.folder.databaseFile(), copy);
    }

    CaseStore cases;
    // Built from cases.app, and members are constructed in the order of declaration, so this must
    // stay below cases.
    ProgramComposition composition { cases.app };
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    TIBF_AreaItem *item = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerInstallerTimes> dialog;
    int closes = 0;
};

TEST_F(InstallerTimesTest, TheUserAndEachInstallerGetARowAndUnknownIdsAreNamedSo)
{
    JSONModel_AreaItemHistoryItems history;
    JSONModel_TimeRecord &old = history.GetEnsuredStage(1).timeRecords.appendNew();
    old.id = QStringLiteral("OLD");
    // This user is neither the signed-in one nor an installer of the stage. The record still keeps
    // its row, ahead of the three that are added for people without a record.
    old.userID = QStringLiteral("X-9");
    // Hours and minutes are separate values and are not added up: the grid shows 2.50 and 30, not
    // 3.00.
    old.duration = 2.5;
    old.durationMinutes = 30;
    old.date = DateTime::fromDateAndTime(QDate(2026, 1, 5));
    item->SetHistory(history.ToString());
    auto *client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Harbor Bakery"));
    file->SetClientInfo(client);

    TSubViewInstallerTimes &view = open();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Installer Times for High bay @ Harbor Bakery"));
    EXPECT_EQ(column(Col::scName),
        (QStringList { QStringLiteral("Unknown Installer"), QStringLiteral("Ada Inspector (ada)"),
            QStringLiteral("Bo Fitter (bo)"), QStringLiteral("cy") }));
    EXPECT_EQ(column(Col::scDuration),
        (QStringList {
            QStringLiteral("2.50"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00") }));
    EXPECT_EQ(column(Col::scDurationMinutes),
        (QStringList { QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") }));
    EXPECT_EQ(column(Col::scDate).first(), QLocale().toString(QDate(2026, 1, 5), QLocale::ShortFormat));

    clickRow(2);
    ASSERT_TRUE(view.rectEditor->isVisible());
    EXPECT_EQ(view.cbEditName->currentText(), QStringLiteral("Bo Fitter (bo)"));
    EXPECT_EQ(view.edtEditHours->text(), QStringLiteral("0.00"));
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/installer-times-editor.png")));
    kirn::Tap(view.btnEditCancel);
    EXPECT_FALSE(view.rectEditor->isVisible());
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/installer-times.png")));

    // Records added on opening are stored on Done like the others.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    const auto stored = storedHistory();
    // One record was stored before and three were added on opening, which makes four.
    ASSERT_EQ(stored->GetEnsuredStage(1).timeRecords.size(), 4);
    const QString id = stored->GetEnsuredStage(1).timeRecords.at(1)->id;
    // A GUID has 32 hexadecimal digits and 4 hyphens, which is 36 characters; with braces it would
    // be 38. The ID is thus stored without braces and in capitals.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
}

TEST_F(InstallerTimesTest, HoursAreRoundedInTheEditorSoThatThePickedDateIsKept)
{
    TSubViewInstallerTimes &view = open();
    clickRow(0);
    // Picked before the hours are typed, so a later update of the editor or the row could still
    // reset it; the last check finds it stored.
    view.deEditDate->setDate(QDate(2026, 3, 2));
    // The double nearest to 1.255 lies slightly below it, so rounding the bare binary value would
    // give 1.25. The dialog is expected to reach 1.26, in the grid as well as in the stored
    // record. The empty minutes typed next count as 0 and raise no message.
    typeInto(view.edtEditHours, QStringLiteral("1.255"));
    typeInto(view.edtEditMinutes, QString());
    kirn::Tap(view.btnEditOk);
    EXPECT_FALSE(view.rectEditor->isVisible());
    EXPECT_EQ(column(Col::scDuration).first(), QStringLiteral("1.26"));
    kirn::Tap(view.btnDone);
    keepStore("installer-times-history");
    const auto stored = storedHistory();
    const JSONModel_TimeRecord &record = *stored->GetEnsuredStage(1).timeRecords.at(0);
    EXPECT_EQ(record.userID, QStringLiteral("U-7"));
    EXPECT_DOUBLE_EQ(record.duration, 1.26);
    EXPECT_DOUBLE_EQ(record.durationMinutes, 0);
    EXPECT_EQ(record.date.date(), QDate(2026, 3, 2));
}

TEST_F(InstallerTimesTest, TextsThatAreNotNumbersKeepTheEditorOpenWithTheirMessage)
{
    TSubViewInstallerTimes &view = open();
    // Each row has one bad text beside a valid one, so that the message proves which field was
    // refused. The trailing underscore in the array's name keeps it apart from the fixture's
    // cases.
    const struct {
        const char *hours;
        const char *minutes;
        const char *message;
    } cases_[] = {
        { "1..5", "0",
            "The value 1..5 does not contain a valid time.\r\nValid times look like 1.5 (one hour and 30 "
            "minutes) or 0.20 (12 minutes)." },
        { "1", "3.0.", "The value 3.0. does not contain valid minutes.\r\nValid minutes look like 30 (30 minutes)." },
    };
    for (const auto &c : cases_) {
        SCOPED_TRACE(c.hours);
        dialogs.texts.clear();
        clickRow(1);
        typeInto(view.edtEditHours, QString::fromUtf8(c.hours));
        typeInto(view.edtEditMinutes, QString::fromUtf8(c.minutes));
        kirn::Tap(view.btnEditOk);
        EXPECT_EQ(dialogs.texts, QStringList { QString::fromUtf8(c.message) });
        EXPECT_TRUE(view.rectEditor->isVisible());
        EXPECT_EQ(column(Col::scDuration).at(1), QStringLiteral("0.00"));
        // Leaves the editor closed, so that the next round opens it afresh from the grid.
        kirn::Tap(view.btnEditCancel);
    }
}

TEST_F(InstallerTimesTest, AddingNeedsAnInstallerAndChangingKeepsTheRecordsInstaller)
{
    TSubViewInstallerTimes &view = open();
    kirn::Tap(view.btnAddTime);
    ASSERT_TRUE(view.rectEditor->isVisible());
    EXPECT_EQ(view.cbEditName->currentIndex(), -1);
    // The signed-in user comes first and the installers follow, so index 0 is Ada Inspector and
    // index 2 is cy.
    EXPECT_EQ(view.cbEditName->count(), 3);
    typeInto(view.edtEditHours, QStringLiteral("2"));
    kirn::Tap(view.btnEditOk);
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("Please select an installer.") });
    EXPECT_EQ(view.sgItems->rowCount(), 3);
    view.cbEditName->setCurrentIndex(2);
    kirn::Tap(view.btnEditOk);
    ASSERT_EQ(view.sgItems->rowCount(), 4);
    EXPECT_EQ(column(Col::scName).last(), QStringLiteral("cy"));
    EXPECT_EQ(column(Col::scDuration).last(), QStringLiteral("2.00"));

    clickRow(1);
    // Another name is chosen for an existing record. OK takes the new minutes but ignores this
    // choice, and the row still reads "Bo Fitter (bo)".
    view.cbEditName->setCurrentIndex(0);
    typeInto(view.edtEditMinutes, QStringLiteral("45"));
    kirn::Tap(view.btnEditOk);
    EXPECT_EQ(column(Col::scName).at(1), QStringLiteral("Bo Fitter (bo)"));
    EXPECT_EQ(column(Col::scDurationMinutes).at(1), QStringLiteral("45"));
}

TEST_F(InstallerTimesTest, ACallbackFileWithoutClientInformationHasAnEmptyCompany)
{
    // The file and the item from the constructor are both replaced by this call. With no client
    // information the title simply ends after "@ ".
    file = makeFile(TEnumFileType::CallbackNoTransformations, false);
    TSubViewInstallerTimes &view = open();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Callback Installer Times for High bay @ "));
}

TEST_F(InstallerTimesTest, ForcedInstallerRecordsLandInTheTargetOfTheFilesMeasures)
{
    file = makeFile(TEnumFileType::InstallationData, true);
    file->SetFileMeasures(QStringLiteral(
        R"({"items":[{"id":"{LM}","title":"Lamps","usage":"Collection","transformations":[{"id":"T-ADD",)"
        R"("operation":"add","actionV1":{"jsonObject":"","targets":[{"areaCompareID":"%1","count":2}]}}]}]})")
                              .arg(kWarehouseID));
    cases.app.SaveAnchor();
    TMeasuresEngine engine;
    engine.SetFile(file);
    AreaTarget *target = engine.GetOccurence(QStringLiteral("T-ADD"), QStringLiteral("{LM}"), kWarehouseID);
    // Must stop the test: open() with a null target would quietly present the item's own history
    // instead.
    ASSERT_NE(target, nullptr);
    TSubViewInstallerTimes &view = open(target, &engine);
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Installer Times for LED high bay @ "));
    clickRow(1);
    typeInto(view.edtEditHours, QStringLiteral("3.5"));
    kirn::Tap(view.btnEditOk);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    keepStore("installer-times-target");
    // One line comes out for each record in stored order. Only row 1, Bo Fitter with the ID I-1,
    // was edited, so the user and cy are stored with zero hours.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.userID') || ':' || json_extract(value, '$.duration') "
                                 "FROM ZAZ_FILE, json_each(FILE_MEASURES, "
                                 "'$.items[0].transformations[0].actionV1.targets[0].timeRecords')")),
        QStringLiteral("U-7:0.0\nI-1:3.5\nI-2:0.0"));
    // The item's own history holds none of them.
    EXPECT_TRUE(item->History().valueOrDefault().isEmpty() || !item->History().valueOrDefault().contains("I-1"));
}

} // namespace
} // namespace kirn
