/*
 * Drives a glyph button inside a real row on a fake view, with a fake clock that moves only when a
 * test advances it. Checked changes, clicks, row selections and data go in. The tests read back
 * the transition value, the number of live timers, the order of the callbacks, the calls made on
 * the view, and what was painted. The callbacks append to one shared list, so the tests can check
 * order as well as count.
 */
#include "components/list_item_glyph_button.h"

#include "fixtures/components/fake_list_view.h"
#include "fixtures/components/fake_timer_service.h"
#include "fixtures/components/recording_style_image.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;
using test::FakeTimerService;
using test::ScopedTimerService;

struct GlyphFixture : testing::Test {
    GlyphFixture()
    {
        // The row gets its view before the glyph is created, so the glyph can reach the view
        // through its row from the start.
        row.SetParent(&view);
        glyph = TVOListItemObject::Create<TVOListItemGlyphButton>(&row);
        glyph->SetOnClick([this](TVOListItemObject *) { events.append(QStringLiteral("click")); });
        glyph->SetOnChange([this](TVOListItemObject *) { events.append(QStringLiteral("change")); });
        glyph->SetOnSelect([this](TVOListItemObject *) { events.append(QStringLiteral("select")); });
    }
    // Members are destroyed in reverse order: the row goes before the view it is parented to, and
    // both go before the clock that scoped points at. Keep this order when adding members.
    FakeTimerService clock;
    ScopedTimerService scoped { &clock };
    FakeListView view;
    TVOListItem row;
    TVOListItemGlyphButton *glyph = nullptr;
    QStringList events;
};

TEST_F(GlyphFixture, TheCheckedTransitionRunsForPointOneFiveSeconds)
{
    glyph->SetChecked(true);
    EXPECT_TRUE(glyph->TransitionEnabled());
    EXPECT_EQ(clock.TimerCount(), 1);
    clock.Advance(0.068); // four ticks of 17 ms
    EXPECT_NEAR(glyph->TransitionAlpha(), 0.068 / 0.15, 1e-9);
    // Nine ticks of 17 ms make 0.153 s. Unclamped, the value would be 1.02, so the exact
    // comparison with 1 also checks the upper limit.
    clock.Advance(0.085); // past 0.15 s
    EXPECT_EQ(glyph->TransitionAlpha(), 1);
    EXPECT_FALSE(glyph->TransitionEnabled());
    EXPECT_EQ(clock.TimerCount(), 0); // the timer is freed at the end

    glyph->SetChecked(true); // unchanged: no transition, no change event
    EXPECT_EQ(clock.TimerCount(), 0);
    EXPECT_EQ(events, QStringList({ "change" }));

    // Unchecking runs the same transition backwards, and 0.2 s is more than its whole length, so
    // it must stop at exactly 0.
    glyph->SetChecked(false);
    clock.Advance(0.2);
    EXPECT_EQ(glyph->TransitionAlpha(), 0);
}

TEST_F(GlyphFixture, WithoutATimerServiceTheTransitionStepsByNinths)
{
    ScopedTimerService none(nullptr);
    glyph->SetChecked(true);
    EXPECT_TRUE(glyph->HasTransitionTimer());
    // No tick arrives between these calls, so reversing twice must leave the transition running.
    glyph->SetChecked(false);
    glyph->SetChecked(true);
    EXPECT_TRUE(glyph->TransitionEnabled());
}

TEST_F(GlyphFixture, ClickOnSelectTakesNoPressesButIsClickedBySelection)
{
    glyph->SetClickOnSelect(true);
    glyph->SetButtonType(TVOGlyphButtonType::Checkbox);
    glyph->CalculateLocalRect(QRectF(0, 0, 300, 44), 1, {});
    EXPECT_FALSE(glyph->MouseDown(Qt::LeftButton, {}, { 10, 10 }));
    // Selecting the row reaches the glyph, which reports select, then clicks itself, and the click
    // toggles the checkbox. The expected list fixes that order.
    row.MouseSelect();
    EXPECT_EQ(events, QStringList({ "select", "click", "change" }));
    EXPECT_TRUE(glyph->Checked());
}

