// The row buttons of the add-items page: the "more" menu by row kind and program, the recommend and
// cancel looks moving between rows, removals after the question, the area-info button for an area
// typed in other letter case, and a recommendation's own schedule.
#include "add_items_fixture.h"

#include "app/controls/veltrin_button.h"
#include "app/vo_application.h"
#include "fixtures/settle_timers.h"
#include "model/ibf_program.h"

#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/editors/sub_controller_recommended_info.h"
#include <QStackedWidget>

#include <QLineEdit>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kirn;

namespace {

// Finds what the database holds for one recommendation in one area: it reads the measures JSON and
// walks through transformations and their targets to the first match. Call it after leaving the
// screen, as the tests do, so that the changes are stored. Without a match the result is an empty
// object, whose flags all read as false.
QJsonObject storedTarget(AddItemsCase &s, const QString &transformationID, const QString &areaID)
{
    const QString text = s.inventory.stored(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE"));
    // A missing key gives an empty array, so the loops simply do not run and the search ends
    // without a match.
    for (const QJsonValue &measure :
        QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("items")).toArray()) {
        for (const QJsonValue &transformation : measure.toObject().value(QStringLiteral("transformations")).toArray()) {
            if (transformation.toObject().value(QStringLiteral("id")).toString() != transformationID)
                continue;
            for (const QJsonValue &target : transformation.toObject()
                                                .value(QStringLiteral("actionV1"))
                                                .toObject()
                                                .value(QStringLiteral("targets"))
                                                .toArray()) {
                if (target.toObject().value(QStringLiteral("areaCompareID")).toString() == areaID)
                    return target.toObject();
            }
        }
    }
    return {};
}

// Works on the prepared inventory without writing a catalog. In the area keys used below, 3 stands
// for the office and 2 for the kitchen; both have a target in transformation X1, which lets the
// tests show that a change stays within one area.
class AddItemsMenuTest : public testing::Test {
protected:
    // The measures go in before the screen is entered, so that the rows find their
    // recommendations.
    AddItemsMenuTest() { s.inventory.setMeasures(kInventoryMeasures); }
    // Leaves the page on the office with four rows, whose numbers the tests rely on: 0 is the T8
    // Lamp shown under its recommendation LED 9W, 1 the indented Driver, 2 the Boiler without a
    // recommendation and 3 the Panel, a recommendation without an existing item. A failed ASSERT
    // in here ends this helper, not the calling test.
    void openOffice()
    {
        s.openAddItems();
        // Without a catalog index the page says once that the catalog is not there yet.
        EXPECT_EQ(s.dialogs.texts.size(), 1);
        // Cleared so that later comparisons see just the questions and messages of the test
        // itself.
        s.dialogs.texts.clear();
        s.typeInto(s.page().edtAddAdrea, QStringLiteral("Office"));
        ASSERT_EQ(AddItemsCase::texts(s.areaList()),
            (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver"), QStringLiteral("Boiler"),
                QStringLiteral("Panel") }));
    }
    // The menu's entries after its first title.
    QStringList entriesAfterTitle()
    {
        // Works on a copy of the titles. The check for an empty list is needed because removeFirst
        // requires an entry.
        QStringList titles = s.menuTitles();
        if (!titles.isEmpty())
            titles.removeFirst();
        return titles;
    }

    AddItemsCase s;
};

