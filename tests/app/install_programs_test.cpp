// The programs' lookup tables installed from the store: packed and plain columns, duplicate
// tables and keys, dual keys, and a program whose tables cannot be read.
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "model/ibf_program.h"
#include "model/json/packed_text.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

const char *const kTables
    = R"({"simpleTables":[)"
      R"({"name":"Wattage","items":[{"key":"A","value":"first"},{"key":"a","value":"second"},)"
      R"({"key":"B","value":"20"}]},)"
      R"({"name":"WATTAGE","items":[{"key":"C","value":"never"}]}],)"
      R"("dualTables":[{"name":"Rates","items":[{"keyPrimary":"X","keySecondary":"Y","value":"0.5"},)"
      R"({"keyPrimary":"x","keySecondary":"y","value":"0.7"}]}]})";

class InstallProgramsTest : public testing::Test {
protected:
    TIBF_Program *program(const char *title, const Nullable<QString> &tables)
    {
        auto *made = new TIBF_Program;
        made->SetTitle(QString::fromLatin1(title));
        made->SetProgramLookupTables(tables);
        cases.manager().Save(made);
        cases.manager().Flush();
        return made;
    }

    CaseStore cases;
};

} // namespace

TEST_F(InstallProgramsTest, TablesAreKeyedInLowerCaseAndTheFirstEntryWins)
{
    TIBF_Program *plain = program("Plain", QString::fromLatin1(kTables));
    TIBF_Program *packed = program("Packed", PackText(QString::fromLatin1(kTables)));
    cases.folder.takeLog();
    cases.app.InstallPrograms();

    for (TIBF_Program *each : { plain, packed }) {
        ASSERT_EQ(cases.app.programsLookupTables.count(each->ID()), 1u) << each->Title().toStdString();
        const ProgramLookupTables &tables = cases.app.programsLookupTables.at(each->ID());
        EXPECT_EQ(tables.size(), 2);
        EXPECT_EQ(tables.value(QStringLiteral("wattage")),
            LookupTable(
                { { QStringLiteral("a"), QStringLiteral("first") }, { QStringLiteral("b"), QStringLiteral("20") } }));
        EXPECT_EQ(
            tables.value(QStringLiteral("rates")), LookupTable({ { QStringLiteral("x##y"), QStringLiteral("0.5") } }));
    }
    const QStringList log = cases.folder.takeLog();
    EXPECT_EQ(log.filter(QStringLiteral("Duplicate entry in table Wattage: a")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("Duplicate table WATTAGE")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("Duplicate entry in table Rates: x, y")).size(), 2);
    EXPECT_EQ(
        log.filter(QStringLiteral("Unzipped the base64 converted SimpleLookupTables string into JSON")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("(exception) SimpleLookupTables was not zipped...")).size(), 1);

    // Installing again gives the same dictionaries.
    const auto first = cases.app.programsLookupTables;
    cases.app.InstallPrograms();
    EXPECT_EQ(cases.app.programsLookupTables, first);
}

TEST_F(InstallProgramsTest, EmptyColumnsGiveNoEntryAndUnreadableTablesStopNoOtherProgram)
{
    program("Null", QStringLiteral("null"));
    program("Missing", {});
    TIBF_Program *broken = program("Broken", QStringLiteral("{not json"));
    TIBF_Program *good = program("Good", QString::fromLatin1(kTables));
    cases.folder.takeLog();
    cases.app.InstallPrograms();
    EXPECT_EQ(cases.app.programsLookupTables.size(), 1u);
    EXPECT_EQ(cases.app.programsLookupTables.count(good->ID()), 1u);
    EXPECT_EQ(cases.app.programsLookupTables.count(broken->ID()), 0u);
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("The lookup tables of program Broken")));
}
