// The proposal results of a file as stored in its column and as served to the report page:
// numbers without a value, the keys the server reads, and nothing secret in either form or in
// the local store.
#include "proposal/measures_engine.h"

#include "model/json/measure_result_dtos.h"
#include "proposal/proposal_case.h"
#include "proposal/proposal_results.h"

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using nlohmann::json;

// The case is a base class of the fixture, so gtest builds a new one for each test and the test
// bodies reach engine, file, cases and application directly.
class ProposalResultsTest : public ProposalCase, public testing::Test {
protected:
    // Area 1 with 2 lamps "H1"; proposal "P1" exchanges them at the given item price with an
    // incentive of 10, proposal "P2" does nothing.
    void bindTwoProposals(double itemPrice)
    {
        item(area(1), "H1", 2);
        // PRICE stands in both the price and the cost member, so the item carries no margin: at 10
        // the two lamps cost 2 x 10 = 20 either way. The replacement is case-sensitive and leaves
        // the member names unitItemPrice and areaCompareID alone.
        bind(QStringLiteral(R"({"items":[{"id":"M1","manualIncentives":[{"id":"I1","amount":10}],"transformations":[
            {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
             "actionV1":{"jsonObject":"%N1","unitItemPrice":PRICE,"unitItemCost":PRICE,"note":"Brighter",
                         "targets":[{"areaCompareID":"AREA","count":2,"usedInProposal":true}]}}]}]})")
                 .replace(QStringLiteral("PRICE"), QString::number(itemPrice))
                 .replace(QStringLiteral("AREA"), AreaKey(1)),
            QStringLiteral(
                R"({"items":[{"id":"P1","title":"Lighting","measureIDs":["M1"]},{"id":"P2","title":"Nothing"}]})"),
            { { "LED" } });
    }

    // One value the sqlite3 program reads from the file's row.
    QString stored(const QString &expression)
    {
        // A separate process sees only what has reached the database file, so a test has to save
        // and flush before it calls this.
        QProcess process;
        // Both values go in with one arg call, so a percent sign with a digit inside the
        // expression is not taken for a place marker.
        process.start(QStringLiteral("sqlite3"),
            { cases.folder.databaseFile(),
                QStringLiteral("SELECT %1 FROM ZAZ_FILE WHERE FILE_ID = '%2'").arg(expression, file->FileID()) });
        // A failure comes back as text instead of stopping the test, so a comparison with an
        // expected value fails and shows the reason.
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError());
        // The program ends its row with a line break, which trimmed removes before the comparison.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

TEST_F(ProposalResultsTest, NumbersWithoutAValueAreStoredAsNinesAndServedAsNull)
{
    // P1 costs 20 and saves nothing: its payback is infinite; the untouched item of P2 has a
    // payback of 0 / 0.
    bindTwoProposals(10);
    const json stored = json::parse(engine.CalculateAllProposalResults().toStdString());
    ASSERT_EQ(stored.at("items").size(), 2u);
    const json &first = stored.at("items").at(0);
    EXPECT_EQ(first.at("proposalID"), "P1");
    EXPECT_EQ(first.at("proposalName"), "Lighting");
    EXPECT_EQ(first.at("fileProjection").at("simplePaybackYears"), 999999999);
    EXPECT_EQ(first.at("uniqueItemProjections").at(0).at("simplePaybackYears"), 999999999);
    // The misspelt keys are part of the format. Correcting one in the writer would leave the
    // reader without its value, so the correct spelling must be absent here.
    EXPECT_EQ(first.at("uniqueItemProjections").at(0).at("recommenedNote"), "Brighter");
    EXPECT_FALSE(first.at("uniqueItemProjections").at(0).contains("recommendedNote"));
    EXPECT_TRUE(first.at("uniqueItemProjections").at(0).contains("occurences"));
    EXPECT_TRUE(first.at("fileProjection").contains("proposalTotalAdditonalCosts"));
    EXPECT_EQ(first.at("areaProjections"), json::array());
    const json &second = stored.at("items").at(1);
    EXPECT_EQ(second.at("proposalID"), "P2");
    // 0 / 0 is not a number and has no sign; it is stored as the positive nines, like an infinite
    // payback.
    EXPECT_EQ(second.at("uniqueItemProjections").at(0).at("simplePaybackYears"), 999999999);
    // The count holds the units the proposal changes, none here, while originalCount still tells
    // of the 2 lamps in place.
    EXPECT_EQ(second.at("uniqueItemProjections").at(0).at("count"), 0);
    EXPECT_EQ(second.at("uniqueItemProjections").at(0).at("originalCount"), 2);

    // The savings are calculated from the view item data, so this call has to come first.
    engine.CalculateViewItemDataForProposal(QStringLiteral("P1"));
    engine.CalculateSavingsAndCost(QStringLiteral("P1"));
    const json served = json::parse(ServedProposalResultText(*engine.ResultProjection()).toStdString());
    EXPECT_TRUE(served.at("fileProjection").at("simplePaybackYears").is_null());
    EXPECT_TRUE(served.at("uniqueItemProjections").at(0).at("simplePaybackYears").is_null());
    EXPECT_EQ(served.at("fileProjection").at("SIR"), 0);
    // No savings less the full cost of 20. The incentive of 10 shortens the payback but does not
    // enter the net value, which would otherwise be -10.
    EXPECT_EQ(served.at("fileProjection").at("NPV"), -20);
}

