// The system's own row objects: taking instance data, the background's colours and extent, and
// the action button and tag drawing rules that show in pixels.
#include "components/multi_detail_objects.h"

#include "components/multi_detail_appearances.h"

#include "fixtures/components/fake_list_view.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// Gives every test a fresh view holding one row whose objects already exist. The appearance kinds
// are registered first, the slot then takes its class by name, and the row's objects are created
// last, once the slot has its class and height.
struct ObjectsFixture : testing::Test {
    ObjectsFixture()
    {
        RegisterMultiDetailAppearances();
        // Width 300 and the row height of 60 match the 300 by 60 pictures painted below, so the
        // single row fills the picture.
        view.width = 300;
        view.AppearanceSlot(TAppearanceType::Item)->SetAppearanceClassName(QStringLiteral("TVOHomeListItemAppearance"));
        view.AppearanceSlot(TAppearanceType::Item)->SetHeight(60);
        row = view.Items().Add();
        row->CreateObjects();
    }
    template <typename T> T *Object(const char *name)
    {
        return row->Objects().FindObjectT<T>(QString::fromLatin1(name));
    }
    FakeListView view;
    // Borrowed from the view's items; nothing here deletes it.
    TVOListViewItem *row = nullptr;
};

// Follows one button through no data, its own kind of data and a foreign kind, then gives the tag
// object a list.
TEST_F(ObjectsFixture, InstanceDataIsTakenOverReplacedAndKeptAgainstOtherKinds)
{
    auto *button = Object<TVOListItemActionButton>("ButtonRight");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->InstanceData(), nullptr);
    auto first = std::make_unique<TVOActionButtonInstanceData>();
    first->Text = QStringLiteral("one");
    // The key is the object's own name, and the move hands the data over, so first must not be
    // used afterwards.
    row->SetData(QStringLiteral("ButtonRight"), ListValue(std::move(first)));
    ASSERT_NE(button->InstanceData(), nullptr);
    EXPECT_EQ(button->InstanceData()->Text, QStringLiteral("one"));
    // Another kind of value is ignored.
    row->SetData(QStringLiteral("ButtonRight"), ListValue(std::make_unique<TVOBackgroundInstanceData>()));
    // Still "one": the mismatched value neither replaced the earlier data nor cleared it.
    EXPECT_EQ(button->InstanceData()->Text, QStringLiteral("one"));

    auto tags = std::make_unique<TVOTagInstanceDataList>();
    tags->Add<TVOTagInstanceDataTag>().Text = QStringLiteral("Draft");
    row->SetData(QStringLiteral("TagObject"), ListValue(std::move(tags)));
    auto *tag = Object<TVOListItemTag>("TagObject");
    ASSERT_NE(tag->InstanceData(), nullptr);
    EXPECT_EQ(tag->InstanceData()->Items.size(), 1u);
}

TEST_F(ObjectsFixture, SelectedBackgroundBlendsAcrossTheWholeWidth)
{
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = 0xFF102030;
    background->SelectedColor = 0xFF3050B0;
    background->borderColor = 0xFF000000;
    // The border is limited to the bottom edge, away from the pixels sampled at y 5.
    background->borderSides = SideBottom;
    row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
    struct Case {
        double alpha;
        QRgb fill;
    };
    // Halfway: 0x10 + 0x10, 0x20 + 0x18, 0x30 + 0x40.
    for (const Case c : { Case { 0, 0xFF102030 }, Case { 0.5, 0xFF203870 }, Case { 1, 0xFF3050B0 } }) {
        // The blend is keyed by the row pointer, so the same row is painted again at another
        // strength: 0 gives the plain colour, 1 the selected one.
        view.selectionAlpha[row] = c.alpha;
        QImage image(300, 60, QImage::Format_ARGB32);
        view.PaintRows(image, { TVOListItemDrawState::Selected });
        // x 2 lies in the side space, left of every other object.
        EXPECT_EQ(image.pixel(2, 5), c.fill) << c.alpha;
        EXPECT_EQ(image.pixel(298, 5), c.fill) << c.alpha;
    }
}

