// The application object on a real store: the current selection with the current program's item
// permissions, the catalog search narrowed by them, the file's changed mark, the user and the
// commit.
#include "app/area_item_lookup.h"
#include "app/data_folders.h"
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/run_events_until.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/ibf_program.h"
#include "platform/mapper/statement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

using namespace kirn;

namespace {

class VOApplicationTest : public testing::Test {
protected:
    // The member app is bound to cases.app, and members are initialised in the order of their
    // declaration, so cases has to stay above it.
    CaseStore cases;
    TVOApplication &app = cases.app;
};

} // namespace

TEST_F(VOApplicationTest, ConstructionSetsTheDefaultsAndInstallsItself)
{
    // The global pointer and the link function must both lead to the object the fixture built, not
    // to a copy.
    EXPECT_EQ(GApplication, &app);
    EXPECT_EQ(&GApplicationLink(), &app);
    EXPECT_EQ(app.DefaultLifetimeYears, 5.0);
    EXPECT_EQ(app.DefaultItemCostMargin, 10.0);
    EXPECT_EQ(app.DefaultInstallationCostMargin, 10.0);
    // -1 stands for "no proposal chosen"; index 0 would already mean the first one.
    EXPECT_EQ(app.currentProposalIndex, -1);
    EXPECT_TRUE(app.currentInventoryIsTabular);
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_FALSE(app.isDeserializing());
    EXPECT_EQ(app.currentRESTData, nullptr);
    EXPECT_EQ(app.CurrentFile(), nullptr);
    // Without a current file the stage ID reads as 0 instead of failing.
    EXPECT_EQ(app.GetLastFileStageID(), 0);
}

TEST_F(VOApplicationTest, SetCurrentFileCachesTheLastStageAndResetsTheProposal)
{
    TIBF_File *file = cases.newFile(TEnumFileType::InstallationData, 1);
    JSONModel_FileConfigItems configuration;
    // The stages are added in the order 1, 4, 3, so the last element differs from both the first
    // and the highest. Code that took the maximum would return 4 here.
    configuration.GetEnsuredStage(1);
    configuration.GetEnsuredStage(4);
    configuration.GetEnsuredStage(3);
    // The configuration has to be in the file before SetCurrentFile, because that call is what
    // caches the stage ID.
    file->SetConfiguration(configuration.ToString());

    // A value other than the default is planted first; otherwise the -1 below would prove nothing
    // about the reset.
    app.currentProposalIndex = 2;
    app.SetCurrentFile(file);
    EXPECT_EQ(app.CurrentFile(), file);
    EXPECT_EQ(app.GetLastFileStageID(), 3); // the last element, not the highest number
    EXPECT_EQ(app.currentProposalIndex, -1);

    app.currentProposalIndex = 1;
    // Clearing the selection must also drop the cached stage ID: 3 from the file above becomes 0
    // again.
    app.SetCurrentFile(nullptr);
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    EXPECT_EQ(app.currentProposalIndex, -1);
}

TEST_F(VOApplicationTest, MarkCurrentFileAsChangedOnlyOutsideSynchronisationAndReading)
{
    // Each row after the first changes one condition, so a failure points at that condition. Only
    // a file with an entry, outside both synchronising and deserializing, gets marked.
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
        // A new file for each row keeps a mark or an entry of an earlier row from deciding this
        // one.
        TIBF_File *file = cases.newFile();
        cases.manager().Save(file);
        cases.manager().Flush();
        if (test.hasEntry)
            AddFileToFileStateList(file);
        app.SetCurrentFile(file);
        // Both flags are written in every pass, so a row never inherits true from the row before.
        app.SetSynchronizing(test.synchronizing);
        app.SetDeserializing(test.deserializing);
        app.MarkCurrentFileAsChanged();
        EXPECT_EQ(IsFileMarkedAsChanged(file), test.marked)
            << test.synchronizing << test.deserializing << test.hasEntry;
        // A file without entry gets none.
        EXPECT_EQ(FindFileStateObjectForFile(file) != nullptr, test.hasEntry);
    }
    // The last row already leaves both flags false; the reset keeps that so when rows are added or
    // reordered.
    app.SetSynchronizing(false);
    app.SetDeserializing(false);
}

// Another thread reading JSON (the synchronisation, the read-ahead of recommended items) does not
// stop an edit on this one from marking its file.
TEST_F(VOApplicationTest, AReadOnAnotherThreadDoesNotHideAChangeMadeHere)
{
    TIBF_File *file = cases.newFile();
    cases.manager().Save(file);
    cases.manager().Flush();
    AddFileToFileStateList(file);
    app.SetCurrentFile(file);

    // The flag is set on the reader thread and not cleared there. Joining before the mark makes
    // the outcome independent of timing: the test passes only if the flag of one thread is not
    // seen by another.
    std::thread reader([this] { app.SetDeserializing(true); });
    reader.join();
    app.MarkCurrentFileAsChanged();
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

TEST_F(VOApplicationTest, UserComesFromTheSettingsRow)
{
    // The test sets neither value itself; both must already be in the settings row the fixture
    // provides.
    EXPECT_EQ(app.GetUserID(), QStringLiteral("U-7"));
    EXPECT_EQ(app.GetUserFullname(), QStringLiteral("Ada Inspector"));
    // A null user ID reads as an empty string. The change shows at the next call, so the ID must
    // not be cached in the application.
    cases.settings().SetUserID(Nullable<QString>());
    EXPECT_EQ(app.GetUserID(), QString());
}

TEST_F(VOApplicationTest, SaveAnchorWritesTheSettingsRowAndTheFilesReachableFromTheAnchor)
{
    // Nothing here is saved by hand: the file, its area and the item can reach the tables only
    // through SaveAnchor.
    TIBF_File *file = cases.newFile();
    cases.newItem(cases.newArea(file, QStringLiteral("Hall")), QStringLiteral("Lamp"));
    cases.settings().SetCompany(QStringLiteral("Northwind"));
    app.SaveAnchor();

    // A separate Database object on the same file reads what was written, not the objects still in
    // memory.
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
        // Without a row there is no column to read, so a missing row ends the test here and names
        // its query.
        ASSERT_TRUE(query.step()) << test.sql;
        EXPECT_EQ(query.columnText(0), test.expected) << test.sql;
    }
}

