// The application object on a real store: the current selection, the file's changed mark, the
// user and the commit.
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

class VOApplicationTest : public testing::Test {
protected:
    CaseStore cases;
    TVOApplication &app = cases.app;
};

} // namespace

TEST_F(VOApplicationTest, ConstructionSetsTheDefaultsAndInstallsItself)
{
    EXPECT_EQ(GApplication, &app);
    EXPECT_EQ(&GApplicationLink(), &app);
    EXPECT_EQ(app.DefaultLifetimeYears, 5.0);
    EXPECT_EQ(app.DefaultItemCostMargin, 10.0);
    EXPECT_EQ(app.DefaultInstallationCostMargin, 10.0);
    EXPECT_EQ(app.currentProposalIndex, -1);
    EXPECT_TRUE(app.currentInventoryIsTabular);
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_FALSE(app.isDeserializing());
    EXPECT_EQ(app.currentRESTData, nullptr);
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
}

TEST_F(VOApplicationTest, SetCurrentFileCachesTheLastStageAndResetsTheProposal)
{
    TIBF_File *file = cases.newFile(TEnumFileType::InstallationData, 1);
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1);
    configuration.GetEnsuredStage(4);
    configuration.GetEnsuredStage(3);
    file->SetConfiguration(configuration.ToString());

    app.currentProposalIndex = 2;
    app.SetCurrentFile(file);
    EXPECT_EQ(app.CurrentFile(), file);
    EXPECT_EQ(app.GetLastFileStageID(), 3); // the last element, not the highest number
    EXPECT_EQ(app.currentProposalIndex, -1);

    app.currentProposalIndex = 1;
    app.SetCurrentFile(nullptr);
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    EXPECT_EQ(app.currentProposalIndex, -1);
}

TEST_F(VOApplicationTest, MarkCurrentFileAsChangedOnlyOutsideSynchronisationAndReading)
{
    struct Case {
        bool synchronizing;
        bool deserializing;
        bool hasEntry;
        bool marked;
    };
    const Case table[] = {
        { false, false, true, true },
        { true, false, true, false },
        { false, true, true, false },
        { false, false, false, false },
    };
    for (const Case &test : table) {
        TIBF_File *file = cases.newFile();
        cases.manager().Save(file);
        cases.manager().Flush();
        if (test.hasEntry)
            AddFileToFileStateList(file);
        app.SetCurrentFile(file);
        app.SetSynchronizing(test.synchronizing);
        app.SetDeserializing(test.deserializing);
        app.MarkCurrentFileAsChanged();
        EXPECT_EQ(IsFileMarkedAsChanged(file), test.marked)
            << test.synchronizing << test.deserializing << test.hasEntry;
        // A file without entry gets none.
        EXPECT_EQ(FindFileStateObjectForFile(file) != nullptr, test.hasEntry);
    }
    app.SetSynchronizing(false);
    app.SetDeserializing(false);
}

TEST_F(VOApplicationTest, UserComesFromTheSettingsRow)
{
    EXPECT_EQ(app.GetUserID(), QStringLiteral("U-7"));
    EXPECT_EQ(app.GetUserFullname(), QStringLiteral("Ada Inspector"));
    cases.settings().SetUserID(Nullable<QString>());
    EXPECT_EQ(app.GetUserID(), QString());
}

TEST_F(VOApplicationTest, SaveAnchorWritesTheSettingsRowAndTheFilesReachableFromTheAnchor)
{
    TIBF_File *file = cases.newFile();
    cases.newItem(cases.newArea(file, QStringLiteral("Hall")), QStringLiteral("Lamp"));
    cases.settings().SetCompany(QStringLiteral("Northwind"));
    app.SaveAnchor();

    mapper::Database check(cases.folder.databaseFile());
    struct Case {
        const char *sql;
        QString expected;
    };
    const Case table[] = {
        { "SELECT COMPANY FROM VOSETTINGS", QStringLiteral("Northwind") },
        { "SELECT COUNT(*) FROM ZAZ_FILE", QStringLiteral("1") },
        { "SELECT NAME FROM ZAZ_AREA", QStringLiteral("Hall") },
        { "SELECT NAME FROM ZAZ_AREA_ITEM", QStringLiteral("Lamp") },
    };
    for (const Case &test : table) {
        mapper::Statement query(check, QString::fromLatin1(test.sql));
        ASSERT_TRUE(query.step()) << test.sql;
        EXPECT_EQ(query.columnText(0), test.expected) << test.sql;
    }
}
