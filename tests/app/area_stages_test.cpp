// Stages of new areas and items, activation after an upload, and installation progress.
#include "app/area_stages.h"
#include "fixtures/case_store.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

using ItemState = JSONModel_AreaItemHistoryItemState;

// Returns item history text with a single stage entry. The history starts empty and
// GetEnsuredStage adds the missing entry, so a caller that passes another stage than the current
// file's gets a history with no result for the current stage.
QString stageHistory(qint32 stageID, ItemState state)
{
    JSONModel_AreaItemHistoryItems history;
    history.GetEnsuredStage(stageID).state = state;
    return history.ToString();
}

// GoogleTest builds a new fixture object for each test, so files, histories and the current file
// set in one test do not carry over into the next.
class AreaStagesTest : public testing::Test {
protected:
    CaseStore cases;
};

} // namespace

// The setup calls leave their result in the JSON text of History and Configuration, so the test
// parses both texts back instead of reading members of the area and item. User ID and full name
// are not arguments of the calls: they have to come from the surroundings that CaseStore prepares.
TEST_F(AreaStagesTest, NewAreaAndItemStagesAreMarkedCreatedForTheUser)
{
    TIBF_File *file = cases.newFile();
    TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Lamp"));
    SetupNewAreaStage(area, 3);
    SetupNewAreaItemStage(item, 3);

    auto areaHistory = JSONModel_AreaHistoryItems::FromString(area->History().value());
    EXPECT_EQ(areaHistory->itemState, JSONModel_AreaItemObjectState::iosNewlyCreated);
    // This has to be an ASSERT: the next line takes the first stage, which an empty list does not
    // have.
    ASSERT_EQ(areaHistory->stages.size(), 1);
    const JSONModel_AreaHistoryItem &areaStage = *areaHistory->stages.first();
    EXPECT_EQ(areaStage.stageID, 3);
    EXPECT_TRUE(areaStage.isCreated);
    EXPECT_EQ(areaStage.state, JSONModel_AreaHistoryItemState::hisCreatedArea);
    EXPECT_EQ(areaStage.userID, QStringLiteral("U-7"));
    EXPECT_EQ(areaStage.fullName, QStringLiteral("Ada Inspector"));
    EXPECT_NE(areaStage.lastChanged, DateTime());
    // The configuration needs an entry for the same stage as the history, so the stage number is
    // checked in both texts.
    EXPECT_EQ(JSONModel_AreaConfigItems::FromString(area->Configuration().value())->stages.first()->stageID, 3);

    auto itemHistory = JSONModel_AreaItemHistoryItems::FromString(item->History().value());
    EXPECT_EQ(itemHistory->itemState, JSONModel_AreaItemObjectState::iosNewlyCreated);
    const JSONModel_AreaItemHistoryStage &itemStage = *itemHistory->stages.first();
    EXPECT_EQ(itemStage.state, ItemState::hisCreated);
    EXPECT_TRUE(itemStage.isCreated);
    EXPECT_EQ(itemStage.userID, QStringLiteral("U-7"));
    // Here item and area differ: the area's new stage carries a time of change, while the item's
    // keeps the default DateTime. Code that reads lastChanged of a new item stage must expect that
    // default.
    EXPECT_EQ(itemStage.lastChanged, DateTime());
    EXPECT_EQ(JSONModel_AreaItemConfigItems::FromString(item->Configuration().value())->stages.first()->stageID, 3);
}

// The activation gets just the file and reaches both the areas and the items in them. Histories in
// another state must keep their exact text, so parsing and writing back each history without need
// would break this test.
TEST_F(AreaStagesTest, ActivationRewritesOnlyNewlyCreatedHistories)
{
    TIBF_File *file = cases.newFile();
    TIBF_Area *created = cases.newArea(file, QStringLiteral("New"));
    SetupNewAreaStage(created, 1);
    TIBF_AreaItem *newItem = cases.newItem(created, QStringLiteral("Lamp"));
    SetupNewAreaItemStage(newItem, 1);
    TIBF_Area *old = cases.newArea(file, QStringLiteral("Old"));
    // A history written by another program: spacing and member order that a rewrite would change.
    const QString foreign = QStringLiteral("{ \"itemState\": 2,  \"stages\": [] }");
    old->SetHistory(foreign);
    TIBF_AreaItem *oldItem = cases.newItem(old, QStringLiteral("Fan"));
    oldItem->SetHistory(foreign);

    ChangeAllItemStatesFromNewlyCreatedToActive(file);
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(created->History().value())->itemState,
        JSONModel_AreaItemObjectState::iosActive);
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(newItem->History().value())->itemState,
        JSONModel_AreaItemObjectState::iosActive);
    // The raw text is compared, not the parsed state: a history that was parsed and written again
    // could hold the same state and still differ in spacing or member order.
    EXPECT_EQ(old->History().value(), foreign);
    EXPECT_EQ(oldItem->History().value(), foreign);
    // A null file is accepted and does nothing; the check is that the call returns.
    ChangeAllItemStatesFromNewlyCreatedToActive(nullptr);
}

