/*
 * Builds a program with a measure library and a file with known gaps, opens the exit check list on
 * them and checks its three tabs: missing object classes, items lacking detail data, and how the
 * library's measures qualify. The fixture prepares and commits the data, then open() presents the
 * dialog; later steps go through its view, its rows' buttons and the nested dialogs they open.
 * Closing a nested dialog makes the check list look at the data again, so tests wait for it to be
 * freed before reading the rows. Edits are checked in memory or in the SQLite database.
 */
#include "screens/editors/sub_controller_exit_checklist.h"

#include "app/controls/icon_font.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "model/ibf_building_info.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "screens/editors/dialog_contrast.h"
#include "screens/editors/editor_case.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_measure_info.h"
#include "screens/editors/sub_controller_recommended_info.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace kirn {
namespace {

// Links the two halves of the test data: the fixture's area gets this compare ID, and the file's
// measure names it as its target.
const QString kWarehouseID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");

// Builds a parse tree that holds when Watts is above the number given: wattsAbove(10) accepts 45
// and refuses 0.
QString wattsAbove(int watts)
{
    return QStringLiteral(R"({"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},)"
                          R"("_operand2":{"_type":"literal","_literal":"%1"}})")
        .arg(watts);
}

// Pre- and postcondition share one scope and one tree, so existing and recommended items are
// judged by the same rule. The ID also goes into the measure code, {M1} giving "C-{M1}", which the
// expected row texts begin with. The arguments are filled in with a single arg call, so a percent
// sign inside one of them is not taken for a placeholder.
QString libraryMeasure(const QString &id, const QString &title, const QString &scope, const QString &tree)
{
    return QStringLiteral(R"({"id":"%1","title":"%2","uniqueMeasureCode":"C-%1","measureType":"Lighting",)"
                          R"("preConditionScope":"%3","preConditionParseTree":%4,)"
                          R"("postConditionScope":"%3","postConditionParseTree":%4})")
        .arg(id, title, scope, tree);
}