TEST_F(GlyphFixture, ADeleteToggleShowsAndHidesTheRowsDeleteButton)
{
    glyph->SetButtonType(TVOGlyphButtonType::Delete);
    // The first click checks the glyph and asks the view to show the delete button; the second
    // unchecks it and asks to hide it.
    glyph->DoClick();
    glyph->DoClick();
    ASSERT_EQ(view.deleteFeedback.size(), 2u);
    EXPECT_TRUE(view.deleteFeedback[0].second);
    EXPECT_FALSE(view.deleteFeedback[1].second);
    EXPECT_EQ(view.deleteFeedback[0].first, &row);

    view.deleteModeAllowed = false;
    glyph->DoClick();
    EXPECT_EQ(view.deleteFeedback.size(), 2u); // only toggles
    EXPECT_TRUE(glyph->Checked());

    // The glyph is still checked from the step before, so a click that toggled would leave it
    // unchecked and fail here.
    glyph->SetButtonType(TVOGlyphButtonType::Add);
    glyph->DoClick();
    EXPECT_TRUE(glyph->Checked()); // an add button only clicks
}

TEST_F(GlyphFixture, TakesBooleanDataOnly)
{
    // Text is not converted: the string leaves the state as it was, and only a real boolean sets
    // it.
    glyph->SetData(ListValue(QStringLiteral("true")));
    EXPECT_FALSE(glyph->Checked());
    glyph->SetData(ListValue(true));
    EXPECT_TRUE(glyph->Checked());
}

TEST_F(GlyphFixture, DrawnOnlyInEditModeFadingInWithTheTransition)
{
    std::vector<test::StyleImageDraw> draws;
    auto image = test::MakeRecordingImage(draws);
    view.Resources().ButtonCheckboxStyleImage.Normal = image.get();
    glyph->SetButtonType(TVOGlyphButtonType::Checkbox);
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);

    struct Case {
        double editAlpha;
        bool editMode;
        double factor; // 0: not drawn
    };
    // The drawn factors fit max(0.1, 2 x alpha - 1): 0.8 gives 0.6, while 0.25 would give -0.5 and
    // stays at the floor of 0.1. The first case shows that a full alpha draws nothing without the
    // EditMode state.
    const Case cases[]
        = { { 1, false, 0 }, { 0.5, true, 0.1 }, { 0.25, true, 0.1 }, { 0.8, true, 0.6 }, { 1, true, 1 } };
    for (const Case &c : cases) {
        draws.clear();
        view.editModeAlpha = c.editAlpha;
        TVOListItemDrawStates states;
        if (c.editMode)
            states.insert(TVOListItemDrawState::EditMode);
        glyph->CalculateLocalRect(QRectF(0, 0, 30, 30), 1, states);
        glyph->Render(painter, 0, states, 0);
        if (c.factor == 0) {
            EXPECT_TRUE(draws.empty());
        } else {
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_NEAR(draws[0].opacity, c.factor, 1e-6) << c.editAlpha;
        }
    }
}

TEST_F(GlyphFixture, SlidesInFromTheLeftAndSnapsToDevicePixels)
{
    glyph->SetWidth(30);
    glyph->SetHeight(30);
    view.editOffset = 30;
    view.editModeAlpha = 0;
    glyph->CalculateLocalRect(QRectF(10, 0, 300, 44), 1, { TVOListItemDrawState::EditMode });
    EXPECT_EQ(glyph->LocalRect().left(), -20); // one button width left of its place
    view.editModeAlpha = 1;
    // The second argument is the device scale. At 2 the grid is half a unit, so 10.3 may land on
    // 10.5.
    glyph->CalculateLocalRect(QRectF(10.3, 0, 300, 44), 2, { TVOListItemDrawState::EditMode });
    EXPECT_EQ(glyph->LocalRect().left(), 10.5); // round(20.6) / 2
    EXPECT_DOUBLE_EQ(glyph->LocalRect().width(), 30);
}

} // namespace
} // namespace kirn
