// The inventory screen's shared pop-ups on the real screen: the count pop-up's steps and place,
// its shortcut that confirms by itself, and the "more" menu with its confirm box, which a tap on
// the dimmed background closes without acting.
#include "fixtures/settle_timers.h"
#include "inventory_screen_fixture.h"

#include "fixtures/tap.h"
#include "model/ibf_area.h"

using namespace kirn;

namespace {

// Each test works on the area list of a site assessment, already switched on by the constructor,
// with twenty rows: the three areas of the inventory case and rooms 4 to 20. The measures and
// rooms are put in before the screen is entered, so the list is built over complete data. Tests
// then tap through the case object and look at the controller for the count pop-up, or at the
// frame for the menu and confirm box. What follows a tap may arrive later, so some steps wait on a
// condition before they check.
class InventoryPopupsTest : public testing::Test {
protected:
    InventoryPopupsTest()
    {
        s.inventory.setMeasures(kInventoryMeasures);
        // Enough areas to fill the list.
        for (int n = 4; n <= 20; ++n)
            s.inventory.area(n, QStringLiteral("Room %1").arg(n, 2, 10, QLatin1Char('0')), 4);
        s.enter();
        s.tapSwitch(s.frame->swAllShowArea);
    }

    InventoryScreenCase s { TEnumFileType::SiteAssessmentData };
};

TEST_F(InventoryPopupsTest, TheCountStepsStopAtZeroAndOpenAboveTheLastVisibleRow)
{
    // Row 3 comes after the case's own three areas, so it is an added room; these were made with a
    // count of 4, which the pop-up must start from.
    s.tapButton(3, "ButtonLeft");
    TfrmItemCount *popup = s.controller().ItemCountDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("4"));
    EXPECT_EQ(popup->parentWidget(), s.list());
    EXPECT_FALSE(popup->btnEdit->isVisible());
    // Below its row.
    EXPECT_EQ(popup->y(), qRound(s.list()->GetItemRect(3).bottom()));
    EXPECT_EQ(popup->width(), qRound(s.list()->GetItemRect(3).width()));
    // From 4 this step lands on 0 and not on a negative count; the other button then takes 0 to
    // 10.
    s.tap(popup->VeltrinButton1);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("0"));
    s.tap(popup->VeltrinButton4);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("10"));
    // Only digits go in.
    popup->edtCount->clear();
    QTest::keyClicks(popup->edtCount, QStringLiteral("-7a2"));
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("72"));

    // The last row the list shows (cut at the bottom): no room below, so the pop-up opens above it.
    int last = 0;
    // Ends on the highest row whose top edge is still inside the list, or on the very last row if
    // all of them fit.
    while (last + 1 < s.list()->ItemCount() && s.list()->GetItemRect(last + 1).top() < s.list()->height())
        ++last;
    // Guards the case itself: if the pop-up fitted below this row, the place checked further down
    // would prove nothing.
    ASSERT_GT(s.list()->GetItemRect(last).bottom() + TfrmItemCount::kHeight, s.list()->height());
    s.tapButton(last, "ButtonLeft");
    TfrmItemCount *above = s.controller().ItemCountDialog();
    ASSERT_NE(above, nullptr);
    // From here on the first pointer is only compared, since a tap on another row brings a new
    // pop-up in place of the old one.
    EXPECT_NE(above, popup);
    EXPECT_EQ(above->y(), qRound(s.list()->GetItemRect(last).top()) - above->height());
    s.picture("inventory-count");
    // Done sets the count and the pop-up goes after the event.
    above->edtCount->setText(QStringLiteral("3"));
    s.tap(above->btnDone);
    SettleTimers(20, [&] { return s.controller().ItemCountDialog() == nullptr; });
    EXPECT_EQ(s.controller().ItemCountDialog(), nullptr);
    EXPECT_EQ(s.button(last, "ButtonLeft")->Text, QStringLiteral("3x"));
}

