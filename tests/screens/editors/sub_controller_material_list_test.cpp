/*
 * Tests the material list dialog of an installation file: the grid of planned materials, the
 * detail panel behind a row and what Done writes. Planned materials come from the stage in the
 * file's configuration, losses are kept in the file's history, and ticks go to a separate state
 * record of the device. The fixture prepares the first two and leaves the state record out, so
 * tests that need one add it themselves. Tests click cells, type into the panel and tap Done, then
 * compare grid texts, messages and stored columns. open() resets neither the close counter nor the
 * messages, so a test that repeats a check clears them itself.
 */
#include "screens/editors/sub_controller_material_list.h"

#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "model/ibf_client_info.h"
#include "model/json/installation_models.h"
#include "model/json/stage_models.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using Col = TSubViewMaterialList::Column;

// An installation file whose stage plans 1.5 m of copper pipe, one tube of sealant and four
// brackets; the brackets already have a lost-material entry with neither quantity.
class MaterialListTest : public testing::Test {
protected:
    MaterialListTest()
    {
        file = cases.newFile(TEnumFileType::InstallationData, 1);
        // The configuration is stored as text. It is parsed here and edited as objects, and the
        // changes reach the file only through SetConfiguration() below.
        auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
        JSONModel_FileConfigItem &stage = configuration->GetEnsuredStage(1);
        stage.additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
        // The 1.5 m matters: a decimal plan shows whether the quantity limits compare decimals.
        // The row order is relied on too, as tests address copper pipe as row 0, sealant as row 1
        // and brackets as row 2.
        const struct {
            const char *name;
            double quantity;
            const char *unit;
            const char *bin;
            const char *sku;
        } planned[] = { { "Copper pipe", 1.5, "m", "B4", "CP-15" }, { "Sealant", 1, "tube", "A1", "SL-1" },
            { "Brackets", 4, "pc", "C2", "BR-4" } };
        for (const auto &p : planned) {
            JSONModel_AdditionalMaterial &material = stage.additionalMaterials->items.appendNew();
            material.name = QString::fromUtf8(p.name);
            material.quantity = p.quantity;
            material.funit = QString::fromUtf8(p.unit);
            material.binLocation = QString::fromUtf8(p.bin);
            material.sku = QString::fromUtf8(p.sku);
            material.location = QStringLiteral("Van");
        }
        file->SetConfiguration(configuration->ToString());
        JSONModel_FileHistoryItems history;
        // The same stage number as in the configuration, so the loss belongs to the stage whose
        // materials are listed. The queries read it as stages[0].
        JSONModel_FileHistoryItem &historyStage = history.GetEnsuredStage(1);
        historyStage.lostMaterial = std::make_unique<JSONModel_LostMaterials>();
        // -1 stands for "no quantity"; the grid shows it as an empty cell, while the stored entry
        // keeps -1.0.
        historyStage.lostMaterial->SetOrAddMaterial(QStringLiteral("Brackets"), -1, QString(), -1);
        file->SetHistory(history.ToString());
        cases.app.SetCurrentFile(file);
        // Stored before the tests start, because they compare the database file before and after
        // Done.
        cases.app.SaveAnchor();

        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(900, 700);
        page.show();
    }
    ~MaterialListTest() override
    {
        // The dialog has to go while the file it was given is still the current one.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Not part of the constructor, so that one test can open a file without client information.
    // Call it before open(), as the company appears in the title.
    void addClient()
    {
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        file->SetClientInfo(client);
    }
    // Earlier view references end with the next call, which replaces the controller. The close
    // counter runs on across calls.
    TSubViewMaterialList &open()
    {
        dialog = std::make_unique<TSubControllerMaterialList>();
        dialog->dto.currentFile = file;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = dialog->View()->sgItems->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // A click on a cell, as the grid reports it.
    void clickCell(int row, int column)
    {
        QTableWidget *grid = dialog->View()->sgItems;
        // visualRect() gives viewport coordinates, so the tap has to go to the viewport and not to
        // the grid, whose origin also takes in headers and frame.
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        kirn::Tap(grid->viewport(), rect.center());
    }
    // With an empty text this only clears the field, which the table of refused quantities uses
    // for "nothing entered".
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Error output is joined to the result, so a failed query cannot pass as an empty answer
    // unnoticed.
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
        // QFile::copy() does not overwrite, so a copy left by an earlier run would otherwise stay
        // in place.
        QFile::remove(copy);
        QFile::copy(cases.folder.databaseFile(), copy);
    }

    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerMaterialList> dialog;
    int closes = 0;
};

TEST_F(MaterialListTest, ThePlannedMaterialsAreListedWithTheirTicksAndLosses)
{
    addClient();
    TSubViewMaterialList &view = open();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Material List for Harbor Bakery"));
    // An assertion, since the checks below take items from fixed rows.
    ASSERT_EQ(view.sgItems->rowCount(), 3);
    EXPECT_EQ(cell(0, Col::scQty), QStringLiteral("1.5"));
    EXPECT_EQ(cell(0, Col::scUnit), QStringLiteral("m"));
    EXPECT_EQ(cell(0, Col::scName), QStringLiteral("Copper pipe"));
    EXPECT_EQ(cell(0, Col::scLoc), QStringLiteral("B4"));
    EXPECT_EQ(cell(0, Col::scSKU), QStringLiteral("CP-15"));
    EXPECT_EQ(cell(0, Col::scLocation), QStringLiteral("Van"));
    EXPECT_EQ(view.sgItems->item(0, Col::scCheck)->checkState(), Qt::Unchecked);
    // -1 is shown as nothing.
    EXPECT_EQ(cell(2, Col::scLostQty), QString());
    EXPECT_EQ(cell(2, Col::scUsedQty), QString());
    // The reason has a column in the grid but it stays hidden; the user enters it in the detail
    // panel.
    EXPECT_TRUE(view.sgItems->isColumnHidden(Col::scLostReason));

    // A click outside the tick column opens the panel for that row; a click in the tick column
    // only toggles the tick.
    clickCell(0, Col::scName);
    ASSERT_TRUE(view.rectDetail->isVisible());
    EXPECT_EQ(view.edtDetailName->text(), QStringLiteral("Copper pipe"));
    EXPECT_EQ(view.edtDetailQuantity->text(), QStringLiteral("1.5"));
    // The name keys the tick and the loss: it is not edited here.
    EXPECT_TRUE(view.edtDetailName->isReadOnly());
    EXPECT_FALSE(view.EdtDetailLostQuantity->isReadOnly());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/material-list-detail.png")));
    kirn::Tap(view.btnCloseDetail);
    EXPECT_FALSE(view.rectDetail->isVisible());
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/material-list.png")));
    // The overlay does nothing; nothing is written before Done.
    EXPECT_EQ(closes, 0);
}

TEST_F(MaterialListTest, LostAndUsedQuantitiesAboveThePlannedDecimalAreRefused)
{
    TSubViewMaterialList &view = open();
    // The plan is 1.5. Rounded to whole numbers, 1.7 and 1.5 would both be 2, and cut off both 1,
    // so refusing 1.7 and 1.6 proves a decimal comparison. The last row shows that the limit
    // itself is allowed and that lost and used are checked separately: 1 and 1.5 pass although
    // they add up to 2.5.
    const struct {
        const char *lost;
        const char *used;
        const char *message; // empty: the panel closes
    } cases_[] = {
        { "2", "", "Quantity Lost could not be higher than Quantity" },
        { "1.7", "", "Quantity Lost could not be higher than Quantity" },
        { "", "1.6", "Quantity Used could not be higher than Quantity" },
        { "1", "1.5", "" },
    };
    for (const auto &c : cases_) {
        SCOPED_TRACE(c.lost);
        // One dialog serves all the rows, so messages of the previous row have to be removed here.
        dialogs.texts.clear();
        clickCell(0, Col::scUnit);
        ASSERT_TRUE(view.rectDetail->isVisible());
        typeInto(view.EdtDetailLostQuantity, QString::fromUtf8(c.lost));
        typeInto(view.EdtDetailQuantityUsed, QString::fromUtf8(c.used));
        kirn::Tap(view.btnCloseDetail);
        if (*c.message) {
            EXPECT_EQ(dialogs.texts, QStringList { QString::fromUtf8(c.message) });
            EXPECT_TRUE(view.rectDetail->isVisible());
            kirn::Tap(view.btnCloseDetail);
            // The refused values would keep the panel open, so it is hidden directly, past the
            // check. The next row can then click the grid and see the panel open anew.
            view.rectDetail->hide();
        } else {
            EXPECT_TRUE(dialogs.texts.isEmpty());
            EXPECT_FALSE(view.rectDetail->isVisible());
        }
    }
    // Accepted values are in the grid as soon as the panel closes, before any Done.
    EXPECT_EQ(cell(0, Col::scLostQty), QStringLiteral("1"));
    EXPECT_EQ(cell(0, Col::scUsedQty), QStringLiteral("1.5"));
}

// Only what was typed is stored: a material nothing was typed for gets no entry of -1.
TEST_F(MaterialListTest, DoneStoresTheTicksOnTheDeviceAndTheLossesTypedInTheHistory)
{
    // The device has no state record for the file yet, so the one queried below was created by
    // this dialog.
    ASSERT_EQ(FindFileStateObjectForFile(file), nullptr);
    TSubViewMaterialList &view = open();
    // Ticks the sealant without opening the panel.
    clickCell(1, Col::scCheck);
    EXPECT_EQ(view.sgItems->item(1, Col::scCheck)->checkState(), Qt::Checked);
    EXPECT_FALSE(view.rectDetail->isVisible());
    clickCell(0, Col::scName);
    typeInto(view.EdtDetailLostQuantity, QStringLiteral("1"));
    typeInto(view.EdtDetailReason, QStringLiteral("Dropped in the shaft"));
    kirn::Tap(view.btnCloseDetail);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    keepStore("material-list-done");

    // Ticks are written for all three materials, unticked ones included, in the order of the plan.
    // json_extract() returns JSON true and false as 1 and 0.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.materialName') || '=' || json_extract(value, "
                                 "'$.isChecked') FROM VOFILE_STATE, json_each(INSTALLATION_CHECK_LIST_STATE, "
                                 "'$.items')")),
        QStringLiteral("Copper pipe=0\nSealant=1\nBrackets=0"));
    // The typed loss is what marks the file as modified; a tick alone does not, as the next test
    // shows.
    EXPECT_EQ(sql(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QStringLiteral("1"));
    // The entry of the brackets was there before and stays first, and the copper pipe is appended
    // with -1 for the used quantity nobody typed. The sealant was only ticked and gets no entry.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT json_extract(value, '$.name') || '|' || json_extract(value, '$.quantity') "
                           "|| '|' || json_extract(value, '$.reason') || '|' || json_extract(value, "
                           "'$.usedQuantity') FROM ZAZ_FILE, json_each(HISTORY, '$.stages[0].lostMaterial.items')")),
        QStringLiteral("Brackets|-1.0||-1.0\nCopper pipe|1.0|Dropped in the shaft|-1.0"));
}