// The warehouse of EditorCase holds the valid "LED high bay" and a "Dark lamp" of 0 W, which the
// program's validator refuses; the file's measures recommend a lamp of 0 W there too; the building
// record of class "Office" fails its own validator. The program's library looks for LED items (in
// other letter case too) and for fans, which the file has none of.
class ExitChecklistTest : public EditorCase {
protected:
    ExitChecklistTest()
    {
        // The mapping makes "Floor Area" the first field of class Office, which is why the
        // building record is filled with SetF(1, ...). The class mappings are rebuilt straight
        // after, before the record is created.
        StoreMappingModule(cases.manager(), QStringLiteral("Buildings"),
            { { "Office", QStringLiteral("ZAZ_BuildingInfo"), { { "F1", "Floor Area", "double" } } } });
        RebuildClassMappings(cases.manager());
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Office"]})"));
        QString permissions = program->ModulePermissions();
        // Puts the Office entry at the head of the existing array. It ends in a comma, so the
        // array must already hold an entry, and the permissions must contain this exact text or
        // nothing is inserted. The rule is Floor Area above 0, which the record's 0.0 fails.
        permissions.replace(QStringLiteral(R"("areaItemProperties":[)"),
            QStringLiteral(R"("areaItemProperties":[{"typeName":"Office","propertyName":"Floor Area",)"
                           R"("validator":{"validateOnExisting":true,"validateOnRecommended":true,"validator":)"
                           R"({"_operator":">","_operand1":{"_type":"variable","_variable":"Floor Area"},)"
                           R"("_operand2":{"_type":"literal","_literal":"0"}}}},)"));
        program->SetModulePermissions(permissions);
        // Handed over again because the text has just changed; the validators of the new entry are
        // needed when the dialog looks for missing detail.
        cases.app.permissions->SetPermissionsForProgram(program);
        // Three measures for three outcomes: the high bay's watts pass the limit of 10 but not
        // that of 100, and no item is a fan. The first scope is in lower case to show that letter
        // case does not matter.
        setLibrary({ libraryMeasure(
                         QStringLiteral("{M1}"), QStringLiteral("LED retrofit"), QStringLiteral("led"), wattsAbove(10)),
            libraryMeasure(
                QStringLiteral("{M2}"), QStringLiteral("Big LED retrofit"), QStringLiteral("LED"), wattsAbove(100)),
            libraryMeasure(
                QStringLiteral("{M3}"), QStringLiteral("Fan swap"), QStringLiteral("Fan"), wattsAbove(10)) });

        area->SetCompareID(QUuid(kWarehouseID));
        // The 3 is the lamp count that the row for missing detail must report.
        dark = cases.newItem(area, QStringLiteral("Dark lamp"), 3);
        dark->SetClassIdentifier(QStringLiteral("LED"));
        dark->SetF(1, 0.0);
        // Hashed after class and watts are set, so that the group's hash matches the finished
        // item.
        cases.app.UpdateHash(item, true, false);
        cases.app.UpdateHash(dark, true, false);
        building = new TIBF_BuildingInfo;
        building->SetClassIdentifier(QStringLiteral("Office"));
        building->SetF(1, 0.0);
        file->SetBuildingInfo(building);
        file->SetFileMeasures(fileMeasures());
        // Commits what was set up, as sql() reads the database from another process.
        cases.app.SaveAnchor();

        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(900, 900);
        page.show();
        RegisterIconFont();
    }
    // The dialog is destroyed before the page it is shown on and before the base class takes down
    // the file and program.
    ~ExitChecklistTest() override { dialog.reset(); }

    // Replaces the whole library with the given JSON objects, saves it and installs the programs
    // again. Call it before open(), so that the dialog starts from the new measures.
    void setLibrary(const QStringList &measures)
    {
        program->SetMeasureLibrary(QStringLiteral(R"({"items":[%1]})").arg(measures.join(u',')));
        cases.app.SaveAnchor();
        cases.app.InstallPrograms();
    }

    // A collector measure adding two recommended lamps of 0 W to the warehouse.
    static QString fileMeasures()
    {
        // A temporary item, needed just for its serialized text; the measure stores the lamp as a
        // string, not as an object of the file.
        TIBF_AreaItem lamp;
        lamp.SetName(QStringLiteral("New lamp"));
        lamp.SetClassIdentifier(QStringLiteral("LED"));
        lamp.SetF(1, 0.0);
        lamp.SetMustBeChanged(true);
        // The text becomes a JSON string value, where raw line breaks are not allowed, so each
        // CRLF is turned into its escaped form.
        const QString text = SerializeAreaItemToString(&lamp).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        return QStringLiteral(R"({"items":[{"id":"{FM}","title":"Lamps","usage":"Collection",)"
                              R"("transformations":[{"id":"T-ADD","operation":"add","actionV1":{"jsonObject":"%1",)"
                              R"("note":"","targets":[{"areaCompareID":"%2","count":2,"usedInProposal":true}]}}]}]})")
            .arg(text, kWarehouseID);
    }

    // Presents a new check list and destroys the one before it. With an engine given, the dialog
    // must use that one; with null, tests ask the dialog through Engine() which one it has.
    TSubViewFrmExitChecklist &open(TMeasuresEngine *engine = nullptr)
    {
        dialog = std::make_unique<TSubControllerExitCheckList>();
        dialog->dto.measureEngine = engine;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    // Null if the row has no object of that name or the object is of another type.
    static TVOListItemActionButton *button(TVOListViewItem *row, const char *name)
    {
        return row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }
    // Taps "Item Info..." on a row of the missing-detail list.
    TSubDialog *openDetail(int index)
    {
        // Calls the list's click handler directly, without a mouse event. With the fixture's data
        // index 0 is the existing lamp, 1 the recommended one and 2 the building record. If a
        // nested dialog is already open, that one is returned.
        TVOListView &list = *dialog->View()->lvMissingDetailData;
        TVOListViewItem *row = list.GetItem(index);
        list.OnButtonClick(&list, row, button(row, "ButtonMiddleRight"));
        return dialog->NestedDialog();
    }
    // Reads the controller's rows, not the list widget, so a test that cares about the display has
    // to check lvMissingDetailData as well.
    QStringList detailRows() const
    {
        QStringList names;
        for (const auto &row : dialog->MissingDetailData())
            names.append(row->name);
        return names;
    }
    // Lets the closed nested dialog be freed; a loaded machine may take its time.
    void settleNested() { SettleTimers(40, [&] { return dialog->NestedDialog() == nullptr; }); }

    void grab(const QString &name)
    {
        // Saving a picture does not create its directory.
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/%1.png").arg(name)));
    }
    QString tabText(QWidget *tab) const
    {
        // Looks the tab up by its page, so the order of the tabs does not matter; a page that is
        // not in the tab widget gives an empty text.
        QTabWidget *tabs = dialog->View()->tcExitChecklist;
        return tabs->tabText(tabs->indexOf(tab));
    }
    // Runs a whole query. Error output is appended to the result, so a failed query shows up as
    // text that does not match.
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }

    // Set by the constructor for tests to inspect or change; the fixture does not delete them
    // itself.
    TIBF_AreaItem *dark = nullptr;
    TIBF_BuildingInfo *building = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerExitCheckList> dialog;
    int closes = 0;
};

