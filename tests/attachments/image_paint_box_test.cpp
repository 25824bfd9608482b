// The image paint box on the offscreen platform: the surface against widget and image sizes,
// strokes and pans with pointer events, and the saved JPEG of the whole image.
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

TEST_F(ImagePaintBoxTest, TheSurfaceIsTheSmallerOfWidgetAndImage)
{
    const struct {
        QSize image;
        QSize surface;
    } table[] = { { { 1000, 800 }, { 600, 400 } }, { { 300, 200 }, { 300, 200 } }, { { 1000, 200 }, { 600, 200 } } };
    for (const auto &c : table) {
        box.LoadFromBitmap(page(c.image.width(), c.image.height()));
        EXPECT_EQ(box.Surface().size(), c.surface);
        EXPECT_EQ(box.VisibleRect(), QRect(QPoint(0, 0), c.image));
        EXPECT_FALSE(box.IsModified());
        // Saving without drawing gives the whole image.
        EXPECT_EQ(saved().size(), c.image);
    }
}

TEST_F(ImagePaintBoxTest, DrawPanDrawKeepsBothStrokesAtTheirPlacesInTheSavedImage)
{
    box.LoadFromBitmap(page(1000, 800));
    drag({ QPoint(100, 100), QPoint(150, 100), QPoint(200, 100) });
    EXPECT_TRUE(box.IsModified());

    // Dragging up and left by (300, 200) shows the image from (300, 200).
    box.SetFuncDraw(TImageFunctionDraw::fdMove);
    drag({ QPoint(500, 300), QPoint(400, 200), QPoint(200, 100) });
    EXPECT_EQ(box.VisibleRect().topLeft(), QPoint(300, 200));
    box.SetFuncDraw(TImageFunctionDraw::fdPen);
    drag({ QPoint(100, 300), QPoint(150, 300), QPoint(200, 300) });

    const QImage image = saved();
    ASSERT_EQ(image.size(), QSize(1000, 800));
    EXPECT_TRUE(dark(image, 150, 100));
    EXPECT_TRUE(dark(image, 450, 500));
    EXPECT_FALSE(dark(image, 150, 300));
    EXPECT_FALSE(dark(image, 450, 300));
}

TEST_F(ImagePaintBoxTest, APanIsClampedToTheImageAndNeverModifies)
{
    box.LoadFromBitmap(page(1000, 800));
    box.SetFuncDraw(TImageFunctionDraw::fdMove);
    // 50 pixels to the left: the image shows 50 pixels further right; the grey band goes out of view.
    drag({ QPoint(300, 200), QPoint(275, 200), QPoint(250, 200) });
    EXPECT_EQ(box.VisibleRect().topLeft(), QPoint(50, 0));
    EXPECT_EQ(box.Surface().pixel(0, 10), 0xFFFFFFFFu);
    // Far beyond the right edge, then back beyond the left and top edges.
    drag({ QPoint(590, 390), QPoint(10, 10) });
    EXPECT_EQ(box.VisibleRect().topLeft(), QPoint(400, 380));
    drag({ QPoint(10, 10), QPoint(500, 390) });
    EXPECT_EQ(box.VisibleRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(box.Surface().pixel(5, 10), qRgb(128, 128, 128));
    EXPECT_FALSE(box.IsModified());
}

TEST_F(ImagePaintBoxTest, APenTapDrawsADot)
{
    box.LoadFromBitmap(page(300, 200));
    box.SetThickness(6);
    kirn::Tap(&box, QPoint(100, 50));
    EXPECT_TRUE(box.IsModified());
    EXPECT_TRUE(dark(box.Surface(), 100, 50));
    EXPECT_FALSE(dark(box.Surface(), 110, 50));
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