// The list as the server sends it (no ticks of this device yet) left by Done with nothing typed
// stores nothing and marks nothing; a tick ticked and taken back likewise. A tick alone is this
// device's: it is stored and does not mark the file for the server.
TEST_F(MaterialListTest, DoneWithNothingTypedStoresNothingAndATickAloneMarksNothing)
{
    // The state record is created and saved before the snapshot. Otherwise its new row would count
    // as a change, and the modified mark could not be seen to stay off.
    AddFileToFileStateList(file)->SetIsModified(false);
    cases.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(cases.folder.databaseFile());
    // The row that stores something has to be last: the snapshot is taken once, so anything stored
    // earlier would show up as a change in the rows after it.
    const struct {
        const char *what;
        int ticks; // taps on the sealant's tick
        bool stored;
    } looks[] = { { "nothing", 0, false }, { "a tick taken back", 2, false }, { "a tick", 1, true } };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.what);
        closes = 0;
        TSubViewMaterialList &view = open();
        // Two taps return the tick to unticked, which has to count as no change at all.
        for (int tap = 0; tap < look.ticks; ++tap)
            clickCell(1, Col::scCheck);
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        // Removed before saving, so that anything written while the dialog is torn down would be
        // included in the comparison.
        dialog.reset();
        cases.app.SaveAnchor();
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        const QMap<QString, QString> after = StoredColumns(cases.folder.databaseFile());
        // A single tick may change exactly one column, the check list. The mark for the server and
        // the history have to stay as they were.
        EXPECT_EQ(ChangedStoredColumns(before, after),
            look.stored ? QStringList { QStringLiteral("VOFILE_STATE.INSTALLATION_CHECK_LIST_STATE") } : QStringList())
            << StoredColumnsDiffer(before, after);
    }
    // Filtered to ticked entries, so a second ticked material would appear as a further line.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.materialName') || '=' || json_extract(value, "
                                 "'$.isChecked') FROM VOFILE_STATE, json_each(INSTALLATION_CHECK_LIST_STATE, "
                                 "'$.items') WHERE json_extract(value, '$.isChecked')")),
        QStringLiteral("Sealant=1"));
}

