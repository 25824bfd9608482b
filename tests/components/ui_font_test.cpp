// The program's own text font: registered at start, the application's default, and what the list
// rows are drawn with in every style, whatever other fonts the machine has.
#include "components/list_font.h"
#include "components/ui_font.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(UiFontTest, TheBuiltInFamilyIsTheDefaultAndDrawsEveryStyleWithItsOwnFace)
{
    ASSERT_TRUE(RegisterUiFont());
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), kUiFontFamily);
    EXPECT_EQ(QFontInfo(UiFont(18)).family(), kUiFontFamily);
    EXPECT_EQ(QFontInfo(UiFont(18)).pixelSize(), 18);

    // A face the machine lacks would be faked by slanting or thickening another one.
    struct Case {
        unsigned style;
        const char *face;
    };
    const Case cases[] = { { 0, "Book" }, { ListFont::Bold, "Bold" }, { ListFont::Italic, "Oblique" },
        { ListFont::Bold | ListFont::Italic, "Bold Oblique" } };
    for (const Case &c : cases) {
        const ListFont font { ListFont::DefaultFamily(), 14, c.style };
        const QFontInfo info(font.toQFont());
        EXPECT_EQ(info.family(), kUiFontFamily) << c.face;
        EXPECT_EQ(info.styleName(), QString::fromLatin1(c.face));
    }
}

TEST(UiFontTest, TheMachineHasAnotherFamilyForTheUsualSansNames)
{
    // The row pictures prove the program independent of the machine's fonts only where the machine
    // would draw the usual sans-serif names in another family (scripts/setup installs
    // fonts-urw-base35 for that).
    const QFontInfo helvetica(QFont(QStringLiteral("Helvetica")));
    EXPECT_NE(helvetica.family(), kUiFontFamily)
        << "no font other than the program's stands in for Helvetica: run scripts/setup";
}

} // namespace
} // namespace kirn