TEST_F(ExitChecklistTest, TheThreeTabsNameWhatIsMissingAndHowEachMeasureQualifies)
{
    TSubViewFrmExitChecklist &view = open();
    // "led" is held as "LED": only the fans are missing.
    EXPECT_EQ(dialog->MissingBuildingObjects(), QStringList { QStringLiteral("Fan") });
    EXPECT_EQ(tabText(view.TIMissingBuildingObjects), QStringLiteral("Missing Objects (1)"));
    ASSERT_EQ(view.sgMissingBuildingObjects->rowCount(), 1);
    EXPECT_EQ(view.sgMissingBuildingObjects->item(0, 0)->text(), QStringLiteral("Fan"));
    // The check list opens on the missing objects.
    EXPECT_EQ(view.tcExitChecklist->currentWidget(), view.TIMissingBuildingObjects);
    grab(QStringLiteral("exit-checklist-missing-objects"));

    // Existing groups, then recommended items, then the building record.
    EXPECT_EQ(detailRows(),
        (QStringList { QStringLiteral("Dark lamp"), QStringLiteral("New lamp"), QStringLiteral("Building Info") }));
    EXPECT_EQ(dialog->MissingDetailData().at(0)->totalCount, 3);
    // Two lamps, from the count in the target of the file's measure; the 3 above is the count of
    // the existing group.
    EXPECT_EQ(dialog->MissingDetailData().at(1)->totalCount, 2);
    EXPECT_EQ(tabText(view.TIMissingDetailData), QStringLiteral("Missing Detail Data (3)"));
    TVOListViewItem *countRow = view.lvMissingDetailData->GetItem(0);
    EXPECT_EQ(countRow->Text(), QStringLiteral("Dark lamp"));
    view.tcExitChecklist->setCurrentWidget(view.TIMissingDetailData);
    grab(QStringLiteral("exit-checklist-missing-detail-data"));

    // Sorted by title; the texts follow each measure's two qualifications.
    view.tcExitChecklist->setCurrentWidget(view.TIQualificationDetails);
    TVOListView &list = *view.lvQualificationDetails;
    ASSERT_EQ(list.ItemCount(), 3);
    // In title order, with the precondition's result in det1. The high bay is in scope for {M2}
    // but fails Watts > 100, so items are present and the condition does not match. For {M3} no
    // item is in scope at all. For {M1} the high bay passes Watts > 10.
    const struct {
        const char *title;
        const char *det1;
        TAlphaColor glyph;
    } rows[] = {
        { "Big LED retrofit", "C-{M2} / applicable items are present in File but precondition does not match.",
            0xFFFFF7CC },
        { "Fan swap", "C-{M3} / there are no matching (Fan) items in the File.", 0xFF000000 },
        { "LED retrofit", "C-{M1} / Qualified items are present in the file.", 0x80009900 },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].title);
        TVOListViewItem *row = list.GetItem(i);
        EXPECT_EQ(row->Text(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(row->Data(QStringLiteral("det1")).toString(), QString::fromUtf8(rows[i].det1));
        const TVOListItemActionButton *left = button(row, "ButtonLeft");
        // Stops the test here if the button or its instance data is missing, as the next line
        // reads through both pointers.
        ASSERT_TRUE(left != nullptr && left->InstanceData() != nullptr);
        EXPECT_EQ(left->InstanceData()->ForegroundGlyphColor, rows[i].glyph);
    }
    // The second line starts with the measure type and tells the postcondition's result, which
    // looks at recommended items.
    EXPECT_EQ(list.GetItem(1)->Data(QStringLiteral("det2")).toString(),
        QStringLiteral("Lighting / there are no matching (Fan) recommended items in the File."));
    EXPECT_EQ(view.SearchInfoHeader1->lblText->text(),
        QStringLiteral("Displaying 3 items available for the selected program."));
    grab(QStringLiteral("exit-checklist-qualification"));

    // Only the pre-qualified measures, with the search emptied.
    QTest::keyClicks(view.edtSearch, QStringLiteral("retro"));
    EXPECT_EQ(
        view.SearchInfoHeader1->lblText->text(), QStringLiteral("Displaying 2 of 3 items for the selected program."));
    // Ticking the box also empties the search, so the one row left is there by its qualification
    // and not by the typed text.
    view.chbApplicableMeasuresOnly->setChecked(true);
    EXPECT_TRUE(view.edtSearch->text().isEmpty());
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.GetItem(0)->Text(), QStringLiteral("LED retrofit"));
    view.chbApplicableMeasuresOnly->setChecked(false);
    // Unticking brings back the full list, as the search text is still empty.
    EXPECT_EQ(list.ItemCount(), 3);

    // The overlay's tap is Done.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
}

