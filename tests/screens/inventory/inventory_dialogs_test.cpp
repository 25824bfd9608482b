// The dialogs the all-items rows open, on the real screen: area and item information for the row
// tapped, the areas of an item handing an area to the add-items page, and an item's operating
// schedule set in every area it is in; each dialog is released after it closed.
#include "inventory_screen_fixture.h"

#include "model/ibf_area_item.h"
#include "screens/editors/sub_controller_all_items_existing_areas.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"

#include <QLineEdit>
#include <QStackedWidget>

using namespace kirn;

namespace {

class InventoryDialogsTest : public testing::Test {
protected:
    InventoryDialogsTest()
    {
        s.inventory.setMeasures(kInventoryMeasures);
        lamps[0] = s.inventory.kitchen->AreaItems().first();
        lamps[1] = s.inventory.office->AreaItems().first();
    }

    void released()
    {
        QTest::qWait(20);
        EXPECT_EQ(s.controller().OpenDialog(), nullptr);
    }

    InventoryScreenCase s { TEnumFileType::SiteAssessmentData };
    TIBF_AreaItem *lamps[2] = { nullptr, nullptr };
};

TEST_F(InventoryDialogsTest, AreaInfoOpensForTheAreaOfTheRow)
{
    s.enter();
    s.tapSwitch(s.frame->swAllShowArea);
    s.tapButton(1, "ButtonMiddleRight");
    EXPECT_EQ(s.menuTitles(), QStringList({ "Kitchen", "Area Info", "Remove" }));
    s.tapMenu(QStringLiteral("Area Info"));
    auto *dialog = qobject_cast<TSubControllerLVAreaInfo *>(s.controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.area, s.inventory.kitchen);
    dialog->DoCancel();
    released();
    EXPECT_EQ(s.rowTexts(), QStringList({ "Whole Building (No Area)", "Kitchen", "Office" }));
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
    EXPECT_EQ(dialog->dto.areaIDs, QStringList({ InventoryAreaKey(2), InventoryAreaKey(3) }));
    EXPECT_EQ(dialog->dto.measureEngine, s.controller().MeasureEngine());
    EXPECT_TRUE(dialog->dto.doNotEvaluateExpressions);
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
    EXPECT_EQ(dialog->dto.areaCounts, QList<int>({ 2, 1 }));
    s.picture("inventory-item-areas");
    TVOListView *areas = dialog->View()->lvAreas;
    ASSERT_EQ(areas->ItemCount(), 2);
    areas->repaint();
    TVOListItemObject *pick = areas->GetItem(1)->Objects().FindObject(QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(pick, nullptr);
    const QRectF rect = areas->GetItemRect(1);
    QTest::mouseClick(areas, Qt::LeftButton, Qt::NoModifier,
        QPointF(rect.left() + pick->LocalRect().center().x(), rect.center().y()).toPoint());
    released();
    EXPECT_EQ(s.frame->tcMode->currentWidget(), s.frame->taAddItems);
    EXPECT_EQ(s.controller().AddItemsAreaName(), QStringLiteral("Office"));
    EXPECT_EQ(s.frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Area and Item"));
}

TEST_F(InventoryDialogsTest, AnItemsScheduleIsOfferedFromItsFirstAreaAndSetInAll)
{
    ASSERT_NE(lamps[0], nullptr);
    ASSERT_NE(lamps[1], nullptr);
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
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT OPERATING_SCHEDULE FROM ZAZ_AREA_ITEM WHERE NAME = 'T8 Lamp'")),
        QStringLiteral("1500.0\n1500.0"));
}

} // namespace
