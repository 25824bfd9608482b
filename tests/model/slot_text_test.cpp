// A text slot's compact value: no value, the empty text and any text stay apart through copies,
// moves and comparisons (the sanitizer build checks that every block is freed once).
#include "model/slot_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace kirn {
namespace {

TEST(SlotTextTest, NoValueTheEmptyTextAndATextStayApart)
{
    const Nullable<QString> values[] = { Nullable<QString>(), Nullable<QString>(QString()),
        Nullable<QString>(QStringLiteral("")), Nullable<QString>(QStringLiteral("T8 \u00e4 \U0001D11E")) };
    for (const Nullable<QString> &value : values) {
        const SlotText slot(value);
        EXPECT_EQ(slot.hasValue(), value.hasValue());
        EXPECT_EQ(slot.toNullable(), value);
        EXPECT_TRUE(slot == value);
        EXPECT_EQ(slot.view(), QStringView(value.valueOrDefault()));
    }
    EXPECT_FALSE(SlotText() == Nullable<QString>(QString()));
    EXPECT_FALSE(SlotText(QString()) == Nullable<QString>());
    EXPECT_FALSE(SlotText(QStringLiteral("a")) == SlotText(QStringLiteral("A")));
    EXPECT_TRUE(SlotText(QString()) == SlotText(QStringLiteral("")));
}

TEST(SlotTextTest, CopiesAndMovesOwnTheirText)
{
    SlotText original(QStringLiteral("Lamp"));
    SlotText copy(original);
    SlotText assigned;
    assigned = original;
    original = Nullable<QString>(QStringLiteral("changed"));
    EXPECT_EQ(copy.view(), u"Lamp");
    EXPECT_EQ(assigned.view(), u"Lamp");

    SlotText moved(std::move(copy));
    EXPECT_EQ(moved.view(), u"Lamp");
    EXPECT_FALSE(copy.hasValue()); // NOLINT(bugprone-use-after-move): a moved-from slot holds no value
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), u"Lamp");

    SlotText &self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.view(), u"Lamp");
    assigned = SlotText();
    EXPECT_FALSE(assigned.hasValue());
    SlotText empty(QString {});
    SlotText emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.hasValue());
    EXPECT_TRUE(emptyCopy.view().isEmpty());
}

} // namespace
} // namespace kirn