TEST_F(ExitChecklistTest, AtMostTwoHundredMeasuresAreListed)
{
    // One measure more than the limit. The numbers are padded to three digits, so sorting by title
    // gives the numeric order and "Measure 000" comes first.
    QStringList measures;
    for (int i = 0; i < 201; ++i)
        measures.append(libraryMeasure(QStringLiteral("{N%1}").arg(i, 3, 10, QLatin1Char('0')),
            QStringLiteral("Measure %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("LED"), wattsAbove(10)));
    setLibrary(measures);
    TSubViewFrmExitChecklist &view = open();
    // The message names both numbers, so a shortened list is not mistaken for a complete one.
    EXPECT_EQ(view.SearchInfoHeader1->lblText->text(),
        QStringLiteral("Showing 200 of 201 items for the selected program. Enter a more specific search term to "
                       "narrow down filtered results."));
    EXPECT_EQ(view.lvQualificationDetails->ItemCount(), 200);
    EXPECT_EQ(view.lvQualificationDetails->GetItem(0)->Text(), QStringLiteral("Measure 000"));
    // Every word anywhere: 019, 119 and 190 to 199.
    QTest::keyClicks(view.edtSearch, QStringLiteral("measure 19"));
    EXPECT_EQ(view.lvQualificationDetails->ItemCount(), 12);
    // Twelve hits are below the limit, so the plain message returns, still counting against all
    // 201.
    EXPECT_EQ(view.SearchInfoHeader1->lblText->text(),
        QStringLiteral("Displaying 12 of 201 items for the selected program."));
}

TEST_F(ExitChecklistTest, MendingTheBuildingRecordInItsDialogRemovesItsRow)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    TSubViewFrmExitChecklist &view = open(&engine);
    // The engine passed in is used as it is, not replaced by one of the dialog's own.
    EXPECT_EQ(dialog->Engine(), &engine);
    // The nested item dialog of an existing group works with the check list's engine.
    auto *existing = dynamic_cast<TSubControllerItemInfo *>(openDetail(0));
    // Null here means that no dialog opened or that it was of another type.
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->dto.measureEngine, &engine);
    EXPECT_EQ(existing->dto.areaIDs, QStringList { kWarehouseID });
    // An existing item is named by its areas and its group's hash, so the nested dialog works on
    // the group of three lamps.
    EXPECT_EQ(existing->dto.areaItemHash, dark->AreaItemHashID());
    // One nested dialog at a time.
    EXPECT_EQ(openDetail(2), existing);
    kirn::Tap(existing->View()->btnDone);
    // The dialog is freed some time after Done, so the next one cannot be opened straight away.
    settleNested();
    EXPECT_EQ(dialog->NestedDialog(), nullptr);

    auto *record = dynamic_cast<TSubControllerItemInfo *>(openDetail(2));
    ASSERT_NE(record, nullptr);
    // The building record belongs to no area, so it is passed as an object and not by hash and
    // area IDs.
    EXPECT_EQ(record->dto.otherObject, building);
    grab(QStringLiteral("exit-checklist-nested-building-info"));
    // The floor area typed into the record's form.
    QLineEdit *floorArea = nullptr;
    // The form's fields are recognised by what they show: the visible one reading "0" is the floor
    // area set in the fixture.
    for (QLineEdit *edit : record->View()->findChildren<QLineEdit *>()) {
        if (edit->isVisible() && edit->text() == QStringLiteral("0"))
            floorArea = edit;
    }
    ASSERT_NE(floorArea, nullptr);
    // Selected so that the typing replaces the old 0 and is not added to it.
    floorArea->selectAll();
    QTest::keyClicks(floorArea, QStringLiteral("1200"));
    // The form may pass the value on after a delay, so the test waits for the record to change
    // before pressing Done.
    SettleTimers(30, [&] { return building->F(1) == Nullable<double>(1200.0); });
    EXPECT_EQ(building->F(1), Nullable<double>(1200.0));
    kirn::Tap(record->View()->btnDone);
    settleNested();
    EXPECT_EQ(dialog->NestedDialog(), nullptr);
    // A floor area of 1200 passes the rule of more than 0, so the building row is gone while the
    // two lamps, still at 0 W, remain.
    EXPECT_EQ(detailRows(), (QStringList { QStringLiteral("Dark lamp"), QStringLiteral("New lamp") }));
    EXPECT_EQ(tabText(view.TIMissingDetailData), QStringLiteral("Missing Detail Data (2)"));
    EXPECT_EQ(view.lvMissingDetailData->ItemCount(), 2);
    // Computed once: the missing classes stay as they were.
    EXPECT_EQ(tabText(view.TIMissingBuildingObjects), QStringLiteral("Missing Objects (1)"));
}

TEST_F(ExitChecklistTest, TheRecommendedItemEditedInItsDialogIsCommittedToTheFilesMeasures)
{
    open();
    // Index 1 is the recommended lamp. Unlike the existing group it opens the dialog for
    // recommended items.
    auto *nested = dynamic_cast<TSubControllerRecommendedInfo *>(openDetail(1));
    ASSERT_NE(nested, nullptr);
    // Its cost edits reach the check list's engine.
    EXPECT_EQ(nested->dto.measureEngine, dialog->Engine());
    EXPECT_TRUE(nested->dto.doNotEvaluateExpressions);
    ASSERT_NE(nested->TestAreaItem(), nullptr);
    // Gives the lamp watts, in place of the 0 that put it on the list.
    nested->TestAreaItem()->SetF(1, 45.0);
    TNotesPanel &notes = *nested->View()->layNotes;
    kirn::Tap(notes.btnAddNote);
    QTest::keyClicks(notes.memNote, QStringLiteral("Use warm white"));
    kirn::Tap(notes.btnAddNote);
    // Sent to the button itself: the tap's event processing would free the dialog before its results are read.
    QTest::mouseClick(nested->View()->btnDone, Qt::LeftButton);
    // Copied now, because settleNested() waits until the nested dialog is gone and its dto with
    // it.
    const QString jsonString = nested->dto.jsonString;
    const QString note = nested->dto.note;
    settleNested();
    EXPECT_TRUE(note.contains(QStringLiteral("Use warm white"))) << note.toStdString();

    // json_extract returns the string with its escapes resolved, so it can be compared directly
    // with what the dialog handed back.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT json_extract(FILE_MEASURES, '$.items[0].transformations[0].actionV1.jsonObject')"
                           " FROM ZAZ_FILE")),
        jsonString);
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT json_extract(FILE_MEASURES, '$.items[0].transformations[0].actionV1.note') FROM ZAZ_FILE")),
        note);
    // The lamp now has its watts: its row is gone.
    EXPECT_EQ(detailRows(), (QStringList { QStringLiteral("Dark lamp"), QStringLiteral("Building Info") }));
}

