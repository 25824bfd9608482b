// The image paint box on the offscreen platform: the page fitted to the box, strokes with pointer
// events on the page's own pixels, and the saved JPEG or PNG of the whole image.
#include "attachments/image_paint_box.h"
#include "fixtures/tap.h"

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// A white page with a grey band at x 0..9, so a pan shows where it is.
QImage page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 10 && x < width; ++x)
            image.setPixel(x, y, qRgb(128, 128, 128));
    return image;
}

class ImagePaintBoxTest : public testing::Test {
protected:
    ImagePaintBoxTest()
    {
        box.resize(600, 400);
        box.ResizeBitmap();
        box.SetThickness(2);
        box.show();
    }

    void drag(const QList<QPoint> &points) { kirn::Drag(&box, points); }

    QImage saved()
    {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        EXPECT_TRUE(box.SaveToJPEGStream(bytes));
        return QImage::fromData(bytes.data(), "JPG");
    }

    static bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }

    TImagePaintBox box;
};

} // namespace

TEST_F(ImagePaintBoxTest, APageIsShownWholeFittedAndCentred)
{
    // The box is 600 by 400.
    const struct {
        QSize image;
        QRectF shown;
    } table[] = {
        { { 1000, 800 }, { 50, 0, 500, 400 } },
        { { 300, 200 }, { 0, 0, 600, 400 } },
        { { 9, 6 }, { 0, 0, 600, 400 } },
        { { 1000, 200 }, { 0, 140, 600, 120 } },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.image.width());
        box.LoadFromBitmap(page(c.image.width(), c.image.height()));
        EXPECT_EQ(box.ShownRect(), c.shown);
        EXPECT_FALSE(box.IsModified());
        // The grey band at the image's left edge is where the shown image begins.
        EXPECT_NEAR(qGray(box.Surface().pixel(qRound(c.shown.left()) + 1, qRound(c.shown.center().y()))), 128, 4);
        if (c.image.width() > 10) { // and ends at its white right edge
            EXPECT_EQ(box.Surface().pixel(qRound(c.shown.right()) - 1, qRound(c.shown.center().y())), 0xFFFFFFFFu);
        }
        // Saving without drawing gives the whole image.
        EXPECT_EQ(saved().size(), c.image);
    }
}

TEST_F(ImagePaintBoxTest, StrokesLandOnTheImagesOwnPixelsWhereTheyAreShown)
{
    const struct {
        QSize image;
        QList<QPoint> stroke; // in the box
        QPoint drawn; // in the image
        QPoint untouched; // in the image: where the stroke would be if the image were not fitted
    } table[] = {
        // A 9 by 6 page shown 66.7 times as large: a line across the middle of the box.
        { { 9, 6 }, { { 50, 220 }, { 300, 220 }, { 550, 220 } }, { 4, 3 }, { 4, 0 } },
        // A page shown at half its size, 50 pixels in from the left.
        { { 1000, 800 }, { { 100, 100 }, { 150, 100 }, { 200, 100 } }, { 200, 200 }, { 150, 100 } },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.image.width());
        box.LoadFromBitmap(page(c.image.width(), c.image.height()));
        drag(c.stroke);
        EXPECT_TRUE(box.IsModified());
        const QImage image = saved();
        ASSERT_EQ(image.size(), c.image);
        EXPECT_TRUE(dark(image, c.drawn.x(), c.drawn.y()));
        EXPECT_FALSE(dark(image, c.untouched.x(), c.untouched.y()));
        // And it is shown where it was drawn.
        EXPECT_TRUE(dark(box.Surface(), c.stroke[1].x(), c.stroke[1].y()));
    }
}

TEST_F(ImagePaintBoxTest, AMoveNeverModifies)
{
    box.LoadFromBitmap(page(1000, 800));
    box.SetFuncDraw(TImageFunctionDraw::fdMove);
    drag({ QPoint(300, 200), QPoint(275, 200), QPoint(250, 200) });
    EXPECT_FALSE(box.IsModified());
    EXPECT_EQ(box.ShownRect(), QRectF(50, 0, 500, 400));
}

TEST_F(ImagePaintBoxTest, APenTapDrawsADot)
{
    // Shown twice as large: the dot of 6 box pixels is 3 image pixels wide.
    box.LoadFromBitmap(page(300, 200));
    box.SetThickness(6);
    kirn::Tap(&box, QPoint(100, 50));
    EXPECT_TRUE(box.IsModified());
    EXPECT_TRUE(dark(box.Surface(), 100, 50));
    EXPECT_FALSE(dark(box.Surface(), 110, 50));
    EXPECT_TRUE(dark(box.FullImage(), 50, 25));
}

TEST_F(ImagePaintBoxTest, APngPageIsSavedAsPng)
{
    box.LoadFromBitmap(page(9, 6));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    ASSERT_TRUE(box.SaveToStream(bytes, "png"));
    EXPECT_TRUE(bytes.data().startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(bytes.data(), "PNG").convertToFormat(QImage::Format_RGB32), page(9, 6));
}

// The pen's caps follow the setter called last: colour after width gives flat caps.
TEST_F(ImagePaintBoxTest, TheCapFollowsTheLastSetter)
{
    TImagePaintBox fresh;
    fresh.SetThickness(4);
    EXPECT_EQ(fresh.Pen().capStyle(), Qt::RoundCap);
    fresh.SetForegroundColor(0xFFFF0000);
    EXPECT_EQ(fresh.Pen().capStyle(), Qt::FlatCap);
    EXPECT_EQ(fresh.Pen().widthF(), 4.0);
    fresh.SetThickness(3);
    EXPECT_EQ(fresh.Pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(fresh.Pen().color(), QColor(255, 0, 0));
}

TEST_F(ImagePaintBoxTest, NothingIsSavedFromAnEmptyOrUndecodableImage)
{
    box.LoadFromBitmap(QImage::fromData(QByteArray("not an image")));
    EXPECT_TRUE(box.FullImage().isNull());
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    EXPECT_FALSE(box.SaveToJPEGStream(bytes));
    EXPECT_TRUE(bytes.data().isEmpty());
}
