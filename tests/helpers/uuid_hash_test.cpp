// The GUID hash that keys the program's hash tables: identifiers that share a pattern keep values
// of their own, as random ones do, also in the low bits that pick a table's bucket.
#include "helpers/uuid_hash.h"

#include "fixtures/patterned_ids.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

constexpr int kCases = 496;
constexpr int kObjectsPerCase = 56; // 27,776 identifiers, a busy worker's store

struct Pattern {
    const char *name;
    std::function<QUuid(int caseNumber, int objectNumber)> make;
};

TEST(UuidHash, IdentifiersThatShareAPatternKeepValuesOfTheirOwn)
{
    const Pattern patterns[] = {
        { "random", [](int, int) { return QUuid::createUuid(); } },
        { "case number first, object number last", [](int c, int o) { return PatternedId(c, o); } },
        // One running number in the first and the last group: Qt's fold gives every one 0.
        { "one number in two groups",
            [](int c, int o) {
                const quint32 n = quint32(c * kObjectsPerCase + o);
                return PatternedId(n, n);
            } },
        { "number in the middle groups",
            [](int c, int o) {
                return QUuid(0x5eed0000, ushort(o), ushort(c), 0x80, 0, 0, 0, 0, 0, uchar(c), uchar(o));
            } },
    };
    constexpr int kCount = kCases * kObjectsPerCase;
    // A table of twice the entries' count uses these low bits; random values fill about 1 - e^-0.42
    // of those buckets.
    constexpr size_t kBucketMask = (1u << 16) - 1;
    for (const Pattern &pattern : patterns) {
        QSet<size_t> values;
        QSet<size_t> buckets;
        for (int c = 0; c < kCases; ++c) {
            for (int o = 0; o < kObjectsPerCase; ++o) {
                const size_t value = UuidHash(pattern.make(c, o), 0x9e3779b9);
                values.insert(value);
                buckets.insert(value & kBucketMask);
            }
        }
        EXPECT_EQ(values.size(), kCount) << pattern.name;
        EXPECT_GT(buckets.size(), kCount * 3 / 4) << pattern.name;
    }
}

TEST(UuidHash, AScopeAndAnIdentifierMakeOneKey)
{
    const int scopes[2] = {};
    QHash<ScopedUuid<int>, int> table;
    for (int o = 0; o < kObjectsPerCase; ++o) {
        table.insert({ &scopes[0], PatternedId(1, o) }, o);
        table.insert({ &scopes[1], PatternedId(1, o) }, -o);
    }
    ASSERT_EQ(table.size(), 2 * kObjectsPerCase);
    EXPECT_EQ(table.value({ &scopes[0], PatternedId(1, 7) }), 7);
    EXPECT_EQ(table.value({ &scopes[1], PatternedId(1, 7) }), -7);
    EXPECT_FALSE(table.contains({ &scopes[0], PatternedId(2, 7) }));
}

} // namespace
} // namespace kirn
