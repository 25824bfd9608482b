#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "components/ui_font.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

namespace kirn {
namespace {

QImage drawn(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Fill and border of the text button, drawn on a white page.
TEST(VeltrinButtonTest, BorderAndFillFollowTheirSwitches)
{
    struct Case {
        bool showBorder;
        bool showFill;
        QRgb centre;
        QRgb edge;
    };
    const QRgb green = qRgb(0x28, 0x7D, 0x25);
    const QRgb white = qRgb(255, 255, 255);
    const Case cases[] = {
        { true, false, white, green },
        { false, true, green, green },
        { true, true, green, green },
        { false, false, white, white },
    };
    for (const Case &c : cases) {
        QWidget page;
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.setObjectName(QStringLiteral("page"));
        page.resize(120, 60);
        auto *button = new TVeltrinButton(&page);
        button->setGeometry(10, 10, 100, 40);
        button->SetShowBorder(c.showBorder);
        button->SetShowFill(c.showFill);
        page.show();
        const QImage image = drawn(page);
        SCOPED_TRACE(testing::Message() << "border " << c.showBorder << " fill " << c.showFill);
        EXPECT_EQ(image.pixel(20, 30), c.centre);
        EXPECT_EQ(image.pixel(60, 10), c.edge);
    }
}

// A disabled button fades, so that it does not look like one that reacts; enabled again it is as before.
TEST(VeltrinButtonTest, ADisabledButtonFadesAndComesBackWhenEnabled)
{
    QWidget page;
    page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
    page.setObjectName(QStringLiteral("page"));
    page.resize(120, 60);
    auto *button = new TVeltrinButton(&page);
    button->setGeometry(10, 10, 100, 40);
    button->SetShowFill(true);
    page.show();
    const QRgb green = qRgb(0x28, 0x7D, 0x25);
    ASSERT_EQ(drawn(page).pixel(20, 30), green);
    button->setEnabled(false);
    const QRgb faded = drawn(page).pixel(20, 30);
    EXPECT_GT(qRed(faded), 0x28 + 80) << "the fill keeps its full colour";
    EXPECT_GT(qGreen(faded), 0x7D + 40);
    button->setEnabled(true);
    EXPECT_EQ(drawn(page).pixel(20, 30), green);
}

TEST(VeltrinButtonTest, TextShowsWithoutBorderAndFill)
{
    TVeltrinButton button;
    button.SetShowBorder(false);
    button.setText(QStringLiteral("Done"));
    auto *caption = button.styleRoot()->findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Done"));
}

// The caption is drawn at the button's size, whenever that is set: a caption left at the default
// size while its button asks for another is too small or too large on a real display.
TEST(VeltrinButtonTest, TheCaptionTakesTheButtonsFont)
{
    QWidget page;
    page.setFont(UiFont(11));
    auto *button = new TVeltrinButton(&page);
    button->setText(QStringLiteral("Close This Window"));
    auto *caption = button->styleRoot()->findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(caption, nullptr);
    struct Case {
        int pixelSize;
        bool colourAfter;
    };
    // Sizes other than the default one, which a caption left behind would show anyway.
    const Case cases[] = { { 24, false }, { 13, false }, { 20, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelSize << " px, colour after: " << c.colourAfter);
        button->setFont(UiFont(c.pixelSize));
        if (c.colourAfter)
            button->SetTextColor(0xFFFF0000);
        EXPECT_EQ(QFontInfo(caption->font()).pixelSize(), c.pixelSize);
        EXPECT_EQ(QFontInfo(caption->font()).family(), kUiFontFamily);
    }
    // A style applied again keeps the size.
    button->ApplyStyle();
    caption = button->styleRoot()->findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(QFontInfo(caption->font()).pixelSize(), 20);
}

// Values set while the style is not applied are kept and shown once it is.
TEST(VeltrinImageButtonTest, PropertiesSetBeforeTheStyleAreAppliedWithIt)
{
    TVeltrinImageButton button;
    button.FreeStyle();
    button.SetForegroundGlyph(QStringLiteral("c"));
    button.SetForegroundGlyphSize(24);
    button.SetMiddleGlyph(QString());
    button.SetBackgroundGlyphColor(0xFF009900);
    button.setText(QStringLiteral("Add"));
    EXPECT_EQ(button.styleRoot(), nullptr);
    button.ApplyStyle();
    ASSERT_NE(button.styleRoot(), nullptr);
    auto part = [&](const char *name) { return button.styleRoot()->findChild<QLabel *>(QString::fromLatin1(name)); };
    ASSERT_NE(part("foregroundtext"), nullptr);
    EXPECT_EQ(part("foregroundtext")->text(), QStringLiteral("c"));
    EXPECT_EQ(part("foregroundtext")->font().pixelSize(), 24);
    EXPECT_EQ(part("foregroundtext")->font().family(), QStringLiteral("KIRN"));
    EXPECT_EQ(part("middletext")->text(), QString());
    EXPECT_EQ(part("backgroundtext")->text(), QStringLiteral("p"));
    EXPECT_TRUE(part("backgroundtext")->styleSheet().contains(QStringLiteral("rgba(0, 153, 0, 255)")));
    EXPECT_EQ(part("text")->text(), QStringLiteral("Add"));
}

TEST(VeltrinImageButtonTest, GlyphMarginsShrinkTheGlyphLayoutAndCaptionSitsAtTheBottom)
{
    TVeltrinImageButton button;
    button.resize(60, 60);
    button.SetGlyphMargins(QMargins(0, -8, 0, 0));
    auto *layout = button.styleRoot()->findChild<QWidget *>(QStringLiteral("glyphlayout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->geometry(), QRect(0, -8, 60, 68));
    auto *caption = button.styleRoot()->findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->geometry().bottom(), 59);
    EXPECT_EQ(caption->width(), 60);
}

} // namespace
} // namespace kirn
