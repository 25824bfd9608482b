// The drawings document: reading links, removing the links of an area, keeping everything else.
#include "model/json/drawing_dtos.h"

#include <QRegularExpression>

#include <limits>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Two drawings as the drawings screen writes them; the first links the area A twice and B once,
// the second links only B.
const char *const kDocument
    = R"({"drawings":[)"
      R"({"title":"Ground floor","id":"{00000000-0000-0000-0000-00000000000D}",)"
      R"("data":[{"pathType":"rect","pathData":"","foreGroundColor":-16777216,)"
      R"("backGroundColor":-1,"lineThickness":0.10000000149011612,"noFill":true,)"
      R"("boundingRectangle":[1.0,2.0,3.0,4.0,[[1.0,2.0],1.0,2.0],[[3.0,4.0],3.0,4.0]]}],)"
      R"("areaLinks":[)"
      R"({"areaCompareID":"{AAAAAAAA-0000-0000-0000-000000000001}","name":"Hall",)"
      R"("position":[[10.5,20.0],10.5,20.0],"scale":[1.0,1.0]},)"
      R"({"areaCompareID":"{BBBBBBBB-0000-0000-0000-000000000002}","name":"Office",)"
      R"("position":[[1.0,2.0],1.0,2.0],"scale":[1.0,1.0]},)"
      R"({"areaCompareID":"{AAAAAAAA-0000-0000-0000-000000000001}","name":"Hall again",)"
      R"("position":[[3.0,4.0],3.0,4.0],"scale":[1.0,1.0]}],)"
      R"("targetSize":[800.0,600.0]},)"
      R"({"title":"Roof","id":"{00000000-0000-0000-0000-00000000000E}","data":[],)"
      R"("areaLinks":[{"areaCompareID":"{BBBBBBBB-0000-0000-0000-000000000002}","name":"Office",)"
      R"("position":[[5.0,6.0],5.0,6.0],"scale":[1.0,1.0]}],"targetSize":[640.0,480.0]}]})";

QStringList linkNames(const TDrawingDTOs &drawings, qsizetype drawing)
{
    QStringList names;
    for (const TLinkAreaDTO &link : drawings.AreaLinks(drawing))
        names << link.name;
    return names;
}

} // namespace

TEST(DrawingDTOsTest, ReadsDrawingsAndLinks)
{
    const TDrawingDTOs drawings = TDrawingDTOs::FromJson(QString::fromUtf8(kDocument));
    ASSERT_EQ(drawings.DrawingCount(), 2);
    EXPECT_EQ(drawings.DrawingTitle(1), QStringLiteral("Roof"));
    EXPECT_EQ(drawings.DrawingID(0), QStringLiteral("{00000000-0000-0000-0000-00000000000D}"));
    const QList<TLinkAreaDTO> links = drawings.AreaLinks(0);
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].areaCompareID, QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    EXPECT_EQ(links[0].position, QPointF(10.5, 20.0));
    EXPECT_EQ(links[0].scale, QSizeF(1.0, 1.0));
}

