// The drawings format against the texts a standard-library script worked out: the writer byte for
// byte, the reader on the whole path grammar, short arrays refused, read -> write -> read equal.
#include "attachments/svg_path_text.h"
#include "attachments/vector_paint_box.h"
#include "model/json/drawing_dtos.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// The cases file is read and parsed afresh on each call. A file that cannot be opened gives an
// empty object, so the value looked up in it comes back as an empty string or array, not as an
// error; the writer and grammar tests assert on that first.
QJsonObject cases()
{
    QFile file(QStringLiteral(KIRN_DRAWINGS_CASES));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString expectedDocument()
{
    return cases().value(QStringLiteral("document")).toString();
}

// The braces fill TPathDataDTO by position, so the order of the parameters is the order of its
// members. Colours are given as unsigned 0xAARRGGBB; in the JSON they stand as signed numbers.
TPathDataDTO element(const char *type, QString path, quint32 fore, quint32 back, float thickness, bool noFill,
    float left, float top, float right, float bottom)
{
    return { QString::fromLatin1(type), std::move(path), fore, back, thickness, noFill, left, top, right, bottom };
}

// The same drawings as the script's, built from the values.
TDrawingDTOs handBuilt()
{
    TDrawingDTO ground;
    // The quotes, the backslash and the non-ASCII letter bring string escaping and encoding into
    // the byte comparison.
    ground.title = QStringLiteral("Ground floor \"east\" \\ Küche");
    ground.id = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000D}");
    PathElements stroke;
    AppendMoveTo(stroke, QPointF(10, 20));
    AppendLineTo(stroke, QPointF(30.5, 40));
    // 30.5 fits a single exactly and is written as it stands, while 12.1 does not and is expected
    // in the text as 12.1000003814697.
    AppendLineTo(stroke, QPointF(12.1, 7));
    // The ellipse has its right and bottom (20, 10) smaller than its left and top (50, 60):
    // corners are kept as drawn, not put in order. The half-transparent 0x8F00FF00 and the 0.1f
    // thickness are values that careless conversion would alter.
    ground.data = {
        element("path", PathToSvgText(stroke), 0xFF000000, 0xFFFFFFFF, 2, false, 0, 0, 0, 0),
        element("rect", QString(), 0xFFFF0000, 0x8F00FF00, 0.1f, true, 1, 2, 3, 4),
        element("ellipse", QString(), 0xFF0000FF, 0xFFFFFF00, 4, false, 50, 60, 20, 10),
        element("line", QString(), 0xFF808080, 0xFFFFFFFF, 6, false, 5, 5, 95, 45),
        element("text", QString(), 0xFF000000, 0xFFFFFFFF, 1, false, 0, 0, 0, 0),
        element("stamp", QStringLiteral("M1,1 "), 0xFF000000, 0xFFFFFFFF, 1, false, 0, 0, 0, 0),
    };
    // double(0.1f) is 0.10000000149011612, the single nearest to 0.1 made wider, not 0.1 itself.
    // The second link has no area id, which must survive as an empty string.
    ground.areaLinks = {
        { QStringLiteral("{AAAAAAAA-0000-4000-8000-000000000001}"), QStringLiteral("Kitchen"), QPointF(100.25, 80),
            QSizeF(1, 1) },
        { QString(), QStringLiteral("Attic"), QPointF(double(0.1f), 300), QSizeF(1, 1) },
    };
    ground.targetSize = QSizeF(800, 600);
    // A drawing with neither elements nor links checks how empty lists and a zero size are
    // written.
    TDrawingDTO empty;
    empty.title = QStringLiteral("New Drawing");
    empty.id = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000E}");
    empty.targetSize = QSizeF(0, 0);
    TDrawingDTOs drawings;
    drawings.drawings = { ground, empty };
    return drawings;
}

} // namespace