TEST_F(AddItemsMenuTest, EachKindOfRowOffersItsEntries)
{
    openOffice();
    struct Case {
        int row;
        QStringList entries;
    };
    // Row 0 has both an item and a recommendation, so its menu lists the item's entries, then the
    // title with the arrow and the recommendation's entries; Remove therefore occurs twice. Rows 1
    // and 3 offer the recommendation's part alone, row 2 the item's.
    const Case cases[] = {
        { 0,
            { "Change Operating Schedule", "Item Info", "Remove", "Photos...", "--> LED 9W", "Recommended Info",
                "Change Recommended Operating Schedule", "Remove" } },
        { 1, { "Recommended Info", "Change Recommended Operating Schedule", "Remove" } },
        { 2, { "Change Operating Schedule", "Item Info", "Remove", "Photos..." } },
        { 3, { "Recommended Info", "Change Recommended Operating Schedule", "Remove" } },
    };
    for (const Case &c : cases) {
        s.tapIn(s.areaList(), c.row, "ButtonRight");
        EXPECT_EQ(entriesAfterTitle(), c.entries) << c.row;
        // Closes the menu before the next row is tapped.
        s.tap(s.frame->rectMoreMenu);
    }
    // For an empty list value(0) gives an empty string, so this holds when the last menu has been
    // closed and left no titles.
    EXPECT_EQ(s.menuTitles().value(0), QString());
    s.tapIn(s.areaList(), 0, "ButtonRight");
    // The row reads LED 9W, but its menu is headed by the existing item.
    EXPECT_EQ(s.menuTitles().value(0), QStringLiteral("T8 Lamp"));
}

TEST_F(AddItemsMenuTest, AProgramThatHidesSchedulesOffersNoScheduleEntry)
{
    // Set before the page opens, because the detail lines of the rows depend on it as well as the
    // menus.
    s.inventory.program->SetIsHideOperatingScheduleFunctionality(true);
    openOffice();
    for (int row = 0; row < 4; ++row) {
        s.tapIn(s.areaList(), row, "ButtonRight");
        for (const QString &title : s.menuTitles())
            EXPECT_FALSE(title.contains(QStringLiteral("Schedule"))) << row;
        s.tap(s.frame->rectMoreMenu);
    }
    // With schedules hidden, the Boiler's second detail line holds its class and nothing more.
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 2, "det2"), QStringLiteral("Fixture"));
}

TEST_F(AddItemsMenuTest, RecommendMovesBetweenExistingItemsAndCancelEndsIt)
{
    openOffice();
    // The button on a row with an existing item starts recommending for that item; the same button
    // then reads Cancel, and the search prompt changes to matching measures.
    s.tapIn(s.areaList(), 0, "ButtonMiddleRight");
    EXPECT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeRecommend);
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "ButtonMiddleRight")->Text, QStringLiteral("Cancel"));
    EXPECT_EQ(s.page().edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Matching Measure"));
    // The panel has no existing item: its (hidden) button does nothing.
    s.view().DoAddItemsInAreaButtonClick(s.areaList()->GetItem(3),
        dynamic_cast<TVOListItemSimpleControl *>(
            s.areaList()->GetItem(3)->Objects().FindObject(QStringLiteral("ButtonMiddleRight"))));
    // The handler was called directly because a hidden button cannot be tapped. The choice is
    // still the lamp, the office's first item.
    EXPECT_EQ(s.view().ModeData().areaItemExisting, s.inventory.office->AreaItems().first());
    // The boiler takes the choice over.
    s.tapIn(s.areaList(), 2, "ButtonMiddleRight");
    // One item at a time is chosen, so the lamp's button has to return to its normal text when the
    // Boiler takes over.
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "ButtonMiddleRight")->Text, QStringLiteral("Recommend"));
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 2, "ButtonMiddleRight")->Text, QStringLiteral("Cancel"));
    EXPECT_EQ(s.view().ModeData().areaItemExisting->Name(), QStringLiteral("Boiler"));
    // A second tap on the chosen row's button cancels, and the page goes back to adding existing
    // items.
    s.tapIn(s.areaList(), 2, "ButtonMiddleRight");
    EXPECT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 2, "ButtonMiddleRight")->Text, QStringLiteral("Recommend"));
    EXPECT_EQ(s.page().edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Existing Items and Measures"));
}

