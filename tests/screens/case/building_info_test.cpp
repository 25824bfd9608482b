// The building information screen on a real store: the utility rows with their warnings and a
// picture of them, the vendors offered for a new utility, adding (nothing stored before leaving),
// editing, removing with the utility's tiers, the monthly data written back with twelve months,
// the ways out of the utility dialog (the window's close and the program's end among them), and the
// building record's form and notes.
#include "screens/case/building_info.h"

#include "app/controls/navigation_header.h"
#include "app/controls/sub_dialog.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/leaving_for_end.h"
#include "case_screen_fixture.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/server_file.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "fixtures/tap_row.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_building_info.h"
#include "model/ibf_file.h"
#include "model/ibf_utility.h"
#include "model/temporary_value_list_overrides.h"
#include "model/vo_settings.h"
#include "screens/case/controller_building_info.h"
#include "screens/case/record_notes_panel.h"
#include "screens/case/sub_controller_edit_utility.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace kirn {
namespace {

// What a server may send about utilities: two meters of one fuel type ("Electricity" and
// "electricity", the second with a tiered cost), a gas utility without a vendor but with its
// usage, account and tiers, an unset cost, an empty monthly-data text, thirteen months and integers
// in number members.
const char *const kUtilitiesAServerMaySend = R"({
 "$typename": "ZAZ_File", "$id": 1, "$selfcontained": true,
 "ID": "{F0000077-0000-4000-8000-000000000001}", "FileID": "NW-7701",
 "FileType": "SiteAssessmentData", "FileState": "InProgress",
 "Program": {"$typename": "ZAZ_Program", "$id": 2, "ID": "%PROGRAM%"},
 "ClientInfo": {"$typename": "ZAZ_ClientInfo", "$id": 3, "ID": "{C0000077-0000-4000-8000-000000000001}",
  "ClassIdentifier": "Homeowner", "Company": "Harbour Mill"},
 "BuildingInfo": {"$typename": "ZAZ_BuildingInfo", "$id": 4, "ID": "{B0000077-0000-4000-8000-000000000001}",
  "ClassIdentifier": "Office", "F1": 1200},
 "Utilities": [
  {"$typename": "ZAZ_Utility", "$id": 5, "ID": "{D0000077-0000-4000-8000-000000000001}", "File": {"$ref": 1},
   "Name": "Harbor Power", "FuelType": "Electricity", "Usage": 12000, "Cost": null, "UnitCost": 0.15,
   "AccountNumber": "E-1", "FuelUnit": "kWh",
   "JSONDatd": "{\"date\":\"2024-01-15T00:00:00.000Z\",\"monthlyCosts\":[1,2,3,4,5,6,7,8,9,10,11,12,13],\"monthlyUsages\":[10,20]}"},
  {"$typename": "ZAZ_Utility", "$id": 6, "ID": "{D0000077-0000-4000-8000-000000000002}", "File": {"$ref": 1},
   "Name": "", "FuelType": "Gas", "Usage": 800, "AccountNumber": "G-7", "JSONDatd": "",
   "TieredCosts": [{"$typename": "ZAZ_TieredCost", "$id": 7, "ID": "{D1000077-0000-4000-8000-000000000001}",
    "Name": "First 500", "MaxUnit": 500, "CostPerUnit": 1, "Utility": {"$ref": 6}}]},
  {"$typename": "ZAZ_Utility", "$id": 8, "ID": "{D0000077-0000-4000-8000-000000000003}", "File": {"$ref": 1},
   "Name": "Second meter Co", "FuelType": "electricity", "Usage": 300, "Cost": 45, "UnitCost": 0.15,
   "AccountNumber": "E-2", "JSONDatd": null,
   "TieredCosts": [{"$typename": "ZAZ_TieredCost", "$id": 9, "ID": "{D1000077-0000-4000-8000-000000000002}",
    "Name": "Night", "MaxUnit": 100, "CostPerUnit": 0.08, "Utility": {"$ref": 8}}]}
 ]
})";

// Numbers a server may send that do not print exactly as they are stored (0.1 + 0.2 shown "0.3",
// 1e2, -0, seventeen digits), a date of the year 1 (a server's "no date") and monthly data of such
// numbers; a second utility whose monthly data do not read.
const char *const kUtilitiesOfEdgeValues = R"({
 "$typename": "ZAZ_File", "$id": 1, "$selfcontained": true,
 "ID": "{F0000079-0000-4000-8000-000000000001}", "FileID": "NW-7901",
 "FileType": "SiteAssessmentData", "FileState": "InProgress",
 "Program": {"$typename": "ZAZ_Program", "$id": 2, "ID": "%PROGRAM%"},
 "ClientInfo": {"$typename": "ZAZ_ClientInfo", "$id": 3, "ID": "{C0000079-0000-4000-8000-000000000001}",
  "ClassIdentifier": "Homeowner", "Company": "Edge Works"},
 "Utilities": [
  {"$typename": "ZAZ_Utility", "$id": 4, "ID": "{D0000079-0000-4000-8000-000000000001}", "File": {"$ref": 1},
   "Name": "Harbor Power", "FuelType": "Electricity", "Usage": 1e2, "Cost": -0.0, "UnitCost": 0.30000000000000004,
   "UnitCostPeak": 12.345678901234567, "AccountNumber": "E-1", "FuelUnit": "kWh",
   "JSONDatd": "{\"date\":\"0001-01-01T00:00:00.000Z\",\"monthlyCosts\":[0.30000000000000004,1e2,-0.0,12.345678901234567,5,6,7,8,9,10,11,12],\"monthlyUsages\":[1,2,3,4,5,6,7,8,9,10,11,0.1]}"},
  {"$typename": "ZAZ_Utility", "$id": 5, "ID": "{D0000079-0000-4000-8000-000000000002}", "File": {"$ref": 1},
   "Name": "Gamma Gas", "FuelType": "Gas", "Usage": 800, "UnitCost": 1.1, "AccountNumber": "G-7",
   "JSONDatd": "{\"date\":\"2024-01-15T00:00:00.000Z\",\"monthlyCosts\":[1,2,"}
 ]
})";