TEST_F(ExitChecklistTest, AfterAMeasureDialogTheListStillFollowsTheSearchText)
{
    TSubViewFrmExitChecklist &view = open();
    QTest::keyClicks(view.edtSearch, QStringLiteral("fan"));
    TVOListView &list = *view.lvQualificationDetails;
    // "Fan swap" is the one title of the three that contains the typed word.
    ASSERT_EQ(list.ItemCount(), 1);
    list.OnButtonClick(&list, list.GetItem(0), button(list.GetItem(0), "ButtonRight"));
    auto *nested = dynamic_cast<TSubControllerMeasureInfo *>(dialog->NestedDialog());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->View()->edtName->text(), QStringLiteral("Fan swap"));
    kirn::Tap(nested->View()->btnDone);
    settleNested();
    EXPECT_EQ(dialog->NestedDialog(), nullptr);
    EXPECT_EQ(view.edtSearch->text(), QStringLiteral("fan"));
    // Still one row: refreshing after the nested dialog must apply the search again, or the list
    // would show three measures beside the text "fan".
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.GetItem(0)->Text(), QStringLiteral("Fan swap"));
    EXPECT_EQ(
        view.SearchInfoHeader1->lblText->text(), QStringLiteral("Displaying 1 of 3 items for the selected program."));
}

