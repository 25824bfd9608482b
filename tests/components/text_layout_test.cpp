/*
 * Checks how a text is broken into lines, trimmed and measured within a given size. A helper sets
 * font, size limit, text, trimming and wrapping, and the tests then read the lines, the width or
 * the height. The layout is worked out when a result is asked for and kept until a setting that
 * affects it changes. Expectations are relative, such as a width limit or a measured line height,
 * because exact breaks depend on the font.
 */
#include "components/text_layout.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The default height leaves ample room for a single line at size 14, so width decides the outcome
// unless a test passes its own height.
TextLayout MakeLayout(const QString &text, double width, TTextTrimming trimming, bool wordWrap, double height = 100)
{
    TextLayout layout;
    layout.SetFont(ListFont { ListFont::DefaultFamily(), 14, 0 });
    layout.SetFontSize(14);
    layout.SetMaxSize(QSizeF(width, height));
    layout.SetText(text);
    layout.SetTrimming(trimming);
    layout.SetWordWrap(wordWrap);
    return layout;
}

// Single blanks between words and none at the ends: the tests below rebuild the text by joining
// lines with one blank.
const QString kLong = QStringLiteral("Replacement of the boiler in the basement mechanical room");

TEST(TextLayoutTest, TrimmingEndsTheTextWithAnEllipsisWithinTheWidth)
{
    const QChar ellipsis(0x2026);
    for (TTextTrimming trimming : { TTextTrimming::Character, TTextTrimming::Word }) {
        TextLayout layout = MakeLayout(kLong, 120, trimming, false);
        ASSERT_EQ(layout.Lines().size(), 1);
        EXPECT_TRUE(layout.Lines()[0].endsWith(ellipsis));
        EXPECT_LE(layout.TextWidth(), 120);
    }
    // Word trimming cuts at a word boundary.
    TextLayout words = MakeLayout(kLong, 120, TTextTrimming::Word, false);
    const QString shown = words.Lines()[0].chopped(1);
    // The blank after the shown part proves the cut: "Replacement of" passes, "Replacement o" does
    // not.
    EXPECT_TRUE(kLong.startsWith(shown + QLatin1Char(' '))) << shown.toStdString();
    // Without trimming the text stays whole.
    EXPECT_EQ(MakeLayout(kLong, 120, TTextTrimming::None, false).Lines(), QStringList({ kLong }));
    // A text that fits is left alone.
    EXPECT_EQ(
        MakeLayout(QStringLiteral("Attic"), 120, TTextTrimming::Character, false).Lines()[0], QStringLiteral("Attic"));
}

TEST(TextLayoutTest, WordWrapFillsTheHeightAndTrimsTheLastLine)
{
    TextLayout wrapped = MakeLayout(kLong, 120, TTextTrimming::None, true, 1000);
    EXPECT_GT(wrapped.Lines().size(), 2);
    // Joining the lines with one blank gives back the whole text, so wrapping loses no word and
    // leaves no blank at a line's end.
    EXPECT_EQ(wrapped.Lines().join(QLatin1Char(' ')), kLong);

    // Measured from the layout itself, so the test holds for whatever line height the font has.
    const double lineHeight = wrapped.TextHeight() / wrapped.Lines().size();
    // The extra 1 keeps rounding from costing the second line and is far too little for a third.
    TextLayout twoLines = MakeLayout(kLong, 120, TTextTrimming::Character, true, 2 * lineHeight + 1);
    ASSERT_EQ(twoLines.Lines().size(), 2);
    EXPECT_TRUE(twoLines.Lines()[1].endsWith(QChar(0x2026)));
    EXPECT_DOUBLE_EQ(twoLines.TextHeight(), 2 * lineHeight);
}

TEST(TextLayoutTest, LaysOutAgainOnlyAfterASettingChanged)
{
    TextLayout layout = MakeLayout(QStringLiteral("Attic"), 120, TTextTrimming::None, false);
    // The first measurement does the layout; the count stays at 1 through the changes of colour,
    // opacity and position and the setting of an equal text.
    layout.TextWidth();
    layout.SetColor(0xFFFF0000);
    layout.SetOpacity(0.5);
    layout.SetTopLeft(QPointF(3, 4));
    layout.SetText(QStringLiteral("Attic"));
    layout.TextHeight();
    EXPECT_EQ(layout.LayoutCount(), 1);
    layout.SetText(QStringLiteral("Roof"));
    // A new text alone does not lay out; asking for the width does, which brings the count to 2.
    layout.TextWidth();
    EXPECT_EQ(layout.LayoutCount(), 2);
}

TEST(TextLayoutTest, LeadingBlanksIndentTheFirstLineWithAndWithoutWordWrap)
{
    const QString indented = QStringLiteral("      Driver");
    const QString indentedLong = QStringLiteral("      ") + kLong;
    const struct {
        const char *name;
        QString text;
        double width;
        TTextTrimming trimming;
        bool wordWrap;
        double height;
        // Left empty where the breaks depend on the font; such a case gets just the general checks
        // in the loop.
        QStringList lines;
    } cases[] = {
        { "single line", indented, 400, TTextTrimming::Character, false, 100, { indented } },
        { "wrapped, fits", indented, 400, TTextTrimming::Character, true, 100, { indented } },
        { "wrapped, word trimming", indented, 400, TTextTrimming::Word, true, 100, { indented } },
        // A wrapped line starts at its word, the first keeps the indent.
        { "wrapped over lines", indentedLong, 200, TTextTrimming::None, true, 200, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = MakeLayout(c.text, c.width, c.trimming, c.wordWrap, c.height);
        const QStringList lines = layout.Lines();
        ASSERT_FALSE(lines.isEmpty());
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
        }
        // Starts with six blanks but not with seven: the indent is neither shortened nor added to.
        EXPECT_TRUE(
            lines.front().startsWith(QStringLiteral("      ")) && !lines.front().startsWith(QStringLiteral("       ")))
            << lines.front().toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(lines.at(i).startsWith(QLatin1Char(' '))) << lines.at(i).toStdString();
        // The blank at which a line breaks belongs to neither line, so it must not stay at the end
        // of the first.
        EXPECT_FALSE(lines.front().endsWith(QLatin1Char(' ')));
    }
    // The indent takes room: the indented title is wider than the plain one.
    EXPECT_GT(MakeLayout(indented, 400, TTextTrimming::Character, true).TextWidth(),
        MakeLayout(QStringLiteral("Driver"), 400, TTextTrimming::Character, true).TextWidth() + 10);
}

} // namespace
} // namespace kirn
