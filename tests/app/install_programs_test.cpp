// The programs' libraries installed from the store: measure templates, funding sources, reports and
// lookup tables in packed and plain columns, duplicate tables and keys, dual keys, and programs
// whose libraries cannot be read.
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "model/ibf_program.h"
#include "model/json/funding_sources.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "model/json/packed_text.h"
#include "model/json/program_expressions.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Holds one duplicate of each kind once names are lowered: the keys "A" and "a", the tables
// "Wattage" and "WATTAGE", and the key pairs X, Y and x, y. The values "second", "never" and "0.7"
// belong to the later duplicates and must not turn up in a result.
const char *const kTables
    = R"({"simpleTables":[)"
      R"({"name":"Wattage","items":[{"key":"A","value":"first"},{"key":"a","value":"second"},)"
      R"({"key":"B","value":"20"}]},)"
      R"({"name":"WATTAGE","items":[{"key":"C","value":"never"}]}],)"
      R"("dualTables":[{"name":"Rates","items":[{"keyPrimary":"X","keySecondary":"Y","value":"0.5"},)"
      R"({"keyPrimary":"x","keySecondary":"y","value":"0.7"}]}]})";

// Packed with Python: base64.b64encode(zlib.compress(text.encode("utf-8"))).
const char *const kFundingSourcesJson
    = R"({"fundingSources": [{"name": "Städtisch", "costItems": [{"catalogItemID": "CAT-1", "materialPrice": "4.5"}],)"
      R"( "defaultIncentivePercentage": 35}]})";
// The test expects the same values from this text as from the plain constant above, so the two
// must be changed together.
const char *const kFundingSourcesPacked
    = "eJyrVkorzUvJzEsPzi8tSk4tVrJSiK5WykvMTQWylIJLDi9JKcksTs5Q0lFQSs4vLvEsSc2FKkpOLEnMyU8HiXi6gFQ7O4boGoIU5iaWpBZl"
      "JuYEFGUmg80x0TNVqo0FyqSkpiWW5pR45iWn5pVklqUGpBaBWInpIGXGprWxtQAENzCL";
// The page <html><body>Bericht "Übersicht"</body></html> packed, and <p>plain</p> only in Base64.
const char *const kReports
    = R"({"reports":[{"id":"R1","title":"Übersicht","content":"eJyzySjJzbGzScpPqbRzSi3KTM4oUVA6PCcptagYxFay0QdL2eiD1QEAkgoQ5Q=="},)"
      R"({"id":"R2","title":"Plain","content":"PHA+cGxhaW48L3A+"}]})";
// The first measure has no programID and the second a foreign one. Both must carry the key of the
// installing program afterwards.
const char *const kMeasures
    = R"({"items":[{"id":"{T-1}","title":"LED"},{"id":"{T-2}","title":"Sensor","programID":"old"}]})";

// The raw column values of one program. The tests fill it by position, so the order of the fields
// matters. An empty pair of braces leaves the column null, which is not the same as a column
// holding the text "null".
struct ProgramLibraries {
    const char *title;
    Nullable<QString> measures;
    Nullable<QString> fundingSources;
    Nullable<QString> reports;
    Nullable<QString> lookupTables;
};

class InstallProgramsTest : public testing::Test {
protected:
    // Saves and flushes before returning, so that the program is in the store by the time a test
    // calls InstallPrograms. The program's key, by which the installed libraries are looked up, is
    // read from the returned object.
    TIBF_Program *program(const ProgramLibraries &libraries)
    {
        auto *made = new TIBF_Program;
        made->SetTitle(QString::fromUtf8(libraries.title));
        made->SetMeasureLibrary(libraries.measures);
        made->SetFundingSources(libraries.fundingSources);
        made->SetReports(libraries.reports);
        made->SetProgramLookupTables(libraries.lookupTables);
        cases.manager().Save(made);
        cases.manager().Flush();
        return made;
    }

    // Short form for tests that look at lookup tables only: the other three columns stay null.
    TIBF_Program *program(const char *title, const Nullable<QString> &tables)
    {
        return program(ProgramLibraries { title, {}, {}, {}, tables });
    }

    CaseStore cases;
};

} // namespace

