// The drawings document: reading links, removing the links of an area, keeping everything else.
#include "model/json/drawing_dtos.h"

#include <QRegularExpression>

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
