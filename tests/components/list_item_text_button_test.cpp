/*
 * Tests the text button of a row: its render passes, when it accepts presses, its opacity, its
 * background pictures and its caption layout. Backgrounds are drawn in sub-pass 0 and the caption
 * in sub-pass 1, so each test renders just the sub-pass it is about. Edit and delete transitions
 * are set directly on the fake view, and recording images show which background was chosen.
 */
#include "components/list_item_text_button.h"

#include "fixtures/components/fake_list_view.h"
#include "fixtures/components/recording_style_image.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

struct TextButtonFixture : testing::Test {
    TextButtonFixture()
    {
        row.SetParent(&view);
        button = TVOListItemObject::Create<TVOListItemTextButton>(&row);
        button->SetWidth(64);
        button->SetHeight(31);
        // The button covers 64 x 31 at the top left of the row, so the presses at (10, 10) hit it
        // and a move to x = 200 leaves it.
        button->CalculateLocalRect(QRectF(0, 0, 300, 44), 1, {});
    }
    test::FakeListView view;
    TVOListItem row;
    TVOListItemTextButton *button = nullptr;
};

TEST_F(TextButtonFixture, CaptionsAreDrawnInASecondSubPass)
{
    // With no caption the button asks for no passes of its own; setting one raises the count to 2.
    EXPECT_EQ(button->GetRenderPassCount(), 0);
    button->SetData(ListValue(QStringLiteral("OK")));
    EXPECT_EQ(button->GetRenderPassCount(), 2);
    button->SetData(ListValue());
    EXPECT_EQ(button->Text(), QString());
}

TEST_F(TextButtonFixture, TakesNoPressesWhileEditModeShows)
{
    // A trace of the transition, such as 0.005, does not block the button, but 0.02 does. The
    // release between the two ends the first press, so the second starts clean.
    view.editModeAlpha = 0.005;
    EXPECT_TRUE(button->MouseDown(Qt::LeftButton, {}, { 10, 10 }));
    button->MouseUp(Qt::LeftButton, {}, { 10, 10 });
    view.editModeAlpha = 0.02;
    EXPECT_FALSE(button->MouseDown(Qt::LeftButton, {}, { 10, 10 }));
}

TEST_F(TextButtonFixture, OpacityForDisabledDeletingAndEditMode)
{
    struct Case {
        bool enabled;
        double deleteAlpha;
        double editAlpha;
        TVOListItemDrawStates states;
        double expected;
    };
    // Factors multiply, and each transition counts only in its own state. Delete alpha 0.3 gives 1
    // - 2 x 0.3 = 0.4; edit alpha 0.25 gives 1 - 0.25 = 0.75. At 0.999 only 0.001 is left, less
    // than 1/255 (about 0.0039), so the result is exactly 0.
    const Case cases[] = {
        { true, 0, 0, {}, 1 }, { false, 0, 0, {}, 0.6 },
        { false, 0.3, 0, { TVOListItemDrawState::Deleting }, 0.24 }, // 0.6 x 0.4
        { true, 0.3, 0, {}, 1 }, // not deleting: the delete transition does not matter
        { true, 0, 0.25, { TVOListItemDrawState::EditMode }, 0.75 },
        { true, 0, 0.999, { TVOListItemDrawState::EditMode }, 0 }, // below 1/255: not drawn
    };
    for (const Case &c : cases) {
        button->SetEnabled(c.enabled);
        view.deleteModeAlpha = c.deleteAlpha;
        view.editModeAlpha = c.editAlpha;
        EXPECT_NEAR(button->DrawOpacity(c.states), c.expected, 1e-9);
    }
}

TEST_F(TextButtonFixture, BackgroundsFollowThePressAndTheButtonType)
{
    std::vector<test::StyleImageDraw> normal, pressed, deleting;
    auto normalImage = test::MakeRecordingImage(normal);
    auto pressedImage = test::MakeRecordingImage(pressed);
    auto deleteImage = test::MakeRecordingImage(deleting);
    // Each pair is the normal picture followed by the pressed one. Only bare pointers are stored,
    // so the images have to outlive the Render calls.
    view.Resources().ButtonNormalStyleImage = { normalImage.get(), pressedImage.get() };
    view.Resources().ButtonDeleteStyleImage = { deleteImage.get(), nullptr };
    QImage canvas(300, 44, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    button->Render(painter, 0, {}, 0);
    button->MouseDown(Qt::LeftButton, {}, { 10, 10 });
    button->Render(painter, 0, {}, 0);
    button->MouseMove({}, { 200, 10 }); // pressed but not over: drawn as not pressed
    button->Render(painter, 0, {}, 0);
    EXPECT_EQ(normal.size(), 2u);
    EXPECT_EQ(pressed.size(), 1u);
    // The press is still held with the pointer outside, so the delete type draws its normal
    // picture and its missing pressed picture is not needed.
    button->SetButtonType(TVOTextButtonType::Delete);
    button->Render(painter, 0, {}, 0);
    EXPECT_EQ(deleting.size(), 1u);
    EXPECT_EQ(button->TextColor(), view.Resources().DeleteButtonTextColor);
}

TEST_F(TextButtonFixture, TheCaptionLayoutIsRebuiltOnlyAfterAChange)
{
    button->SetText(QStringLiteral("Edit"));
    QImage canvas(300, 44, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    button->Render(painter, 0, {}, 1);
    // The count after the first render is the baseline; the checks compare with it and do not
    // assume how many layouts the first drawing took.
    const int built = button->Layout()->LayoutCount();
    button->Render(painter, 0, {}, 1);
    EXPECT_EQ(button->Layout()->LayoutCount(), built);
    // Changing the text costs one new layout, made in the next render of the caption.
    button->SetText(QStringLiteral("Remove"));
    button->Render(painter, 0, {}, 1);
    EXPECT_EQ(button->Layout()->LayoutCount(), built + 1);
    EXPECT_EQ(button->Layout()->Text(), QStringLiteral("Remove"));
}

} // namespace
} // namespace kirn