// Two programs hold the same tables, one as plain JSON and one packed, and must end with equal
// dictionaries. In "Wattage" the key "a" keeps "first" and "b" has "20", while the table "WATTAGE"
// with its key "C" is dropped as a whole.
TEST_F(InstallProgramsTest, TablesAreKeyedInLowerCaseAndTheFirstEntryWins)
{
    TIBF_Program *plain = program("Plain", QString::fromLatin1(kTables));
    TIBF_Program *packed = program("Packed", PackText(QString::fromLatin1(kTables)));
    // Takes away what was logged while the programs were saved, so that the counts below see the
    // installation only.
    cases.folder.takeLog();
    cases.app.InstallPrograms();

    for (TIBF_Program *each : { plain, packed }) {
        ASSERT_EQ(cases.app.programsLookupTables.count(each->ID()), 1u) << each->Title().toStdString();
        const ProgramLookupTables &tables = cases.app.programsLookupTables.at(each->ID());
        EXPECT_EQ(tables.size(), 2);
        EXPECT_EQ(tables.value(QStringLiteral("wattage")),
            LookupTable(
                { { QStringLiteral("a"), QStringLiteral("first") }, { QStringLiteral("b"), QStringLiteral("20") } }));
        // A dual table becomes a simple one by joining both lowered keys with "##", so X and Y are
        // found under "x##y".
        EXPECT_EQ(
            tables.value(QStringLiteral("rates")), LookupTable({ { QStringLiteral("x##y"), QStringLiteral("0.5") } }));
    }
    const QStringList log = cases.folder.takeLog();
    // Two lines each, because both programs contain the same duplicates. The lines about unpacking
    // further down come once each, since only one program is packed.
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

// A column with the JSON text "null" and a column that is null both count as having no tables.
// Text that is no JSON is logged with the program's title, and the program after it is still
// installed.
TEST_F(InstallProgramsTest, EmptyColumnsGiveNoEntryAndUnreadableTablesStopNoOtherProgram)
{
    program("Null", QStringLiteral("null"));
    program("Missing", {});
    TIBF_Program *broken = program("Broken", QStringLiteral("{not json"));
    TIBF_Program *good = program("Good", QString::fromLatin1(kTables));
    cases.folder.takeLog();
    cases.app.InstallPrograms();
    // A size of one also shows that the programs "Null" and "Missing" have no entry, not even an
    // empty one.
    EXPECT_EQ(cases.app.programsLookupTables.size(), 1u);
    EXPECT_EQ(cases.app.programsLookupTables.count(good->ID()), 1u);
    EXPECT_EQ(cases.app.programsLookupTables.count(broken->ID()), 0u);
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("The lookup tables of program Broken")));
}

