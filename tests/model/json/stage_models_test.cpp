/*
 * Checks the stage collections that record a file's configuration and the history of files, areas
 * and area items. Each collection is read from JSON text or starts empty, and GetEnsuredStage then
 * finds a stage by its number or appends a new one. What a new stage contains depends partly on
 * the installed application link, which supplies the user and the current file. The tests
 * therefore fix the defaults of new stages, the order in which stages are found and the exact text
 * written back.
 */
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"

#include "fixtures/qt_print.h"
#include "model/application_link.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Installs itself as the application link for its lifetime. Its members are public so that a test
// can change the user or the file while it is installed; the file is only borrowed and has to
// outlive its use.
class FileLink : public ApplicationLink {
public:
    FileLink() { InstallApplicationLink(this); }
    ~FileLink() override { InstallApplicationLink(nullptr); }
    QString GetUserID() const override { return userID; }
    QString GetUserFullname() const override { return QStringLiteral("Ana Ruiz"); }
    TIBF_File *CurrentFile() const override { return file; }

    QString userID = QStringLiteral("U-1");
    TIBF_File *file = nullptr;
};

TEST(StageModelsTest, EmptyTextGivesEmptyCollectionsThatWriteAnActiveState)
{
    // A configuration has no item state, while the area and area item histories write "iosActive"
    // even when they were read from no text at all.
    EXPECT_EQ(JSONModel_FileConfigItems::FromString(QString())->ToString(), QStringLiteral(R"({"stages":[]})"));
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(QString())->ToString(),
        QStringLiteral(R"({"stages":[],"itemState":"iosActive"})"));
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(QString())->ToString(),
        QStringLiteral(R"({"stages":[],"itemState":"iosActive"})"));
    // Valid JSON of the wrong shape, an array where an object is expected, raises just like broken
    // text.
    EXPECT_THROW(JSONModel_FileHistoryItems::FromString(QStringLiteral("[1]")), JsonReadError);
}

TEST(StageModelsTest, EnsuredStageIsTheFirstOfItsIdentifierOrANewLastOne)
{
    FileLink link;
    const auto history = JSONModel_FileHistoryItems::FromString(QStringLiteral(
        R"({"stages":[{"stageID":1,"userID":"a"},{"stageID":2,"userID":"b"},{"stageID":2,"userID":"c"}]})"));
    // Two stages carry the number 2, and the first of them, user "b", is the one returned.
    EXPECT_EQ(history->GetEnsuredStage(2).userID, QStringLiteral("b"));
    // No stage 3 exists, so one is appended and the count goes from three to four. Asking again
    // has to return the same object, which is why addresses are compared below.
    JSONModel_FileHistoryItem &third = history->GetEnsuredStage(3);
    EXPECT_EQ(history->stages.count(), 4);
    EXPECT_EQ(history->GetLast(), &third);
    EXPECT_EQ(&history->GetEnsuredStage(3), &third);
    EXPECT_EQ(history->stages.count(), 4);
    EXPECT_EQ(third.id.size(), 38);
    EXPECT_EQ(third.userID, QStringLiteral("U-1"));
    EXPECT_EQ(third.fullName, QStringLiteral("Ana Ruiz"));
    // A new stage gets its lostMaterial object at once, so it is written as an empty items list
    // and not as null.
    ASSERT_TRUE(third.lostMaterial);
    EXPECT_FALSE(third.lastChanged.isZero());
    EXPECT_TRUE(history->ToString().contains(QStringLiteral(R"("lostMaterial":{"items":[]})")));
}

TEST(StageModelsTest, LastStageIdentifierIsThatOfTheLastElement)
{
    EXPECT_EQ(JSONModel_FileConfigItems::FromString(QString())->GetLastStageID(), 0);
    const auto configuration = JSONModel_FileConfigItems::FromString(
        QStringLiteral(R"({"stages":[{"stageID":1},{"stageID":3},{"stageID":2,"fileType":"InstallationData"}]})"));
    // The stages are numbered 1, 3, 2 in that order. The result is 2, the number of the last
    // element, not 3, the highest one.
    EXPECT_EQ(configuration->GetLastStageID(), 2);
    EXPECT_EQ(configuration->GetLast()->fileType, TEnumFileType::InstallationData);
    JSONModel_FileConfigItem &added = configuration->GetEnsuredStage(4);
    // A stage added by number starts as SiteAssessmentData and does not take over the
    // InstallationData of the stage before it.
    EXPECT_EQ(added.fileType, TEnumFileType::SiteAssessmentData);
    EXPECT_FALSE(added.installerIDs);
    ASSERT_TRUE(added.additionalMaterials);
    // Fixes the written form of the defaults: installerIDs is null, additionalMaterials is an
    // empty list, and an unset date appears as 1899-12-30, the zero day of the date type.
    EXPECT_TRUE(configuration->ToString().endsWith(
        QStringLiteral(R"("installerIDs":null,"assessmentDateTime":"1899-12-30T00:00:00.000Z",)"
                       R"("additionalMaterials":{"items":[]},"fileType":"SiteAssessmentData"}]})")));
}