TEST(DrawingDTOsTest, RemovingAnAreasLinksKeepsTheRestAsWritten)
{
    TDrawingDTOs drawings = TDrawingDTOs::FromJson(QString::fromUtf8(kDocument));
    EXPECT_EQ(drawings.RemoveAreaLinks(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000001}")), 0);
    EXPECT_EQ(drawings.RemoveAreaLinks(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}")), 2);
    EXPECT_EQ(linkNames(drawings, 0), QStringList({ QStringLiteral("Office") }));
    EXPECT_EQ(linkNames(drawings, 1), QStringList({ QStringLiteral("Office") }));
    EXPECT_EQ(drawings.RemoveAreaLinks(QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}")), 2);

    // What remains is the original text without the links.
    QString expected = QString::fromUtf8(kDocument);
    expected.replace(QRegularExpression(QStringLiteral(R"("areaLinks":\[.*?\],"targetSize")")),
        QStringLiteral(R"("areaLinks":[],"targetSize")"));
    EXPECT_EQ(drawings.ToJson(), expected);
}

// Drawings as a newer device writes them: members this model does not know at every level, numbers
// as integers, members left out. Removing a link changes the links alone; a drawing made anew under
// the identifier of one read (as the drawing screen makes it) keeps that one's other members; and a
// document nothing changed keeps its text.
TEST(DrawingDTOsTest, WrittenBackDrawingsKeepWhatTheModelDoesNotKnow)
{
    const QString document = QStringLiteral(
        R"({"drawings":[{"title":"Ground floor","id":"D1","layer":2,"data":[{"pathType":"line","lineThickness":2,)"
        R"("dash":[1,2]}],"areaLinks":[{"areaCompareID":"A","name":"Hall","position":[[1,2],1,2],"pin":"red"},)"
        R"({"areaCompareID":"B","name":"Office","position":[[3,4],3,4]}],"targetSize":[800,600]}],"version":3})");
    EXPECT_EQ(TDrawingDTOs::FromJson(document).ToJson(), document);

    TDrawingDTOs unlinked = TDrawingDTOs::FromJson(document);
    EXPECT_EQ(unlinked.RemoveAreaLinks(QStringLiteral("B")), 1);
    EXPECT_EQ(unlinked.ToJson(),
        QStringLiteral(R"({"drawings":[{"title":"Ground floor","id":"D1","layer":2,"data":[{"pathType":"line",)"
                       R"("lineThickness":2,"dash":[1,2]}],"areaLinks":[{"areaCompareID":"A","name":"Hall",)"
                       R"("position":[[1,2],1,2],"pin":"red"}],"targetSize":[800,600]}],"version":3})"));

    TDrawingDTOs redrawn = TDrawingDTOs::FromJson(document);
    TDrawingDTO drawing;
    drawing.id = QStringLiteral("D1");
    drawing.title = QStringLiteral("Ground floor");
    drawing.targetSize = QSizeF(800, 600);
    redrawn.drawings[0] = drawing;
    EXPECT_EQ(redrawn.ToJson(),
        QStringLiteral(R"({"drawings":[{"title":"Ground floor","id":"D1","layer":2,"data":[],"areaLinks":[],)"
                       R"("targetSize":[800,600]}],"version":3})"));
}

TEST(DrawingDTOsTest, EmptyAndBadText)
{
    for (const char *empty : { "", "null", " NULL " }) {
        const TDrawingDTOs drawings = TDrawingDTOs::FromJson(QString::fromLatin1(empty));
        EXPECT_EQ(drawings.DrawingCount(), 0) << empty;
        EXPECT_EQ(drawings.ToJson(), QStringLiteral(R"({"drawings":[]})"));
    }
    for (const char *bad : { "[1]", "{\"drawings\":{}}", "{\"drawings\":[{\"areaLinks\":5}]}", "{oops" })
        EXPECT_THROW(TDrawingDTOs::FromJson(QString::fromLatin1(bad)), JsonReadError) << bad;
}

// A number beyond the range of a single reads as the largest single of its sign (3.4028234663852886e38),
// and what is written from it reads again to the same drawings: no column becomes unreadable.
TEST(DrawingDTOsTest, NumbersBeyondSinglePrecisionReadAsTheLargestSingleAndReadAgain)
{
    const double largest = 3.4028234663852886e38;
    const struct {
        const char *json;
        double width, height, thickness, left, x;
    } cases[] = {
        { R"({"drawings":[{"targetSize":[1e39,1]}]})", largest, 1, 0, 0, 0 },
        { R"({"drawings":[{"targetSize":[-1e39,1e300]}]})", -largest, largest, 0, 0, 0 },
        { R"({"drawings":[{"data":[{"lineThickness":1e39}]}]})", 0, 0, largest, 0, 0 },
        { R"({"drawings":[{"data":[{"boundingRectangle":[0,0,0,0,[[0,0],-1e39,0],[[0,0],0,0]]}]}]})", 0, 0, 0, -largest,
            0 },
        { R"({"drawings":[{"areaLinks":[{"position":[[0,0],1e39,0]}]}]})", 0, 0, 0, 0, largest },
        // The largest single itself stays what it is.
        { R"({"drawings":[{"targetSize":[3.4028234663852886e38,3.4028234663852886e38]}]})", largest, largest, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const TDrawingDTOs read = TDrawingDTOs::FromJson(QString::fromLatin1(c.json));
        ASSERT_EQ(read.DrawingCount(), 1);
        const TDrawingDTO &drawing = read.drawings.first();
        EXPECT_EQ(drawing.targetSize, QSizeF(c.width, c.height));
        EXPECT_EQ(drawing.data.isEmpty() ? 0.0 : double(drawing.data.first().lineThickness), c.thickness);
        EXPECT_EQ(drawing.data.isEmpty() ? 0.0 : double(drawing.data.first().left), c.left);
        EXPECT_EQ(drawing.areaLinks.isEmpty() ? 0.0 : drawing.areaLinks.first().position.x(), c.x);

        const QString written = read.ToJson();
        EXPECT_FALSE(written.contains(QStringLiteral("null"))) << written.toStdString();
        TDrawingDTOs again;
        ASSERT_NO_THROW(again = TDrawingDTOs::FromJson(written)) << written.toStdString();
        EXPECT_EQ(again.drawings, read.drawings);
        EXPECT_EQ(again.ToJson(), written);
    }
}

// The canvas may hold a double beyond the range of a single; it is written as the nearest single.
TEST(DrawingDTOsTest, AValueBeyondSinglePrecisionHeldByTheCanvasIsWrittenAsANumber)
{
    TDrawingDTOs drawings;
    TDrawingDTO drawing;
    drawing.targetSize = QSizeF(1e39, -1e300);
    TLinkAreaDTO link;
    link.position = QPointF(std::numeric_limits<double>::infinity(), 1);
    drawing.areaLinks.append(link);
    drawings.drawings.append(drawing);
    const TDrawingDTOs again = TDrawingDTOs::FromJson(drawings.ToJson());
    ASSERT_EQ(again.DrawingCount(), 1);
    EXPECT_EQ(again.drawings.first().targetSize, QSizeF(3.4028234663852886e38, -3.4028234663852886e38));
    EXPECT_EQ(again.drawings.first().areaLinks.first().position, QPointF(3.4028234663852886e38, 1));
}
