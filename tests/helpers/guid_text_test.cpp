/*
 * Pins the text form of GUIDs: written with braces and in capitals, read more leniently, with
 * failure reported through a flag beside the returned value.
 */
#include "helpers/guid_text.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

const QUuid kSample(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);

TEST(GuidTextTest, WritesTheBracedUpperCaseForm)
{
    EXPECT_EQ(GuidToText(kSample), QStringLiteral("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
    EXPECT_EQ(GuidToText(QUuid()), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST(GuidTextTest, ReadsBracedAndBareFormsInAnyCase)
{
    // A null GUID is also what a failed read returns, so the row of zeros differs from the failing
    // ones only in its flag. The last two rows are one digit short and one letter that is not
    // hexadecimal.
    const struct {
        const char *text;
        bool valid;
        QUuid guid;
    } cases[] = {
        { "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", true, kSample },
        { "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", true, kSample },
        { " 6ba7b810-9dad-11d1-80b4-00c04fd430c8 ", true, kSample },
        { "{00000000-0000-0000-0000-000000000000}", true, QUuid() },
        { "", false, QUuid() },
        { "hello", false, QUuid() },
        { "{6BA7B810-9DAD-11D1-80B4-00C04FD430C}", false, QUuid() },
        { "{6BA7B810-9DAD-11D1-80B4-00C04FD430CX}", false, QUuid() },
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected answer, so a reader that leaves the flag
        // untouched fails the row.
        bool ok = !c.valid;
        EXPECT_EQ(TextToGuid(QString::fromLatin1(c.text), &ok), c.guid) << c.text;
        EXPECT_EQ(ok, c.valid) << c.text;
    }
}

TEST(GuidTextTest, NewGuidsDiffer)
{
    EXPECT_NE(NewGuid(), NewGuid());
    EXPECT_FALSE(NewGuid().isNull());
}

} // namespace
} // namespace kirn
