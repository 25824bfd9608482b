// Which areas and items count as present, and the counts built on that.
#include "app/area_visibility.h"
#include "fixtures/case_store.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// An item history with entries for the given stages and the object state.
QString itemHistory(JSONModel_AreaItemObjectState state, std::initializer_list<qint32> stages)
{
    JSONModel_AreaItemHistoryItems history;
    history.itemState = state;
    // The call is made for its side effect of adding the entry. An empty list gives a history that
    // has a state but no stages.
    for (qint32 stage : stages)
        history.GetEnsuredStage(stage);
    return history.ToString();
}

class AreaVisibilityTest : public testing::Test {
protected:
    // The order of these members matters: each initializer uses the ones above it, from the store
    // to the file, the area and the item.
    CaseStore cases;
    TIBF_File *file = cases.newFile();
    TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Lamp"));
};

} // namespace

// A missing history counts as visible, and so does a newly created area. The same area goes
// through the states in turn, so each SetObjectState must replace the one before.
TEST_F(AreaVisibilityTest, AreaIsHiddenOnlyWhenMarkedDeleted)
{
    EXPECT_TRUE(IsAreaVisible(area)); // no history
    const std::pair<JSONModel_AreaItemObjectState, bool> table[] = {
        { JSONModel_AreaItemObjectState::iosActive, true },
        { JSONModel_AreaItemObjectState::iosNewlyCreated, true },
        { JSONModel_AreaItemObjectState::iosDeleted, false },
    };
    for (const auto &[state, visible] : table) {
        SetObjectState(area, state);
        EXPECT_EQ(IsAreaVisible(area), visible) << int(state);
    }
}

// Two rules meet here. A deleted item is hidden unless its area is deleted as well. In the
// installation, verification and callback kinds without transformations the item also needs a
// history entry for the stage asked for; the assessment kinds and InstallationData do not ask for
// one.
TEST_F(AreaVisibilityTest, ItemVisibilityByStateStageAndKindOfFile)
{
    using S = JSONModel_AreaItemObjectState;
    using T = TEnumFileType;
    struct Case {
        const char *what;
        bool areaDeleted;
        QString history; // empty: no history text
        TEnumFileType fileType;
        bool visible;
    };
    const Case table[] = {
        { "active item, site assessment", false, itemHistory(S::iosActive, { 1 }), T::SiteAssessmentData, true },
        { "deleted item", false, itemHistory(S::iosDeleted, { 2 }), T::SiteAssessmentData, false },
        { "deleted item, no-transformations assessment", false, itemHistory(S::iosDeleted, { 2 }),
            T::SiteAssessmentDataNoTransformations, false },
        { "deleted item in a deleted area", true, itemHistory(S::iosDeleted, { 2 }), T::SiteAssessmentData, true },
        { "installation, entry of an earlier stage only", false, itemHistory(S::iosActive, { 1 }),
            T::InstallationDataNoTransformations, false },
        { "installation, entry of the stage", false, itemHistory(S::iosActive, { 1, 2 }),
            T::InstallationDataNoTransformations, true },
        { "verification, entry of the stage", false, itemHistory(S::iosActive, { 2 }),
            T::VerificationDataNoTransformations, true },
        { "callback, no history", false, QString(), T::CallbackNoTransformations, false },
        { "assessment without transformations, no history", false, QString(), T::SiteAssessmentDataNoTransformations,
            true },
        { "installation with transformations, earlier stage only", false, itemHistory(S::iosActive, { 1 }),
            T::InstallationData, true },
    };
    for (const Case &test : table) {
        SetObjectState(area, test.areaDeleted ? S::iosDeleted : S::iosActive);
        // An empty text becomes an unset Nullable, so these rows test an item that has no history
        // at all, not one whose history is an empty string.
        item->SetHistory(test.history.isEmpty() ? Nullable<QString>() : Nullable<QString>(test.history));
        // The stage asked for is 2 in each row. A history with stages { 1 } is therefore an
        // earlier stage only, while { 1, 2 } has the entry that the installation kind needs.
        EXPECT_EQ(IsAreaItemVisible(item, test.fileType, 2), test.visible) << test.what;
    }
    EXPECT_FALSE(IsAreaItemVisible(nullptr, T::SiteAssessmentData, 2));
}

TEST_F(AreaVisibilityTest, AnItemWithoutAreaIsJudgedByItsOwnHistory)
{
    // The item is created outside the store and never put into an area, so there is no area whose
    // deleted state could change the outcome.
    TIBF_AreaItem loose;
    loose.SetHistory(itemHistory(JSONModel_AreaItemObjectState::iosDeleted, {}));
    EXPECT_FALSE(IsAreaItemVisible(&loose, TEnumFileType::SiteAssessmentData, 1));
}

TEST_F(AreaVisibilityTest, AreaMultiplicityCountsAMissingZeroOrNegativeCountOnce)
{
    // A negative count would take the area's items off the installation totals.
    const std::pair<Nullable<qint32>, qint32> table[] = { { 5, 5 }, { {}, 1 }, { 0, 1 }, { -2, 1 } };
    // The pair with {} holds an unset count, which is a different case from a stored 0, though
    // both give 1.
    for (const auto &[count, expected] : table) {
        area->SetAreaCount(count);
        EXPECT_EQ(GetAreaMultiplicity(file, area), expected);
    }
    // Without an area the result is 0, not the 1 used for a missing count, so nothing is counted
    // for an area that does not exist.
    EXPECT_EQ(GetAreaMultiplicity(file, nullptr), 0);
}

// The sum is 3 for Lamp and 1 each for Fan (0), Pump (no count given) and Meter (-4), which makes
// 6. Adding -4 as it stands would pull the total below the number of items present.
TEST_F(AreaVisibilityTest, TotalItemCountAddsVisibleItemsWithZeroMissingAndNegativeAsOne)
{
    item->SetItemCount(3);
    cases.newItem(area, QStringLiteral("Fan"), 0);
    cases.newItem(area, QStringLiteral("Pump"));
    cases.newItem(area, QStringLiteral("Meter"), -4);
    TIBF_AreaItem *deleted = cases.newItem(area, QStringLiteral("Old"), 7);
    // The count of 7 is large enough to show at once in the total if the deleted item were
    // included.
    SetObjectState(deleted, JSONModel_AreaItemObjectState::iosDeleted);
    EXPECT_EQ(GetTotalAreaItemCount(area, TEnumFileType::SiteAssessmentData, 1), 6);
    EXPECT_EQ(GetTotalAreaItemCount(nullptr, TEnumFileType::SiteAssessmentData, 1), 0);
}
