/*
 * Checks the icon font in two ways: by asking it for every character in the glyph map, and by
 * drawing image buttons and comparing their pixels. The font has to be registered before IconFont
 * is of use, so both tests begin with RegisterIconFont. The paths of the map and of the picture
 * folder are macros that the build has to define.
 */
#include "app/controls/icon_font.h"
#include "app/controls/veltrin_image_button.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QRawFont>
#include <QTextStream>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The characters that the glyph map of the font sources assigns.
QStringList mappedCharacters()
{
    QFile map(QStringLiteral(KIRN_GLYPH_MAP));
    EXPECT_TRUE(map.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList characters;
    QTextStream in(&map);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only a hash followed by a space marks a comment. The hash is itself a mapped character,
        // and its line goes on with a tab, so testing for the hash alone would lose that entry.
        if (line.isEmpty() || line.startsWith(QStringLiteral("# ")))
            continue;
        // The character is the first column, up to the first tab.
        characters << line.section(QLatin1Char('\t'), 0, 0);
    }
    return characters;
}

TEST(IconFontTest, EveryMappedCharacterIsAGlyphOfTheRegisteredFont)
{
    ASSERT_TRUE(RegisterIconFont());
    // QFontInfo describes the font that was really matched, so a silent fallback to another family
    // shows up here.
    EXPECT_EQ(QFontInfo(IconFont(48)).family(), QStringLiteral("KIRN"));
    // A raw font is one physical font without fallback, so supportsCharacter cannot be satisfied
    // by a glyph from elsewhere.
    const QRawFont raw = QRawFont::fromFont(IconFont(48));
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("KIRN"));
    const QStringList characters = mappedCharacters();
    // Without this an empty or unreadable map would leave the loop below with nothing to check.
    ASSERT_GT(characters.size(), 40);
    for (const QString &character : characters)
        EXPECT_TRUE(raw.supportsCharacter(character.at(0))) << character.toStdString();
    // The characters the controls use by default and for their check marks are among them.
    for (const char *character : { "p", "q", "h", "C", "c", "U", "#", "$", "T" })
        EXPECT_TRUE(characters.contains(QString::fromLatin1(character))) << character;
}

// A row of image buttons, one glyph each, is kept as a picture; every button must show its own
// shape in the front colour (a missing glyph would draw the same empty box everywhere).
TEST(IconFontTest, ARowOfImageButtonsShowsDistinctGlyphs)
{
    ASSERT_TRUE(RegisterIconFont());
    const QStringList glyphs = { QStringLiteral("c"), QStringLiteral("q"), QStringLiteral("U"), QStringLiteral("$"),
        QStringLiteral("#"), QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("z") };
    QWidget row;
    row.setStyleSheet(QStringLiteral("background: white;"));
    auto *layout = new QHBoxLayout(&row);
    std::vector<TVeltrinImageButton *> buttons;
    for (const QString &glyph : glyphs) {
        auto *button = new TVeltrinImageButton(&row);
        button->setFixedSize(80, 80);
        button->SetBackGroundGlyph(QStringLiteral("C"));
        // Light enough (grey 238) to stay above the limit of 64 used below, so the background
        // glyph is not counted as dark.
        button->SetBackgroundGlyphColor(0xFFEEEEEE);
        // Emptied so that the foreground glyph is the only thing that differs between the buttons.
        button->SetMiddleGlyph(QString());
        button->SetForegroundGlyph(glyph);
        button->SetForegroundColor(0xFF000000);
        button->SetBackgroundColor(0x00000000);
        layout->addWidget(button);
        buttons.push_back(button);
    }
    row.show();
    row.adjustSize();
    const QImage picture = row.grab().toImage();
    const QString folder = QStringLiteral(KIRN_TEST_ARTEFACTS);
    // Saving does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/image_buttons.png")));

    std::vector<QImage> shapes;
    for (TVeltrinImageButton *button : buttons) {
        const QRect area(button->geometry().topLeft(), QSize(80, 80));
        const QImage shape = row.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = 0; y < shape.height(); ++y)
            for (int x = 0; x < shape.width(); ++x)
                dark += qGray(shape.pixel(x, y)) < 64 ? 1 : 0;
        EXPECT_GT(dark, 20) << "no glyph drawn";
        shapes.push_back(shape);
    }
    // Compares each pair once: 8 glyphs give 28 comparisons.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_NE(shapes[i], shapes[j]) << glyphs[i].toStdString() << " looks like " << glyphs[j].toStdString();
}

} // namespace
} // namespace kirn
