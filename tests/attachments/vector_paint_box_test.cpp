// The sketch canvas driven with pointer events on the offscreen platform: what each gesture stores,
// which marker a tap or drag reaches, and what the rendering shows.
#include "attachments/vector_paint_box.h"
#include "fixtures/tap.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kirn;

namespace {

// Gives each test a new shown canvas of 400 by 300 pixels and feeds it taps and drags in widget
// coordinates. A test picks a tool or loads a drawing, sends the gesture, then checks what was
// stored through ToDTO or the entry lists, what was announced through signal spies, and what was
// drawn through DrawBitmap. Tests that set no tool rely on the canvas starting with the pen. Where
// a drawing is loaded with FromDTO, DrawPathes runs before the picture is read.
class VectorPaintBoxTest : public testing::Test {
protected:
    VectorPaintBoxTest()
    {
        canvas.resize(400, 300);
        // A visible widget gets its resize event at once, so a test that resizes the canvas can
        // check the picture on the next line without running the event loop.
        canvas.show();
    }

    void tap(QPoint at) { kirn::Tap(&canvas, at); }

    void drag(const QList<QPoint> &points) { kirn::Drag(&canvas, points); }

    // Goes through the saved form, so the text compared is what a drawing would store. It needs at
    // least one element, because last() must not be called on an empty list.
    QString lastPathText() { return canvas.ToDTO().data.last().pathData; }

    TVectorPaintBox canvas;
};

} // namespace

TEST_F(VectorPaintBoxTest, APenTapStoresTwoEqualPoints)
{
    QSignalSpy changed(&canvas, &TVectorPaintBox::OnChanged);
    tap(QPoint(20, 30));
    // Stops the test here if nothing was stored, since lastPathText below takes the last element
    // without checking.
    ASSERT_EQ(canvas.PathDataEntries().size(), 1u);
    EXPECT_EQ(lastPathText(), QStringLiteral("M20,30 L20,30 "));
    EXPECT_EQ(changed.count(), 1);
    // Drawn as a dot of the stroke's width.
    EXPECT_LT(qGray(canvas.DrawBitmap().pixel(20, 30)), 128);
}

TEST_F(VectorPaintBoxTest, RectangleAndEllipseTapsStoreEqualCornersAndDragsAreNotNormalised)
{
    // Both tools draw on the same canvas and the elements pile up, so each check takes the last
    // one.
    for (TFunctionDraw tool : { TFunctionDraw::fdRectangle, TFunctionDraw::fdEllipse }) {
        canvas.SetFuncDraw(tool);
        tap(QPoint(50, 60));
        TPathDataDTO element = canvas.ToDTO().data.last();
        EXPECT_EQ(element.pathType, tool == TFunctionDraw::fdRectangle ? "rect" : "ellipse");
        EXPECT_EQ(QRectF(QPointF(element.left, element.top), QPointF(element.right, element.bottom)),
            QRectF(QPointF(50, 60), QPointF(50, 60)));
        drag({ QPoint(80, 90), QPoint(60, 70), QPoint(20, 30) });
        element = canvas.ToDTO().data.last();
        // QRectF built from two points keeps their order: (80,90) to (20,30) gives width -60 and
        // height -60. Equality compares position and size, so corners sorted to (20,30) and
        // (80,90) would fail here. The middle point of the drag leaves no trace; the corners are
        // the press and the release.
        EXPECT_EQ(QRectF(QPointF(element.left, element.top), QPointF(element.right, element.bottom)),
            QRectF(QPointF(80, 90), QPointF(20, 30)));
        // A rectangle or ellipse is described by its corners alone and carries no path text.
        EXPECT_EQ(element.pathData, QString());
    }
}

