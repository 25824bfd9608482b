/*
 * Pins both directions of the comma text form that a list of names is kept in. The first test runs
 * each row through ToCommaText and FromCommaText, so its texts must be exactly what the writer
 * produces; the second feeds only the reader, with looser texts the writer would not give.
 */
#include "helpers/comma_text.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(CommaTextTest, WritesAndReadsBackNames)
{
    // A list holding one empty name is written as a pair of quotes, since empty text already means
    // no names; between other names an empty one needs no quotes.
    const struct {
        QStringList names;
        const char *text;
    } cases[] = {
        { {}, "" },
        { { "" }, "\"\"" },
        { { "Utility" }, "Utility" },
        { { "Utility", "State" }, "Utility,State" },
        { { "City Fund" }, "\"City Fund\"" },
        { { "Fund, 2026", "B" }, "\"Fund, 2026\",B" },
        { { "The \"Green\" Fund" }, "\"The \"\"Green\"\" Fund\"" },
        { { "Tab\there" }, "\"Tab\there\"" },
        { { "A", "", "C" }, "A,,C" },
        { { "Énergie", "Québec 2" }, "Énergie,\"Québec 2\"" },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ToCommaText(c.names), text) << c.text;
        EXPECT_EQ(FromCommaText(text), c.names) << c.text;
    }
}

TEST(CommaTextTest, ReadsTextWrittenElsewhere)
{
    // A comma promises another item and a blank does not: "A," gives A and an empty name, while
    // "A, " gives only A.
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        // Outside quotes a blank separates items as a comma does.
        { "City Fund", { "City", "Fund" } },
        { "  A ,  B  ", { "A", "B" } },
        { "A,", { "A", "" } },
        { "A, ", { "A" } },
        { ",A", { "", "A" } },
        { "\"A\"\"B\",C", { "A\"B", "C" } },
        { "\"open", { "open" } },
        { "\"A\"B", { "A", "B" } },
        { "\r\n", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FromCommaText(QString::fromUtf8(c.text)), c.names) << c.text;
}

} // namespace
} // namespace kirn