TEST_F(AddItemsMenuTest, RemovingAnItemAsksFirstAndTakesItsRecommendationsOutOfThisAreaOnly)
{
    openOffice();
    s.dialogs.answer = QMessageBox::Cancel;
    s.tapIn(s.areaList(), 0, "ButtonRight");
    // Two entries carry this title in row 0; the question below shows that the item's own entry
    // was tapped, not the recommendation's.
    s.tapMenu(QStringLiteral("Remove"));
    EXPECT_EQ(s.dialogs.texts, QStringList { QStringLiteral("Do you want to delete this Item?") });
    EXPECT_EQ(AddItemsCase::texts(s.areaList()).size(), 4);
    // After the refusal the menu stays open, which is why Remove can be tapped again without
    // opening it anew.
    EXPECT_TRUE(s.frame->rectMoreMenu->isVisible());

    s.dialogs.answer = QMessageBox::Ok;
    s.tapMenu(QStringLiteral("Remove"));
    // The Driver belongs to the lamp's recommendations and disappears together with it, so two of
    // the four rows remain.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()), (QStringList { QStringLiteral("Boiler"), QStringLiteral("Panel") }));
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
    s.leave();
    // The office's target stays in the stored JSON and is marked as deleted, while the kitchen's
    // target of the same transformation is not.
    EXPECT_TRUE(storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(3)).value(QStringLiteral("isDeleted")).toBool());
    EXPECT_FALSE(
        storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(2)).value(QStringLiteral("isDeleted")).toBool());
}

TEST_F(AddItemsMenuTest, RemovingARecommendationReturnsToAddingAndKeepsTheItem)
{
    openOffice();
    s.tapIn(s.areaList(), 0, "ButtonRight");
    // The second "Remove" is the recommendation's.
    auto entries = s.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry *>(QString(), Qt::FindDirectChildrenOnly);
    // The loop runs on without a break, so the last matching entry is the one kept.
    TfrmMoreMenuEntry *last = nullptr;
    for (TfrmMoreMenuEntry *entry : entries) {
        if (entry->lblTitle->text() == u"Remove")
            last = entry;
    }
    ASSERT_NE(last, nullptr);
    s.tap(last);
    EXPECT_EQ(s.dialogs.texts, QStringList { QStringLiteral("Do you want to delete this Recommendation?") });
    EXPECT_EQ(s.view().ModeData().mode, TAddItemMode::aiModeAddExisting);
    // The lamp's next option shows now.
    EXPECT_EQ(AddItemsCase::texts(s.areaList()).value(0), QStringLiteral("LED 12W"));
    s.leave();
    EXPECT_TRUE(storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(3)).value(QStringLiteral("isDeleted")).toBool());
    // Both stored lamps of this name are still there: removing the recommendation left the items
    // alone.
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT count(*) FROM ZAZ_AREA_ITEM WHERE NAME = 'T8 Lamp'")),
        QStringLiteral("2"));
}

TEST_F(AddItemsMenuTest, TheAreaInfoButtonOpensTheAreaTheBoxShowsWhateverItsLetterCase)
{
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("kitchen"));
    s.tap(s.page().btnAddAreaMore);
    // The cast gives null for another kind of dialog or for none, which the next check catches.
    auto *dialog = qobject_cast<TSubControllerLVAreaInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    // The area is found although its name is typed in lower case, while the dialog's name field
    // keeps the spelling from the box.
    EXPECT_EQ(dialog->dto.area, s.inventory.kitchen);
    EXPECT_EQ(dialog->dto.areaName, QStringLiteral("kitchen"));
}

TEST_F(AddItemsMenuTest, ARecommendationsScheduleIsStoredInItsOccurrenceOfThisArea)
{
    // Gives the lamp its own hours before the page opens; the recommendation's dialog is expected
    // to start from these 2000.
    s.inventory.office->AreaItems().first()->SetOperating_Schedule(2000.0);
    openOffice();
    s.tapIn(s.areaList(), 0, "ButtonRight");
    s.tapMenu(QStringLiteral("Change Recommended Operating Schedule"));
    auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.operatingHoursPerYear, 2000.0);
    EXPECT_EQ(dialog->dto.caption, QStringLiteral("LED 9W"));
    // 3000 differs from the 2000 shown, so Done treats it as a changed number and hands it back.
    dialog->View()->edtHoursPerYear->setText(QStringLiteral("3000"));
    s.tap(dialog->View()->btnDone);
    // Lets the closing of the dialog finish before the screen is left and the store is read.
    SettleTimers(30);
    s.leave();
    const QJsonObject target = storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(3));
    // The new hours are kept in the office's target with a flag, so the kitchen's target in the
    // same transformation stays without one.
    EXPECT_TRUE(target.value(QStringLiteral("isOperatingScheduleChanged")).toBool());
    EXPECT_EQ(target.value(QStringLiteral("newOperatingSchedule")).toDouble(), 3000);
    EXPECT_FALSE(storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(2))
                     .value(QStringLiteral("isOperatingScheduleChanged"))
                     .toBool());
}