const char *const kThirteenAndFive
    = R"({"date":"2024-01-15T00:00:00.000Z","monthlyCosts":[1,2,3,4,5,6,7,8,9,10,11,12,13],)"
      R"("monthlyUsages":[10,20,30,40,50]})";

class BuildingInfoScreenTest : public CaseScreenFixture {
protected:
    BuildingInfoScreenTest()
    {
        program->SetValueListValues(QStringLiteral(
            R"({"items":[{"ValueListTypeName":"ZAZ_VL_FuelProvider_Electricity","Values":["Alpha Power","Beta Energy"]},)"
            R"({"ValueListTypeName":"ZAZ_VL_FuelProvider_Water","Values":["City Water","beta energy","Lake Utility"]},)"
            R"({"ValueListTypeName":"ZAZ_VL_FuelProvider_Propane","Values":["Blue Flame"]},)"
            R"({"ValueListTypeName":"zaz_vl_fuelprovider_Steam","Values":["Steam Co"]},)"
            R"({"ValueListTypeName":"ZAZ_VL_FuelProvider_Gas","Values":["Gamma Gas"]},)"
            R"({"ValueListTypeName":"ZAZ_Other","Values":["x"]}]})"));
        auto *building = new TIBF_BuildingInfo;
        building->SetClassIdentifier(QStringLiteral("Office"));
        file->SetBuildingInfo(building);
        electricity = addUtility(QStringLiteral("Electricity"), QStringLiteral("Beta Energy"), 0.15, kThirteenAndFive);
        for (const char *tier : { "First 500", "Above 500" }) {
            auto *tiered = new TIBF_TieredCost;
            tiered->SetName(QString::fromUtf8(tier));
            tiered->SetMaxUnit(500.0);
            tiered->SetCostPerUnit(0.1);
            tiered->SetUtility(electricity);
            electricity->TieredCosts().append(tiered);
        }
        gas = addUtility(QStringLiteral("gas"), QString(), 0, "");
        oil = addUtility(QStringLiteral("Oil"), QStringLiteral("Northern Oil"), 0.9, "");
        FindFileStateObjectForFile(file)->SetDynamicUIConfiguration(
            QStringLiteral(R"({"isBtnAddUtilityVisible":true})"));
        app.SaveAnchor();
        frame = makeFrame<TBuildingInfo>(TViewEnum::BuildingInfo);
    }
    ~BuildingInfoScreenTest() override { temporaryValueListOverrides.Clear(); }

    TIBF_Utility *addUtility(const QString &fuelType, const QString &vendor, double unitCost, const char *json)
    {
        auto *utility = new TIBF_Utility;
        utility->SetFuelType(fuelType);
        utility->SetName(vendor);
        utility->SetUnitCost(unitCost);
        utility->SetAccountNumber(QStringLiteral("AC-") + fuelType);
        if (*json)
            utility->SetJSONData(QString::fromUtf8(json));
        utility->Set_File(file);
        file->Utilities().append(utility);
        return utility;
    }

    TVOListView &list() { return *frame->lvUtilities; }
    TControllerBuildinginfo &controller() { return frame->Controller(); }
    static TVOListItemActionButton *button(TVOListViewItem *row, const char *name)
    {
        return row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }
    void clickRow(int index, const char *name)
    {
        TVOListViewItem *row = list().Items().GetItem(index);
        list().OnButtonClick(&list(), row, button(row, name));
    }
    TSubViewFrmEditUtility &dialogView()
    {
        EXPECT_NE(controller().EditUtilityDialog(), nullptr);
        return *controller().EditUtilityDialog()->View();
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString utilityCount() { return stored(QStringLiteral("SELECT count(*) FROM ZAZ_UTILITY")); }
    // A stored file of the program without building information, made the current file.
    TIBF_File *openFileWithoutBuildingInfo()
    {
        TIBF_File *bare = cases.newFile();
        bare->Set_Program(program);
        app.SaveAnchor();
        AddFileToFileStateList(bare);
        app.SetCurrentFile(bare);
        return bare;
    }

    // The file read as the server sent it, made the current file, with the add button shown.
    TIBF_File *openServerFile(QByteArray json)
    {
        const QByteArray programID = GuidToText(program->ID()).toUtf8();
        json.replace("%PROGRAM%", programID)
            .replace("{B0000000-0000-4000-8000-0000000000B1}", programID)
            .replace("Business client", "Homeowner");
        TIBF_File *read = ReadServerFile(cases, json);
        if (read == nullptr)
            return nullptr;
        FindFileStateObjectForFile(read)->SetDynamicUIConfiguration(
            QStringLiteral(R"({"isBtnAddUtilityVisible":true})"));
        app.SaveAnchor();
        app.SetCurrentFile(read);
        return read;
    }
    static QByteArray seedFile(const char *name)
    {
        QFile seed(QStringLiteral(KIRN_TEST_SERVER_SEED "/files/") + QString::fromLatin1(name));
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly)) << name;
        return seed.readAll();
    }
    void waitForClosedDialog()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return controller().EditUtilityDialog() == nullptr || controller().EditUtilityDialog()->IsClosed();
        }));
        QCoreApplication::processEvents();
    }
    void tapBack()
    {
        Tap(frame->NavigationHeader1->btnLeft);
        ASSERT_TRUE(QTest::qWaitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    }

    // A new file of the program whose configuration shows the add button, made the current file:
    // every fuel type's vendors are offered.
    void openFileForAdding()
    {
        TIBF_File *fresh = openFileWithoutBuildingInfo();
        FindFileStateObjectForFile(fresh)->SetDynamicUIConfiguration(
            QStringLiteral(R"({"isBtnAddUtilityVisible":true})"));
        app.SaveAnchor();
    }
    // Back to the home screen with nothing to go back to, as after a start.
    void startAtHome()
    {
        // The dialogs of the last start are freed, as the event loop frees them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        presentation.ClearStack();
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
    void tapBeside() { Tap(controller().EditUtilityDialog()->Background(), QPoint(3, 3)); }
    bool dialogOpen() { return !TSubDialog::OpenDialogsIn(&host).isEmpty(); }
    // The window's close and the program's end, on the window that shows the screen.
    void closeWindow()
    {
        LeaveForWindowClose(&host, presentation);
        QCoreApplication::processEvents();
    }
    void endProgram()
    {
        LeaveForProgramEnd(&host, presentation);
        QCoreApplication::processEvents();
    }

    TBuildingInfo *frame = nullptr;
    TIBF_Utility *electricity = nullptr;
    TIBF_Utility *gas = nullptr;
    TIBF_Utility *oil = nullptr;
};

TEST_F(BuildingInfoScreenTest, RowsShowVendorAccountAndWarningsAndTheBlockHoldsEveryRow)
{
    enter(TViewEnum::BuildingInfo);
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Building Info"));
    ASSERT_EQ(list().ItemCount(), 3);
    const struct {
        QString text;
        QString det1;
        QString det2;
    } rows[] = {
        { "Electricity Vendor: Beta Energy", "Account Number: AC-Electricity", "" },
        { "gas Vendor: ", "Account Number: AC-gas", "UNIT COST NOT SET! VENDOR NOT SET!" },
        { "Oil Vendor: Northern Oil", "Account Number: AC-Oil", "" },
    };
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        TVOListViewItem *row = list().Items().GetItem(index);
        EXPECT_EQ(row->Text(), rows[index].text);
        EXPECT_EQ(row->Data(QStringLiteral("det1")).toString(), rows[index].det1);
        EXPECT_EQ(row->Data(QStringLiteral("det2")).toString(), rows[index].det2);
        EXPECT_EQ(button(row, "ButtonRight")->InstanceData()->Text, QStringLiteral("Edit..."));
        EXPECT_EQ(button(row, "ButtonMiddleRight")->InstanceData()->Text, QStringLiteral("Remove"));
    }
    EXPECT_EQ(frame->layUtilities->height(),
        3 * list().ItemHeight() + frame->layAddButton->height() + frame->layHeader->height());
    EXPECT_EQ(list().height(), 3 * list().ItemHeight());
    EXPECT_TRUE(frame->btnAddUtility->isVisible());
    EXPECT_FALSE(frame->layGeneratedContent->findChildren<QLineEdit *>().isEmpty());
    picture(frame, "building-info-screen");
}