// The two programs differ in what they leave out. Both have funding sources, one packed and one
// plain, but only the first has measures and reports, because the second has an empty text and
// "null" there. Hence two entries for funding sources and one for each of the others.
TEST_F(InstallProgramsTest, MeasuresFundingSourcesAndReportsAreInstalledPerProgram)
{
    TIBF_Program *packed = program({ "Packed", QString::fromUtf8(kMeasures), QString::fromLatin1(kFundingSourcesPacked),
        QString::fromUtf8(kReports), {} });
    TIBF_Program *plain
        = program({ "Plain", QString(), QString::fromUtf8(kFundingSourcesJson), QStringLiteral("null"), {} });
    cases.folder.takeLog();
    cases.app.InstallPrograms();

    ASSERT_EQ(cases.app.programsMeasures.size(), 1u);
    const TMeasures *measures = cases.app.ProgramMeasures(packed->ID());
    ASSERT_NE(measures, nullptr);
    ASSERT_EQ(measures->items.count(), 2);
    // The key is set on every measure, so the "old" of the second one is overwritten.
    for (const auto &measure : measures->items)
        EXPECT_EQ(measure->programID, GuidToText(packed->ID())) << measure->title.toStdString();

    ASSERT_EQ(cases.app.programsFundingSources.size(), 2u);
    for (TIBF_Program *each : { packed, plain }) {
        const TFundingSources *sources = cases.app.ProgramFundingSources(each->ID());
        ASSERT_NE(sources, nullptr) << each->Title().toStdString();
        ASSERT_EQ(sources->fundingSources.count(), 1);
        EXPECT_EQ(sources->fundingSources.first()->name, QStringLiteral("Städtisch"));
        EXPECT_EQ(sources->fundingSources.first()->defaultIncentivePercentage, 35.0);
        // The price is a text in the JSON, "4.5", and is read as a number.
        EXPECT_EQ(sources->fundingSources.first()->costItems.first()->materialPrice, 4.5);
    }

    ASSERT_EQ(cases.app.programsReports.size(), 1u);
    const ProgramReports *reports = cases.app.ProgramReportList(packed->ID());
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->reports.count(), 2);
    EXPECT_EQ(reports->reports.at(0)->title, QStringLiteral("Übersicht"));
    // Reports arrive ready to show: the first content was packed and in Base64, the second in
    // Base64 only, and both end as plain HTML.
    EXPECT_EQ(reports->reports.at(0)->content, QStringLiteral("<html><body>Bericht \"Übersicht\"</body></html>"));
    EXPECT_EQ(reports->reports.at(1)->content, QStringLiteral("<p>plain</p>"));

    const QStringList log = cases.folder.takeLog();
    // Of the two columns one was packed and one was not, so each of the two messages comes once.
    EXPECT_EQ(log.filter(QStringLiteral("Unzipped the base64 converted FundingSources string into JSON")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("---------------> (exception) FundingSources was not zipped...")).size(), 1);

    // Installing again gives the same libraries.
    const QString measuresBefore = ObjectToJsonString(*measures);
    const QString reportsBefore = ObjectToJsonString(*reports);
    cases.app.InstallPrograms();
    ASSERT_NE(cases.app.ProgramMeasures(packed->ID()), nullptr);
    EXPECT_EQ(ObjectToJsonString(*cases.app.ProgramMeasures(packed->ID())), measuresBefore);
    ASSERT_NE(cases.app.ProgramReportList(packed->ID()), nullptr);
    EXPECT_EQ(ObjectToJsonString(*cases.app.ProgramReportList(packed->ID())), reportsBefore);
    EXPECT_EQ(cases.app.programsFundingSources.size(), 2u);
}

// The two programs mirror each other: "Broken" has only its lookup tables readable, "Good"
// everything but its lookup tables. This shows that a failing column stops neither the other
// columns of its program nor the other program.
TEST_F(InstallProgramsTest, AnUnreadableLibraryIsLoggedAndLeavesTheOthersInstalled)
{
    // The columns fail in different ways: text that is no JSON, an array that breaks off, and
    // valid JSON in which "reports" is a number instead of a list.
    TIBF_Program *broken = program({ "Broken", QStringLiteral("{not json"), QStringLiteral("[1,2"),
        QStringLiteral(R"({"reports":7})"), QString::fromLatin1(kTables) });
    TIBF_Program *good = program({ "Good", QString::fromUtf8(kMeasures), QString::fromUtf8(kFundingSourcesJson),
        QString::fromUtf8(kReports), QStringLiteral("{not json") });
    cases.folder.takeLog();
    cases.app.InstallPrograms();

    EXPECT_EQ(cases.app.ProgramMeasures(broken->ID()), nullptr);
    EXPECT_EQ(cases.app.ProgramFundingSources(broken->ID()), nullptr);
    EXPECT_EQ(cases.app.ProgramReportList(broken->ID()), nullptr);
    EXPECT_EQ(cases.app.programsLookupTables.count(broken->ID()), 1u);
    EXPECT_NE(cases.app.ProgramMeasures(good->ID()), nullptr);
    EXPECT_NE(cases.app.ProgramFundingSources(good->ID()), nullptr);
    EXPECT_NE(cases.app.ProgramReportList(good->ID()), nullptr);
    EXPECT_EQ(cases.app.programsLookupTables.count(good->ID()), 0u);

    const QStringList log = cases.folder.takeLog();
    const QString brokenKey = GuidToText(broken->ID());
    // These three columns are logged with the column's name and the program's key. Lookup tables
    // have a message of their own, which names the program by its title.
    for (const char *column : { "MeasureLibrary", "FundingSources", "Reports" }) {
        EXPECT_TRUE(StoreFolder::contains(
            log, QStringLiteral("Invalid JSON in column %1 of TIBF_Program %2").arg(QLatin1String(column), brokenKey)))
            << column;
    }
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("The lookup tables of program Good")));
}