TEST_F(ExitChecklistTest, UnreadableMeasuresAreReportedAndTheDialogCloses)
{
    // JSON cut off in the middle, set after the fixture saved readable measures and before the
    // dialog opens.
    file->SetFileMeasures(QStringLiteral("{\"items\":[{"));
    open();
    // The dialog need not close within open() itself, so the test gives it time before counting.
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(dialogs.texts.isEmpty());
    EXPECT_EQ(dialogs.texts.last(),
        QStringLiteral("The measures of this file could not be read, so the check list cannot be shown."));
    // With measures that cannot be read and no engine passed in, the dialog is left without one.
    EXPECT_EQ(dialog->Engine(), nullptr);
}

// On a tablet the pale-yellow status of a measure whose precondition does not match stands out
// from its white row, and the grey count circles from the grey rows.
TEST_F(ExitChecklistTest, OnATabletThePaleStatusGlyphAndTheCountCirclesStandOut)
{
    RegisterIconFont();
    // A portrait tablet size, set before the dialog is presented, so it is laid out for it.
    page.resize(768, 1024);
    TSubViewFrmExitChecklist &view = open();
    view.tcExitChecklist->setCurrentWidget(view.TIQualificationDetails);
    // Gives the newly shown tab time to lay out and paint before its pixels are compared.
    QTest::qWait(30);
    TVOListView &measures = *view.lvQualificationDetails;
    // Makes sure that row 0 is the measure whose items are present but do not match, the one with
    // the pale glyph.
    ASSERT_EQ(measures.GetItem(0)->Text(), QStringLiteral("Big LED retrofit"));
    EXPECT_GT(GlyphStep(measures, measures.GetItem(0), "ButtonLeft", false), 100);
    EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("exit-checklist-qualification")));

    view.tcExitChecklist->setCurrentWidget(view.TIMissingDetailData);
    QTest::qWait(30);
    TVOListView &details = *view.lvMissingDetailData;
    // Row 1 is read next, so there must be at least two rows.
    ASSERT_GE(details.ItemCount(), 2);
    EXPECT_GT(GlyphStep(details, details.GetItem(1), "ButtonMiddleLeft", true), 100);
    EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("exit-checklist-missing-detail-data")));
}

} // namespace
} // namespace kirn