TEST_F(BuildingInfoScreenTest, NewVendorsComeFromOverridesFirstThenTheProgramsListsOfMissingFuelTypes)
{
    temporaryValueListOverrides.AddOverride(QStringLiteral("ZAZ_VL_FuelProvider_Propane"), { "Override Flame" });
    temporaryValueListOverrides.AddOverride(QStringLiteral("ZAZ_VL_FuelProvider_Gas"), { "Gas Override" });
    enter(TViewEnum::BuildingInfo);
    // Gas has a utility (fuel types compared ignoring case); a vendor is offered once.
    EXPECT_EQ(controller().PossibleNewVendors(),
        QStringList({ "Override Flame=ZAZ_VL_FuelProvider_Propane", "City Water=ZAZ_VL_FuelProvider_Water",
            "beta energy=ZAZ_VL_FuelProvider_Water", "Lake Utility=ZAZ_VL_FuelProvider_Water" }));
    EXPECT_TRUE(frame->btnAddUtility->isEnabled());
    ASSERT_NE(controller().BuildingInfoFlags(), nullptr);
    EXPECT_TRUE(controller().BuildingInfoFlags()->useFuelTypePropane);
}

TEST_F(BuildingInfoScreenTest, AddingStoresNothingUntilTheScreenIsLeft)
{
    enter(TViewEnum::BuildingInfo);
    ASSERT_EQ(utilityCount(), QStringLiteral("3"));
    kirn::Tap(frame->btnAddUtility);
    kirn::Tap(dialogView().btnCancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(list().ItemCount(), 3);

    kirn::Tap(frame->btnAddUtility);
    TSubViewFrmEditUtility &view = dialogView();
    EXPECT_EQ(view.cbVendor->currentIndex(), -1);
    view.cbVendor->setCurrentIndex(view.cbVendor->findText(QStringLiteral("Lake Utility")));
    type(view.EdtAnnualCost, QStringLiteral("300"));
    type(view.EdtUnitCost, QStringLiteral("0.002"));
    kirn::Tap(view.btnDone);
    QCoreApplication::processEvents();
    ASSERT_EQ(list().ItemCount(), 4);
    EXPECT_EQ(list().Items().GetItem(3)->Text(), QStringLiteral("Water Vendor: Lake Utility"));
    EXPECT_EQ(utilityCount(), QStringLiteral("3"));
    // Water now has a utility: its vendors are no longer offered.
    EXPECT_TRUE(controller().PossibleNewVendors().filter(QStringLiteral("Water")).isEmpty());

    leave();
    // The gas utility had no vendor: it stays all the same, since leaving never deletes.
    EXPECT_EQ(utilityCount(), QStringLiteral("4"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT NAME || '|' || USAGE || '|' || COST FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'Water'")),
        QStringLiteral("Lake Utility|150000.0|300.0"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT count(*) FROM ZAZ_UTILITY WHERE lower(FUEL_TYPE) = 'gas'")), QStringLiteral("1"));
}

TEST_F(BuildingInfoScreenTest, EditOnAUtilityJustAddedOpensWhatWasAdded)
{
    enter(TViewEnum::BuildingInfo);
    Tap(frame->btnAddUtility);
    TSubViewFrmEditUtility &added = dialogView();
    added.cbVendor->setCurrentIndex(added.cbVendor->findText(QStringLiteral("Lake Utility")));
    type(added.EdtAccount, QStringLiteral("W-42"));
    type(added.EdtAnnualCost, QStringLiteral("300"));
    type(added.EdtUnitCost, QStringLiteral("0.002"));
    Tap(added.btnDone);
    QCoreApplication::processEvents();
    ASSERT_EQ(list().ItemCount(), 4);

    // Not a blank "Add New Vendor" form, whose Done would overwrite the entry.
    clickRow(3, "ButtonRight");
    TSubViewFrmEditUtility &edited = dialogView();
    EXPECT_EQ(edited.lblTitle->text(), QStringLiteral("Edit Water Vendor"));
    EXPECT_EQ(edited.EdtAccount->text(), QStringLiteral("W-42"));
    EXPECT_EQ(edited.EdtAnnualCost->text(), QStringLiteral("300"));
    EXPECT_EQ(edited.edtAnnualUsage->text(), QStringLiteral("150000"));
    EXPECT_EQ(edited.EdtUnitCost->text(), QStringLiteral("0.002"));
    Tap(edited.btnDone);
    QCoreApplication::processEvents();
    ASSERT_EQ(list().ItemCount(), 4);
    EXPECT_EQ(list().Items().GetItem(3)->Text(), QStringLiteral("Water Vendor: Lake Utility"));
}

TEST_F(BuildingInfoScreenTest, RemovingAUtilityDeletesItWithItsTiersAndKeepsTheEditsOfTheOthers)
{
    enter(TViewEnum::BuildingInfo);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_TIERED_COST")), QStringLiteral("2"));
    // An edit of the oil utility on this visit.
    clickRow(2, "ButtonRight");
    type(dialogView().EdtAccount, QStringLiteral("OIL-9"));
    kirn::Tap(dialogView().btnDone);
    QCoreApplication::processEvents();

    dialogs.answer = QMessageBox::No;
    clickRow(0, "ButtonMiddleRight");
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Delete this utility?") }));
    EXPECT_EQ(list().ItemCount(), 3);
    EXPECT_EQ(utilityCount(), QStringLiteral("3"));

    dialogs.answer = QMessageBox::Yes;
    clickRow(0, "ButtonMiddleRight");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'Electricity'")),
        QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_TIERED_COST")), QStringLiteral("0"));
    // Only the chosen one went: the gas utility without a vendor stays.
    // The rows are made anew after the tap.
    EXPECT_TRUE(QTest::qWaitFor([this] { return list().ItemCount() == 2; }));
    ASSERT_EQ(list().ItemCount(), 2);
    EXPECT_EQ(list().Items().GetItem(0)->Text(), QStringLiteral("gas Vendor: "));
    EXPECT_EQ(list().Items().GetItem(1)->Text(), QStringLiteral("Oil Vendor: Northern Oil"));
    EXPECT_EQ(utilityCount(), QStringLiteral("2"));
    // The edit of the oil utility on this visit survives the removal and is stored on leaving.
    leave();
    EXPECT_EQ(stored(QStringLiteral("SELECT ACCOUNT_NUMBER FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'Oil'")),
        QStringLiteral("OIL-9"));
}

TEST_F(BuildingInfoScreenTest, MonthlyDataAreWrittenBackWithTwelveMonthsOnlyWhenAMonthIsTypedAndAnUnreadableTextIsKept)
{
    gas->SetName(QStringLiteral("Gamma Gas"));
    oil->SetJSONData(QStringLiteral("{not json"));
    app.SaveAnchor();
    const QString texts = QStringLiteral("SELECT group_concat(quote(JSONDATD), '|') FROM ZAZ_UTILITY");
    const QString before = stored(texts);
    // A look, and Done with nothing typed, leave every text as it is.
    enter(TViewEnum::BuildingInfo);
    for (int row = 0; row < 3; ++row) {
        TapRowObject(&list(), row, QStringLiteral("ButtonRight"));
        Tap(dialogView().btnDone);
        waitForClosedDialog();
    }
    tapBack();
    EXPECT_EQ(stored(texts), before);

    // A typed month writes the months as the dialog shows them: twelve, the thirteenth cut, the
    // missing ones zero.
    enter(TViewEnum::BuildingInfo);
    TapRowObject(&list(), 0, QStringLiteral("ButtonRight"));
    EXPECT_EQ(dialogView().monthCosts[11]->text(), QStringLiteral("12"));
    EXPECT_EQ(dialogView().monthUsages[11]->text(), QStringLiteral("0"));
    type(dialogView().monthUsages[5], QStringLiteral("60"));
    Tap(dialogView().btnDone);
    waitForClosedDialog();
    // The unreadable months show empty; one typed replaces the text.
    TapRowObject(&list(), 2, QStringLiteral("ButtonRight"));
    EXPECT_EQ(dialogView().monthCosts[0]->text(), QString());
    type(dialogView().monthCosts[0], QStringLiteral("80"));
    Tap(dialogView().btnDone);
    waitForClosedDialog();
    tapBack();
    EXPECT_EQ(stored(QStringLiteral("SELECT json_array_length(JSONDATD, '$.monthlyCosts') || '|' || "
                                    "json_array_length(JSONDATD, '$.monthlyUsages') || '|' || "
                                    "json_extract(JSONDATD, '$.monthlyCosts[11]') || '|' || "
                                    "json_extract(JSONDATD, '$.monthlyUsages[4]') || '|' || "
                                    "json_extract(JSONDATD, '$.monthlyUsages[5]') || '|' || "
                                    "json_extract(JSONDATD, '$.monthlyUsages[11]') "
                                    "FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'Electricity'")),
        QStringLiteral("12|12|12.0|50.0|60.0|0.0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT json_array_length(JSONDATD, '$.monthlyCosts') || '|' || "
                                    "json_extract(JSONDATD, '$.monthlyCosts[0]') FROM ZAZ_UTILITY "
                                    "WHERE FUEL_TYPE = 'Oil'")),
        QStringLiteral("12|80.0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT quote(JSONDATD) FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'gas'")),
        QStringLiteral("NULL"));
}

TEST_F(BuildingInfoScreenTest, AVendorMissingFromAClosedListSurvivesDoneAndLeaving)
{
    electricity->SetName(QStringLiteral("Omega Utilities"));
    app.SaveAnchor();
    enter(TViewEnum::BuildingInfo);
    clickRow(0, "ButtonRight");
    EXPECT_EQ(dialogView().cbVendor->currentIndex(), -1);
    type(dialogView().EdtUnitCost, QStringLiteral("0.17"));
    kirn::Tap(dialogView().btnDone);
    QCoreApplication::processEvents();
    leave();
    EXPECT_EQ(
        stored(QStringLiteral("SELECT NAME || '|' || UNIT_COST FROM ZAZ_UTILITY WHERE FUEL_TYPE = 'Electricity'")),
        QStringLiteral("Omega Utilities|0.17"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_TIERED_COST")), QStringLiteral("2"));
}

TEST_F(BuildingInfoScreenTest, TheAddButtonShowsOnlyWhenTheFilesConfigurationAsks)
{
    for (const char *configuration : { "", "null", R"({"isBtnAddUtilityVisible":false})", "{}" }) {
        SCOPED_TRACE(configuration);
        FindFileStateObjectForFile(file)->SetDynamicUIConfiguration(QString::fromUtf8(configuration));
        enter(TViewEnum::BuildingInfo);
        EXPECT_FALSE(frame->btnAddUtility->isVisible());
        leave();
    }
}

TEST_F(BuildingInfoScreenTest, LeavingWritesTheBuildingNotesAndSavedNotesAndMarksTheFileChanged)
{
    MarkFileAsDone(file);
    enter(TViewEnum::BuildingInfo);
    EXPECT_FALSE(frame->layGeneratedContent->isEnabled());
    TRecordNotesPanel *panel = frame->notesPanel;
    kirn::Tap(panel->btnAddNote);
    panel->memNote->selectAll();
    QTest::keyClicks(panel->memNote, QStringLiteral("Roof access via north stairs"));
    kirn::Tap(panel->btnAddNote);
    kirn::Tap(panel->btnSaveLastNote);
    leave();
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].text') FROM ZAZ_BUILDING_INFO")),
        QStringLiteral("Roof access via north stairs"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT json_extract(LOCAL_BUILDING_INFO_NOTES, '$.Notes[0].text') FROM VOSETTINGS")),
        QStringLiteral("Roof access via north stairs"));
    EXPECT_TRUE(FindFileStateObjectForFile(file)->IsModified().valueOrDefault());
}

// A note still being typed when the person leaves, without the note's own Done, is the person's:
// it is kept, by the back button as by going home, as the item dialogs keep one.
TEST_F(BuildingInfoScreenTest, ANoteBeingTypedIsKeptByEveryWayOutOfTheScreen)
{
    for (const bool back : { true, false }) {
        SCOPED_TRACE(back ? "back" : "home");
        const QString text = back ? QStringLiteral("Meter room behind the lift") : QStringLiteral("Gate code 4711");
        enter(TViewEnum::BuildingInfo);
        TRecordNotesPanel *panel = frame->notesPanel;
        kirn::Tap(panel->btnAddNote);
        panel->memNote->selectAll();
        QTest::keyClicks(panel->memNote, text);
        if (back)
            tapBack();
        else
            leave();
        EXPECT_EQ(
            stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[#-1].text') FROM ZAZ_BUILDING_INFO")), text);
        EXPECT_TRUE(IsFileMarkedAsChanged(file));
        FindFileStateObjectForFile(file)->SetIsModified(false);
        cases.app.SaveAnchor();
    }
}

// Looking only: the screen is entered and left without input on a file without building
// information. The file is not marked changed and gets no building record.
TEST_F(BuildingInfoScreenTest, AVisitWithoutInputLeavesAFileWithoutBuildingInformationAsItWas)
{
    TIBF_File *bare = openFileWithoutBuildingInfo();
    const QString buildingsBefore = stored(QStringLiteral("SELECT count(*) FROM ZAZ_BUILDING_INFO"));
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        enter(TViewEnum::BuildingInfo);
        leave();
        EXPECT_FALSE(FindFileStateObjectForFile(bare)->IsModified().valueOrDefault());
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_BUILDING_INFO")), buildingsBefore);
        EXPECT_EQ(bare->BuildingInfo(), nullptr);
    }
}

// The program's rules fill in a building record that the file does not hold yet, on opening and
// on leaving. That record is stored only once the person fills it in: what the rules set there is
// no change of the file.
TEST_F(BuildingInfoScreenTest, RulesFillingInANewBuildingRecordMarkNothingAndStoreNothing)
{
    StoreMappingModule(cases.manager(), QStringLiteral("Buildings"),
        { { "DefaultBuildingInfoMapping", QStringLiteral("ZAZ_BuildingInfo"), { { "F1", "Floor Area", "double" } } } });
    RebuildClassMappings(cases.manager());
    program->SetClassIdentifiers(
        QStringLiteral(R"({"items":["Homeowner","Odd client","Office","DefaultBuildingInfoMapping"]})"));
    cases.app.permissions->SetPermissionsForProgram(program);
    const auto floorAreaRule = [](const char *event, const char *value) {
        return QStringLiteral(
            R"({"%1":true,"evaluateOnFTSiteAssessmentData":true,"isStoreResultInItem":true,)"
            R"("_scriptExpressions":[{"version":"1","resultStoragePropertyName":"Floor Area",)"
            R"("script":"function Calculate(changedProperty): Variant;\nbegin\n  Result := %2;\nend;"}]})")
            .arg(QString::fromLatin1(event), QString::fromLatin1(value));
    };
    program->SetBuildingInfoScripts(
        QStringLiteral(R"({"items":[%1,%2]})")
            .arg(floorAreaRule("evaluateOnItemInfoOpen", "1200"), floorAreaRule("evaluateOnItemInfoClose", "1300")));
    TIBF_File *bare = openFileWithoutBuildingInfo();
    const QString buildingsBefore = stored(QStringLiteral("SELECT count(*) FROM ZAZ_BUILDING_INFO"));

    cases.folder.takeLog();
    enter(TViewEnum::BuildingInfo);
    leave();
    // Both rules ran on the new record.
    const QString log = cases.folder.takeLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral(R"(HandleOnItemInfoOpen result: {"Floor Area":"1200"})")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(R"(HandleOnItemInfoClose result: {"Floor Area":"1300"})")));

    EXPECT_FALSE(FindFileStateObjectForFile(bare)->IsModified().valueOrDefault());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_BUILDING_INFO")), buildingsBefore);
    EXPECT_EQ(bare->BuildingInfo(), nullptr);
}

// Looking is not editing: Building Info left without input, by every way out of the screen and of
// the edit-utility dialog, leaves every stored column of the file byte for byte as it was and the
// file unmarked, on a file as the server sends it and on one with what a server may send. The
// utility without a vendor stays with its usage, account and tiers; unset costs stay unset, the
// empty and the thirteen-month monthly texts and the integers stay as they came.
TEST_F(BuildingInfoScreenTest, LookingWithoutInputByEveryWayOutLeavesTheStoreAsItWas)
{
    enum class Way { Back, EditCancel, EditDone, EditTapBeside, AddCancel, AddTapBeside };
    const struct {
        Way way;
        const char *name;
    } ways[] = { { Way::Back, "back" }, { Way::EditCancel, "Edit... then Cancel" },
        { Way::EditDone, "Edit... then Done" }, { Way::EditTapBeside, "Edit... then a tap beside it" },
        { Way::AddCancel, "Add then Cancel" }, { Way::AddTapBeside, "Add then a tap beside it" } };
    const struct {
        const char *name;
        QByteArray json;
    } files[] = { { "the test server's file", seedFile("file1.json") },
        { "what a server may send", QByteArray(kUtilitiesAServerMaySend) },
        { "numbers shown rounded", QByteArray(kUtilitiesOfEdgeValues) } };
    for (const auto &served : files) {
        SCOPED_TRACE(served.name);
        TIBF_File *read = openServerFile(served.json);
        ASSERT_NE(read, nullptr);
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        for (const auto &out : ways) {
            SCOPED_TRACE(out.name);
            const bool editsEveryRow
                = out.way == Way::EditCancel || out.way == Way::EditDone || out.way == Way::EditTapBeside;
            if (editsEveryRow && read->Utilities().isEmpty())
                continue;
            enter(TViewEnum::BuildingInfo);
            for (int row = 0; editsEveryRow && row < list().ItemCount(); ++row) {
                TapRowObject(&list(), row, QStringLiteral("ButtonRight"));
                ASSERT_NE(controller().EditUtilityDialog(), nullptr);
                if (out.way == Way::EditCancel)
                    Tap(dialogView().btnCancel);
                else if (out.way == Way::EditDone)
                    Tap(dialogView().btnDone);
                else
                    Tap(controller().EditUtilityDialog()->Background(), QPoint(3, 3));
                waitForClosedDialog();
            }
            if (out.way == Way::AddCancel || out.way == Way::AddTapBeside) {
                Tap(frame->btnAddUtility);
                ASSERT_NE(controller().EditUtilityDialog(), nullptr);
                if (out.way == Way::AddCancel)
                    Tap(dialogView().btnCancel);
                else
                    Tap(controller().EditUtilityDialog()->Background(), QPoint(3, 3));
                waitForClosedDialog();
            }
            tapBack();
            EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
            EXPECT_FALSE(IsFileMarkedAsChanged(read));
            // The device's saved notes stay unset: an empty library read is no note saved.
            EXPECT_EQ(stored(QStringLiteral("SELECT quote(LOCAL_BUILDING_INFO_NOTES) FROM VOSETTINGS")),
                QStringLiteral("NULL"));
        }
    }
}

// The dialog shows a utility's values as they are stored: a date of the year 1 (a server's "no
// date") as no date, not as the box's lowest date; monthly data that do not read as empty months
// with a word why, not as zeros as if they were data; numbers by their shortest text.
TEST_F(BuildingInfoScreenTest, TheDialogShowsWhatIsStoredAndSaysWhenMonthsDoNotRead)
{
    ASSERT_NE(openServerFile(QByteArray(kUtilitiesOfEdgeValues)), nullptr);
    enter(TViewEnum::BuildingInfo);
    ASSERT_EQ(list().ItemCount(), 2);
    TapRowObject(&list(), 0, QStringLiteral("ButtonRight"));
    EXPECT_TRUE(dialogView().edtDate->IsShownEmpty()) << dialogView().edtDate->text().toStdString();
    EXPECT_EQ(dialogView().EdtUnitCost->text(), QStringLiteral("0.3"));
    EXPECT_EQ(dialogView().edtAnnualUsage->text(), QStringLiteral("100"));
    EXPECT_EQ(dialogView().monthCosts[1]->text(), QStringLiteral("100"));
    EXPECT_FALSE(dialogView().lblNotice->isVisible());
    Tap(dialogView().btnCancel);
    waitForClosedDialog();
    TapRowObject(&list(), 1, QStringLiteral("ButtonRight"));
    for (int month = 0; month < 12; ++month) {
        EXPECT_EQ(dialogView().monthCosts[month]->text(), QString()) << month;
        EXPECT_EQ(dialogView().monthUsages[month]->text(), QString()) << month;
    }
    EXPECT_TRUE(dialogView().lblNotice->isVisible());
    EXPECT_TRUE(dialogView().lblNotice->text().contains(QStringLiteral("do not read")))
        << dialogView().lblNotice->text().toStdString();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    controller().EditUtilityDialog()->Background()->grab().save(
        QStringLiteral(KIRN_TEST_ARTEFACTS "/edit-utility-months-do-not-read.png"));
    Tap(dialogView().btnCancel);
    waitForClosedDialog();
    tapBack();
}

// Two meters of one fuel type are two rows; a change of the second is stored in the second and
// changes nothing else of the store than what the person typed, with the file's stamps.
TEST_F(BuildingInfoScreenTest, TwoUtilitiesOfOneFuelTypeAreBothShownAndEditedEachInItsOwnRecord)
{
    TIBF_File *read = openServerFile(QByteArray(kUtilitiesAServerMaySend));
    ASSERT_NE(read, nullptr);
    const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
    enter(TViewEnum::BuildingInfo);
    ASSERT_EQ(list().ItemCount(), 3);
    EXPECT_EQ(list().Items().GetItem(0)->Text(), QStringLiteral("Electricity Vendor: Harbor Power"));
    EXPECT_EQ(list().Items().GetItem(1)->Text(), QStringLiteral("Gas Vendor: "));
    EXPECT_EQ(list().Items().GetItem(2)->Text(), QStringLiteral("electricity Vendor: Second meter Co"));
    picture(frame, "building-info-two-electricity-meters");

    TapRowObject(&list(), 2, QStringLiteral("ButtonRight"));
    EXPECT_EQ(dialogView().EdtAccount->text(), QStringLiteral("E-2"));
    picture(frame, "building-info-second-meter-dialog");
    type(dialogView().EdtAccount, QStringLiteral("E-2B"));
    Tap(dialogView().btnDone);
    waitForClosedDialog();
    tapBack();

    const QMap<QString, QString> after = StoredCaseColumns(cases.folder.databaseFile());
    QStringList changed;
    for (auto column = after.begin(); column != after.end(); ++column) {
        if (before.value(column.key()) != column.value())
            changed << column.key();
    }
    // The person's change and the file's changed mark that goes with it.
    EXPECT_EQ(changed, QStringList({ "VOFILE_STATE.IS_MODIFIED", "ZAZ_UTILITY.ACCOUNT_NUMBER" }))
        << ChangedColumns(before, after).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(ACCOUNT_NUMBER, '|') FROM (SELECT ACCOUNT_NUMBER FROM "
                                    "ZAZ_UTILITY WHERE ACCOUNT_NUMBER NOT LIKE 'AC-%' ORDER BY ACCOUNT_NUMBER)")),
        QStringLiteral("E-1|E-2B|G-7"));
    EXPECT_TRUE(IsFileMarkedAsChanged(read));
}

