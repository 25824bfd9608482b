// The add-items page on the real screen: the area box with its drop-down, the area's rows by kind,
// adding catalog items (new area, counts, generic items renamed), recommendations recorded in the
// file's measures, the check boxes' stage states, count changes, and the search's row limits.
// What reaches the store is read back with a separate connection after the screen is left.
#include "add_items_fixture.h"

#include "app/area_visibility.h"
#include "app/controls/veltrin_button.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/json/stage_models.h"
#include "model/json/transformation.h"
#include "screens/editors/sub_controller_installer_times.h"
#include "screens/editors/sub_controller_item_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kirn;

namespace {

// The file's stored measures as JSON.
QJsonArray storedMeasures(AddItemsCase &s)
{
    // The chain tolerates a missing or broken value: text that is not JSON gives a null document,
    // its object is empty, and toArray() on the absent "items" gives an empty array. A test
    // therefore sees zero measures and not a crash. The query has no WHERE clause and relies on
    // the store holding one file row.
    const QString text = s.inventory.stored(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE"));
    return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("items")).toArray();
}

// Every transformation of the stored measures.
QList<QJsonObject> storedTransformations(AddItemsCase &s)
{
    // Measures are flattened in stored order and the measure a transformation came from is lost.
    // The objects are copies, so changing one does not touch the store.
    QList<QJsonObject> all;
    for (const QJsonValue &measure : storedMeasures(s)) {
        for (const QJsonValue &transformation : measure.toObject().value(QStringLiteral("transformations")).toArray())
            all << transformation.toObject();
    }
    return all;
}

// Each call reads and parses the store again, so it shows what is stored at that moment. The first
// transformation with the id wins, and an unknown id gives an empty object.
QJsonObject transformationNamed(AddItemsCase &s, const QString &id)
{
    // An empty result passes on through targetIn, where "count" then reads 0 and "isDeleted" reads
    // false. Only a positive count or a true flag proves that the target is there.
    for (const QJsonObject &transformation : storedTransformations(s)) {
        if (transformation.value(QStringLiteral("id")).toString() == id)
            return transformation;
    }
    return {};
}

// Finds a transformation's target for one area. The key is compared as exact text, so the caller
// has to pass it in the stored form, as InventoryAreaKey or GuidToText gives it.
QJsonObject targetIn(const QJsonObject &transformation, const QString &areaID)
{
    for (const QJsonValue &target :
        transformation.value(QStringLiteral("actionV1")).toObject().value(QStringLiteral("targets")).toArray()) {
        if (target.toObject().value(QStringLiteral("areaCompareID")).toString() == areaID)
            return target.toObject();
    }
    return {};
}

// An associated option for the lamp's hash listed before its exchange.
const char *const kAssociatedFirstMeasures = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"A0","operation":"associated","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%DRIVER","targets":[{"areaCompareID":"%A2","count":1}]}},
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED9","targets":[{"areaCompareID":"%A2","count":1}]}}]}]})";

// The kitchen's lamp with two replacements counted 3 and 5 and a driver counted 0.
const char *const kCountMeasures = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED9","targets":[{"areaCompareID":"%A2","count":3}]}},
    {"id":"X2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED12","targets":[{"areaCompareID":"%A2","count":5}]}},
    {"id":"D","operation":"associated","filter":{"filterMode":"transformation","transformationID":"X1"},
     "actionV1":{"jsonObject":"%DRIVER","targets":[{"areaCompareID":"%A2","count":0}]}}]}]})";

// Every kind of row in the kitchen: the lamp replaced (installed) with its driver, a panel added,
// a sensor for the lamp, and the boiler without recommendation.
const char *const kAllKindsMeasures = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED9","targets":[{"areaCompareID":"%A2","count":1,"availableIndicator":1}]}},
    {"id":"D","operation":"associated","filter":{"filterMode":"transformation","transformationID":"X1"},
     "actionV1":{"jsonObject":"%DRIVER","targets":[{"areaCompareID":"%A2","count":1}]}},
    {"id":"A0","operation":"associated","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%TUBE","targets":[{"areaCompareID":"%A2","count":2}]}},
    {"id":"AD","operation":"add","filter":{},
     "actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A2","count":1}]}}]}]})";

// GoogleTest builds a new object for each test, so no test sees the areas, measures or dialogs of
// another. Tests that need a certain file type do not use this class: the type is a constructor
// argument, and they build their own AddItemsCase.
class AddItemsTest : public testing::Test {
protected:
    AddItemsCase s;
};

// Recommend on the kitchen's lamp, then the count pop-up of the search row of that name.
void recommendForLamp(AddItemsCase &s, const QString &searchRow, const QString &count)
{
    // The measures and the catalog have to be in place, the page open and the area box empty on
    // entry. An ASSERT that fails here ends this helper only, and the calling test goes on.
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    // The lamp's row is found by "LED 9W" because a replaced item is listed under the name of its
    // replacement. Its own name, "T8 Lamp", stands in the detail text.
    const int lamp = AddItemsCase::rowOf(s.areaList(), QStringLiteral("LED 9W"));
    ASSERT_GE(lamp, 0);
    s.tapIn(s.areaList(), lamp, "ButtonMiddleRight");
    ASSERT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeRecommend);
    // The button that starts recommending becomes the one that cancels it, so a second tap on the
    // same row would leave the mode.
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), lamp, "ButtonMiddleRight")->Text, QStringLiteral("Cancel"));
    const int row = AddItemsCase::rowOf(s.searchList(), searchRow);
    ASSERT_GE(row, 0) << searchRow.toStdString();
    s.tapIn(s.searchList(), row, "ButtonMiddleRight");
    ASSERT_NE(s.popup(), nullptr);
    s.confirmCount(count);
    // Confirming ends the recommend mode even when the count is refused: the test that passes "0"
    // runs through this check as well.
    EXPECT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeAddExisting);
}

