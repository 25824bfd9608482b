/*
 * Checks the image object of a row in three ways: the pure placement arithmetic, who owns the
 * bitmap, and the pixels that reach a canvas. Placement is a static function from sizes and a mode
 * to a source and a destination rectangle, so it needs neither a row nor a painter. The ownership
 * and drawing tests use an image without a row, and only the edit mode test needs a view to supply
 * the offset.
 */
#include "components/list_item_image.h"

#include "fixtures/components/fake_list_view.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ListItemImageTest, PlacesTheBitmapByScalingMode)
{
    using M = TVOImageScalingMode;
    struct Case {
        const char *name;
        QSizeF bitmap;
        QRectF srcRect;
        QRectF local;
        M mode;
        QRectF source;
        QRectF destination;
    };
    // An empty source rectangle stands for the whole bitmap. AspectCentres scales by the smaller
    // ratio, min(100/200, 100/100) = 0.5, giving 100 x 50, and the 50 left over is split into 25
    // above and below. HalfPixelSourceWidth replaces only the width; the source height of 50 is
    // kept.
    const Case cases[] = {
        // 200 x 100 in 100 x 100: the left half, at its size, centred (no room left).
        { "OriginalCrops", { 200, 100 }, {}, { 0, 0, 100, 100 }, M::Original, { 0, 0, 100, 100 }, { 0, 0, 100, 100 } },
        { "AspectCentres", { 200, 100 }, {}, { 0, 0, 100, 100 }, M::StretchWithAspect, { 0, 0, 200, 100 },
            { 0, 25, 100, 50 } },
        { "Stretch", { 200, 100 }, {}, { 10, 10, 100, 100 }, M::Stretch, { 0, 0, 200, 100 }, { 10, 10, 100, 100 } },
        // A small picture in Original mode keeps its size and is centred.
        { "OriginalCentresSmall", { 20, 10 }, {}, { 0, 0, 100, 100 }, M::Original, { 0, 0, 20, 10 },
            { 40, 45, 20, 10 } },
        // A source width below 1 means the whole width.
        { "HalfPixelSourceWidth", { 200, 100 }, { 0, 0, 0.5, 50 }, { 0, 0, 100, 100 }, M::Stretch, { 0, 0, 200, 50 },
            { 0, 0, 100, 100 } },
        { "SourcePart", { 200, 100 }, { 50, 0, 100, 100 }, { 0, 0, 50, 100 }, M::StretchWithAspect, { 50, 0, 100, 100 },
            { 0, 25, 50, 50 } },
    };
    for (const Case &c : cases) {
        const auto placement = TVOListItemImage::PlaceBitmap(c.bitmap, c.srcRect, c.local, c.mode);
        EXPECT_EQ(placement.source, c.source) << c.name;
        EXPECT_EQ(placement.destination, c.destination) << c.name;
    }
}

TEST(ListItemImageTest, OwnedBitmapsAreReleasedAndReferencesNeverTakenOver)
{
    // Runs under AddressSanitizer: replacing and switching ownership leaks and frees nothing wrongly.
    QImage shared(10, 10, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before pixel values are compared.
    shared.fill(Qt::red);
    TVOListItemImage image(nullptr);
    image.SetBitmap(&shared);
    EXPECT_EQ(image.Bitmap(), &shared);
    // The shared image lives on the stack, so the object may never free it. Taking ownership has
    // to go through a copy with a new address and the same pixels.
    image.SetOwnsBitmap(true); // a copy becomes the owned bitmap
    EXPECT_NE(image.Bitmap(), &shared);
    EXPECT_EQ(image.Bitmap()->pixel(0, 0), shared.pixel(0, 0));
    image.SetOwnedBitmap(std::make_unique<QImage>(5, 5, QImage::Format_ARGB32));
    image.SetOwnedBitmap(std::make_unique<QImage>(6, 6, QImage::Format_ARGB32)); // the 5 x 5 one is released
    EXPECT_EQ(image.Bitmap()->width(), 6);
    // Giving up ownership must not leave a dangling pointer: the next line still reads the 6 x 6
    // bitmap.
    image.SetOwnsBitmap(false); // still shown, kept alive by the object
    EXPECT_EQ(image.Bitmap()->width(), 6);
    image.SetBitmap(nullptr);
    EXPECT_EQ(image.Bitmap(), nullptr);
}

TEST(ListItemImageTest, DrawsNothingWithoutABitmapAndTheBitmapWithOne)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    TVOListItemImage image(nullptr);
    image.CalculateLocalRect(QRectF(0, 0, 40, 40), 1, {});
    {
        // The scope ends this painter before the next one begins, because a paint device takes one
        // painter at a time.
        QPainter painter(&canvas);
        image.Render(painter, 0, {}, 0);
    }
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::white));
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // The pixel tested is at the centre, which the 4 x 4 picture covers whether it is stretched
    // over the rectangle or centred at its own size (18 to 22).
    image.SetBitmap(&blue);
    {
        QPainter painter(&canvas);
        image.Render(painter, 0, {}, 1); // other sub-passes draw nothing
        EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::white));
        image.Render(painter, 0, {}, 0);
    }
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::blue));
}

TEST(ListItemImageTest, EditModeNarrowsTheImageFromTheLeft)
{
    test::FakeListView view;
    TVOListItem row;
    row.SetParent(&view);
    auto *image = TVOListItemObject::Create<TVOListItemImage>(&row);
    view.editOffset = 30;
    view.editModeAlpha = 1;
    // The left edge moves by offset x alpha, 10 + 30 x 1 = 40, while the right edge stays at 310,
    // so the width falls from 300 to 270.
    image->CalculateLocalRect(QRectF(10, 0, 300, 44), 1, { TVOListItemDrawState::EditMode });
    EXPECT_EQ(image->LocalRect(), QRectF(40, 0, 270, 44));
}

} // namespace
} // namespace kirn
