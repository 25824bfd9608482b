// The dialogs the all-items rows open, on the real screen: area and item information for the row
// tapped, the areas of an item handing an area to the add-items page, and an item's operating
// schedule set in every area it is in; each dialog is released after it closed.
#include "fixtures/settle_timers.h"
#include "inventory_screen_fixture.h"

#include "fixtures/tap.h"
#include "model/ibf_area_item.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_all_items_existing_areas.h"
#include "screens/editors/sub_controller_all_items_existing_recommend.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/editors/sub_controller_recommended_info.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

using namespace kirn;

namespace {

// Taps buttons on the rows of the all-items list and checks which dialog controller opens, what
// its dto was given and what closing it leaves on the screen and in the store. OpenDialog() is the
// common probe: a cast of its result proves the kind of dialog, and null means none is open. The
// case s holds screen, controller and inventory together, so the tests prepare inventory values
// first, call s.enter(), and then tap by row number. After closing a dialog they wait in
// released() before touching the list again.
class InventoryDialogsTest : public testing::Test {
protected:
    InventoryDialogsTest()
    {
        // Set before a test calls s.enter(), so the recommendations are there when the screen is
        // first shown.
        s.inventory.setMeasures(kInventoryMeasures);
        lamps[0] = s.inventory.kitchen->AreaItems().first();
        lamps[1] = s.inventory.office->AreaItems().first();
    }

    void released()
    {
        // Closing does not have to clear OpenDialog() at once, so timers run until it is null. The
        // expectation after it reports a dialog still open when the wait ends.
        SettleTimers(20, [&] { return s.controller().OpenDialog() == nullptr; });
        EXPECT_EQ(s.controller().OpenDialog(), nullptr);
    }

    InventoryScreenCase s { TEnumFileType::SiteAssessmentData };
    // Borrowed pointers into the inventory of s: index 0 is the kitchen's first item, index 1 the
    // office's. Nothing here deletes them.
    TIBF_AreaItem *lamps[2] = { nullptr, nullptr };
};

TEST_F(InventoryDialogsTest, AreaInfoOpensForTheAreaOfTheRow)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowArea);
    // Row 0 is "Whole Building (No Area)", so row 1 is the kitchen.
    s.tapButton(1, "ButtonMiddleRight");
    EXPECT_EQ(s.menuTitles(), QStringList({ "Kitchen", "Area Info", "Remove" }));
    s.tapMenu(QStringLiteral("Area Info"));
    auto *dialog = qobject_cast<TSubControllerLVAreaInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    // Compares pointers: the dialog must hold the inventory's own area object, not an equal copy.
    EXPECT_EQ(dialog->dto.area, s.inventory.kitchen);
    dialog->DoCancel();
    released();
    EXPECT_EQ(s.rowTexts(), QStringList({ "Whole Building (No Area)", "Kitchen", "Office" }));
}

TEST_F(InventoryDialogsTest, ADialogOpenedFromTheMenuStaysOnTopWhenTheScreenTurns)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowArea);
    s.tapButton(1, "ButtonMiddleRight");
    s.tapMenu(QStringLiteral("Area Info"));
    auto *dialog = qobject_cast<TSubControllerLVAreaInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    const auto dialogOnTop = [&] {
        QWidget *overlay = dialog->Background();
        // childAt gives the deepest visible child at the point, which may be a widget inside the
        // dialog. That is why the overlay itself and its descendants both count as on top; a null
        // result gives false.
        QWidget *top = s.frame->childAt(overlay->geometry().center());
        return top == overlay || overlay->isAncestorOf(top);
    };
    EXPECT_TRUE(dialogOnTop());
    // Swapping height and width imitates turning the device. The events are processed next so that
    // layout work still queued cannot change the stacking after the second check.
    s.frame->resize(s.frame->height(), s.frame->width());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogOnTop());
    dialog->DoCancel();
    released();
}

TEST_F(InventoryDialogsTest, ItemInfoOpensForTheItemOfTheRowInEveryAreaItIsIn)
{
    s.enter();
    s.tapButton(0, "ButtonMiddleRight");
    EXPECT_EQ(s.menuTitles(), QStringList({ "T8 Lamp", "Item Info", "Remove", "Photos...", "Change Operating Schedule..." }));
    s.tapMenu(QStringLiteral("Item Info"));
    auto *dialog = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.areaItemHash, QStringLiteral("HL"));
    // One row stands for the item wherever it occurs, so both area keys are expected: 2 for the
    // kitchen and 3 for the office.
    EXPECT_EQ(dialog->dto.areaIDs, QStringList({ InventoryAreaKey(2), InventoryAreaKey(3) }));
    EXPECT_EQ(dialog->dto.measureEngine, s.controller().MeasureEngine());
    EXPECT_TRUE(dialog->dto.doNotEvaluateExpressions);
    // The menu is gone, not left under the dialog.
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
    // A container that still reports itself visible passes if it has no height, since it then
    // covers nothing.
    EXPECT_FALSE(s.frame->layMoreMenuItems->isVisible() && s.frame->layMoreMenuItems->height() > 0);
    s.picture("inventory-item-info");
    dialog->DoOk();
    released();
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
}