TEST_F(AddItemsTest, TheAreaBoxFindsAreasInAnyLetterCaseAndListsTheVisibleOnesThatContainTheText)
{
    s.inventory.setMeasures(kInventoryMeasures);
    // Numbers start at 4 because lower ones belong to the inventory's own areas, such as 2 for the
    // kitchen and 3 for the office. The loop makes six rooms, from "Room 4" to "Room 9".
    for (int n = 4; n <= 9; ++n)
        s.inventory.area(n, QStringLiteral("Room %1").arg(n), {});
    TIBF_Area *attic = s.inventory.area(10, QStringLiteral("Attic"), {});
    s.inventory.item(attic, "Old Fan", "HF", "Fixture");
    s.app.SaveAnchor();
    // The pointer stays usable after the removal: the area is kept as a hidden one, and further
    // down the test expects currentArea to be this same object.
    s.app.RemoveArea(s.inventory.file, attic);
    s.openAddItems();
    AddItemsPage &page = s.page();
    EXPECT_EQ(page.lblNoArea->text(),
        QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily."));
    EXPECT_TRUE(page.lblNoArea->isVisible());
    // Without an area name there is nothing to add to, so the search list is disabled along with
    // the hint.
    EXPECT_FALSE(page.lvAddItemsSearch->isEnabled());

    s.typeInto(page.edtAddAdrea, QStringLiteral("kit"));
    EXPECT_TRUE(page.lbAreas->isVisible());
    ASSERT_EQ(page.lbAreas->count(), 1);
    EXPECT_EQ(page.lbAreas->item(0)->text(), QStringLiteral("Kitchen"));
    // "kit" is only part of a name, so the drop-down offers the kitchen but no area is taken and
    // no rows are shown. The hint goes all the same, since it depends on the box being empty and
    // not on a match.
    EXPECT_TRUE(AddItemsCase::texts(s.areaList()).isEmpty());
    EXPECT_FALSE(page.lblNoArea->isVisible());

    // "o" matches the office, the whole building and six rooms: five rows high, deleted areas left out.
    s.replaceText(page.edtAddAdrea, QStringLiteral("o"));
    EXPECT_EQ(page.lbAreas->count(), 8);
    // Eight areas match, but the box stops growing at five rows. The frame counts twice, once
    // above and once below the rows.
    EXPECT_EQ(page.lbAreas->height(), 5 * AddItemsPage::kAreaListItemHeight + 2 * page.lbAreas->frameWidth());
    // The removed attic is the one area containing "Atti", so nothing is left to list and the
    // drop-down closes.
    s.replaceText(page.edtAddAdrea, QStringLiteral("Atti"));
    EXPECT_FALSE(page.lbAreas->isVisible());

    // Any letter case selects; a trailing blank selects none; a deleted area's name still shows it.
    s.replaceText(page.edtAddAdrea, QStringLiteral("OFFICE"));
    // The rows by kind: a lamp under its replacement's name, the driver that belongs to the
    // replacement, indented, the boiler without a recommendation under its own name, and the added
    // panel last.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()),
        (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver"), QStringLiteral("Boiler"),
            QStringLiteral("Panel") }));
    // One replacement is shown and the others are only counted, so three options for the lamp read
    // as "+2 more options".
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 0, "det1"), QStringLiteral(" Replaces (+2 more options) \"T8 Lamp\""));
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 1, "det1"), QStringLiteral("      --Associated Measure--"));
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 2, "det2"), QStringLiteral("Operating schedule: 0 [hours/year]  /  "));
    // The current area follows the text of the box at each change. Adding uses that area, so it
    // has to go back to null as soon as the text no longer names one.
    EXPECT_EQ(s.app.currentArea, s.inventory.office);
    s.replaceText(page.edtAddAdrea, QStringLiteral("Office "));
    EXPECT_TRUE(AddItemsCase::texts(s.areaList()).isEmpty());
    EXPECT_EQ(s.app.currentArea, nullptr);
    s.replaceText(page.edtAddAdrea, QStringLiteral("attic"));
    EXPECT_EQ(s.app.currentArea, attic);

    // A pick from the drop-down takes the area without retyping.
    s.replaceText(page.edtAddAdrea, QStringLiteral("Kit"));
    ASSERT_EQ(page.lbAreas->count(), 1);
    // The rectangle of a list item is in the viewport's coordinates, so the tap has to go to the
    // viewport and not to the list widget itself.
    Tap(page.lbAreas->viewport(), page.lbAreas->visualItemRect(page.lbAreas->item(0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(page.edtAddAdrea->text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(
        AddItemsCase::texts(s.areaList()), (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver") }));
    EXPECT_FALSE(page.lbAreas->isVisible());
}

TEST_F(AddItemsTest, AddingPutsTheCatalogItemIntoANewAreaRaisesItsCountAndRenamesGenericItems)
{
    s.inventory.setMeasures(kInventoryMeasures);
    s.writeCatalog();
    s.openAddItems();
    AddItemsPage &page = s.page();
    // No area has this name yet. The rows stay empty, but the search can already be used, because
    // the area is made by the first add.
    s.typeInto(page.edtAddAdrea, QStringLiteral("Garage"));
    EXPECT_TRUE(AddItemsCase::texts(s.areaList()).isEmpty());
    s.typeInto(page.edtAddSearchCatalog, QStringLiteral("garage"));
    // The detail text tells the catalog's light from the file's own one, which has the same name
    // after the first add.
    const QString catalogLamp = QStringLiteral("Existing Catalog Item - (Lamp)");
    const int light = AddItemsCase::rowOf(s.searchList(), QStringLiteral("Garage Light"));
    ASSERT_GE(light, 0);
    EXPECT_EQ(AddItemsCase::dataOf(s.searchList(), light, "det1"), catalogLamp);
    s.tapIn(s.searchList(), light, "ButtonMiddleRight");
    TfrmItemCount *popup = s.popup();
    ASSERT_NE(popup, nullptr);
    // The back button is hidden while the pop-up is open and shown again once it has closed.
    EXPECT_FALSE(page.btnAddItemsBack->isVisible());
    // The pop-up starts at 1 and each tap of this button adds one, so two taps give 3.
    s.tap(popup->VeltrinButton2);
    s.tap(popup->VeltrinButton2);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("3"));
    s.tap(popup->btnDone);
    // Done does not remove the pop-up at once; its timers have to run first. The wait ends early
    // when the pop-up is gone, and the check after it fails if it never goes.
    SettleTimers(40, [&] { return s.popup() == nullptr; });
    EXPECT_EQ(s.popup(), nullptr);
    EXPECT_TRUE(page.btnAddItemsBack->isVisible());
    EXPECT_EQ(AddItemsCase::texts(s.areaList()), QStringList { QStringLiteral("Garage Light") });
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("3"));
    // A first add is silent. The message about an updated count belongs to the second add of the
    // same item.
    EXPECT_TRUE(s.dialogs.texts.isEmpty());

    // The same item again: one row with both counts. The search keeps its text after an add.
    EXPECT_EQ(page.edtAddSearchCatalog->text(), QStringLiteral("garage"));
    // The file's own light is offered first now, the catalog's after it.
    EXPECT_EQ(AddItemsCase::dataOf(s.searchList(), 0, "det1"), QStringLiteral("Existing Project Item - (Lamp)"));
    // The name alone would find the file's own light, which is now listed first. The third
    // argument asks for the row whose detail says it comes from the catalog.
    s.tapIn(s.searchList(), AddItemsCase::rowOf(s.searchList(), QStringLiteral("Garage Light"), catalogLamp),
        "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("2"));
    EXPECT_EQ(s.dialogs.texts,
        QStringList {
            QStringLiteral("The same specific item already exists in this Area.\r\nThe count was updated.") });
    EXPECT_EQ(AddItemsCase::texts(s.areaList()), QStringList { QStringLiteral("Garage Light") });

    // A generic item is named after its area, and the second one after that with " - 1"; each
    // opens the item dialog once the pop-up is gone.
    for (int round = 0; round < 2; ++round) {
        // The query is typed and the row looked up anew in each round, because the renamed item of
        // the first round is a file item by then and can move the rows.
        s.replaceText(page.edtAddSearchCatalog, QStringLiteral("generic"));
        const int generic = AddItemsCase::rowOf(s.searchList(), QStringLiteral("Generic Fixture"));
        ASSERT_GE(generic, 0);
        EXPECT_EQ(
            AddItemsCase::dataOf(s.searchList(), generic, "det2"), QStringLiteral("Generic item, must be changed"));
        s.tapIn(s.searchList(), generic, "ButtonMiddleRight");
        s.confirmCount(QStringLiteral("1"));
        // The cast gives null both when no dialog is open and when a different one is, so the
        // check after it covers both cases.
        auto *dialog = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->DoOk();
        // The dialog has to finish closing before the next round types into the page again.
        SettleTimers(30);
    }
    EXPECT_EQ(AddItemsCase::texts(s.areaList()),
        (QStringList { QStringLiteral("Garage Light"), QStringLiteral("Generic Fixture in Garage"),
            QStringLiteral("Generic Fixture in Garage - 1") }));
    // The dialog texts pile up over the whole test, and the count message from the second light is
    // still in the list, so only the last entry is compared.
    EXPECT_EQ(s.dialogs.texts.last(),
        QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed."));

    // The store is read through a separate connection, so the screen has to be left first; leaving
    // is what writes the edits.
    s.leave();
    s.saveStoreAs("add-items.sqlite");
    // A new area needs its compare ID, since the targets in the measures refer to areas by that
    // key.
    EXPECT_EQ(s.inventory.stored(
                  QStringLiteral("SELECT count(*) FROM ZAZ_AREA WHERE NAME = 'Garage' AND COMPARE_ID IS NOT NULL")),
        QStringLiteral("1"));
    // The two adds of 3 and 2 end in one row with 5. The costs are real numbers, which SQLite
    // writes as "0.0" when it joins them into text.
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT ITEM_COUNT || '|' || MATERIAL_COST || '|' || LABOR_COST FROM "
                                                "ZAZ_AREA_ITEM WHERE NAME = 'Garage Light'")),
        QStringLiteral("5|0.0|0.0"));
    // Several result rows come back as one text, parted by line breaks. The ORDER BY makes their
    // order fixed.
    EXPECT_EQ(s.inventory.stored(
                  QStringLiteral("SELECT i.NAME FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = "
                                 "a.ZAZ_Area_ID WHERE a.NAME = 'Garage' ORDER BY i.NAME")),
        QStringLiteral("Garage Light\nGeneric Fixture in Garage\nGeneric Fixture in Garage - 1"));
}

TEST_F(AddItemsTest, ACatalogItemThatDoesNotLoadAddsNothingAndMakesNoArea)
{
    // The catalog has to be written before its lamp file is removed. The search still lists the
    // light, so the failure comes only when the item itself is loaded after the count is
    // confirmed.
    s.writeCatalog();
    // The catalog's row of the light is gone.
    QFile::remove(GetCSVFileName(QStringLiteral("Lamp")));
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Garage"));
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("garage"));
    s.tapIn(s.searchList(), AddItemsCase::rowOf(s.searchList(), QStringLiteral("Garage Light")), "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("2"));
    EXPECT_EQ(
        s.dialogs.texts, QStringList { QStringLiteral("This catalog item cannot be loaded. Nothing was added.") });
    s.leave();
    // Typing a new name alone stores no area. An area made before the item had loaded would be
    // left behind empty here.
    EXPECT_EQ(
        s.inventory.stored(QStringLiteral("SELECT count(*) FROM ZAZ_AREA WHERE NAME = 'Garage'")), QStringLiteral("0"));
}

// An add whose count pop-up is still open is the person's edit: leaving the screen by back, or the
// program's end, stores it with the count the pop-up shows, as its Done would.
TEST_F(AddItemsTest, AnAddWhoseCountIsStillOpenIsStoredByBackAndByTheProgramsEnd)
{
    const struct {
        const char *name;
        // The functions return void because ASSERT_TRUE contains a plain return and does not
        // compile in a function that returns a value.
        std::function<void(AddItemsCase &)> leave;
    } kWaysOut[] = {
        { "back", [](AddItemsCase &c) { c.leave(); } },
        { "the program's end",
            [](AddItemsCase &c) {
                ASSERT_TRUE(c.presentation.LeaveForProgramEnd());
                QCoreApplication::processEvents();
            } },
    };
    s.writeCatalog();
    for (const auto &way : kWaysOut) {
        SCOPED_TRACE(way.name);
        // The distance of the element from the start of the array is its index, so the areas are
        // "Garage 1" and "Garage 2". Both rounds share one store; with the same name the second
        // add would raise the count of the first and not make a row of its own.
        const QString area = QStringLiteral("Garage %1").arg(&way - kWaysOut + 1);
        s.openAddItems();
        s.typeInto(s.page().edtAddAdrea, area);
        s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("garage"));
        s.tapIn(
            s.searchList(), AddItemsCase::rowOf(s.searchList(), QStringLiteral("Garage Light")), "ButtonMiddleRight");
        ASSERT_NE(s.popup(), nullptr);
        // One tap raises the count from 1 to 2. A stored 2 thus shows that the pop-up's value was
        // taken and not the count it starts with.
        s.tap(s.popup()->VeltrinButton2);
        // Done is not tapped, so the pop-up is still open when the screen is left.
        way.leave(s);
        EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT i.ITEM_COUNT FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON "
                                                    "i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID WHERE a.NAME = '%1'")
                                         .arg(area)),
            QStringLiteral("2"));
        // The next way starts from the home screen again.
        if (s.presentation.GetCurrentView() != TViewEnum::Home) {
            ASSERT_TRUE(s.presentation.PresentView(TViewEnum::Home));
        }
    }
}

