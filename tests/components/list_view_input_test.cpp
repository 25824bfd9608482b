// Gestures, wheel and keys on the list control, on a hand-driven clock: taps, holds, drags, swipes,
// pull-to-refresh, and keyboard navigation that skips headers.
#include "components/list_view.h"

#include "components/multi_detail_appearances.h"

#include "fixtures/components/list_view_harness.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::ListViewHarness;

QStringList Events(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

struct TouchFixture : testing::Test {
    TouchFixture()
    {
        h.AddRows(10);
        h.Paint();
        row3 = h.RowCentre(3);
    }
    ListViewHarness h;
    QPointF row3;
};

// At 0.1 s the press has selected nothing yet. The release applies the pending tap at once,
// ItemClick before Change, while ItemClickEx is held back until the clock next moves.
TEST_F(TouchFixture, QuickTapSelectsOnReleaseThenReportsTheClick)
{
    h.Press(row3.x(), row3.y());
    h.Advance(0.1);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    h.Release(row3.x(), row3.y());
    EXPECT_EQ(h.events, Events({ "ItemClick 3", "Change 3" }));
    h.Advance(0.016);
    EXPECT_EQ(h.events, Events({ "ItemClick 3", "Change 3", "ItemClickEx 3" }));
}

// By 0.3 s the press has been applied without a release, so both click events are out while the
// finger is down. Change still waits for the release.
TEST_F(TouchFixture, HeldPressSelectsWhileDownAndReleaseReportsTheChange)
{
    h.Press(row3.x(), row3.y());
    h.Advance(0.3);
    EXPECT_EQ(h.view->ItemIndex(), 3);
    EXPECT_EQ(h.events, Events({ "ItemClick 3", "ItemClickEx 3" }));
    h.Release(row3.x(), row3.y());
    EXPECT_EQ(h.events, Events({ "ItemClick 3", "ItemClickEx 3", "Change 3" }));
    h.Advance(0.2);
    EXPECT_EQ(h.events.size(), 3);
}

TEST_F(TouchFixture, ShortDragSelectsNothing)
{
    h.Press(row3.x(), row3.y());
    h.Advance(0.05);
    // The 11 pixels turn the press into a drag before the tap is applied. The next 0.3 s would
    // select the row in a held press, so the empty log shows that the pending tap was dropped.
    h.Move(row3.x(), row3.y() - 11);
    h.Advance(0.3);
    h.Release(row3.x(), row3.y() - 11);
    h.Advance(0.1);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    EXPECT_TRUE(h.events.isEmpty()) << h.events.join(u',').toStdString();
}

// The drag begins only after the hold has selected row 3, so it has to undo a selection already
// made rather than drop a pending one.
TEST_F(TouchFixture, DragAfterAppliedTapClearsTheSelectionAgain)
{
    h.Press(row3.x(), row3.y());
    h.Advance(0.3);
    ASSERT_EQ(h.view->ItemIndex(), 3);
    h.Move(row3.x(), row3.y() - 11);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    h.Release(row3.x(), row3.y() - 11);
}

TEST_F(TouchFixture, SwipePastTheThresholdShowsTheDeleteButton)
{
    // The distance is a move to the left, and a row of -1 means that no button is expected. The
    // limit is exclusive: 40 does nothing, 41 opens the button on row 3.
    struct Case {
        double dx;
        int deleteRow;
    };
    for (const Case c : { Case { 40, -1 }, Case { 41, 3 } }) {
        ListViewHarness fresh;
        fresh.AddRows(10);
        fresh.Paint();
        const QPointF at = fresh.RowCentre(3);
        fresh.Press(at.x(), at.y());
        fresh.Move(at.x() - c.dx, at.y());
        EXPECT_EQ(fresh.view->DeleteButtonIndex(), c.deleteRow) << c.dx;
        fresh.Release(at.x() - c.dx, at.y());
        if (c.deleteRow == -1)
            continue;
        EXPECT_EQ(fresh.view->ItemIndex(), 3);
        // Gives the button time to reach its place before the geometry is read: 72 wide at the
        // right edge of a list 400 wide, so its left edge is at 328.
        fresh.Advance(0.2);
        ASSERT_NE(fresh.view->DeleteButton(), nullptr);
        EXPECT_EQ(fresh.view->DeleteButton()->parentWidget()->geometry(),
            QRect(400 - 72, static_cast<int>(fresh.view->GetItemRect(3).top()), 72, 44));
        // The next press anywhere only hides it.
        const QPointF other = fresh.RowCentre(7);
        fresh.Press(other.x(), other.y());
        EXPECT_EQ(fresh.view->DeleteButtonIndex(), -1);
        EXPECT_EQ(fresh.view->ItemIndex(), -1);
        // A quick tap selects on release, so the index is checked again here: this press was used
        // up by hiding the button and must not select row 7.
        fresh.Release(other.x(), other.y());
        EXPECT_EQ(fresh.view->ItemIndex(), -1);
    }
}

TEST_F(TouchFixture, ReleaseOnAHeaderRaisesNoClick)
{
    ListViewHarness withHeader;
    withHeader.AddRow(QStringLiteral("Header"), TVOListItemPurpose::Header);
    withHeader.AddRows(3);
    withHeader.Paint();
    const QPointF at = withHeader.RowCentre(0);
    withHeader.Press(at.x(), at.y());
    withHeader.Release(at.x(), at.y());
    withHeader.Advance(0.1);
    EXPECT_TRUE(withHeader.events.isEmpty());
}

// Without touch the press does not wait for the clock: ItemClick and Change come inside it.
// ItemClickEx still needs the release and a step of the clock.
TEST(ListViewNoTouchInputTest, PressSelectsAtOnceAndReleaseOnlyReportsTheClick)
{
    ListViewHarness h(ListPlatformProfile::NoTouch());
    h.AddRows(5);
    h.Paint();
    const QPointF at = h.RowCentre(2);
    h.Press(at.x(), at.y());
    EXPECT_EQ(h.events, Events({ "ItemClick 2", "Change 2" }));
    h.Release(at.x(), at.y());
    EXPECT_EQ(h.events.size(), 2);
    h.Advance(0.016);
    EXPECT_EQ(h.events, Events({ "ItemClick 2", "Change 2", "ItemClickEx 2" }));
}

TEST(ListViewNoTouchInputTest, WheelScrollsByHalfARowPerNotchUnlessDisabled)
{
    ListViewHarness h(ListPlatformProfile::NoTouch());
    h.AddRows(30);
    h.Paint();
    bool handled = false;
    h.view->MouseWheel({}, -240, false, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(h.view->ScrollViewPos(), 44); // two notches of 22
    h.view->SetDisableMouseWheel(true);
    // Set back because the first call left it true. A disabled wheel must report the event as
    // unhandled and leave the position at 44.
    handled = false;
    h.view->MouseWheel({}, -120, false, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(h.view->ScrollViewPos(), 44);
}

// Only rows 1, 2, 5 and 6 can take the selection, which leaves a gap at the top and one in the
// middle to step over.
TEST(ListViewKeyboardTest, NavigationSkipsHeadersAndFooters)
{
    ListViewHarness h(ListPlatformProfile::NoTouch());
    h.AddRow(QStringLiteral("Apples"), TVOListItemPurpose::Header); // 0
    h.AddRow(QStringLiteral("apple one")); // 1
    h.AddRow(QStringLiteral("apple two")); // 2
    h.AddRow(QStringLiteral("end"), TVOListItemPurpose::Footer); // 3
    h.AddRow(QStringLiteral("Yellow fruit"), TVOListItemPurpose::Header); // 4
    h.AddRow(QStringLiteral("banana one")); // 5
    h.AddRow(QStringLiteral("Blueberry")); // 6
    h.Paint();
    struct Case {
        int from;
        int key;
        int expected;
    };
    // Down from 2 passes the footer at 3 and the header at 4 and lands on 5. Up from 1 finds only
    // a header above and stays, yet the key still counts as handled. Right and Left move like Down
    // and Up.
    const Case cases[] = {
        { 2, Qt::Key_Down, 5 },
        { 5, Qt::Key_Up, 2 },
        { 1, Qt::Key_Up, 1 },
        { 6, Qt::Key_Down, 6 },
        { 2, Qt::Key_Home, 1 },
        { 1, Qt::Key_End, 6 },
        { 5, Qt::Key_Right, 6 },
        { 2, Qt::Key_Left, 1 },
    };
    for (const Case &c : cases) {
        h.view->SetItemIndex(c.from);
        EXPECT_TRUE(h.view->KeyDown(c.key, QChar(), {}));
        EXPECT_EQ(h.view->ItemIndex(), c.expected) << c.from << " key " << c.key;
    }
    // A typed letter moves to a matching row in either case: from row 1, b stops at "banana one"
    // and not at the later "Blueberry".
    for (QChar typed : { QLatin1Char('b'), QLatin1Char('B') }) {
        h.view->SetItemIndex(1);
        EXPECT_TRUE(h.view->KeyDown(0, typed, {}));
        EXPECT_EQ(h.view->ItemIndex(), 5) << typed.toLatin1();
    }
    EXPECT_FALSE(h.view->KeyDown(Qt::Key_F5, QChar(), {}));
}

// Visible set to false applies to the button of this one row, but a tap on its rectangle still
// finds it and raises OnButtonClick. ItemClickEx for the row follows on the next clock step.
TEST(ListViewButtonTest, TapOnAnUndrawnActionButtonStillReachesOnButtonClick)
{
    ListViewHarness h;
    h.view->SetItemObjectsClassName(QStringLiteral("TVOMultiDetailItemAppearance"));
    h.view->SetItemHeight(90);
    h.AddRows(3);
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = false;
    h.view->GetItem(1)->SetData(QStringLiteral("ButtonRight"), ListValue(std::move(data)));
    h.Paint();
    QStringList clicks;
    h.view->OnButtonClick = [&](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        clicks << QStringLiteral("%1 %2").arg(object->Name()).arg(h.view->Items().IndexOf(row));
    };
    TVOListItemObject *button = h.view->GetItem(1)->Objects().FindObject(QStringLiteral("ButtonRight"));
    ASSERT_NE(button, nullptr);
    // The centre goes to Press unchanged, so LocalRect has to be in the coordinates of the list
    // and not of the row; otherwise the tap would miss row 1.
    const QPointF at = button->LocalRect().center();
    h.Press(at.x(), at.y());
    h.Release(at.x(), at.y());
    EXPECT_EQ(clicks, QStringList({ QStringLiteral("ButtonRight 1") }));
    h.Advance(0.016);
    ASSERT_FALSE(h.events.isEmpty());
    EXPECT_TRUE(h.events.last().startsWith(QStringLiteral("ItemClickEx"))) << h.events.join(u',').toStdString();
}

struct PullFixture : testing::Test {
    PullFixture()
    {
        h.view->SetPullToRefresh(true);
        h.view->OnPullRefresh = [this](TVOCustomListView *) { ++refreshes; };
        h.AddRows(20);
        h.Paint();
    }
    // Presses at y 60, passes the drag threshold, then pulls the content down by the distance.
    void Pull(double distance)
    {
        h.Press(200, 60);
        // The pull is measured from y 71, where the drag starts, and not from the press at 60.
        // Pull(80) therefore ends at y 151.
        h.Move(200, 71);
        h.Advance(0.02);
        h.Move(200, 71 + distance);
    }
    ListViewHarness h;
    int refreshes = 0;
};

TEST_F(PullFixture, IndicatorStepsFollowThePull)
{
    // The strength equals the distance pulled since y 71. A pull of 16 still shows no step, and
    // one of 60 shows 9.
    struct Case {
        double distance;
        int steps;
    };
    for (const Case c : { Case { 16, 0 }, Case { 60, 9 } }) {
        ListViewHarness fresh;
        fresh.view->SetPullToRefresh(true);
        fresh.AddRows(20);
        fresh.Paint();
        fresh.Press(200, 60);
        fresh.Move(200, 71);
        fresh.Move(200, 71 + c.distance);
        EXPECT_EQ(fresh.view->GetPullRefreshStrength(), c.distance);
        EXPECT_EQ(fresh.view->GetPullRefreshIndicatorSteps(), c.steps) << c.distance;
        fresh.Release(200, 71 + c.distance);
    }
}

// The trigger flag is set inside the move, but OnPullRefresh runs only when processEvents delivers
// the queued call, so the count has to be read after it.
TEST_F(PullFixture, PullRaisesOneRefreshAfterTheCurrentHandlerReturns)
{
    Pull(80);
    EXPECT_TRUE(h.view->PullRefreshTriggered());
    EXPECT_EQ(refreshes, 0); // queued, not raised inside the move
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    // Pulling further before the list came back raises nothing more.
    h.Move(200, 71 + 120);
    h.Release(200, 71 + 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    // The spinner fades once the finger is lifted, and the list springs back.
    h.Advance(2);
    EXPECT_EQ(h.view->PullRefreshAnimation(), TVOCustomListView::TPullRefreshAnimation::NotPlaying);
    EXPECT_FALSE(h.view->PullRefreshTriggered());
    EXPECT_EQ(h.view->ScrollViewPos(), 0);
    // With no timer left, nothing keeps animating. The trigger is armed again by now, so the next
    // pull brings the count to 2.
    EXPECT_EQ(h.timers.TimerCount(), 0);
    Pull(80);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);
    h.Release(200, 151);
}

TEST(ListViewPullStrokeTest, WithoutTheIndicatorTheStrokeTriggersAtTheControlWidth)
{
    ListPlatformProfile profile = ListPlatformProfile::Tablet();
    profile.transitionPullToRefresh = false;
    ListViewHarness h(profile, 400, 300);
    h.view->SetPullToRefresh(true);
    int refreshes = 0;
    h.view->OnPullRefresh = [&](TVOCustomListView *) { ++refreshes; };
    h.AddRows(20);
    h.Paint();
    h.Press(200, 40);
    h.Move(200, 51);
    // The limit is inclusive: 95 raises nothing, 96 raises one refresh. Both count from y 51,
    // where the drag starts, 11 pixels past the press.
    h.Move(200, 51 + 95); // 16 + 4 x sqrt(400) = 96 is needed
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 0);
    h.Move(200, 51 + 96);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    h.Release(200, 51 + 96);
    h.Advance(0.5); // the stroke opens from the middle and is gone after about 0.45 s
    EXPECT_NE(h.view->PullRefreshAnimation(), TVOCustomListView::TPullRefreshAnimation::Playing);
}

} // namespace
} // namespace kirn
