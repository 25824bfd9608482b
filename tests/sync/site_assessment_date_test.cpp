/*
 * Checks how a site assessment date sent as text becomes a nullable UTC time, and how such a date
 * reaches a file's stages. A table of texts goes through SiteAssessmentDateOf; three files built
 * in memory go through TakeSiteAssessmentDate. Each file's result is parsed back from its
 * configuration text, so the checks see what the file itself holds.
 */
#include "sync/site_assessment_date.h"

#include "model/ibf_file.h"
#include "model/json/stage_models.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(SiteAssessmentDateTest, DatesBeforeTheTwentySixthOfSeptember1902AreUnsetAndOthersReadAsUtc)
{
    // The limit is tested one millisecond apart: 1902-09-25T23:59:59.999Z is unset,
    // 1902-09-26T00:00:00Z is a date. 10:00 at +02:00 becomes 08:00.
    const struct {
        const char *text;
        Nullable<DateTime> expected;
    } cases[] = {
        { "", {} },
        { "not a date", {} },
        { "1899-12-30T00:00:00", {} }, // how the server sends an unset date
        { "0001-01-01T00:00:00Z", {} },
        { "1902-09-25T23:59:59.999Z", {} },
        { "1902-09-26T00:00:00Z", DateTime::fromParts(1902, 9, 26) },
        { "2026-12-17T10:00:00.000Z", DateTime::fromParts(2026, 12, 17, 10) },
        { "2026-12-17T10:00:00", DateTime::fromParts(2026, 12, 17, 10) },
        { "2026-12-17T10:00:00+02:00", DateTime::fromParts(2026, 12, 17, 8) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Nullable<DateTime> date = SiteAssessmentDateOf(QString::fromLatin1(c.text));
        // A mismatch ends the test here, so value() is not asked of an empty expected date.
        ASSERT_EQ(date.hasValue(), c.expected.hasValue());
        if (date.hasValue()) {
            EXPECT_EQ(date.value().toIsoText(), c.expected.value().toIsoText());
        }
    }
}

TEST(SiteAssessmentDateTest, AFileTakesTheDateOnlyWhenItsLastStageHasNone)
{
    const DateTime given = DateTime::fromParts(2026, 12, 17, 10);
    const DateTime own = DateTime::fromParts(2026, 5, 1, 9);
    struct LastStage {
        qint32 id = 0;
        DateTime assessment;
        TEnumFileType fileType = TEnumFileType::SiteAssessmentData;
    };
    auto stageOf = [](const TIBF_File &file) {
        auto configuration = JSONModel_FileConfigItems::FromString(file.Configuration().valueOrDefault());
        const JSONModel_FileConfigItem &last = *configuration->GetLast();
        return LastStage { configuration->GetLastStageID(), last.assessmentDateTime, last.fileType };
    };

    TIBF_File bare; // as the server sends it: no configuration
    bare.SetFileType(TEnumFileType::InstallationData);
    TakeSiteAssessmentDate(bare, given);
    // Stage 1 is created to hold the date, with the file's own type.
    EXPECT_EQ(stageOf(bare).id, 1);
    EXPECT_EQ(stageOf(bare).assessment, given);
    EXPECT_EQ(stageOf(bare).fileType, TEnumFileType::InstallationData);

    TIBF_File dated;
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1);
    // Stage 1 stays without a date, yet nothing is taken: the last stage decides.
    configuration.GetEnsuredStage(2).assessmentDateTime = own;
    dated.SetConfiguration(configuration.ToString());
    TakeSiteAssessmentDate(dated, given);
    EXPECT_EQ(stageOf(dated).assessment, own);

    TIBF_File undated;
    // The same two stages with the last date cleared: stage 2 takes the given date and no third
    // stage appears.
    configuration.GetEnsuredStage(2).assessmentDateTime = DateTime();
    undated.SetConfiguration(configuration.ToString());
    TakeSiteAssessmentDate(undated, given);
    EXPECT_EQ(stageOf(undated).id, 2);
    EXPECT_EQ(stageOf(undated).assessment, given);
}

} // namespace
} // namespace kirn