namespace {

// The captions keep the order of the list, so comparing them checks the order of the hits as well
// as their number.
QStringList captions(const QList<TBOSearchItem *> &items)
{
    QStringList texts;
    for (const TBOSearchItem *item : items)
        texts << item->objectCaption;
    return texts;
}

} // namespace

TEST_F(VOApplicationTest, TheCurrentProgramsPermissionsNarrowTheCatalogSearch)
{
    // Lighting holds two classes and HVAC one. The pair in Lighting is what lets a search by
    // module and a refusal by the program be told apart.
    StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
        { { "LED", QStringLiteral("ZAZ_AreaItem"), {} }, { "Dimmer", QStringLiteral("ZAZ_AreaItem"), {} } });
    StoreMappingModule(cases.manager(), QStringLiteral("HVAC"), { { "Boiler", QStringLiteral("ZAZ_AreaItem"), {} } });
    RebuildClassMappings(cases.manager());
    {
        // The inner block ends the life of the QFile, which closes it, before Initialize reads the
        // index. Left open, rows could still sit in its buffer.
        QFile index(GetCSVFileName(QStringLiteral("searchIndex")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The second field of each row names a class from the mappings above, and the fifth is the
        // caption the searches are compared with.
        index.write("led,LED,{0A1B2C3D-0000-4000-8000-000000000001},False,LED tube,H1,False,\r\n"
                    "dim,Dimmer,{0A1B2C3D-0000-4000-8000-000000000002},False,Wall dimmer,H2,False,\r\n"
                    "boil,Boiler,{0A1B2C3D-0000-4000-8000-000000000003},False,Gas boiler,H3,False,\r\n");
    }
    app.areaItemlookup->Initialize();
    // The list becomes available only while events are processed, so the test turns the event
    // loop, for at most 30 seconds.
    RunEventsUntil([this] { return app.areaItemlookup->GetIsListAvailable(); }, 30000);
    ASSERT_TRUE(app.areaItemlookup->GetIsListAvailable());

    auto *program = new TIBF_Program;
    // The program writes "led" and "BOILER" where the mappings say LED and Boiler, so the
    // comparison must ignore case. Dimmer is left out on purpose.
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["led","BOILER"]})"));
    TIBF_File *file = cases.newFile();
    file->Set_Program(program);
    TIBF_File *sameProgram = cases.newFile();
    sameProgram->Set_Program(program);
    cases.manager().Save(program);
    app.SaveAnchor();

    app.SetCurrentFile(file);
    EXPECT_TRUE(app.permissions->IsAllowedAreaItemClass(QStringLiteral("LED")));
    // This class is in neither the program's list nor the mappings, yet it stays allowed under a
    // restricting program.
    EXPECT_TRUE(app.permissions->IsAllowedAreaItemClass(QStringLiteral("DefaultClientInfoMapping")));
    EXPECT_FALSE(app.permissions->IsAllowedAreaItemClass(QStringLiteral("Dimmer")));

    // An empty module or class name sets no limit. A class name widens the search to its whole
    // module: "led" leads to Lighting with LED and Dimmer, and the permissions then remove the
    // dimmer.
    const struct {
        const char *name;
        QString classModuleName;
        QString classIdentifier;
        QStringList expected;
    } searches[] = {
        { "all classes", {}, {}, { QStringLiteral("LED tube"), QStringLiteral("Gas boiler") } },
        // The dimmer shares the module but the program does not allow it.
        { "same module as the LED", {}, QStringLiteral("led"), { QStringLiteral("LED tube") } },
        { "one module", QStringLiteral("hvac"), {}, { QStringLiteral("Gas boiler") } },
    };
    for (const auto &search : searches) {
        SCOPED_TRACE(search.name);
        // The filter is not cleared between searches. The boiler of the third search was not in
        // the second result, so every call must start from the full list.
        app.areaItemlookup->Filter(QString(), program, search.classModuleName, true, true, search.classIdentifier, {},
            nullptr, QString(), false, false);
        EXPECT_EQ(captions(app.areaItemlookup->GetFilteredList()), search.expected);
    }

    // Another file of the same program keeps the permissions; no program allows everything.
    program->SetClassIdentifiers(QString());
    // The program's list has just been emptied, yet Dimmer stays refused: selecting a file with
    // the same program does not read the permissions again.
    app.SetCurrentFile(sameProgram);
    EXPECT_FALSE(app.permissions->IsAllowedAreaItemClass(QStringLiteral("Dimmer")));
    app.SetCurrentFile(nullptr);
    EXPECT_TRUE(app.permissions->IsAllowedAreaItemClass(QStringLiteral("Dimmer")));
    app.areaItemlookup->ClearFilter();
    app.areaItemlookup->Filter(
        QString(), program, QString(), true, true, QString(), {}, nullptr, QString(), false, false);
    // With no current file and the program's list empty, all three index rows come back, the
    // dimmer included.
    EXPECT_EQ(app.areaItemlookup->GetFilterCount(), 3);
}
