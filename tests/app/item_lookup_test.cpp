/*
 * Checks a lookup list that is filtered by typed words and keeps its results as a stack of levels.
 * A text that continues the previous one narrows the level already there, and a text that goes
 * back returns to a stored level. A text that continues none of them starts again from all
 * entries. The expected depths therefore count stored levels, not calls to Filter. The last test
 * covers who destroys the listed objects, which SetItems decides by its second argument.
 */
#include "app/item_lookup.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

struct Named {
    QString name;
};

// A lookup over named objects that the fixture owns.
struct LookupFixture {
    std::vector<std::unique_ptr<Named>> objects;
    TItemLookup<Named> lookup;

    explicit LookupFixture(const QStringList &names)
    {
        QList<Named *> items;
        for (const QString &name : names) {
            // Each object has its own allocation, so the raw pointers given to the lookup stay
            // valid when the vector grows.
            objects.push_back(std::make_unique<Named>(Named { name }));
            items.append(objects.back().get());
        }
        lookup.SetOnItemLookupObjectToString([](const Named *object) { return object->name; });
        lookup.SetItems(items, false);
    }

    // The texts of the filtered entries in list order. They are the lowered texts the filter works
    // on, not the names of the objects.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &entry : lookup.GetFilteredList())
            texts << entry.text;
        return texts;
    }
};

TEST(ItemLookupTest, WordsMatchInAnyOrderOnTheLoweredTexts)
{
    LookupFixture f({ QStringLiteral("Red Lamp"), QStringLiteral("red fan"), QStringLiteral("Blue Lamp") });
    f.lookup.Filter(QStringLiteral("LAMP red"));
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("red lamp") }));
    // The entry still leads to the original object, whose name keeps its capitals.
    EXPECT_EQ(f.lookup.GetFilteredList().first().object, f.objects[0].get());
    // Neither extends the other: a fresh level from all entries.
    f.lookup.Filter(QStringLiteral("lamp"));
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("red lamp"), QStringLiteral("blue lamp") }));
    EXPECT_EQ(f.lookup.CascadeDepth(), 1);
}

// "l" keeps all four, "la" drops "leaf" and "lam" drops "lab", which makes three levels. Going
// back to "la" removes the top level and shows the three entries of the second one again.
TEST(ItemLookupTest, TypingNarrowsAndDeletingReturnsToAStoredLevel)
{
    LookupFixture f({ QStringLiteral("lamp"), QStringLiteral("lab"), QStringLiteral("leaf"), QStringLiteral("lamb") });
    f.lookup.Filter(QStringLiteral("l"));
    f.lookup.Filter(QStringLiteral("la"));
    f.lookup.Filter(QStringLiteral("lam"));
    EXPECT_EQ(f.lookup.CascadeDepth(), 3);
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("lamp"), QStringLiteral("lamb") }));

    f.lookup.Filter(QStringLiteral("la"));
    EXPECT_EQ(f.lookup.CascadeDepth(), 2);
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("lamp"), QStringLiteral("lab"), QStringLiteral("lamb") }));
}

TEST(ItemLookupTest, ReplacedTextFallsBackToTheLastLevelThatStartsIt)
{
    LookupFixture f({ QStringLiteral("lamp"), QStringLiteral("lamb"), QStringLiteral("lab") });
    for (const char *typed : { "l", "la", "lam", "lamp" })
        f.lookup.Filter(QString::fromLatin1(typed));
    f.lookup.Filter(QStringLiteral("lamb"));
    // Levels "l", "la", "lam" stay, "lamp" is dropped, "lamb" is built from "lam".
    EXPECT_EQ(f.lookup.CascadeDepth(), 4);
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("lamb") }));
    // The level for "lam" is still stored, so only the one for "lamb" above it goes.
    f.lookup.Filter(QStringLiteral("lam"));
    EXPECT_EQ(f.lookup.CascadeDepth(), 3);
}

TEST(ItemLookupTest, BlanksAndTheEmptyText)
{
    LookupFixture f({ QStringLiteral("ab c"), QStringLiteral("xy") });
    f.lookup.Filter(QStringLiteral("   "));
    EXPECT_EQ(f.lookup.CascadeDepth(), 0) << "blanks equal the empty filter";

    f.lookup.Filter(QStringLiteral("ab"));
    EXPECT_EQ(f.lookup.GetFilterCount(), 1);
    f.lookup.Filter(QStringLiteral("ab "));
    EXPECT_EQ(f.lookup.CascadeDepth(), 1) << "a trailing blank changes nothing";
    // Blanks do not continue "ab", so its level is replaced by one without words that keeps both
    // entries. The depth is 1 here, unlike at the start, where the filter was already empty and no
    // level was made.
    f.lookup.Filter(QStringLiteral("   "));
    EXPECT_EQ(f.lookup.CascadeDepth(), 1);
    EXPECT_EQ(f.lookup.GetFilterCount(), 2) << "no words keep every entry";

    f.lookup.Filter(QStringLiteral("xy"));
    // The empty text removes all levels, while the blanks above left one.
    f.lookup.Filter(QString());
    EXPECT_EQ(f.lookup.CascadeDepth(), 0);
    EXPECT_EQ(f.lookup.GetFilterCount(), f.lookup.GetTotalCount());
    // Compares addresses: without a filter the list shown is the full list itself and not a copy.
    EXPECT_EQ(&f.lookup.GetFilteredList(), &f.lookup.GetUnFilteredList());
}

TEST(ItemLookupTest, OnlyTheLettersAToZAreLowered)
{
    LookupFixture f({ QStringLiteral("Émile"), QStringLiteral("émile") });
    f.lookup.Filter(QStringLiteral("É"));
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("Émile") }));
    // Lowered, this becomes "Émile" with its capital accented letter unchanged, so it matches the
    // first name but not the second, which begins with the small letter.
    f.lookup.Filter(QStringLiteral("ÉMILE"));
    EXPECT_EQ(f.shown(), QStringList({ QStringLiteral("Émile") }));
}

// Counts the objects alive, so that the test sees which SetItems call destroys them.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

// Two objects belong to the test and three to nobody but the lookup. The first exchange passes
// false, so the two survive and 2 + 3 = 5 are alive. The second passes true, so the three are
// destroyed and the two in "kept" remain. Passing true in the first exchange would destroy objects
// that "kept" destroys again at the end.
TEST(ItemLookupTest, SetItemsDestroysThePreviousObjectsOnlyWhenAskedTo)
{
    TItemLookup<Counted> lookup;
    lookup.SetOnItemLookupObjectToString([](const Counted *) { return QStringLiteral("same"); });
    std::vector<std::unique_ptr<Counted>> kept;
    kept.push_back(std::make_unique<Counted>());
    kept.push_back(std::make_unique<Counted>());
    lookup.SetItems({ kept[0].get(), kept[1].get() }, false);
    EXPECT_EQ(lookup.GetTotalCount(), 2) << "equal texts all stay";

    lookup.SetItems({ new Counted, new Counted, new Counted }, false);
    EXPECT_EQ(Counted::alive, 5) << "the previous objects belong to the caller";
    // Makes a level, so that the depth of 0 below shows that SetItems drops the levels together
    // with the entries.
    lookup.Filter(QStringLiteral("same"));
    lookup.SetItems({}, true);
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(lookup.GetTotalCount(), 0);
    EXPECT_EQ(lookup.CascadeDepth(), 0);
}

} // namespace
} // namespace kirn