TEST_F(VectorPaintBoxTest, AStrokeKeepsItsEndsAndTheCornersBeyondTheTolerance)
{
    canvas.SetFlatteningTolerance(1);
    drag({ QPoint(10, 10), QPoint(20, 10), QPoint(30, 11), QPoint(40, 10), QPoint(50, 10) });
    // (30,11) lies exactly 1 from the chord y = 10, which is not beyond the tolerance, so only the
    // two ends remain.
    EXPECT_EQ(lastPathText(), QStringLiteral("M10,10 L50,10 "));
    drag({ QPoint(10, 100), QPoint(30, 100), QPoint(50, 100), QPoint(50, 130), QPoint(50, 150) });
    // The corner (50,100) is about 31 from the chord (10,100) to (50,150), further than the other
    // points, so it is kept. (30,100) and (50,130) then lie on the two legs, at distance 0, and
    // drop out.
    EXPECT_EQ(lastPathText(), QStringLiteral("M10,100 L50,100 L50,150 "));
    // A larger tolerance smooths the same corner away.
    canvas.SetFlatteningTolerance(16);
    // (30,205) is 5 from the chord y = 200: beyond a tolerance of 1 but within 16.
    drag({ QPoint(10, 200), QPoint(20, 200), QPoint(30, 205), QPoint(40, 200) });
    EXPECT_EQ(lastPathText(), QStringLiteral("M10,200 L40,200 "));
}

TEST_F(VectorPaintBoxTest, MovingReachesTheMarkerOnTopAndNothingOffTheMarkers)
{
    canvas.AddAreaLink(QString(), QStringLiteral("Hall"), QPointF(100, 100), QSizeF(1, 1));
    canvas.AddAreaLink(QString(), QStringLiteral("Attic"), QPointF(120, 110), QSizeF(1, 1));
    canvas.SetFuncDraw(TFunctionDraw::fdMoveArea);
    // Watching starts after the markers are placed, so only the drags are counted.
    QSignalSpy changed(&canvas, &TVectorPaintBox::OnChanged);

    // The press at (300,250) is on neither marker, so the drag moves nothing, announces nothing
    // and, with this tool, leaves no stroke either.
    drag({ QPoint(300, 250), QPoint(200, 200), QPoint(150, 150) });
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(canvas.LinkAreaEntries()[0]->position, QPointF(100, 100));
    EXPECT_EQ(canvas.LinkAreaEntries()[1]->position, QPointF(120, 110));
    EXPECT_TRUE(canvas.PathDataEntries().empty());

    // (110, 105) lies on both markers: the one placed last moves, by the drag's distance.
    drag({ QPoint(110, 105), QPoint(150, 150), QPoint(210, 165) });
    // One change for the whole gesture, although the pointer moved twice before the release.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(canvas.LinkAreaEntries()[0]->position, QPointF(100, 100));
    // The drag covers (210-110, 165-105) = (100,60), and (120,110) plus that is (220,170). The
    // marker keeps its offset from the pointer instead of jumping to be centred under it.
    EXPECT_EQ(canvas.LinkAreaEntries()[1]->position, QPointF(220, 170));
}