TEST_F(InventoryDialogsTest, AnAreaPickedFromTheAreasOfAnItemOpensTheAddItemsPageForIt)
{
    s.enter();
    s.tapButton(0, "ButtonMiddleLeft");
    auto *dialog = qobject_cast<TSubControllerAllItemsExistingAreas *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.areaIDs, QStringList({ InventoryAreaKey(2), InventoryAreaKey(3) }));
    // Runs parallel to areaIDs: two of the item in the first area, one in the second.
    EXPECT_EQ(dialog->dto.areaCounts, QList<int>({ 2, 1 }));
    s.picture("inventory-item-areas");
    TVOListView *areas = dialog->View()->lvAreas;
    ASSERT_EQ(areas->ItemCount(), 2);
    // Paints the list at once, before the place of the button in its row is read below.
    areas->repaint();
    TVOListItemObject *pick = areas->GetItem(1)->Objects().FindObject(QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(pick, nullptr);
    const QRectF rect = areas->GetItemRect(1);
    // The button's rectangle is relative to its row, so the row's left edge is added; the height
    // is the middle of the row. With a left edge of 0, a button centred at 300 and a row from 40
    // to 80, the tap lands at (300, 60).
    kirn::Tap(areas, QPointF(rect.left() + pick->LocalRect().center().x(), rect.center().y()).toPoint());
    // The tap on the area is what closes the dialog; neither DoOk nor DoCancel is called.
    released();
    EXPECT_EQ(s.frame->tcMode->currentWidget(), s.frame->taAddItems);
    EXPECT_EQ(s.controller().AddItemsAreaName(), QStringLiteral("Office"));
    EXPECT_EQ(s.frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Area and Item"));
}

TEST_F(InventoryDialogsTest, AnItemsScheduleIsOfferedFromItsFirstAreaAndSetInAll)
{
    ASSERT_NE(lamps[0], nullptr);
    ASSERT_NE(lamps[1], nullptr);
    // The two values must differ: 1000 from the first area is what the dialog offers, and the
    // mismatch with 2000 brings up the comment checked below.
    lamps[0]->SetOperating_Schedule(1000);
    lamps[1]->SetOperating_Schedule(2000);
    s.enter();
    s.tapButton(0, "ButtonMiddleRight");
    s.tapMenu(QStringLiteral("Change Operating Schedule..."));
    auto *dialog = qobject_cast<TSubControllerOperatingSchedule *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.operatingHoursPerYear, 1000);
    EXPECT_EQ(dialog->dto.caption, QStringLiteral("T8 Lamp"));
    EXPECT_EQ(dialog->dto.comment,
        QStringLiteral("This item has different operating schedules in different areas.\r\nIf you click Done, this "
                       "item will be set to the new value in all areas."));
    dialog->View()->edtHoursPerYear->setText(QStringLiteral("1500"));
    dialog->DoOk();
    released();
    // One line for each stored lamp, so the new value must appear twice. It is read without
    // leaving the screen first.
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT OPERATING_SCHEDULE FROM ZAZ_AREA_ITEM WHERE NAME = 'T8 Lamp'")),
        QStringLiteral("1500.0\n1500.0"));
}

TEST_F(InventoryDialogsTest, AnItemsRightButtonOpensItsRecommendationsAndTheListFollowsWhatDoneChanged)
{
    s.enter();
    // The button is not drawn; the list reports the tap at its place.
    s.tapButton(0, "ButtonRight");
    auto *dialog = qobject_cast<TSubControllerAllItemsExistingRecommend *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.existingItem.itemHash, QStringLiteral("HL"));
    EXPECT_EQ(dialog->dto.existingItem.occurenceAreas, QStringList({ InventoryAreaKey(2), InventoryAreaKey(3) }));
    EXPECT_EQ(dialog->dto.measureEngine, s.controller().MeasureEngine());
    TSubViewFrmAllItemsExistingRecommend &view = *dialog->View();
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Recommendations for\r\nT8 Lamp"));
    ASSERT_EQ(view.lvOptions->ItemCount(), 3);
    s.picture("inventory-recommendations");

    // LED 12W goes; on Done the combined list no longer offers it.
    TVOListViewItem *second = view.lvOptions->GetItem(1);
    // Calls the list's click handler directly with the row and its button object, so this step
    // does not depend on where the button is drawn.
    view.lvOptions->OnButtonClick(view.lvOptions, second,
        second->Objects().FindObjectT<TVOListItemActionButton>(QStringLiteral("ButtonMiddleRight")));
    SettleTimers(30);
    kirn::Tap(view.btnDone);
    released();
    s.tapSwitch(s.frame->swAllShowRecommended);
    // The indented Driver belongs to LED 9W above it. LED 12W is missing while its neighbours
    // stay.
    EXPECT_EQ(
        s.rowTexts(), QStringList({ "T8 Lamp", "LED 9W", "      Driver", "LED Tube", "Panel", "Exit Sign", "Boiler" }));
    // The removal reaches the store when the screen is left. The other targets were read without
    // the mark and nobody changed them: they stay without it.
    s.leave();
    // Gives one line per target, two for each of X1, X2 and X3. SQLite extracts a JSON true as 1,
    // and ifnull turns a missing key into "absent", so a mark written as false would show as 0 and
    // fail.
    EXPECT_EQ(s.inventory.stored(QStringLiteral(
                  "SELECT json_extract(t.value, '$.id') || ':' || ifnull(json_extract(g.value, '$.isDeleted'), "
                  "'absent') FROM ZAZ_FILE, json_each(FILE_MEASURES, '$.items') m, "
                  "json_each(m.value, '$.transformations') t, json_each(t.value, '$.actionV1.targets') g "
                  "WHERE json_extract(t.value, '$.id') LIKE 'X%'")),
        QStringLiteral("X1:absent\nX1:absent\nX2:1\nX2:1\nX3:absent\nX3:absent"));
}