TEST_F(AddItemsTest, TypingADeletedAreasNameAndAddingBringsTheAreaBackInsteadOfASecond)
{
    s.writeCatalog();
    TIBF_Area *attic = s.inventory.area(10, QStringLiteral("Attic"), {});
    s.app.SaveAnchor();
    s.app.RemoveArea(s.inventory.file, attic);
    s.openAddItems();
    // The typed name differs from "Attic" in letter case, so the removed area has to be found
    // without regard to case.
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("attic"));
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("garage"));
    s.tapIn(s.searchList(), AddItemsCase::rowOf(s.searchList(), QStringLiteral("Garage Light")), "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("1"));
    EXPECT_EQ(AddItemsCase::texts(s.areaList()), QStringList { QStringLiteral("Garage Light") });
    s.leave();
    // Comparing in lower case counts both "Attic" and a second area stored as "attic", so a
    // duplicate would give 2.
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT count(*) FROM ZAZ_AREA WHERE lower(NAME) = 'attic'")),
        QStringLiteral("1"));
    // The object removed above is visible again, which shows that the add restored this very area.
    EXPECT_TRUE(IsAreaVisible(attic));
}

} // namespace

namespace {

TEST_F(AddItemsTest, ARecommendationOfTheLampsClassReplacesItsExchangeInThisArea)
{
    s.inventory.setMeasures(kInventoryMeasures);
    s.writeCatalog();
    s.openAddItems();
    // LED 10W is of the lamp's own class, and that makes the recommendation an exchange. The
    // sensor of the next test is of another class and becomes an addition.
    recommendForLamp(s, QStringLiteral("LED 10W"), QStringLiteral("2"));
    EXPECT_TRUE(s.dialogs.texts.isEmpty()) << s.dialogs.texts.join('|').toStdString();
    // With the LED 9W option deleted in this area, the row moves on to the next option that was
    // already there. The new LED 10W does not come first.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()).value(0), QStringLiteral("LED 12W"));
    s.leave();
    s.saveStoreAs("recommend.sqlite");
    const QString kitchen = InventoryAreaKey(2);
    QList<QJsonObject> made;
    for (const QJsonObject &transformation : storedTransformations(s)) {
        const QString id = transformation.value(QStringLiteral("id")).toString();
        // A new transformation gets an id the test cannot know, so it is found by leaving out the
        // five ids the file started with.
        if (!QStringList { "X1", "X2", "X3", "D", "AD" }.contains(id))
            made << transformation;
    }
    // This has to be an ASSERT, since the checks below take element 0.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].value(QStringLiteral("operation")).toString(), QStringLiteral("exchange"));
    EXPECT_EQ(made[0].value(QStringLiteral("filter")).toObject().value(QStringLiteral("filterHash")).toString(),
        QStringLiteral("HL"));
    EXPECT_EQ(targetIn(made[0], kitchen).value(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(
        made[0].value(QStringLiteral("actionV1")).toObject().value(QStringLiteral("unitItemCost")).toDouble(), 12);
    // The old exchange is not removed from the file. Only its target for the kitchen is marked
    // deleted, and the target for the office, area 3, stays as it was, because one transformation
    // serves several areas.
    EXPECT_TRUE(
        targetIn(transformationNamed(s, QStringLiteral("X1")), kitchen).value(QStringLiteral("isDeleted")).toBool());
    EXPECT_FALSE(targetIn(transformationNamed(s, QStringLiteral("X1")), InventoryAreaKey(3))
                     .value(QStringLiteral("isDeleted"))
                     .toBool());
}

TEST_F(AddItemsTest, ARecommendationOfAnotherClassIsAnAdditionalMeasureAndKeepsTheExchange)
{
    s.inventory.setMeasures(kInventoryMeasures);
    s.writeCatalog();
    s.openAddItems();
    recommendForLamp(s, QStringLiteral("Motion Sensor"), QStringLiteral("1"));
    EXPECT_TRUE(AddItemsCase::texts(s.areaList()).contains(QStringLiteral("Motion Sensor")));
    s.leave();
    const QString kitchen = InventoryAreaKey(2);
    QList<QJsonObject> made;
    for (const QJsonObject &transformation : storedTransformations(s)) {
        if (!QStringList { "X1", "X2", "X3", "D", "AD" }.contains(
                transformation.value(QStringLiteral("id")).toString()))
            made << transformation;
    }
    // One new transformation and no more: an addition must not come with an exchange as well.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].value(QStringLiteral("operation")).toString(), QStringLiteral("add"));
    EXPECT_EQ(targetIn(made[0], kitchen).value(QStringLiteral("count")).toInt(), 1);
    // The lamp keeps its replacement, as the sensor stands beside it and does not take its place.
    EXPECT_FALSE(
        targetIn(transformationNamed(s, QStringLiteral("X1")), kitchen).value(QStringLiteral("isDeleted")).toBool());
}

TEST_F(AddItemsTest, ACountOfZeroRecommendsNothingAndKeepsTheOldRecommendation)
{
    s.inventory.setMeasures(kInventoryMeasures);
    s.writeCatalog();
    s.openAddItems();
    recommendForLamp(s, QStringLiteral("LED 10W"), QStringLiteral("0"));
    EXPECT_EQ(
        s.dialogs.texts, QStringList { QStringLiteral("The count must be at least 1. Nothing was recommended.") });
    s.leave();
    // The five transformations the file started with and no sixth. The target of X1 is checked
    // too, since a refused count must not delete the old recommendation either.
    EXPECT_EQ(storedTransformations(s).size(), 5);
    EXPECT_FALSE(targetIn(transformationNamed(s, QStringLiteral("X1")), InventoryAreaKey(2))
                     .value(QStringLiteral("isDeleted"))
                     .toBool());
}

TEST_F(AddItemsTest, AReplacementTakesTheExchangeTheRowShowsNotAnAssociatedOptionBeforeIt)
{
    // A0 and X1 have the same filter, the lamp's hash, and A0 comes first. A search by hash alone
    // would stop at A0 and delete the driver's target in place of the exchange's.
    s.inventory.setMeasures(kAssociatedFirstMeasures);
    s.writeCatalog();
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    // The driver is not indented here, because its filter names the lamp's hash and not a
    // transformation. It is a row of its own that says which item it is for.
    ASSERT_EQ(AddItemsCase::texts(s.areaList()), (QStringList { QStringLiteral("LED 9W"), QStringLiteral("Driver") }));
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 1, "det1"), QStringLiteral("For \"T8 Lamp\""));
    // The helper types the area name itself and needs an empty box.
    s.replaceText(s.page().edtAddAdrea, QString());
    recommendForLamp(s, QStringLiteral("LED 10W"), QStringLiteral("2"));
    s.leave();
    const QString kitchen = InventoryAreaKey(2);
    EXPECT_TRUE(
        targetIn(transformationNamed(s, QStringLiteral("X1")), kitchen).value(QStringLiteral("isDeleted")).toBool());
    EXPECT_FALSE(
        targetIn(transformationNamed(s, QStringLiteral("A0")), kitchen).value(QStringLiteral("isDeleted")).toBool());
}

TEST_F(AddItemsTest, CountsThatStoodWithTheItemMoveWithItAndAnAssociatedCountMovesFromTheOneShown)
{
    s.inventory.setMeasures(kCountMeasures);
    // The lamp's own count becomes 3, equal to the target of X1 and different from the 5 of X2.
    // This equality decides which target follows the item.
    s.inventory.kitchen->AreaItems().first()->SetItemCount(3);
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    ASSERT_EQ(
        AddItemsCase::texts(s.areaList()), (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver") }));
    // The driver's stored count is 0, but the row shows 1.
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 1, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("1"));
    s.tapIn(s.areaList(), 0, "ButtonMiddleLeft");
    ASSERT_NE(s.popup(), nullptr);
    EXPECT_EQ(s.popup()->edtCount->text(), QStringLiteral("3"));
    // The lamp goes from 3 to 4. X1 stood at 3 with it and becomes 4, while X2 stood at 5 and
    // stays.
    s.confirmCount(QStringLiteral("4"));
    s.tapIn(s.areaList(), 1, "ButtonMiddleLeft");
    ASSERT_NE(s.popup(), nullptr);
    EXPECT_EQ(s.popup()->edtCount->text(), QStringLiteral("1"));
    // The box takes nine digits at most, and +10 stops there.
    s.popup()->edtCount->clear();
    // Eleven digits are typed and nine are kept.
    QTest::keyClicks(s.popup()->edtCount, QStringLiteral("99999999999"));
    EXPECT_EQ(s.popup()->edtCount->text(), QStringLiteral("999999999"));
    s.tap(s.popup()->VeltrinButton4);
    EXPECT_EQ(s.popup()->edtCount->text(), QStringLiteral("999999999"));
    s.confirmCount(QStringLiteral("2"));
    s.leave();
    const QString kitchen = InventoryAreaKey(2);
    EXPECT_EQ(
        targetIn(transformationNamed(s, QStringLiteral("X1")), kitchen).value(QStringLiteral("count")).toInt(), 4);
    EXPECT_EQ(
        targetIn(transformationNamed(s, QStringLiteral("X2")), kitchen).value(QStringLiteral("count")).toInt(), 5);
    // The driver moves from the shown 1 to 2, so 2 is stored. Adding the difference to the stored
    // 0 would have given 1.
    EXPECT_EQ(targetIn(transformationNamed(s, QStringLiteral("D")), kitchen).value(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT i.ITEM_COUNT FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON "
                                                "i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID WHERE a.NAME = 'Kitchen'")),
        QStringLiteral("4"));
}

TEST_F(AddItemsTest, TheSearchListsTheLookupRowsAndThenAtMost200CatalogEntriesOr201WhenRecommending)
{
    s.inventory.setMeasures(kInventoryMeasures);
    // 250 entries are more than either limit, so the list length shows the limit and not the size
    // of the catalog.
    s.writeCatalog(250);
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    // The lookup rows come on top of the limit and are not counted in it. Their number is asked
    // for again after each change of mode or text, because it can differ.
    const int lookupRows = s.view().LookupRowCount();
    EXPECT_GT(lookupRows, 0);
    EXPECT_EQ(s.searchList()->ItemCount(), lookupRows + 200);
    s.tapIn(s.areaList(), 0, "ButtonMiddleRight");
    ASSERT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeRecommend);
    EXPECT_EQ(s.searchList()->ItemCount(), s.view().LookupRowCount() + 201);
    // Typing keeps asking for recommendation items.
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("spare"));
    EXPECT_EQ(s.searchList()->ItemCount(), s.view().LookupRowCount() + 201);
    // The lookup rows take the indexes from 0 to LookupRowCount() - 1, so this index is the first
    // catalog row.
    EXPECT_EQ(AddItemsCase::dataOf(s.searchList(), s.view().LookupRowCount(), "det1"),
        QStringLiteral("Recommended Catalog Item - (Lamp)"));
}

