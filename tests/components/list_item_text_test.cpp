/*
 * Tests the text object of a row: where its colours and font come from, how selection blends the
 * colour, when the cached layout is rebuilt, how edit and delete mode change its rectangle, and
 * whether a shadow is painted. Most tests go through a helper that calculates the rectangle and
 * renders once, then read the layout the object kept. The shadow test reads pixels instead, since
 * a shadow shows only on the canvas.
 */
#include "components/list_item_text.h"

#include "fixtures/components/fake_list_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

struct TextFixture : testing::Test {
    TextFixture()
    {
        row.SetParent(&view);
        text = TVOListItemObject::Create<TVOListItemText>(&row);
        // Three lines of 14 make 42, just under the row height of 44; the layout test relies on
        // this for its limit of 42.
        text->SetFontSize(14);
        text->SetText(QStringLiteral("Boiler room"));
    }
    void Draw(TVOListItemDrawStates states)
    {
        QImage canvas(300, 44, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        // The rectangle comes first because rendering lays the text out inside it. Both calls get
        // the same states, so placement and colour agree.
        text->CalculateLocalRect(QRectF(10, 0, 280, 44), 1, states);
        text->Render(painter, 0, states, 0);
    }
    test::FakeListView view;
    TVOListItem row;
    TVOListItemText *text = nullptr;
};

TEST_F(TextFixture, TakesItsColoursAndFontFromTheStyle)
{
    EXPECT_EQ(text->TextColor(), view.Resources().DefaultTextColor);
    EXPECT_EQ(text->Font(), view.Resources().DefaultTextFont);
    text->SetIsDetailText(true);
    EXPECT_EQ(text->TextColor(), view.Resources().DetailTextColor);
    EXPECT_EQ(text->Font(), view.Resources().DetailTextFont);
}

TEST_F(TextFixture, SelectionBlendsTheTextColour)
{
    text->SetTextColor(0xFF000000);
    text->SetSelectedTextColor(0xFFFFFFFF);
    struct Case {
        double alpha;
        TAlphaColor expected;
    };
    // The alpha runs from the text colour at 0 to the selected colour at 1, and 0.25 is a quarter
    // of the way.
    const Case cases[] = { { 0.25, Blend(0xFF000000, 0xFFFFFFFF, 0.25) }, { 1, 0xFFFFFFFF }, { 0, 0xFF000000 } };
    for (const Case &c : cases) {
        view.selectionAlpha[&row] = c.alpha;
        Draw({ TVOListItemDrawState::Selected });
        EXPECT_EQ(text->Layout()->Color(), c.expected) << c.alpha;
    }
    // Even a full selection alpha is ignored unless the row is drawn in the Selected state.
    view.selectionAlpha[&row] = 1;
    Draw({});
    EXPECT_EQ(text->Layout()->Color(), 0xFF000000u); // not in the Selected state
}

TEST_F(TextFixture, TheLayoutIsCachedUntilSomethingChanges)
{
    Draw({});
    const int built = text->Layout()->LayoutCount();
    Draw({});
    EXPECT_EQ(text->Layout()->LayoutCount(), built);
    EXPECT_FALSE(text->LayoutChanged());
    // Setting the text only marks the layout as out of date; the next drawing rebuilds it, once.
    text->SetText(QStringLiteral("Attic"));
    EXPECT_TRUE(text->LayoutChanged());
    Draw({});
    EXPECT_EQ(text->Layout()->LayoutCount(), built + 1);
    // A taller rectangle than three lines lays out in three lines' height from the top.
    EXPECT_EQ(text->Layout()->MaxSize(), QSizeF(280, 42));
}

TEST_F(TextFixture, EditModeAndTheDeleteButtonNarrowTheText)
{
    view.editOffset = 30;
    view.editModeAlpha = 0.5;
    view.width = 320;
    // Half of the offset of 30 moves the left edge from 10 to 25. The right edge stays at 310, so
    // the width is 285.
    text->CalculateLocalRect(QRectF(10, 0, 300, 44), 1, { TVOListItemDrawState::EditMode });
    EXPECT_EQ(text->LocalRect(), QRectF(25, 0, 285, 44)); // a main text only narrows

    text->SetIsDetailText(true);
    // A detail text keeps its width of 300 and would reach from 25 to 325. The view is 320 wide,
    // so it is cut to 295.
    text->CalculateLocalRect(QRectF(10, 0, 300, 44), 1, { TVOListItemDrawState::EditMode });
    EXPECT_EQ(text->LocalRect(), QRectF(25, 0, 295, 44)); // a detail moves, cut at the control's edge

    view.deleteCutoff = 250;
    // The right edge would be at 310, but while deleting it is held back to the view's cutoff of
    // 250.
    text->CalculateLocalRect(QRectF(10, 0, 300, 44), 1, { TVOListItemDrawState::Deleting });
    EXPECT_EQ(text->LocalRect().right(), 250);
}

TEST_F(TextFixture, ShadowsAreDrawnOnlyWithAnAlpha)
{
    // The shadow is drawn in its colour before the text; an alpha byte of 0 draws none.
    QImage canvas(300, 44, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    text->SetTextColor(0x00000000); // an invisible text leaves only the shadow
    // The colour is red but its alpha byte is 0, so this checks that alpha alone decides whether a
    // shadow is drawn.
    text->SetTextShadowColor(0x00FF0000);
    text->CalculateLocalRect(QRectF(10, 0, 280, 44), 1, {});
    {
        QPainter painter(&canvas);
        text->Render(painter, 0, {}, 0);
    }
    EXPECT_EQ(canvas.pixel(0, 0), QColor(Qt::white).rgb());
    bool anyRed = false;
    for (int y = 0; y < 44 && !anyRed; ++y)
        for (int x = 0; x < 300 && !anyRed; ++x)
            anyRed = canvas.pixel(x, y) != QColor(Qt::white).rgb();
    EXPECT_FALSE(anyRed);

    text->SetTextShadowColor(0x80FF0000);
    {
        QPainter painter(&canvas);
        text->Render(painter, 0, {}, 0);
    }
    for (int y = 0; y < 44 && !anyRed; ++y)
        for (int x = 0; x < 300 && !anyRed; ++x) {
            // Alpha 0x80 over white turns a fully covered pixel into about (255, 127, 127). A
            // margin of 40 still finds pixels that antialiasing covers only in part.
            const QColor pixel = canvas.pixelColor(x, y);
            anyRed = pixel.red() > pixel.green() + 40;
        }
    EXPECT_TRUE(anyRed);
}

TEST_F(TextFixture, DataIsShownAsText)
{
    text->SetData(ListValue(42));
    EXPECT_EQ(text->Text(), QStringLiteral("42"));
    text->SetData(ListValue(2.5));
    EXPECT_EQ(text->Text(), QStringLiteral("2.5"));
    text->SetData(ListValue());
    EXPECT_EQ(text->Text(), QString());
    EXPECT_EQ(text->GetData().toString(), QString());
}

} // namespace
} // namespace kirn
