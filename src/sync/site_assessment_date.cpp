/*
 * Turns the listed assessment date into a checked date and writes it into the configuration text
 * of a file whose last stage has none. The configuration is parsed, changed and written back as a
 * whole.
 */
#include "sync/site_assessment_date.h"

#include "model/ibf_file.h"
#include "model/json/stage_models.h"

namespace kirn {

Nullable<DateTime> SiteAssessmentDateOf(const QString &isoText)
{
    const Nullable<DateTime> date = DateTime::fromIsoText(isoText.trimmed());
    // The limit itself is kept: 26 September 1902 passes and 25 September gives null.
    if (!date.hasValue() || date.value() < DateTime::fromParts(1902, 9, 26))
        return {};
    return date;
}

void TakeSiteAssessmentDate(TIBF_File &file, const DateTime &assessmentUtc)
{
    std::unique_ptr<JSONModel_FileConfigItems> configuration;
    try {
        configuration = JSONModel_FileConfigItems::FromString(file.Configuration().valueOrDefault());
    } catch (const std::exception &) {
        return; // a configuration that does not read is left as the server sent it
    }
    const bool hasStages = configuration->GetLastStageID() > 0;
    JSONModel_FileConfigItem &stage = configuration->GetEnsuredStage(hasStages ? configuration->GetLastStageID() : 1);
    // A stage made here for a file without stages takes its kind from the file; an existing stage
    // keeps its own.
    if (!hasStages)
        stage.fileType = file.FileType();
    // Returning before SetConfiguration leaves the stored text exactly as it was, not parsed and
    // written anew.
    if (!stage.assessmentDateTime.isZero())
        return;
    stage.assessmentDateTime = assessmentUtc;
    file.SetConfiguration(configuration->ToString());
}

} // namespace kirn