TEST_F(ProposalResultsTest, APaybackBelowZeroWithoutSavingsIsStoredAsNegativeNines)
{
    // Free items and an incentive of 10: (0 - 10) / 0.
    bindTwoProposals(0);
    // The sign of the infinite quotient survives: -10 / 0 becomes the negative nines.
    const json stored = json::parse(engine.CalculateAllProposalResults().toStdString());
    EXPECT_EQ(stored.at("items").at(0).at("fileProjection").at("simplePaybackYears"), -999999999);
}

TEST_F(ProposalResultsTest, AFileWithoutProposalsStoresAnEmptyList)
{
    bind(QString());
    // The comparison is on the text itself, so even a space in the output would fail it.
    EXPECT_EQ(engine.CalculateAllProposalResults(), QStringLiteral(R"({"items":[]})"));
}

TEST_F(ProposalResultsTest, NeitherTheAccountPasswordNorTheExternalPasswordLeavesTheProfile)
{
    const QString password = QStringLiteral("Sesame-4711");
    const QString external = QStringLiteral("Ext-Secret-99");
    TVOSettings &settings = cases.settings();
    settings.SetUsername(QStringLiteral("ada"));
    settings.SetPassword(password);
    // The settings and the application point at this one profile object, so the results are
    // computed from the same data that is saved.
    auto *profile = new TVOUserData;
    profile->SetFullName(QStringLiteral("Ada Inspector"));
    profile->Setcity(QStringLiteral("Springfield"));
    profile->SetexternalSystemUserID(QStringLiteral("EXT-1"));
    profile->SetexternalSystemUserPWD(external);
    settings.SetUserData(profile);
    // The account goes into the store as well, or the search through the database bytes at the end
    // would have nothing to find.
    cases.manager().SaveOrUpdate(&settings);
    application.userName = settings.Username();
    application.userProfile = profile;

    bindTwoProposals(10);
    // The user data is copied into the results when they are calculated, so the profile must be
    // set before this.
    file->SetProposalResults(engine.CalculateAllProposalResults());
    cases.manager().SaveOrUpdate(file);
    // The checks below read the database file from outside the manager, so pending writes must be
    // in it by now.
    cases.manager().Flush();

    EXPECT_EQ(stored(QStringLiteral("json_extract(PROPOSAL_RESULTS, '$.items[0].userData.userName')")), "ada");
    EXPECT_EQ(stored(QStringLiteral("json_extract(PROPOSAL_RESULTS, '$.items[0].userData.city')")), "Springfield");
    EXPECT_EQ(
        stored(QStringLiteral("json_extract(PROPOSAL_RESULTS, '$.items[0].userData.ExternalSystemUserID')")), "EXT-1");
    // These members must stay in the document as empty strings, in each of the two proposals'
    // results.
    for (const char *member : { "'$.items[0].fileHash'", "'$.items[1].fileHash'",
             "'$.items[0].userData.ExternalSystemUserPWD'", "'$.items[1].userData.ExternalSystemUserPWD'" }) {
        SCOPED_TRACE(member);
        // The type in front tells an empty string from a missing member: the first gives "text:",
        // while a missing one makes the whole expression NULL, which prints as nothing.
        EXPECT_EQ(stored(QStringLiteral("json_type(PROPOSAL_RESULTS, %1) || ':' || json_extract(PROPOSAL_RESULTS, %1)")
                             .arg(QLatin1String(member))),
            "text:");
    }

    engine.CalculateViewItemDataForProposal(QStringLiteral("P1"));
    engine.CalculateSavingsAndCost(QStringLiteral("P1"));
    const QString served = ServedProposalResultText(*engine.ResultProjection());
    EXPECT_TRUE(served.contains(QStringLiteral("\"fileHash\":\"\"")));
    QFile database(cases.folder.databaseFile());
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray bytes = database.readAll();
    const QByteArray base64 = password.toUtf8().toBase64();
    // Base64 is searched for too, because an encoded password would slip past a search for the
    // plain text.
    for (const QByteArray &secret : { password.toUtf8(), base64, external.toUtf8(), external.toUtf8().toBase64() }) {
        SCOPED_TRACE(secret.constData());
        EXPECT_FALSE(served.toUtf8().contains(secret));
        EXPECT_FALSE(stored(QStringLiteral("PROPOSAL_RESULTS")).toUtf8().contains(secret));
    }
    // Searching the raw bytes covers every table of the file, not just the results column.
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(base64));
}

} // namespace
} // namespace kirn