// Remove takes the one utility chosen, with its tiers; the utility without a vendor and the other
// meter of the same fuel type stay as they were stored.
TEST_F(BuildingInfoScreenTest, RemoveTakesTheOneUtilityChosenAndNoneWithoutAVendor)
{
    TIBF_File *read = openServerFile(QByteArray(kUtilitiesAServerMaySend));
    ASSERT_NE(read, nullptr);
    const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
    enter(TViewEnum::BuildingInfo);
    dialogs.answer = QMessageBox::Yes;
    TapRowObject(&list(), 2, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Delete this utility?") }));
    // The rows are made anew after the tap.
    EXPECT_TRUE(QTest::qWaitFor([this] { return list().ItemCount() == 2; }));
    ASSERT_EQ(list().ItemCount(), 2);
    EXPECT_EQ(list().Items().GetItem(1)->Text(), QStringLiteral("Gas Vendor: "));
    tapBack();
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(NAME || ':' || FUEL_TYPE || ':' || quote(USAGE), '|') FROM "
                                    "(SELECT * FROM ZAZ_UTILITY WHERE ACCOUNT_NUMBER NOT LIKE 'AC-%' "
                                    "ORDER BY ACCOUNT_NUMBER)")),
        QStringLiteral("Harbor Power:Electricity:12000.0|:Gas:800.0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(NAME, '|') FROM ZAZ_TIERED_COST WHERE "
                                    "upper(ZAZ_TieredCost_Utility_ID) LIKE '%D0000077%'")),
        QStringLiteral("First 500"));
    // The two utilities left are stored as they came.
    const QMap<QString, QString> after = StoredCaseColumns(cases.folder.databaseFile());
    for (const char *column : { "ZAZ_UTILITY.COST", "ZAZ_UTILITY.JSONDATD", "ZAZ_UTILITY.UNIT_COST" }) {
        SCOPED_TRACE(column);
        QStringList kept = before.value(QString::fromLatin1(column)).split(QLatin1Char('\n'));
        kept.removeLast(); // the row of the removed meter
        EXPECT_EQ(after.value(QString::fromLatin1(column)), kept.join(QLatin1Char('\n')));
    }
    EXPECT_TRUE(IsFileMarkedAsChanged(read));
}

