// The reports of a file's program, as the proposal screen and scripts list them.
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_expressions.h"
#include "model/report_helper.h"

#include <gtest/gtest.h>

#include <map>

using namespace kirn;

namespace {

// One program with two installed reports and a file linked to it. The helper gets reports through
// a callback, so the contents of the map decide what counts as installed.
class ReportHelperTest : public testing::Test {
protected:
    ReportHelperTest()
    {
        program.SetID(QUuid::fromString(QStringLiteral("{33333333-0000-4000-8000-000000000003}")));
        // The text must not be empty, or the helper lists nothing; titles and pages come from the
        // installed reports.
        program.SetReports(QStringLiteral("{}"));
        auto reports = DocumentFromJsonString<ProgramReports>(
            QStringLiteral(R"({"reports":[{"id":"R1","title":"Offer","content":"<p>1</p>"},)"
                           R"({"id":"R2","title":"Summary","content":"<p>2</p>"}]})"));
        installed.emplace(program.ID(), std::move(reports));
        file.Set_Program(&program);
    }

    // A null result means that nothing is installed for the program. The map is declared after the
    // helper, so the callback may run only once the fixture is fully built.
    TReportHelper helper { [this](const QUuid &id) -> const ProgramReports * {
        const auto found = installed.find(id);
        return found == installed.end() ? nullptr : found->second.get();
    } };
    std::map<QUuid, std::unique_ptr<ProgramReports>> installed;
    FakeApplicationLink application;
    TIBF_Program program;
    TIBF_File file;
};

} // namespace

TEST_F(ReportHelperTest, NamesAndPagesOfTheInstalledReportsOfTheFilesProgram)
{
    EXPECT_TRUE(helper.GetReportNames().isEmpty()); // before a file is chosen
    EXPECT_EQ(helper.GetReport(0), "");
    helper.SetFile(&file);
    EXPECT_EQ(helper.GetReportNames(), QStringList({ "Offer", "Summary" }));
    struct Case {
        int index;
        QString page;
    };
    // The indexes -1 and 2 lie just outside the two reports and must give an empty page.
    const Case cases[] = { { -1, "" }, { 0, "<p>1</p>" }, { 1, "<p>2</p>" }, { 2, "" } };
    for (const Case &c : cases)
        EXPECT_EQ(helper.GetReport(c.index), c.page) << c.index;
}

TEST_F(ReportHelperTest, WithoutReportsOfTheProgramTheListIsEmpty)
{
    TIBF_Program otherProgram; // its reports were not installed
    otherProgram.SetReports(QStringLiteral("{}"));
    TIBF_File otherFile;
    otherFile.Set_Program(&otherProgram);
    TIBF_File fileWithoutProgram;

    struct Case {
        const char *what;
        const TIBF_File *file;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        { "no file", nullptr, [] {} },
        { "no program", &fileWithoutProgram, [] {} },
        { "empty reports text", &file, [this] { program.SetReports(QStringLiteral("")); } },
        { "no reports text", &file, [this] { program.SetReports(Nullable<QString>()); } },
        { "reports not installed", &otherFile, [] {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a file with two reports proves that the second SetFile drops the earlier
        // list, even when it gets the same file with a changed program.
        helper.SetFile(&file);
        c.prepare();
        helper.SetFile(c.file);
        EXPECT_TRUE(helper.GetReportNames().isEmpty());
        EXPECT_EQ(helper.GetReport(0), "");
        // Undoes what prepare changed, so that the next case again starts with reports to lose.
        program.SetReports(QStringLiteral("{}"));
    }
}
