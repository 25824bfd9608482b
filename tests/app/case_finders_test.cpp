// Finding areas and items by comparison identifier, key and hash.
#include "app/case_finders.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Two areas with two items each. Hash H1 occurs in both areas, so a search within one area and a
// search through the file give different lists; Fan has an empty hash.
class CaseFindersTest : public testing::Test {
protected:
    CaseFindersTest()
    {
        // Just the second area gets an identifier; the first stays without one for the all-zero
        // case. The lower case used here does not survive, since QUuid keeps the value and not its
        // spelling.
        second->SetCompareID(QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}")));
        const std::pair<TIBF_AreaItem *, const char *> hashes[]
            = { { lamp, "H1" }, { fan, "" }, { pump, "H1" }, { valve, "H2" } };
        for (const auto &[item, hash] : hashes)
            item->SetAreaItemHashID(QString::fromLatin1(hash));
    }

    // These initializers run before the constructor's body, in this order, so the body can already
    // use the areas and items.
    CaseStore cases;
    TIBF_File *file = cases.newFile();
    TIBF_Area *first = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_Area *second = cases.newArea(file, QStringLiteral("Office"));
    TIBF_AreaItem *lamp = cases.newItem(first, QStringLiteral("Lamp"));
    TIBF_AreaItem *fan = cases.newItem(first, QStringLiteral("Fan"));
    TIBF_AreaItem *pump = cases.newItem(second, QStringLiteral("Pump"));
    TIBF_AreaItem *valve = cases.newItem(second, QStringLiteral("Valve"));
};

} // namespace

TEST_F(CaseFindersTest, AreaByCompareIDIsAnExactMatchOfTheBracedUpperCaseText)
{
    EXPECT_EQ(FindAreaByCompareID(file, QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}")), second);
    // The same identifier in lower case is not found: the search compares text and does not parse
    // the argument into a GUID, so callers must pass the braced upper-case form.
    EXPECT_EQ(FindAreaByCompareID(file, QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}")), nullptr);
    // An area without CompareID is found under the all-zero GUID.
    EXPECT_EQ(FindAreaByCompareID(file, QStringLiteral("{00000000-0000-0000-0000-000000000000}")), first);
    EXPECT_EQ(FindAreaByCompareID(file, QString()), nullptr);
    EXPECT_EQ(FindAreaByCompareID(nullptr, QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}")), nullptr);
}

// Deleted areas are never found by name, so no link leads to an area hidden everywhere else.
TEST_F(CaseFindersTest, AreaByNameIsTheFirstVisibleOneIgnoringLetterCase)
{
    TIBF_Area *attic = cases.newArea(file, QStringLiteral("Attic"));
    TIBF_Area *office = cases.newArea(file, QStringLiteral("OFFICE"));
    SetObjectState(attic, JSONModel_AreaItemObjectState::iosDeleted);
    // Both "Office" and "OFFICE" match; the area created first wins.
    EXPECT_EQ(GetAreaByName(file, QStringLiteral("office")), second);
    EXPECT_EQ(GetAreaByName(file, QStringLiteral("hALL")), first);
    EXPECT_EQ(GetAreaByName(file, QStringLiteral("Attic")), nullptr);
    // The name is not trimmed, so a trailing space prevents the match.
    EXPECT_EQ(GetAreaByName(file, QStringLiteral("Office ")), nullptr);
    EXPECT_EQ(GetAreaByName(nullptr, QStringLiteral("Hall")), nullptr);
    SetObjectState(second, JSONModel_AreaItemObjectState::iosDeleted);
    // With the first match deleted, the search must go on to the next area of that name instead of
    // stopping at the hidden one.
    EXPECT_EQ(GetAreaByName(file, QStringLiteral("office")), office);
}

// The single search returns the first match in file order, which is Lamp although Pump has the
// same hash. The list searches differ in reach: one area gives Lamp alone, the whole file gives
// Lamp and Pump. An area counts as similar to itself.
TEST_F(CaseFindersTest, ItemsByHash)
{
    EXPECT_EQ(FindAreaItemByHash(file, QStringLiteral("H1")), lamp);
    EXPECT_EQ(FindAreaItemByHash(file, QStringLiteral("h1")), nullptr);
    EXPECT_EQ(FindAreaItemByHash(nullptr, QStringLiteral("H1")), nullptr);
    EXPECT_EQ(GetSimilarAreaItemsByHash(first, QStringLiteral("H1")), QList<TIBF_AreaItem *>({ lamp }));
    EXPECT_EQ(GetFileSimilarAreaItemsByHash(file, QStringLiteral("H1")), QList<TIBF_AreaItem *>({ lamp, pump }));
    EXPECT_EQ(GetFileSimilarAreaItemsByHash(file, QString()), QList<TIBF_AreaItem *>({ fan }));
    EXPECT_EQ(GetSimilarAreas(file, second), QList<TIBF_Area *>({ second }));
}

TEST_F(CaseFindersTest, ItemByKeyIsLoadedFromTheStoreWhenNotInMemory)
{
    // The item has to be saved first, or there would be no row to load it from later.
    cases.app.SaveAnchor();
    // The key is copied now because the old item pointer must not be used once the object manager
    // is cleared.
    const QUuid key = valve->ID();
    // The startup object's pointers are reset before the clearing, so that it does not go on
    // pointing to objects from before it.
    cases.app.StartupObject().settingsObject = nullptr;
    cases.app.StartupObject().anchorObject = nullptr;
    cases.store.ClearObjectManager();
    TIBF_AreaItem *found = FindAreaItemByID(key);
    ASSERT_NE(found, nullptr);
    // The name is compared, not the pointer, because the item found is loaded anew.
    EXPECT_EQ(found->Name(), QStringLiteral("Valve"));
    EXPECT_EQ(FindAreaItemByID(NewGuid()), nullptr);
}
