/*
 * Runs the CSV splitter over a table of lines and compares both the fields and the success flag.
 */
#include "app/csv_line.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(CsvLineTest, LinesAreSplitAtCommasOutsideQuotes)
{
    const struct {
        QString line;
        QStringList fields;
        bool ok;
    } cases[] = {
        { "a,b,c", { "a", "b", "c" }, true },
        { " a , b ", { " a ", " b " }, true },
        { R"("x, y","say ""hi""",z)", { "x, y", R"(say "hi")", "z" }, true },
        { R"("",,")", { "", "", "" }, false },
        { R"("a"b,c)", { "ab", "c" }, true },
        { "a,", { "a", "" }, true },
    };
    for (const auto &c : cases) {
        bool ok = true;
        // A quote left open, as in the fourth line, clears the flag, yet the fields are still
        // returned.
        EXPECT_EQ(SplitCsvLine(c.line, &ok), c.fields) << c.line.toStdString();
        EXPECT_EQ(ok, c.ok) << c.line.toStdString();
    }
}

} // namespace
} // namespace kirn