TEST_F(InventoryDialogsTest, TheRightButtonOpensNothingForAnOptionOrWhenTheProgramTakesNoRecommendations)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowRecommended);
    // Makes sure the row tapped is an option; otherwise a null dialog would prove nothing about
    // options.
    ASSERT_EQ(s.rowTexts().value(1), QStringLiteral("LED 9W"));
    s.tapButton(1, "ButtonRight");
    EXPECT_EQ(s.controller().OpenDialog(), nullptr);
    s.leave();

    // Changed between leaving and entering, so the screen is entered anew with the program's
    // setting already off.
    s.inventory.program->SetUsesRecommendations(false);
    s.enter();
    ASSERT_EQ(s.rowTexts().value(0), QStringLiteral("T8 Lamp"));
    s.tapButton(0, "ButtonRight");
    EXPECT_EQ(s.controller().OpenDialog(), nullptr);
}

TEST_F(InventoryDialogsTest, RecommendedInfoShowsAnOptionAndPutsTheEditedItemBackIntoItsTransformation)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowRecommended);
    s.tapButton(1, "ButtonMiddleRight");
    EXPECT_EQ(s.menuTitles(), QStringList({ "LED 9W", "Recommended Info", "Change Operating Schedule..." }));
    s.tapMenu(QStringLiteral("Recommended Info"));
    auto *dialog = qobject_cast<TSubControllerRecommendedInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.measureID, QStringLiteral("M1"));
    EXPECT_EQ(dialog->dto.tranformationID, QStringLiteral("X1"));
    EXPECT_TRUE(dialog->dto.doNotEvaluateExpressions);
    ASSERT_NE(dialog->TestAreaItem(), nullptr);
    // Edits the item held by the dialog directly, in place of typing. DoOk must then carry the
    // name back into X1 for the list row to show it.
    dialog->TestAreaItem()->SetName(QStringLiteral("LED 9W dimmable"));
    dialog->DoOk();
    released();
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
    EXPECT_EQ(s.rowTexts().value(1), QStringLiteral("LED 9W dimmable"));

    // The recommended items alone: the same dialog from the row's menu.
    s.tapSwitch(s.frame->swAllShowExisting);
    // Row numbers shift once the existing items are gone, so the row is found by its text. indexOf
    // gives -1 when it is missing, and the assertion then stops the test and prints the rows.
    const int row = int(s.rowTexts().indexOf(QStringLiteral("LED 12W")));
    ASSERT_GE(row, 0) << s.rowTexts().join('|').toStdString();
    s.tapButton(row, "ButtonMiddleRight");
    EXPECT_EQ(s.menuTitles(), QStringList({ "LED 12W", "Recommended Info", "Remove", "Change Operating Schedule..." }));
    s.tapMenu(QStringLiteral("Recommended Info"));
    // The earlier pointer belongs to a dialog already released, so it must be assigned again
    // before use.
    dialog = qobject_cast<TSubControllerRecommendedInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.tranformationID, QStringLiteral("X2"));
    dialog->DoOk();
    released();
}

TEST_F(InventoryDialogsTest, RecommendedInfoOfARecommendationThatIsGoneSaysSoAndOpensNothing)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowRecommended);
    s.tapButton(1, "ButtonMiddleRight");
    // Deleted while the row's menu is already open: the entry outlives its recommendation, and
    // choosing it has to cope with X1 no longer being found.
    s.controller().MeasureEngine()->DeleteTransformation(QStringLiteral("X1"), QStringLiteral("M1"));
    s.tapMenu(QStringLiteral("Recommended Info"));
    EXPECT_EQ(s.controller().OpenDialog(), nullptr);
    // Compares the whole list, so a second message would fail too.
    EXPECT_EQ(s.dialogs.texts, QStringList { QStringLiteral("The recommended item could not be found.") });
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
}

} // namespace