TEST(DrawingsFormatTest, TheWriterWritesEveryMemberAsTheScriptDoes)
{
    const QString expected = expectedDocument();
    // An unopened cases file arrives here as an empty text; the message then names the path
    // instead of showing a long difference.
    ASSERT_FALSE(expected.isEmpty()) << KIRN_DRAWINGS_CASES;
    EXPECT_EQ(handBuilt().ToJson(), expected);
    // The stroke of three points, as written: every command ends with a blank.
    EXPECT_TRUE(expected.contains(QStringLiteral(R"("pathData":"M10,20 L30.5,40 L12.1000003814697,7 ")")));
    // The 32 bits of a colour are written as a signed number: 0xFF000000 is 4278190080, less
    // 4294967296 gives -16777216, and 0xFFFFFFFF gives -1. A whole thickness keeps its decimal,
    // 2.0.
    EXPECT_TRUE(
        expected.contains(QStringLiteral(R"("foreGroundColor":-16777216,"backGroundColor":-1,"lineThickness":2.0)")));
    EXPECT_TRUE(expected.contains(QStringLiteral(R"("lineThickness":0.10000000149011612)")));
}

TEST(DrawingsFormatTest, WhatIsReadIsWrittenBackTheSame)
{
    const QString stored = expectedDocument();
    // Three checks follow from this one reading: the values equal the hand-built ones, writing
    // them gives the stored text, and a second round changes nothing. A fault shared by reader and
    // writer would still show in the first two.
    const TDrawingDTOs read = TDrawingDTOs::FromJson(stored);
    EXPECT_EQ(read.drawings, handBuilt().drawings);
    EXPECT_EQ(read.ToJson(), stored);
    EXPECT_EQ(TDrawingDTOs::FromJson(read.ToJson()).drawings, read.drawings);
    EXPECT_EQ(read.drawings[0].data[0].foreGroundColor, 0xFF000000u);
    EXPECT_EQ(read.drawings[0].data[0].backGroundColor, 0xFFFFFFFFu);
}

// Through the canvas too: its content taken back gives the stored drawing, the unknown kind included.
TEST(DrawingsFormatTest, TheCanvasGivesBackWhatItWasGiven)
{
    // The drawing is copied out of the temporary, which is gone after this statement, because
    // FromDTO is given its address below.
    const TDrawingDTO stored = TDrawingDTOs::FromJson(expectedDocument()).drawings[0];
    TVectorPaintBox canvas;
    // The canvas gets the stored target size, 800 by 600, so the sizes agree whichever of the two
    // it reports.
    canvas.resize(800, 600);
    canvas.FromDTO(&stored);
    TDrawingDTO taken = canvas.ToDTO();
    // Title and id are filled in from the stored drawing, so the comparison below says nothing
    // about them; it is there for what the canvas carried.
    taken.title = stored.title;
    taken.id = stored.id;
    EXPECT_EQ(taken, stored);
}

TEST(DrawingsFormatTest, PathDataOfTheWholeGrammarIsReadAsTheScriptWorkedOut)
{
    const QJsonArray paths = cases().value(QStringLiteral("paths")).toArray();
    ASSERT_FALSE(paths.isEmpty());
    // Each entry is a pair: the path text to read, then the text the writer has to make of it. The
    // second check shows that written text is a fixed point, unchanged by another round.
    for (const QJsonValue &entry : paths) {
        const QString input = entry.toArray().at(0).toString();
        const QString expected = entry.toArray().at(1).toString();
        const QString written = PathToSvgText(SvgTextToPath(input));
        EXPECT_EQ(written, expected) << input.toStdString();
        EXPECT_EQ(PathToSvgText(SvgTextToPath(written)), written) << input.toStdString();
    }
}