// A check box's presses in a file without transformations and the stage states stored for them.
struct CheckboxCase {
    TEnumFileType type;
    // The expected states in order, one press for each entry.
    std::vector<JSONModel_AreaItemHistoryItemState> afterEachPress;
};

// The case is built inside the test and not held as a member, because its file type comes from the
// parameter.
class AddItemsCheckboxTest : public testing::TestWithParam<CheckboxCase> { };

TEST_P(AddItemsCheckboxTest, EachPressStoresTheNextStageStateOfTheFileType)
{
    const CheckboxCase &param = GetParam();
    AddItemsCase s(param.type);
    // The sequence depends on where it starts, so the items are set to a known state first.
    s.inventory.setItemStates(JSONModel_AreaItemHistoryItemState::hisUnchanged);
    for (const JSONModel_AreaItemHistoryItemState expected : param.afterEachPress) {
        // Each press gets a visit of its own, because the state reaches the store only when the
        // screen is left.
        s.openAddItems();
        s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
        // The file has no transformations, so the lamp is listed under its own name and the press
        // goes to the item, not to a recommendation.
        ASSERT_EQ(AddItemsCase::texts(s.areaList()), QStringList { QStringLiteral("T8 Lamp") });
        s.tapIn(s.areaList(), 0, "Checkbox");
        s.leave();
        const QString history
            = s.inventory.stored(QStringLiteral("SELECT i.HISTORY FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON "
                                                "i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID WHERE a.NAME = 'Kitchen'"));
        const auto stored = JSONModel_AreaItemHistoryItems::FromString(history);
        // An item's history holds one state per stage. The press has to land in the file's last
        // stage, so that is the one compared.
        EXPECT_EQ(stored->GetEnsuredStage(s.app.GetLastFileStageID()).state, expected) << history.toStdString();
    }
}