TEST_F(InventoryPopupsTest, AShortcutConfirmsACountOfOneByItself)
{
    int done = 0;
    QString confirmed;
    // The count is read before CloseItemCount, because afterwards the controller has no pop-up to
    // read from.
    s.controller().ShowItemCountAt(s.list(), QRectF(0, 0, 600, 90), [&] {
        ++done;
        confirmed = s.controller().ItemCountDialog()->edtCount->text();
        s.controller().CloseItemCount();
    }, {}, 7, true);
    ASSERT_NE(s.controller().ItemCountDialog(), nullptr);
    EXPECT_FALSE(s.controller().ItemCountDialog()->isVisible());
    // Still 0 right after the call: the confirmation comes later from the event loop, so a caller
    // can't count on it having happened on return.
    EXPECT_EQ(done, 0);
    SettleTimers(40, [&] { return done == 1; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(confirmed, QStringLiteral("1"));
    EXPECT_EQ(s.controller().ItemCountDialog(), nullptr);
}

TEST_F(InventoryPopupsTest, ATapOnTheBackgroundClosesBoxAndMenuWithoutRemovingAnything)
{
    s.tapButton(1, "ButtonMiddleRight");
    const auto entries = s.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry *>(QString(), Qt::FindDirectChildrenOnly);
    // The heading is an entry too: index 0 is the title without an icon, followed by the two
    // actions.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0)->height(), 50);
    EXPECT_FALSE(entries.at(0)->lblIcon->isVisibleTo(entries.at(0)));
    EXPECT_EQ(entries.at(1)->lblIcon->text(), QStringLiteral("q"));
    EXPECT_EQ(entries.at(2)->lblIcon->text(), QStringLiteral("$"));
    EXPECT_EQ(entries.at(2)->lblIcon->font().family(), QStringLiteral("KIRN"));
    s.tapMenu(QStringLiteral("Remove"));
    ASSERT_TRUE(s.frame->rectDialog->isVisible());
    s.picture("inventory-confirm");

    // A point in the corner of the background, away from the menu and the box lying on it.
    kirn::Tap(s.frame->rectMoreMenu, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.frame->rectMoreMenu->isVisible());
    EXPECT_FALSE(s.frame->rectDialog->isVisible());
    // All 17 added rooms and the 3 original areas are still listed, and the kitchen, whose menu
    // was open, has no deletion in its history.
    EXPECT_EQ(s.rowTexts().size(), 20);
    EXPECT_TRUE(s.inventory.kitchen->History().valueOrDefault().isEmpty());
}

TEST_F(InventoryPopupsTest, AfterADragATapHitsTheRowUnderTheFinger)
{
    TVOListView *list = s.list();
    list->repaint();
    const int x = 200;
    kirn::Press(list, QPoint(x, 700));
    // Twenty moves of 20 pixels drag the content up by 400 in all, in small steps as a finger
    // would.
    for (int y = 680; y >= 300; y -= 20)
        kirn::MoveTo(list, QPoint(x, y), 5);
    kirn::Release(list, QPoint(x, 300), 5);
    // Until the list comes to rest.
    double position = -1;
    // Two equal readings 50 ms apart count as rest. The start value of -1 forces at least one
    // wait, and 60 rounds limit the whole to about three seconds.
    for (int wait = 0; wait < 60 && position != list->ScrollViewPos(); ++wait) {
        position = list->ScrollViewPos();
        QTest::qWait(50);
    }
    ASSERT_GT(list->ScrollViewPos(), 0);
    int row = 0;
    // Looks for the row now under y = 400 by the scrolled rectangles; if none is there, row ends
    // at ItemCount and the next check fails.
    while (row < list->ItemCount() && !list->GetItemRect(row).contains(QPointF(x, 400)))
        ++row;
    ASSERT_LT(row, list->ItemCount());
    ASSERT_GT(row, 1);
    s.tapButton(row, "ButtonMiddleRight");
    // The menu's heading names the row that was really hit. With no menu open, value(0) gives an
    // empty text, so this fails without reading out of range.
    EXPECT_EQ(s.menuTitles().value(0), s.rowTexts().at(row));
}

} // namespace