const QString kUnitCostRefused
    = QStringLiteral("Number conversion has failed in \"Unit Cost\". Please check numbers and punctuation.");

// A utility dialog whose Done is refused (the required unit cost missing) is still open when the
// window closes and the program ends, in either order, as a logout of the session does both. The
// screen closes the dialog before the copy it edits goes: the refusal is said once, nothing is kept
// (as Done kept nothing), and nothing leaves the dialog again.
TEST_F(BuildingInfoScreenTest, ARefusedUtilityDialogClosesBeforeItsCopyGoesWhenTheWindowClosesAndTheProgramEnds)
{
    const struct {
        const char *name;
        bool adds;
        bool windowFirst;
    } kCases[] = {
        { "a new utility, the window's close, then the program's end", true, true },
        { "a new utility, the program's end, then the window's close", true, false },
        { "a utility edited, the window's close, then the program's end", false, true },
        { "a utility edited, the program's end, then the window's close", false, false },
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        startAtHome();
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        enter(TViewEnum::BuildingInfo);
        if (c.adds) {
            Tap(frame->btnAddUtility);
            type(dialogView().monthCosts[11], QStringLiteral("2378.5"));
        } else {
            TapRowObject(&list(), 0, QStringLiteral("ButtonRight"));
            type(dialogView().EdtAccount, QStringLiteral("E-9"));
            dialogView().EdtUnitCost->setFocus();
            dialogView().EdtUnitCost->selectAll();
            QTest::keyClick(dialogView().EdtUnitCost, Qt::Key_Backspace);
        }
        dialogs.texts.clear();
        if (c.windowFirst)
            closeWindow();
        else
            endProgram();
        EXPECT_FALSE(dialogOpen());
        if (c.windowFirst)
            endProgram();
        else
            closeWindow();
        EXPECT_EQ(dialogs.texts, QStringList { kUnitCostRefused });
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
    }
}