// An installation file goes from installed to not installed. A verification file has a third state
// in between: inspected, inspect failed, not inspected.
INSTANTIATE_TEST_SUITE_P(FileTypes, AddItemsCheckboxTest,
    testing::Values(
        CheckboxCase { TEnumFileType::InstallationDataNoTransformations,
            { JSONModel_AreaItemHistoryItemState::hisInstalled, JSONModel_AreaItemHistoryItemState::hisNotInstalled } },
        CheckboxCase { TEnumFileType::VerificationDataNoTransformations,
            { JSONModel_AreaItemHistoryItemState::hisInspected, JSONModel_AreaItemHistoryItemState::hisInspectFailed,
                JSONModel_AreaItemHistoryItemState::hisNotInspected } }));

TEST(AddItemsInstallationTest, TickingARecommendationMarksItsAreaTargetInstalledWithTheTime)
{
    AddItemsCase s(TEnumFileType::InstallationData);
    s.inventory.setMeasures(kInventoryMeasures);
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    s.tapIn(s.areaList(), 0, "Checkbox");
    // "U" is the glyph of a ticked box; the row of a target stored as installed shows the same
    // one.
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "Checkbox")->ForegroundGlyph, QStringLiteral("U"));
    s.leave();
    const QJsonObject target = targetIn(transformationNamed(s, QStringLiteral("X1")), InventoryAreaKey(2));
    EXPECT_EQ(target.value(QStringLiteral("availableIndicator")).toInt(), 1);
    // The time changes with each run, so only its presence is checked.
    EXPECT_FALSE(target.value(QStringLiteral("installationDateTime")).toString().isEmpty());
}