// The result is 1 for work done, 2 for work failed and 0 for no result. Which states count depends
// on the current file's kind: hisInspected gives 0 in an installation file but 1 in a verification
// file. InstallationData, the kind with transformations, gives 0 even for hisInstalled.
TEST_F(AreaStagesTest, InstallationStateFollowsTheKindOfTheCurrentFile)
{
    using T = TEnumFileType;
    struct Case {
        TEnumFileType currentKind;
        ItemState state;
        int expected;
    };
    const Case table[] = {
        { T::InstallationDataNoTransformations, ItemState::hisInstalled, 1 },
        { T::InstallationDataNoTransformations, ItemState::hisInstallFailed, 2 },
        { T::InstallationDataNoTransformations, ItemState::hisInspected, 0 },
        { T::SiteAssessmentDataNoTransformations, ItemState::hisInstalled, 1 },
        { T::VerificationDataNoTransformations, ItemState::hisInspected, 1 },
        { T::VerificationDataNoTransformations, ItemState::hisInspectFailed, 2 },
        { T::CallbackNoTransformations, ItemState::hisInstalledCallback, 1 },
        { T::CallbackNoTransformations, ItemState::hisInstallCallbackFailed, 2 },
        { T::InstallationData, ItemState::hisInstalled, 0 },
    };
    // The item belongs to another file than the current one.
    TIBF_File *own = cases.newFile(T::InstallationDataNoTransformations, 2);
    TIBF_AreaItem *item = cases.newItem(cases.newArea(own, QStringLiteral("Hall")), QStringLiteral("Lamp"));
    for (const Case &test : table) {
        // The item's own file remains an installation file for the whole table. If the kind were
        // taken from there, the verification row with hisInspected would give 0 instead of 1.
        cases.app.SetCurrentFile(cases.newFile(test.currentKind, 2));
        item->SetHistory(stageHistory(2, test.state));
        // Kind and state are printed on failure because the loop goes on after a failed EXPECT,
        // and the line number alone would not tell the rows apart.
        EXPECT_EQ(GetAreaItemInstallationState(item), test.expected) << int(test.currentKind) << int(test.state);
    }
    EXPECT_EQ(GetAreaItemInstallationState(nullptr), 0);
    // A history without an entry for the current stage has no result.
    item->SetHistory(stageHistory(1, ItemState::hisInstalled));
    EXPECT_EQ(GetAreaItemInstallationState(item), 0);
}

// An item weighs its area's count times its own count, each taken as 1 when below 1. The plain
// progress leaves out hidden items and deleted areas; the progress for a hash counts them too.
TEST_F(AreaStagesTest, InstallationProgressWeighsAndCountsFailuresAsProgress)
{
    TIBF_File *file = cases.newFile(TEnumFileType::InstallationDataNoTransformations, 2);
    cases.app.SetCurrentFile(file);
    // The count of -3 is taken as 1, so Hall neither lowers the total nor drops out of it.
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"), -3);
    TIBF_AreaItem *zero = cases.newItem(hall, QStringLiteral("Zero"), 0); // weighs 1
    zero->SetHistory(stageHistory(2, ItemState::hisNotInstalled));
    zero->SetAreaItemHashID(QStringLiteral("H"));
    TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"), 2);
    TIBF_AreaItem *failed = cases.newItem(office, QStringLiteral("Failed"), 3); // weighs 6
    failed->SetHistory(stageHistory(2, ItemState::hisInstallFailed));
    failed->SetAreaItemHashID(QStringLiteral("H"));
    TIBF_AreaItem *earlier = cases.newItem(office, QStringLiteral("Earlier stage only"), 5); // hidden
    earlier->SetHistory(stageHistory(1, ItemState::hisInstalled));
    earlier->SetAreaItemHashID(QStringLiteral("H"));
    TIBF_Area *gone = cases.newArea(file, QStringLiteral("Gone"), 4);
    // Deleting the area takes its item out of the plain progress, although the item is installed
    // at the current stage.
    SetObjectState(gone, JSONModel_AreaItemObjectState::iosDeleted);
    TIBF_AreaItem *inGone = cases.newItem(gone, QStringLiteral("In deleted area"), 1); // weighs 4, hash only
    inGone->SetHistory(stageHistory(2, ItemState::hisInstalled));
    inGone->SetAreaItemHashID(QStringLiteral("H"));

    // No expected result is -1, so an output that the first call failed to write would be noticed.
    int installed = -1;
    int total = -1;
    GetInstallationProgressNoTransformations(file, installed, total);
    // The failed item counts as progress with 2 * 3 = 6. Zero adds 1 to the total but nothing to
    // the installed part, which makes 6 of 7.
    EXPECT_EQ(installed, 6);
    EXPECT_EQ(total, 7);
    GetInstallationProgressForHashNoTransformations(file, QStringLiteral("H"), installed, total);
    EXPECT_EQ(installed, 6 + 4);
    // The hidden item adds 2 * 5 = 10 to the total, but nothing to the installed part, as it has
    // no entry for stage 2. That gives 10 of 21.
    EXPECT_EQ(total, 1 + 6 + 10 + 4);
    // Hashes are compared with letter case, so "h" matches none of the items stored under "H".
    GetInstallationProgressForHashNoTransformations(file, QStringLiteral("h"), installed, total);
    EXPECT_EQ(total, 0);
    GetInstallationProgressNoTransformations(nullptr, installed, total);
    EXPECT_EQ(installed, 0);
    EXPECT_EQ(total, 0);
}