// The ways out of a new utility's form, and of the screen after it: each keeps what the form shows, as
// Done keeps it, or refuses as Done refuses.
struct WayOutOfAForm {
    const char *name;
    std::function<void()> take;
};

// A new utility's form the person typed into (a vendor picked, the unit cost, December's cost) is kept
// by every way out that keeps, as Done keeps it: the utility is stored with December's cost and the
// file is marked.
TEST_F(BuildingInfoScreenTest, ANewUtilityTypedIntoIsStoredByEveryWayOutThatKeeps)
{
    const WayOutOfAForm kWays[] = {
        { "Done, then back",
            [this] {
                Tap(dialogView().btnDone);
                waitForClosedDialog();
                tapBack();
            } },
        { "a tap beside, then back",
            [this] {
                tapBeside();
                waitForClosedDialog();
                tapBack();
            } },
        { "the back key, then Home",
            [this] {
                EXPECT_TRUE(LeaveTopDialogForBackKey(&host));
                waitForClosedDialog();
                ASSERT_TRUE(presentation.Home());
            } },
        { "a tap beside, then another screen",
            [this] {
                tapBeside();
                waitForClosedDialog();
                leave();
            } },
        { "Home with the form open", [this] { ASSERT_TRUE(presentation.Home()); } },
        { "the window's close", [this] { closeWindow(); } },
        { "the program's end", [this] { endProgram(); } },
    };
    for (const auto &way : kWays) {
        SCOPED_TRACE(way.name);
        const QString account = QStringLiteral("W-%1").arg(&way - kWays);
        openFileForAdding();
        startAtHome();
        enter(TViewEnum::BuildingInfo);
        Tap(frame->btnAddUtility);
        dialogView().cbVendor->setCurrentIndex(dialogView().cbVendor->findText(QStringLiteral("Lake Utility")));
        type(dialogView().EdtAccount, account);
        type(dialogView().EdtUnitCost, QStringLiteral("0.002"));
        type(dialogView().monthCosts[11], QStringLiteral("2378.5"));
        dialogs.texts.clear();
        way.take();
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(dialogs.texts, QStringList());
        EXPECT_EQ(stored(QStringLiteral("SELECT NAME || '|' || FUEL_TYPE || '|' || UNIT_COST || '|' || "
                                        "json_extract(JSONDATD, '$.monthlyCosts[11]') FROM ZAZ_UTILITY "
                                        "WHERE ACCOUNT_NUMBER = '%1'")
                             .arg(account)),
            QStringLiteral("Lake Utility|Water|0.002|2378.5"));
        EXPECT_TRUE(IsFileMarkedAsChanged(app.CurrentFile()));
    }
}

