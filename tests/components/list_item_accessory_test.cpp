/*
 * Checks how a row's accessory is drawn and placed, using style images that record each draw and
 * its opacity. The fixture puts a normal and a selected image into the fake view's resources, and
 * Draw lays out and renders the accessory once. The tests set the view's selection and edit-mode
 * values, then read the recordings or the resulting rectangle.
 */
#include "components/list_item_accessory.h"

#include "fixtures/components/fake_list_view.h"
#include "fixtures/components/recording_style_image.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

struct AccessoryFixture : testing::Test {
    AccessoryFixture()
    {
        row.SetParent(&view);
        view.Resources().AccessoryImages[0] = { normalImage.get(), selectedImage.get() };
        accessory = TVOListItemObject::Create<TVOListItemAccessory>(&row);
        accessory->SetWidth(30);
    }
    // Clears both recordings first, so the counts belong to this call alone. The rectangle is
    // calculated before rendering, with the same states.
    void Draw(TVOListItemDrawStates states)
    {
        normal.clear();
        selected.clear();
        QImage canvas(300, 44, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        accessory->CalculateLocalRect(QRectF(0, 0, 300, 44), 1, states);
        accessory->Render(painter, 0, states, 0);
    }
    // Members are built in this order and destroyed in reverse: the recordings outlive the images
    // that write to them, and the images outlive the view that holds plain pointers to them.
    std::vector<test::StyleImageDraw> normal, selected;
    std::unique_ptr<StyleImage> normalImage = test::MakeRecordingImage(normal);
    std::unique_ptr<StyleImage> selectedImage = test::MakeRecordingImage(selected);
    test::FakeListView view;
    TVOListItem row;
    TVOListItemAccessory *accessory = nullptr;
};

TEST_F(AccessoryFixture, CrossFadesWithTheSelection)
{
    Draw({});
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].opacity, 1);
    EXPECT_TRUE(selected.empty());

    view.selectionAlpha[&row] = 0.25;
    Draw({ TVOListItemDrawState::Selected });
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NEAR(normal[0].opacity, 0.75, 1e-6);
    EXPECT_NEAR(selected[0].opacity, 0.25, 1e-6);

    // At full selection the normal image is skipped altogether, not drawn with opacity 0.
    view.selectionAlpha[&row] = 1;
    Draw({ TVOListItemDrawState::Selected });
    EXPECT_TRUE(normal.empty());
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(AccessoryFixture, HiddenWhileDeletingAndFromHalfWayIntoEditMode)
{
    Draw({ TVOListItemDrawState::Deleting });
    EXPECT_TRUE(normal.empty());
    view.editModeAlpha = 0.5;
    Draw({ TVOListItemDrawState::EditMode });
    EXPECT_TRUE(normal.empty());
    // Opacity falls twice as fast as edit mode comes in: 1 - 2 * 0.25 = 0.5, reaching 0 at 0.5.
    view.editModeAlpha = 0.25;
    Draw({ TVOListItemDrawState::EditMode });
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_NEAR(normal[0].opacity, 0.5, 1e-6);
}

TEST_F(AccessoryFixture, MovesRightWithTheEditOffset)
{
    view.editOffset = 30;
    view.editModeAlpha = 0.2;
    accessory->SetAlign(TVOListItemAlign::Trailing);
    accessory->CalculateLocalRect(QRectF(0, 0, 300, 44), 1, { TVOListItemDrawState::EditMode });
    // The trailing place is 300 - 30 = 270, moved right by 30 * 0.2 = 6, which takes the accessory
    // beyond the row's edge.
    EXPECT_EQ(accessory->LocalRect(), QRectF(276, 0, 30, 44));
}

TEST_F(AccessoryFixture, WithoutStyleResourcesNothingIsDrawn)
{
    // The images stay in the resources, so it is this switch alone that stops the drawing.
    view.withStyle = false;
    Draw({});
    EXPECT_TRUE(normal.empty());
}

} // namespace
} // namespace kirn