TEST_F(VectorPaintBoxTest, AViewTapReportsTheMarkerItHits)
{
    canvas.AddAreaLink(QStringLiteral("{AAAAAAAA-0000-4000-8000-000000000001}"), QStringLiteral("Hall"),
        QPointF(100, 100), QSizeF(1, 1));
    canvas.SetFuncDraw(TFunctionDraw::fdNone);
    QSignalSpy clicked(&canvas, &TVectorPaintBox::OnAreaLinkClick);
    QSignalSpy changed(&canvas, &TVectorPaintBox::OnChanged);
    // Left and top edges inside, right and bottom edges outside.
    const struct {
        // The marker at (100,100) reaches 30 pixels to each side, so it covers 70 up to but not
        // including 130 on both axes. 129 hits and 130 misses.
        QPoint at;
        bool hits;
    } table[] = { { { 70, 70 }, true }, { { 129, 129 }, true }, { { 130, 100 }, false }, { { 100, 130 }, false },
        { { 69, 100 }, false }, { { 300, 200 }, false } };
    for (const auto &c : table) {
        clicked.clear();
        tap(c.at);
        // Must stop on a wrong count, because the next check reads the first recorded signal.
        ASSERT_EQ(clicked.count(), c.hits ? 1 : 0) << c.at.x() << "," << c.at.y();
        if (c.hits) {
            // The signal hands over the canvas's own entry, not a copy, so the pointers must be
            // equal.
            EXPECT_EQ(clicked[0][0].value<TAreaLinkEntry *>(), canvas.LinkAreaEntries()[0].get());
        }
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(canvas.PathDataEntries().empty());
}

TEST_F(VectorPaintBoxTest, AnAreaTapAsksForALinkAtTheTapPoint)
{
    canvas.SetFuncDraw(TFunctionDraw::fdLinkArea);
    QSignalSpy asked(&canvas, &TVectorPaintBox::OnAddAreaLinkClick);
    tap(QPoint(140, 90));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    // Arguments 2 and 3 are the x and y of the tap, in canvas coordinates.
    EXPECT_EQ(asked[0][2].toDouble(), 140.0);
    EXPECT_EQ(asked[0][3].toDouble(), 90.0);
    EXPECT_TRUE(canvas.PathDataEntries().empty());
    // The canvas only asks. No marker exists until someone answers with AddAreaLink.
    EXPECT_TRUE(canvas.LinkAreaEntries().empty());
}

TEST_F(VectorPaintBoxTest, NamesAreUniqueIgnoringLetterCase)
{
    EXPECT_TRUE(canvas.IsAreaNameUnique(QStringLiteral("Attic")));
    canvas.AddAreaLink(QString(), QStringLiteral("Attic"), QPointF(50, 50), QSizeF(1, 1));
    EXPECT_FALSE(canvas.IsAreaNameUnique(QStringLiteral("aTTIC")));
    EXPECT_TRUE(canvas.IsAreaNameUnique(QStringLiteral("Attic 2")));
}

// White whatever the background colour; shapes in their own colours; markers over the elements;
// stored coordinates drawn as they are whatever the drawing's stored canvas size.
TEST_F(VectorPaintBoxTest, TheRenderingShowsElementsAndMarkersAtTheirStoredPlaces)
{
    TDrawingDTO drawing;
    // Four times the canvas in each direction. If it were used for scaling, the rectangle would
    // shrink to 50..75 by 25..50 and the pixels read below would miss it.
    drawing.targetSize = QSizeF(1600, 1200);
    // The rectangle's corners run from bottom right to top left, as a backward drag stores them,
    // and it must still be filled and outlined. The flag before the coordinates leaves a shape
    // unfilled: the ellipse has a yellow fill colour, yet its middle stays white. The "text"
    // element spans the whole canvas but leaves the pixel at (390,290) white.
    drawing.data = {
        { QStringLiteral("rect"), QString(), 0xFFFF0000, 0xFF0000FF, 4, false, 300, 200, 200, 100 },
        { QStringLiteral("ellipse"), QString(), 0xFF008000, 0xFFFFFF00, 2, true, 20, 200, 120, 280 },
        { QStringLiteral("line"), QString(), 0xFF000000, 0xFFFFFFFF, 6, false, 10, 10, 190, 10 },
        { QStringLiteral("text"), QString(), 0xFF000000, 0xFF000000, 50, false, 0, 0, 400, 300 },
    };
    drawing.areaLinks = { { QString(), QStringLiteral("Kitchen"), QPointF(350, 50), QSizeF(1, 1) } };
    canvas.SetBackgroundColor(0xFFFF00FF);
    canvas.FromDTO(&drawing);
    canvas.DrawPathes();
    const QImage &picture = canvas.DrawBitmap();
    EXPECT_EQ(picture.size(), QSize(400, 300));
    EXPECT_EQ(picture.pixel(390, 290), 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixel(250, 150), 0xFF0000FFu); // fill
    EXPECT_EQ(picture.pixel(300, 150), 0xFFFF0000u); // outline
    EXPECT_EQ(picture.pixel(70, 240), 0xFFFFFFFFu); // an outlined ellipse's inside
    EXPECT_GT(QColor::fromRgb(picture.pixel(120, 240)).green(), 100);
    EXPECT_LT(QColor::fromRgb(picture.pixel(120, 240)).red(), 30);
    EXPECT_EQ(picture.pixel(100, 10), 0xFF000000u);
    // The marker: translucent orange over white, its outline translucent blue.
    const QColor marker = QColor::fromRgb(picture.pixel(372, 72));
    EXPECT_GT(marker.red(), 240);
    EXPECT_GT(marker.green(), 180);
    EXPECT_LT(marker.blue(), 120);
    const QColor outline = QColor::fromRgb(picture.pixel(320, 50));
    EXPECT_GT(outline.blue(), outline.red());

    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    picture.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/vector_paint_box.png"));
}

TEST_F(VectorPaintBoxTest, ResizingFollowsTheWidgetAndResizeBitmapResetsTheColours)
{
    // At (450,350) the whole marker, from (420,320) on, lies outside the 400 by 300 canvas. It can
    // only show once the picture has grown with the widget.
    canvas.AddAreaLink(QString(), QStringLiteral("Hall"), QPointF(450, 350), QSizeF(1, 1));
    canvas.SetForegroundColor(0xFFFF0000);
    canvas.resize(500, 400);
    EXPECT_EQ(canvas.DrawBitmap().size(), QSize(500, 400));
    EXPECT_NE(canvas.DrawBitmap().pixel(450, 350), 0xFFFFFFFFu);
    // A resize of the widget keeps the chosen colours; a direct call of ResizeBitmap, below, puts
    // back black on white.
    EXPECT_EQ(canvas.ForegroundColor(), 0xFFFF0000u);
    canvas.SetBackgroundColor(0xFF00FF00);
    canvas.ResizeBitmap();
    EXPECT_EQ(canvas.ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(canvas.BackgroundColor(), 0xFFFFFFFFu);
}

// A pen move redraws only the running stroke and the markers over the rest kept from the start of
// the stroke; the picture is the one a full redraw gives.
TEST_F(VectorPaintBoxTest, APenMoveShowsWhatAFullRedrawShows)
{
    TDrawingDTO drawing;
    drawing.data = { { QStringLiteral("rect"), QString(), 0xFFFF0000, 0xFF0000FF, 4, false, 50, 50, 150, 150 },
        { QStringLiteral("path"), QStringLiteral("M10,200 L300,220 "), 0xFF008000, 0xFFFFFFFF, 6, false, 0, 0, 0, 0 } };
    drawing.areaLinks = { { QString(), QStringLiteral("Hall"), QPointF(120, 120), QSizeF(1, 1) } };
    canvas.FromDTO(&drawing);
    canvas.DrawPathes();
    canvas.SetThickness(5);
    kirn::Press(&canvas, QPoint(20, 20));
    // The stroke crosses the rectangle, the marker and the green path, so a wrong stacking order
    // in the quick redraw would show.
    for (const QPoint at : { QPoint(90, 130), QPoint(160, 110), QPoint(250, 240) }) {
        kirn::MoveTo(&canvas, at);
        // Copied before DrawPathes draws the same moment again in full. The two must match pixel
        // for pixel, with the stroke still running.
        const QImage moved = canvas.DrawBitmap().copy();
        canvas.DrawPathes();
        EXPECT_TRUE(moved == canvas.DrawBitmap()) << at.x();
    }
    kirn::Release(&canvas, QPoint(250, 240));
    EXPECT_EQ(canvas.PathDataEntries().size(), 3u);
}

// The picture of the other elements is kept across strokes: the first move of a new stroke draws
// the stroke alone, a marker drag no element at all, and the frames are what a full redraw gives.
TEST_F(VectorPaintBoxTest, AStrokesFirstMoveAndAMarkerDragDrawOnlyWhatChanged)
{
    TDrawingDTO drawing;
    // Fifty upright lines from x = 5 to x = 348. One arg() fills both %1, so i = 1 gives "M12,10
    // L12,280 ".
    for (int i = 0; i < 50; ++i)
        drawing.data.append({ QStringLiteral("path"), QStringLiteral("M%1,10 L%1,280 ").arg(5 + 7 * i), 0xFF000000,
            0xFFFFFFFF, 2, false, 0, 0, 0, 0 });
    drawing.areaLinks = { { QString(), QStringLiteral("Hall"), QPointF(120, 120), QSizeF(1, 1) } };
    canvas.FromDTO(&drawing);
    canvas.DrawPathes();
    canvas.SetFuncDraw(TFunctionDraw::fdPen);
    drag({ QPoint(20, 20), QPoint(60, 40), QPoint(90, 90) });

    // A second stroke: its first move draws one element, the running stroke.
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    // ElementsDrawn is a running total. It is read after the press, so whatever the press draws is
    // not counted against the move.
    quint64 before = canvas.ElementsDrawn();
    QTest::mouseMove(&canvas, QPoint(230, 80));
    EXPECT_EQ(canvas.ElementsDrawn() - before, 1u);
    QImage shown = canvas.DrawBitmap().copy();
    canvas.DrawPathes();
    EXPECT_TRUE(shown == canvas.DrawBitmap());
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(230, 80));
    // 50 loaded lines and two strokes.
    EXPECT_EQ(canvas.PathDataEntries().size(), 52u);

    // A marker drag draws no element.
    canvas.SetFuncDraw(TFunctionDraw::fdMoveArea);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
    before = canvas.ElementsDrawn();
    QTest::mouseMove(&canvas, QPoint(180, 160));
    EXPECT_EQ(canvas.ElementsDrawn() - before, 0u);
    shown = canvas.DrawBitmap().copy();
    canvas.DrawPathes();
    // The markers' layers are laid over each other instead of drawn one on another: the same
    // picture within rounding.
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = canvas.DrawBitmap().pixel(x, y);
            // The largest difference in any colour channel over the whole picture; a single pixel
            // more than 2 off fails the test.
            largest = std::max({ largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    }
    EXPECT_LE(largest, 2);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(180, 160));
    // Moved by (60,40) from (120,120). The full redraw in the middle of the drag did not disturb
    // it.
    EXPECT_EQ(canvas.LinkAreaEntries().front()->position, QPointF(180, 160));
}

// A path of 200,000 points is drawn simplified (it looks the same) and kept whole.
TEST_F(VectorPaintBoxTest, AVeryLongPathIsDrawnSimplifiedAndKeptWhole)
{
    PathElements path;
    const int points = 200000;
    for (int i = 0; i < points; ++i) {
        // The closed curve stays within 80..320 by 50..250, inside the canvas, and neighbouring
        // points are less than 0.02 pixel apart, so most of them add nothing visible.
        const double t = i * 2 * M_PI / points;
        const QPointF at(200 + 120 * std::cos(3 * t), 150 + 100 * std::sin(2 * t));
        if (i == 0)
            AppendMoveTo(path, at);
        else
            AppendLineTo(path, at);
    }
    TDrawingDTO drawing;
    drawing.data.append({ QStringLiteral("path"), PathToSvgText(path), 0xFF000000, 0xFFFFFFFF, 2, false, 0, 0, 0, 0 });
    canvas.FromDTO(&drawing);
    canvas.DrawPathes();
    const TPathDataEntry &entry = *canvas.PathDataEntries().front();
    // Fewer than 10,000 elements may be left for drawing, while the entry and the saved text keep
    // all 200,000 points.
    EXPECT_LT(entry.displayPath.elementCount(), points / 20);
    EXPECT_EQ(entry.pathData.size(), points);
    EXPECT_EQ(SvgTextToPath(canvas.ToDTO().data.front().pathData).size(), points);

    // The picture is the one the whole path gives, within antialiasing.
    QImage whole(canvas.DrawBitmap().size(), canvas.DrawBitmap().format());
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        // The reference needs the same pen as the canvas uses for the element: black, 2 wide, with
        // round caps and joins. Otherwise the ends and bends would count as differences.
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(ToPainterPath(path));
    }
    int different = 0;
    int inked = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int expected = qGray(whole.pixel(x, y));
            inked += expected < 128 ? 1 : 0;
            // Counts only pixels whose grey differs by more than 64 of 255, which lets small
            // shifts in edge shading pass.
            different += std::abs(expected - qGray(canvas.DrawBitmap().pixel(x, y))) > 64 ? 1 : 0;
        }
    }
    // Shows that the reference holds a real curve, and keeps the limit below from being zero. With
    // 3000 dark pixels, for example, at most 59 may differ.
    EXPECT_GT(inked, 1000);
    EXPECT_LT(different, inked / 50);

    // Pen moves over it draw the running stroke only.
    canvas.SetFuncDraw(TFunctionDraw::fdPen);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const quint64 before = canvas.ElementsDrawn();
    QTest::mouseMove(&canvas, QPoint(40, 30));
    QTest::mouseMove(&canvas, QPoint(60, 50));
    // Two moves, one element each: the long path underneath is not drawn again.
    EXPECT_EQ(canvas.ElementsDrawn() - before, 2u);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
}