// A file whose history has no stage yet, as a new installation file comes: Done with nothing
// typed adds none.
TEST_F(MaterialListTest, DoneWithNothingTypedAddsNoHistoryStage)
{
    // Takes away the stage the fixture put into the history, before the snapshot is made.
    file->SetHistory(Nullable<QString>());
    AddFileToFileStateList(file)->SetIsModified(false);
    cases.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(cases.folder.databaseFile());
    kirn::Tap(open().btnDone);
    EXPECT_EQ(closes, 1);
    cases.app.SaveAnchor();
    // An empty description means that no stored column differs, the null history included.
    EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(cases.folder.databaseFile())), "");
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(MaterialListTest, ANumberThatDoesNotReadStopsDoneAndStoresNothing)
{
    const QString before = sql(QStringLiteral("SELECT HISTORY FROM ZAZ_FILE"));
    TSubViewMaterialList &view = open();
    // Written straight into the grid, past the check of the detail panel, so that Done itself
    // meets the bad number. Row 1 is the sealant, which the message has to name.
    view.sgItems->item(1, Col::scUsedQty)->setText(QStringLiteral("1..2"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(dialogs.texts,
        QStringList { QStringLiteral("The value for Used Qty is not a valid number. Valid numbers are for example "
                                     "\"1\", \"1.7\". Please correct the number for Sealant") });
    // After a refusal the dialog has to stay usable, so that the user can correct the number and
    // tap Done again.
    EXPECT_TRUE(view.btnDone->isEnabled());
    // Saving now would bring out a change that Done had made in memory before it stopped at the
    // bad number.
    cases.app.SaveAnchor();
    EXPECT_EQ(sql(QStringLiteral("SELECT HISTORY FROM ZAZ_FILE")), before);
    // The ticks are not stored either: a refused Done creates no state record.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")), QStringLiteral("0"));
}

// Without addClient() the title ends after "for " with its blank, and the materials are listed all
// the same.
TEST_F(MaterialListTest, AFileWithoutClientInformationHasAnEmptyCompany)
{
    TSubViewMaterialList &view = open();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Material List for "));
    EXPECT_EQ(view.sgItems->rowCount(), 3);
}

} // namespace
} // namespace kirn