// Curves and arcs become cubic curves that pass where the original does; drawn on the canvas.
TEST(DrawingsFormatTest, CurvesAndArcsAreReadAndDrawnWhereTheyRun)
{
    // The points are the path's exact end, a pixel the stroke covers and one it must leave alone.
    // In the first row a half circle of radius 40 around (50,50) passes (50,10) because its sweep
    // flag is 1; with 0, as in the second row, it passes (50,90). The Q curve is at height (80 +
    // 2*0 + 80) / 4 = 40 halfway.
    struct Case {
        const char *path;
        QPointF end;
        QPointF on;
        QPointF off;
    };
    const Case table[] = {
        { "M10,50 A40,40 0 0,1 90,50", QPointF(90, 50), QPointF(50, 10), QPointF(50, 90) },
        { "m10,50 a40,40 0 0,0 80,0", QPointF(90, 50), QPointF(50, 90), QPointF(50, 10) },
        { "M10,80 Q50,0 90,80", QPointF(90, 80), QPointF(50, 40), QPointF(50, 10) },
        { "M10,80 q40,-80 80,0 t80,0", QPointF(170, 80), QPointF(130, 120), QPointF(130, 40) },
        { "M10,80 C10,0 90,0 90,80 S170,160 170,80", QPointF(170, 80), QPointF(50, 20), QPointF(50, 90) },
        { "M10,10 h80 v80 H10 z", QPointF(10, 10), QPointF(90, 50), QPointF(50, 50) },
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.path);
        const PathElements path = SvgTextToPath(QString::fromLatin1(c.path));
        ASSERT_FALSE(path.isEmpty());
        // In the last row the path ends with z, and its final element has to carry the start of
        // the figure, (10,10).
        EXPECT_EQ(path.last().point, c.end);
        // No path in the table touches the origin, so a point at (0,0) would be one that was left
        // unset. The loop variable hides the helper element() only inside this loop.
        for (const PathElement &element : path)
            EXPECT_NE(element.point, QPointF(0, 0));

        TDrawingDTO drawing;
        // noFill is true, so the inside of a closed figure stays white; the last row relies on
        // that at (50,50).
        drawing.data = { element("path", PathToSvgText(path), 0xFF000000, 0xFFFFFFFF, 3, true, 0, 0, 0, 0) };
        TVectorPaintBox canvas;
        canvas.resize(200, 200);
        canvas.FromDTO(&drawing);
        canvas.DrawPathes();
        const QImage &picture = canvas.DrawBitmap();
        // Dark is enough here, since a pixel at the edge of a stroke may be blended with the white
        // ground; the pixel off the path must be exactly white.
        EXPECT_LT(qGray(picture.pixel(c.on.toPoint())), 128);
        EXPECT_EQ(picture.pixel(c.off.toPoint()), 0xFFFFFFFFu);
    }
}

// A coordinate beyond single precision, given or reached by relative steps, ends the path before
// it, as text that does not fit the grammar does; a curve goes whole.
TEST(DrawingsFormatTest, ACoordinateBeyondSinglePrecisionEndsThePath)
{
    // A single ends near 3.4e38. In the second row the first relative step lands near 3e38 and is
    // kept, the next would reach 6e38 and ends the path, leaving two elements. A curve counts as
    // three elements, so the third row keeps 1 + 3 and drops all of the second curve, although its
    // first control point fits.
    const struct {
        const char *path;
        qsizetype elements; // kept before the coordinate
    } table[] = {
        { "M1,2 L3,4 L1e39,5 L6,7", 2 },
        { "M1,2 l3e38,0 l3e38,0 L6,7", 2 },
        { "M1,2 C3,4 5,6 7,8 C9,10 1e40,12 13,14", 4 },
        { "M1e39,1", 0 },
        { "M1e120,10 a25,25 -30 0,1 105,-25 L1,2", 0 },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.path);
        const PathElements path = SvgTextToPath(QString::fromLatin1(c.path));
        EXPECT_EQ(path.size(), c.elements);
        const QString written = PathToSvgText(path);
        // This holds for the empty paths too: the text written for no elements must read as no
        // elements.
        EXPECT_EQ(SvgTextToPath(written), path) << written.toStdString();
    }
}

TEST(DrawingsFormatTest, ColoursOutsideTheSigned32BitRangeReadAsZero)
{
    // The rows stand on both sides of each limit, -2147483648 and 2147483647. 4294967295 has the
    // bits of opaque white, but as a number it is out of range and so gives 0, and a fraction
    // gives 0 even inside the range.
    const struct {
        const char *json;
        quint32 color;
    } table[] = {
        { "-16777216", 0xFF000000 },
        { "-1", 0xFFFFFFFF },
        { "16711680", 0x00FF0000 },
        { "-2147483648", 0x80000000 },
        { "2147483647", 0x7FFFFFFF },
        { "2147483648", 0 },
        { "-2147483649", 0 },
        { "4294967295", 0 },
        { "1.5", 0 },
    };
    for (const auto &c : table) {
        const QString text
            = QStringLiteral(R"({"drawings":[{"data":[{"foreGroundColor":%1}]}]})").arg(QLatin1String(c.json));
        EXPECT_EQ(TDrawingDTOs::FromJson(text).drawings[0].data[0].foreGroundColor, c.color) << c.json;
    }
}

