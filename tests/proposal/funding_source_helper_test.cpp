// The funding sources of a case's program, as the application object installs them from the
// program's stored library (here packed with Python: base64 of zlib of the JSON text).
#include "proposal/funding_source_helper.h"

#include "helpers/comma_text.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/model_registration.h"
#include "proposal/engine_test_application.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A fixture that cannot be opened gives a null string here, so the failure shows in the tests' own
// expectations.
QString packedLibrary()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/fixtures/funding_sources_packed.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The program and its library must be in place before the helper gets the file. The members are
// destroyed in reverse order, so the helper and the file go before the program they point to, and
// the application goes last.
class FundingSourceHelperTest : public testing::Test {
protected:
    FundingSourceHelperTest()
    {
        RegisterModelClasses();
        program.SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-0000000000F5}")));
        program.SetFundingSources(packedLibrary());
        file.Set_Program(&program);
        // As the programs' installation does at start-up.
        application.programsFundingSources[program.ID()]
            = TFundingSources::FromStoredText(program.FundingSources().value());
        helper.SetFile(&file);
    }

    TestEngineApplication application;
    TIBF_Program program;
    TIBF_File file;
    TFundingSourceHelper helper;
};

TEST_F(FundingSourceHelperTest, ThePackedLibraryOfTheProgramIsHeld)
{
    // The pointers are compared, so the helper must hold the application's own object and not an
    // equal copy.
    ASSERT_EQ(helper.fundingSources(), application.programsFundingSources[program.ID()].get());
    // Asserted because the next check indexes into the list, and the later tests rely on the
    // indexes 0 to 3.
    ASSERT_EQ(helper.fundingSources()->fundingSources.count(), 4);
    // The server sends some numbers of a cost item as text.
    EXPECT_EQ(helper.fundingSources()->fundingSources.at(0)->costItems.at(0)->materialTaxPercentage, 7.25);
}

TEST_F(FundingSourceHelperTest, NamesAsCommaTextAndBack)
{
    const QString names = helper.GetFundingSourceNamesAsCommaString();
    // A name with a blank, a comma or a quote is quoted and its inner quotes are doubled. Two
    // sources share the name State, and both are listed.
    EXPECT_EQ(names, QStringLiteral(R"("Utility Rebate","City ""Green"" Fund, 2026",State,State)"));
    EXPECT_EQ(FromCommaText(names),
        (QStringList { QStringLiteral("Utility Rebate"), QStringLiteral("City \"Green\" Fund, 2026"),
            QStringLiteral("State"), QStringLiteral("State") }));

    // A name resolves to the first source that bears it, so the second State also gives 2, and
    // index 3 cannot be reached by name. Unknown names are dropped without a placeholder and
    // letter case counts: "State,Missing,state" leaves 2 alone. The result follows the order of
    // the text, not that of the library.
    const struct {
        const char *ids;
        QList<int> indexes;
    } cases_[] = {
        { R"("Utility Rebate","City ""Green"" Fund, 2026",State,State)", { 0, 1, 2, 2 } },
        // Without quotes the blank splits the name, and the parts name nothing.
        { "Utility Rebate", {} },
        { "State,Missing,state,\"Utility Rebate\"", { 2, 0 } },
        { "", {} },
    };
    for (const auto &c : cases_)
        EXPECT_EQ(helper.GetIndexesFromIDs(QString::fromUtf8(c.ids)), c.indexes) << c.ids;
}