TEST_F(AddItemsMenuTest, AnAreaRowsItemsButtonAndTheStartUpRequestOpenThePageOnThatArea)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowArea);
    // The row is searched by its text, and -1 for a missing row must not reach the tap below.
    const int kitchen = s.rowTexts().indexOf(QStringLiteral("Kitchen"));
    ASSERT_GE(kitchen, 0);
    s.tapButton(kitchen, "ButtonMiddleLeft");
    EXPECT_EQ(s.frame->tcMode->currentWidget(), s.frame->taAddItems);
    EXPECT_EQ(s.page().edtAddAdrea->text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(
        AddItemsCase::texts(s.areaList()), (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver") }));
    // Back leads to the list of all items within the same screen; the screen itself is left
    // afterwards.
    s.tap(s.page().btnAddItemsBack);
    EXPECT_EQ(s.frame->tcMode->currentWidget(), s.frame->taAllItems);
    s.leave();

    // The request is set between leaving and entering again, so that the second entry finds it and
    // opens the office directly, without a tap on a row.
    s.app.currentListViewStartup.mode = TListViewStartupMode::Area;
    s.app.currentListViewStartup.areaName = QStringLiteral("Office");
    s.enter();
    EXPECT_EQ(s.frame->tcMode->currentWidget(), s.frame->taAddItems);
    EXPECT_EQ(s.page().edtAddAdrea->text(), QStringLiteral("Office"));
    EXPECT_EQ(AddItemsCase::texts(s.areaList()).size(), 4);
}

TEST_F(AddItemsMenuTest, ARecommendationRenamedForThisAreaOnlyIsSplitOffAndNamedUniquely)
{
    openOffice();
    s.tapIn(s.areaList(), 0, "ButtonRight");
    s.tapMenu(QStringLiteral("Recommended Info"));
    auto *dialog = qobject_cast<TSubControllerRecommendedInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    // The item is checked before use, since the lines below read its name and rename it.
    ASSERT_NE(dialog->TestAreaItem(), nullptr);
    EXPECT_EQ(dialog->TestAreaItem()->Name(), QStringLiteral("LED 9W"));
    // The same name as the lamp's second option, for the office only.
    dialog->TestAreaItem()->SetName(QStringLiteral("LED 12W"));
    // Answers the question about all areas with No, which limits the change to the office.
    s.dialogs.answer = QMessageBox::No;
    dialog->DoOk();
    SettleTimers(30);
    // LED 12W is already the name of the lamp's second option, so the renamed item gets the suffix
    // and becomes LED 12W - 1. The question comes before the message about the new name.
    EXPECT_EQ(s.dialogs.texts,
        (QStringList {
            QStringLiteral("Make this change in all areas?"), QStringLiteral("Item was renamed to LED 12W - 1") }));
    s.leave();
    // The kitchen keeps the first item; the office's target moved to the new transformation.
    EXPECT_FALSE(storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(2)).isEmpty());
    const QJsonObject office = storedTarget(s, QStringLiteral("X1"), InventoryAreaKey(3));
    // The office has left X1 either way: its target may be gone from the stored JSON or still be
    // there marked as deleted.
    EXPECT_TRUE(office.isEmpty() || office.value(QStringLiteral("isDeleted")).toBool());
}

} // namespace
