/*
 * Types into and taps the search header to check its clear button and change reports, and checks
 * the two heights of the search info header.
 */
#include "app/controls/search_header.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "fixtures/tap.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(SearchHeaderTest, ClearButtonShowsWhileThereIsTextAndEveryChangeIsReported)
{
    TSearchHeader header;
    // Needed because isVisible() is false for any child of a hidden widget, which would make the
    // next check pass for nothing.
    header.show();
    QSignalSpy changes(&header, &TSearchHeader::OnChange);
    EXPECT_FALSE(header.btnClear->isVisible());

    QTest::keyClicks(header.edtSearch, QStringLiteral("ab"));
    EXPECT_TRUE(header.btnClear->isVisible());
    QTest::keyClick(header.edtSearch, Qt::Key_Backspace);
    EXPECT_TRUE(header.btnClear->isVisible());
    QTest::keyClick(header.edtSearch, Qt::Key_Backspace);
    EXPECT_FALSE(header.btnClear->isVisible());
    // Two typed letters and two deletions, one report each.
    ASSERT_EQ(changes.count(), 4);
    // The report names the edit inside the header as its sender, not the header.
    EXPECT_EQ(changes.last().first().value<QObject *>(), header.edtSearch);

    QTest::keyClicks(header.edtSearch, QStringLiteral("lamp"));
    kirn::Tap(header.btnClear);
    EXPECT_EQ(header.edtSearch->text(), QString());
    EXPECT_FALSE(header.btnClear->isVisible());
}

TEST(SearchInfoHeaderTest, LargeHeightDoublesTheHeader)
{
    TSearchInfoHeader header;
    EXPECT_EQ(header.height(), 32);
    header.SetIsLargeHeight(true);
    EXPECT_EQ(header.height(), 64);
    // The height is set to one of two values, not doubled each time, so switching back gives 32
    // again.
    header.SetIsLargeHeight(false);
    EXPECT_EQ(header.height(), 32);
}

} // namespace
} // namespace kirn