// A new utility's form typed into without a vendor is refused by every way out that keeps, as Done
// refuses it, saying why: a way that can leave the form open leaves it open, the program's end and
// the window's close store nothing. Nothing is dropped silently, nothing is listed as if added.
TEST_F(BuildingInfoScreenTest, ANewUtilityWithoutAVendorIsRefusedByEveryWayOutThatKeepsSayingWhy)
{
    const QString vendorRefused = QStringLiteral("\"Vendor\" is a required field. Please choose a vendor.");
    const struct {
        WayOutOfAForm way;
        bool staysOpen;
    } kWays[] = {
        { { "Done", [this] { Tap(dialogView().btnDone); } }, true },
        { { "a tap beside", [this] { tapBeside(); } }, true },
        { { "the back key", [this] { LeaveTopDialogForBackKey(&host); } }, true },
        { { "Home with the form open", [this] { ASSERT_TRUE(presentation.Home()); } }, false },
        { { "the window's close", [this] { closeWindow(); } }, false },
        { { "the program's end", [this] { endProgram(); } }, false },
    };
    for (const auto &c : kWays) {
        SCOPED_TRACE(c.way.name);
        openFileForAdding();
        startAtHome();
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        enter(TViewEnum::BuildingInfo);
        Tap(frame->btnAddUtility);
        type(dialogView().EdtUnitCost, QStringLiteral("0.002"));
        type(dialogView().monthCosts[11], QStringLiteral("2378.5"));
        dialogs.texts.clear();
        c.way.take();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts, QStringList { vendorRefused });
        EXPECT_EQ(dialogOpen(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(list().ItemCount(), 0);
            Tap(dialogView().btnCancel);
            waitForClosedDialog();
            tapBack();
        }
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
    }
}