TEST_F(FundingSourceHelperTest, PricesAndIncentives)
{
    const JsonArray<FundingSource> &sources = helper.fundingSources()->fundingSources;
    // The last cost item of the catalog item, compared exactly, in the funding source at the index.
    EXPECT_EQ(
        helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("CAT-1"), 0), sources.at(0)->costItems.at(2));
    // The same source holds both spellings, so a comparison that ignored case would give one item
    // for both questions.
    EXPECT_EQ(
        helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("cat-1"), 0), sources.at(0)->costItems.at(3));
    EXPECT_EQ(
        helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("CAT-1"), 1), sources.at(1)->costItems.at(2));
    // A source without the item and an index outside 0 to 3 both answer with null, so a caller
    // cannot tell them apart.
    EXPECT_EQ(helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("CAT-1"), 2), nullptr);
    EXPECT_EQ(helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("CAT-1"), -1), nullptr);
    EXPECT_EQ(helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("Zeta"), 4), nullptr);
    // Zeta does exist in the last source, so the null for index 4 above comes from the range and
    // not from the name.
    EXPECT_EQ(
        helper.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("Zeta"), 3), sources.at(3)->costItems.at(0));

    // Where the lookup by index gives the last match, this one gives them all, in the order of the
    // sources and then of their cost items. The first source adds its items 0 and 2, but not item
    // 3, which is spelled in lower case.
    const auto pairs = helper.GetCostItemsForCatalogID(QStringLiteral("CAT-1"));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs.at(0), std::make_pair(QStringLiteral("Utility Rebate"), sources.at(0)->costItems.at(0)));
    EXPECT_EQ(pairs.at(1), std::make_pair(QStringLiteral("Utility Rebate"), sources.at(0)->costItems.at(2)));
    EXPECT_EQ(pairs.at(2), std::make_pair(QStringLiteral("City \"Green\" Fund, 2026"), sources.at(1)->costItems.at(2)));
    EXPECT_EQ(pairs.at(1).second->materialPrice, 6.0);
    EXPECT_EQ(pairs.at(1).second->installationPrice, 2.5);

    EXPECT_EQ(helper.GetFundingSourceDefaultIncentive(QStringLiteral("State")), 10.0);
    // An unknown name gives 0, the same answer as a source whose default incentive is 0.
    EXPECT_EQ(helper.GetFundingSourceDefaultIncentive(QStringLiteral("state")), 0.0);
    EXPECT_EQ(helper.GetFundingSourceDefaultIncentive(QStringLiteral("City \"Green\" Fund, 2026")), 12.5);
}

TEST_F(FundingSourceHelperTest, CatalogItemsOfTheChosenFundingSources)
{
    // The names are merged over the sources and sorted without regard to case: beta stands before
    // CAT-1, where a plain comparison would put it last. The repeated 0 adds nothing, and 9 and -1
    // are passed over. The first source's cat-1 does not appear beside CAT-1.
    const struct {
        QList<int> indexes;
        QStringList items;
    } cases_[] = {
        { { 0 }, { "CAT-1", "CAT-2" } },
        { { 1, 0, 0, 9, -1 }, { "Alpha", "beta", "CAT-1", "CAT-2" } },
        { { 2 }, {} },
        { {}, {} },
    };
    for (const auto &c : cases_)
        EXPECT_EQ(helper.GetListOfContainedItems(c.indexes), c.items) << c.items.join(QLatin1Char(',')).toStdString();
}

TEST_F(FundingSourceHelperTest, WithoutAnInstalledLibraryTheHelperHasAnEmptyOne)
{
    TIBF_Program other;
    other.SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-0000000000F6}")));
    TIBF_File withoutLibrary;
    withoutLibrary.Set_Program(&other);
    TIBF_File withoutProgram;
    // A library installed under the program is not used while the program's text is empty.
    application.programsFundingSources[other.ID()] = TFundingSources::FromStoredText(packedLibrary());

    // The cast gives the list one element type; a bare nullptr would keep the loop's type from
    // being deduced.
    for (TIBF_File *theFile : { &withoutLibrary, &withoutProgram, static_cast<TIBF_File *>(nullptr) }) {
        TFundingSourceHelper empty;
        empty.SetFile(theFile);
        // With an empty program text, no program or no file, the library is still an object, so
        // the queries below need no null check before them.
        ASSERT_TRUE(empty.fundingSources());
        EXPECT_TRUE(empty.fundingSources()->fundingSources.isEmpty());
        EXPECT_EQ(empty.GetFundingSourceNamesAsCommaString(), QString());
        EXPECT_TRUE(empty.GetIndexesFromIDs(QStringLiteral("State")).isEmpty());
        EXPECT_TRUE(empty.GetListOfContainedItems({ 0 }).isEmpty());
        EXPECT_EQ(empty.GetFundingSourceDefaultIncentive(QStringLiteral("State")), 0.0);
        EXPECT_EQ(empty.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("CAT-1"), 0), nullptr);
        EXPECT_TRUE(empty.GetCostItemsForCatalogID(QStringLiteral("CAT-1")).isEmpty());
    }
}

} // namespace
} // namespace kirn