// Maps the type of the current file to the state a new area item stage starts with.
TEST(StageModelsTest, NewItemStageStateFollowsTheCurrentFilesType)
{
    struct Case {
        TEnumFileType fileType;
        JSONModel_AreaItemHistoryItemState state;
    };
    const Case cases[] = {
        { TEnumFileType::SiteAssessmentData, JSONModel_AreaItemHistoryItemState::hisAssessed },
        { TEnumFileType::ConsolidatedSiteAssessmentData, JSONModel_AreaItemHistoryItemState::hisAssessed },
        { TEnumFileType::SiteAssessmentDataNoTransformations, JSONModel_AreaItemHistoryItemState::hisAssessed },
        { TEnumFileType::ProposalData, JSONModel_AreaItemHistoryItemState::hisUnchanged },
        { TEnumFileType::ConsolidatedProposalData, JSONModel_AreaItemHistoryItemState::hisUnchanged },
        { TEnumFileType::AcceptedProposalData, JSONModel_AreaItemHistoryItemState::hisUnchanged },
        { TEnumFileType::ConsolidatedInstallationData, JSONModel_AreaItemHistoryItemState::hisUnchanged },
        { TEnumFileType::MonitorInspection, JSONModel_AreaItemHistoryItemState::hisUnchanged },
        { TEnumFileType::InstallationData, JSONModel_AreaItemHistoryItemState::hisNotInstalled },
        { TEnumFileType::InstallationDataNoTransformations, JSONModel_AreaItemHistoryItemState::hisNotInstalled },
        { TEnumFileType::VerificationData, JSONModel_AreaItemHistoryItemState::hisNotInspected },
        { TEnumFileType::VerificationDataNoTransformations, JSONModel_AreaItemHistoryItemState::hisNotInspected },
        { TEnumFileType::CallbackNoTransformations, JSONModel_AreaItemHistoryItemState::hisNotInstalledCallback },
    };
    FileLink link;
    TIBF_File file;
    link.file = &file;
    for (const Case &c : cases) {
        file.SetFileType(c.fileType);
        // A fresh history per case is needed: GetEnsuredStage(1) on a shared one would return the
        // first case's stage with its old state.
        JSONModel_AreaItemHistoryItems history;
        const JSONModel_AreaItemHistoryStage &stage = history.GetEnsuredStage(1);
        EXPECT_EQ(stage.state, c.state) << int(c.fileType);
        // Creating an area item stage leaves its change time unset, unlike the file history stage
        // above, which is stamped at once.
        EXPECT_TRUE(stage.lastChanged.isZero());
    }
}

TEST(StageModelsTest, PropertyChangesMergeByExactNameAndWorkWithoutAUser)
{
    FileLink link;
    // The link stays installed but reports an empty user id; the changes still have to be
    // recorded, with an empty userID.
    link.userID.clear();
    JSONModel_AreaItemHistoryItems history;
    history.AddPropertyChange(2, QStringLiteral("F1"), QStringLiteral("1"), QStringLiteral("2"));
    // The same stage and name as before, so the entry is overwritten instead of added. It ends as
    // "2" to "3": the old value comes from the latest change, and the original "1" is not kept.
    history.AddPropertyChange(2, QStringLiteral("F1"), QStringLiteral("2"), QStringLiteral("3"));
    // Names are matched with case, so "f1" gets an entry of its own and the count becomes two.
    history.AddPropertyChange(2, QStringLiteral("f1"), QStringLiteral("x"), QStringLiteral("y"));
    ASSERT_EQ(history.stages.count(), 1);
    const auto &changes = history.stages.at(0)->propertyChangeItems;
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0)->oldPropertyValue, QStringLiteral("2"));
    EXPECT_EQ(changes.at(0)->newPropertyValue, QStringLiteral("3"));
    EXPECT_EQ(changes.at(0)->userID, QString());
    // Stage 2 was created by the first property change; the lower number 1 is not filled in along
    // with it.
    EXPECT_TRUE(history.IsStageAvailable(2));
    EXPECT_FALSE(history.IsStageAvailable(1));
    EXPECT_EQ(history.GetLastStageID(), 2);
}

} // namespace
} // namespace kirn