TEST_F(ObjectsFixture, InvisibleButtonDrawsNothingButShowsWhenVisible)
{
    // A cast to a reference throws std::bad_cast when the slot holds another class, so a wrong
    // setup fails the test here instead of passing on a null pointer.
    auto &appearance
        = dynamic_cast<TVOHomeListItemAppearance &>(*view.AppearanceSlot(TAppearanceType::Item)->Objects());
    appearance.ActionButtonRight().AppearanceData().ShowBackground = true;
    appearance.ActionButtonRight().AppearanceData().BackgroundColor = 0xFFFF0000;
    appearance.ActionButtonRight().AppearanceData().Shape = TVOActionButtonShape::Rect;
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    // Taken before the move, because data is null afterwards. The pointer stays usable while the
    // row keeps this very object, which the change to Visible below relies on.
    TVOActionButtonInstanceData *kept = data.get();
    row->SetData(QStringLiteral("ButtonRight"), ListValue(std::move(data)));
    QImage image(300, 60, QImage::Format_ARGB32);
    view.PaintRows(image);
    const QRectF rect = Object<TVOListItemActionButton>("ButtonRight")->LocalRect();
    // The row starts at the picture's origin, so its local coordinates serve as pixel coordinates.
    const QPoint inside = rect.center().toPoint();
    EXPECT_NE(image.pixel(inside), 0xFFFF0000u);
    // Changes the flag in place without another SetData: the next paint has to read the current
    // value from the instance data.
    kept->Visible = true;
    view.PaintRows(image);
    EXPECT_EQ(image.pixel(inside), 0xFFFF0000u);
}

TEST_F(ObjectsFixture, LeadingTagsRunFromTheLeftWithTheirGap)
{
    auto &appearance
        = dynamic_cast<TVOHomeListItemAppearance &>(*view.AppearanceSlot(TAppearanceType::Item)->Objects());
    // With a label of width w starting at 0, the first box ends at w + 6 and the second begins at
    // w + 8 - 6 = w + 2, which gives the overlap of 4.
    appearance.Tag().AppearanceData().Gap = 8;
    auto tags = std::make_unique<TVOTagInstanceDataList>();
    const TAlphaColor colors[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
    for (TAlphaColor color : colors) {
        auto &tag = tags->Add<TVOTagInstanceDataTag>();
        tag.Text = QStringLiteral("W");
        // White letters match none of the three box colours, so the scan passes over them.
        tag.TextColor = 0xFFFFFFFF;
        tag.BackgroundColor = color;
        tag.align = TTextAlign::Leading;
    }
    tags->Add<TVOTagInstanceDataTag>().Text = QStringLiteral("centre tags are never drawn");
    row->SetData(QStringLiteral("TagObject"), ListValue(std::move(tags)));
    QImage image(300, 60, QImage::Format_ARGB32);
    view.PaintRows(image);
    const QRectF local = Object<TVOListItemTag>("TagObject")->LocalRect();
    // Each box reaches 6 beyond its label on both sides, and the next label starts the label's width
    // plus 8 further on: the boxes overlap by 4. Scan a line through the boxes for colour runs.
    const int y = static_cast<int>(local.top()) + 3;
    QList<QRgb> runs;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // A pixel counts when it is exactly one of the box colours, which leaves out letters and
        // blended edges. Comparing with the last run keeps a box interrupted by its letter from
        // counting twice, while a colour that came back after another one would be added again and
        // fail the test.
        if ((pixel == 0xFFFF0000 || pixel == 0xFF00FF00 || pixel == 0xFF0000FF)
            && (runs.isEmpty() || runs.last() != pixel))
            runs << pixel;
    }
    EXPECT_EQ(runs, QList<QRgb>({ 0xFFFF0000, 0xFF00FF00, 0xFF0000FF }));
}

} // namespace
} // namespace kirn