// A point, size or rectangle shorter than its components makes the whole text unreadable.
TEST(DrawingsFormatTest, AShortArrayMakesTheWholeTextUnreadable)
{
    const QString stored = expectedDocument();
    // The first two rows shorten the same position, once in its trailing components and once in
    // the nested point. The last row drops the second corner of a rectangle, leaving five entries
    // of six.
    const struct {
        const char *whole;
        const char *shortened;
    } table[] = {
        { R"("position":[[100.25,80.0],100.25,80.0])", R"("position":[[100.25,80.0],100.25])" },
        { R"("position":[[100.25,80.0],100.25,80.0])", R"("position":[[100.25],100.25,80.0])" },
        { R"("targetSize":[800.0,600.0])", R"("targetSize":[800.0])" },
        { R"("scale":[1.0,1.0])", R"("scale":[])" },
        { R"([1.0,2.0,3.0,4.0,[[1.0,2.0],1.0,2.0],[[3.0,4.0],3.0,4.0]])", R"([1.0,2.0,3.0,4.0,[[1.0,2.0],1.0,2.0]])" },
    };
    for (const auto &c : table) {
        QString text = stored;
        // Were the fragment not in the text, indexOf would give -1 and nothing would be shortened
        // as intended, so the row stops here.
        ASSERT_TRUE(text.contains(QLatin1String(c.whole))) << c.whole;
        // Only the first occurrence is replaced. The scale [1.0,1.0] stands in both links, and one
        // short array among them has to be enough.
        text.replace(text.indexOf(QLatin1String(c.whole)), qsizetype(strlen(c.whole)), QLatin1String(c.shortened));
        EXPECT_THROW(TDrawingDTOs::FromJson(text), JsonReadError) << c.shortened;
    }
}

// Trailing components win: the point form comes first and is overwritten by x and y. Members left
// out read as empty; a drawing read so goes back without them, while one made on this device is
// written whole.
TEST(DrawingsFormatTest, TheTrailingComponentsWinAndMissingMembersStayEmpty)
{
    // In the rectangle the numbers 1 to 4 and the nested points (5,6) and (9,10) all lose to the
    // trailing 7,8 and 11,12, which become the two corners.
    const TDrawingDTOs read = TDrawingDTOs::FromJson(
        QStringLiteral(R"({"drawings":[{"areaLinks":[{"position":[[1,2],3,4]}],)"
                       R"("data":[{"boundingRectangle":[1,2,3,4,[[5,6],7,8],[[9,10],11,12]]}]}]})"));
    ASSERT_EQ(read.drawings.size(), 1);
    const TDrawingDTO &drawing = read.drawings[0];
    EXPECT_EQ(drawing.areaLinks[0].position, QPointF(3, 4));
    EXPECT_EQ(drawing.data[0].left, 7.0f);
    EXPECT_EQ(drawing.data[0].top, 8.0f);
    EXPECT_EQ(drawing.data[0].right, 11.0f);
    EXPECT_EQ(drawing.data[0].bottom, 12.0f);
    EXPECT_EQ(drawing.title, QString());
    // A missing size reads as 0 by 0, unlike a default QSizeF, which is -1 by -1.
    EXPECT_EQ(drawing.targetSize, QSizeF(0, 0));
    EXPECT_EQ(TDrawingDTOs::FromJson(QStringLiteral(R"({"drawings":[{}]})")).ToJson(),
        QStringLiteral(R"({"drawings":[{}]})"));
    TDrawingDTOs made;
    made.drawings.append(TDrawingDTO());
    EXPECT_EQ(made.ToJson(),
        QStringLiteral(R"({"drawings":[{"title":"","id":"","data":[],"areaLinks":[],"targetSize":[0.0,0.0]}]})"));
}
