// Recomputing the results of the files on the device: a file whose measures do not read keeps its
// old results and does not stop the others.
#include "proposal/proposal_results_update.h"

#include "fixtures/case_store.h"
#include "model/ibf_file.h"
#include "proposal/engine_test_application.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ProposalResultsUpdateTest, AFileWhoseMeasuresDoNotReadKeepsItsResultsAndTheOthersAreComputed)
{
    CaseStore cases;
    TestEngineApplication application;
    TIBF_File *broken = cases.newFile();
    broken->SetFileMeasures(QStringLiteral("{not json"));
    broken->SetFileProposals(QStringLiteral(R"({"items":[{"id":"P1","title":"Lighting"}]})"));
    broken->SetProposalResults(QStringLiteral("old results"));
    TIBF_File *sound = cases.newFile();
    sound->SetFileProposals(QStringLiteral(R"({"items":[]})"));
    sound->SetProposalResults(QStringLiteral("old results"));

    EXPECT_EQ(UpdateProposalResultsOfFiles({ broken, sound }), 1);
    EXPECT_EQ(broken->ProposalResults().valueOrDefault(), QStringLiteral("old results"));
    EXPECT_EQ(sound->ProposalResults().valueOrDefault(), QStringLiteral(R"({"items":[]})"));
}

} // namespace
} // namespace kirn