TEST(AddItemsPictureTest, TheKitchenOfAnInstallationFileWithEveryKindOfRowAndTheSearch)
{
    AddItemsCase s(TEnumFileType::InstallationData);
    s.inventory.setMeasures(kAllKindsMeasures);
    // No filter names the hash "HB", so the boiler gets no recommendation and is listed under its
    // own name.
    s.inventory.item(s.inventory.kitchen, "Boiler", "HB", "Fixture");
    s.writeCatalog();
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    // Typing opens the drop-down, and the pictures are meant to show the page without it.
    s.page().lbAreas->hide();
    // The LED Tube is tied to the lamp's hash and gets its own row, while the driver is tied to X1
    // and stands indented below it. The panel has an empty filter, belongs to no item and comes
    // last.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()),
        (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver"), QStringLiteral("LED Tube"),
            QStringLiteral("Boiler"), QStringLiteral("Panel") }));
    // Ticked without a press: the target of X1 is stored with an availableIndicator of 1.
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "Checkbox")->ForegroundGlyph, QStringLiteral("U"));
    // Down gives the area's rows the room to show all five; Up returns to the fixed height.
    s.tap(s.page().btnUpDown);
    // The button names what the next tap does, so it reads "Up" while the rows are expanded.
    EXPECT_EQ(s.page().btnUpDown->text(), QStringLiteral("Up"));
    s.picture("add-items");
    s.tap(s.page().btnUpDown);
    EXPECT_EQ(s.page().btnUpDown->text(), QStringLiteral("Down"));
    EXPECT_EQ(s.page().layAddItemsAreaItems->height(), AddItemsPage::kAreaItemsHeight);
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("l"));
    EXPECT_GT(s.view().LookupRowCount(), 0);
    EXPECT_GT(s.searchList()->ItemCount(), s.view().LookupRowCount());
    s.picture("add-search");
}