// A utility the server sent without a vendor stays with the file, however the visit ends: Done
// refuses only a new utility without a vendor, and leaving never drops a stored one.
TEST_F(BuildingInfoScreenTest, AStoredUtilityWithoutAVendorStaysWhileANewOneWithoutIsRefused)
{
    TIBF_File *read = openServerFile(QByteArray(kUtilitiesAServerMaySend));
    ASSERT_NE(read, nullptr);
    enter(TViewEnum::BuildingInfo);
    Tap(frame->btnAddUtility);
    type(dialogView().EdtAnnualCost, QStringLiteral("300"));
    type(dialogView().EdtUnitCost, QStringLiteral("0.002"));
    Tap(dialogView().btnDone);
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("\"Vendor\" is a required field. Please choose a vendor.") });
    Tap(dialogView().btnCancel);
    waitForClosedDialog();
    ASSERT_EQ(list().ItemCount(), 3);
    EXPECT_EQ(list().Items().GetItem(1)->Data(QStringLiteral("det2")).toString(),
        QStringLiteral("UNIT COST NOT SET! VENDOR NOT SET!"));
    TapRowObject(&list(), 1, QStringLiteral("ButtonRight"));
    type(dialogView().EdtUnitCost, QStringLiteral("1.25"));
    Tap(dialogView().btnDone);
    waitForClosedDialog();
    tapBack();
    // The server's three utilities (the fixture's own carry accounts "AC-..."), the one without a
    // vendor with them and with its new unit cost.
    const QString servers = QStringLiteral(" FROM ZAZ_UTILITY WHERE ifnull(ACCOUNT_NUMBER, '') NOT LIKE 'AC-%'");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*)") + servers), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("SELECT ACCOUNT_NUMBER || '|' || USAGE || '|' || UNIT_COST") + servers
                  + QStringLiteral(" AND NAME = ''")),
        QStringLiteral("G-7|800.0|1.25"));
}

} // namespace
} // namespace kirn