TEST_F(AddItemsTest, AFileItemAddedToAnotherAreaTakesItsRecommendationsAlong)
{
    // The lamps carry the hash their content gives, as a copy of them will.
    QString hash;
    for (TIBF_Area *area : { s.inventory.kitchen, s.inventory.office }) {
        TIBF_AreaItem *lamp = area->AreaItems().first();
        // Both lamps have to end up with the same hash, because only the last one is kept and used
        // for the measures.
        s.app.UpdateHash(lamp, true, false);
        hash = lamp->AreaItemHashID();
    }
    // If the hash were still "HL", the measures would match without the replacement below, and the
    // test would not show that a copy is matched by its content.
    ASSERT_NE(hash, QStringLiteral("HL"));
    // The quotes are part of the search text, so only the whole value "HL" is replaced and not the
    // same letters inside a longer text.
    const QByteArray measures = QString::fromUtf8(kInventoryMeasures)
                                    .replace(QStringLiteral("\"HL\""), QLatin1Char('"') + hash + QLatin1Char('"'))
                                    .toUtf8();
    s.inventory.setMeasures(measures.constData());
    s.writeCatalog();
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Garage"));
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("t8"));
    const int lamp = AddItemsCase::rowOf(
        s.searchList(), QStringLiteral("T8 Lamp"), QStringLiteral("Existing Project Item - (Lamp)"));
    ASSERT_GE(lamp, 0);
    // The button shows how many of the item the file's areas use together, here 3 before the add.
    EXPECT_EQ(AddItemsCase::buttonOf(s.searchList(), lamp, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("3"));
    s.tapIn(s.searchList(), lamp, "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("4"));
    // The lamp shows with the recommendation it has elsewhere.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()).value(0), QStringLiteral("LED 9W"));
    // The area was made by the add and its key is new, so it is read from the current area before
    // the screen is left. A missing key would become the null id, and the checks below would find
    // no target for it.
    const QString garage = GuidToText(s.app.currentArea->CompareID().valueOr(QUuid()));
    s.leave();
    // All three options gain a target for the new area, with the count just added, and not only
    // the one the row shows.
    for (const char *id : { "X1", "X2", "X3" })
        EXPECT_EQ(
            targetIn(transformationNamed(s, QString::fromLatin1(id)), garage).value(QStringLiteral("count")).toInt(), 4)
            << id;
}

TEST_F(AddItemsTest, AfterAnAddTheSearchListKeepsFollowingItsQueryAndCountsTheAddedItems)
{
    // The lamps carry the hash their content gives, as the copy added below will.
    for (TIBF_Area *area : { s.inventory.kitchen, s.inventory.office })
        s.app.UpdateHash(area->AreaItems().first(), true, false);
    s.writeCatalog();
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Garage"));
    // Gives back the rows that do not contain the query, so an empty result means the list follows
    // it. An empty list would pass that way too, which is why it fails separately.
    const auto matching = [this](const QString &query) {
        const QStringList texts = AddItemsCase::texts(s.searchList());
        QStringList wrong;
        for (const QString &text : texts) {
            if (!text.contains(query, Qt::CaseInsensitive))
                wrong << text;
        }
        EXPECT_FALSE(texts.isEmpty()) << query.toStdString();
        return wrong;
    };

    // A plain item: the count pop-up alone.
    s.typeInto(s.page().edtAddSearchCatalog, QStringLiteral("t8"));
    // The rows before the add, to compare afterwards: the copy has the hash of the lamps already
    // there, so it joins their row and adds none.
    const QStringList before = AddItemsCase::texts(s.searchList());
    ASSERT_EQ(matching(QStringLiteral("t8")), QStringList());
    const QString fileItem = QStringLiteral("Existing Project Item - (Lamp)");
    int lamp = AddItemsCase::rowOf(s.searchList(), QStringLiteral("T8 Lamp"), fileItem);
    ASSERT_GE(lamp, 0);
    const int used = AddItemsCase::buttonOf(s.searchList(), lamp, "ButtonMiddleLeft")->ForegroundGlyph.toInt();
    s.tapIn(s.searchList(), lamp, "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("4"));
    SettleTimers(30);
    ASSERT_EQ(s.page().edtAddSearchCatalog->text(), QStringLiteral("t8"));
    EXPECT_EQ(AddItemsCase::texts(s.searchList()), before);
    // The list has been filled again since the tap, so the row is looked up anew.
    lamp = AddItemsCase::rowOf(s.searchList(), QStringLiteral("T8 Lamp"), fileItem);
    ASSERT_GE(lamp, 0);
    // Four lamps were added, so the row shows the earlier number plus 4. A list that was not
    // refilled would still show the old number.
    EXPECT_EQ(
        AddItemsCase::buttonOf(s.searchList(), lamp, "ButtonMiddleLeft")->ForegroundGlyph, QString::number(used + 4));

    // A generic item: the item dialog follows the pop-up, and closing it refills the list.
    s.replaceText(s.page().edtAddSearchCatalog, QStringLiteral("generic"));
    ASSERT_EQ(matching(QStringLiteral("generic")), QStringList());
    const int generic = AddItemsCase::rowOf(s.searchList(), QStringLiteral("Generic Fixture"));
    ASSERT_GE(generic, 0);
    s.tapIn(s.searchList(), generic, "ButtonMiddleRight");
    s.confirmCount(QStringLiteral("1"));
    auto *dialog = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->DoOk();
    SettleTimers(30);
    ASSERT_EQ(s.page().edtAddSearchCatalog->text(), QStringLiteral("generic"));
    EXPECT_EQ(matching(QStringLiteral("generic")), QStringList());
    // The renamed item still contains "generic", so it has to appear as a file item in the
    // refilled list.
    EXPECT_GE(AddItemsCase::rowOf(s.searchList(), QStringLiteral("Generic Fixture in Garage")), 0);
    s.picture("add-search-after-add");
}

TEST(AddItemsInstallationTest, WithInstallerTimesATickOpensTheInstallerTimesOfTheAreaTarget)
{
    AddItemsCase s(TEnumFileType::InstallationData);
    s.inventory.setMeasures(kInventoryMeasures);
    JSONModel_FileConfigItems configuration;
    // The setting belongs to a stage and has to be made on the file's last one. It is written into
    // the file before the page opens.
    configuration.GetEnsuredStage(s.app.GetLastFileStageID()).useInstallerTimes = true;
    s.inventory.file->SetConfiguration(configuration.ToString());
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    s.tapIn(s.areaList(), 0, "Checkbox");
    auto *dialog = qobject_cast<TSubControllerInstallerTimes *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    // The dialog works on the recommendation's target and not on the lamp itself.
    EXPECT_TRUE(dialog->dto.isTransformation);
    // This has to stop the test, since the next checks read through the pointer.
    ASSERT_NE(dialog->dto.target, nullptr);
    EXPECT_EQ(dialog->dto.target->areaCompareID, InventoryAreaKey(2));
    // The target already counts as installed while the dialog is open; the tick sets this without
    // waiting for the dialog to be confirmed.
    EXPECT_EQ(dialog->dto.target->availableIndicator, 1);
}

} // namespace
