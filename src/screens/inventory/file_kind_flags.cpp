/*
 * Turns a file's type, its program and its configuration into one set of flags in a single pass.
 * The flags that depend on the type alone come first, then those from the program and the
 * configuration, and last the two tracking modes, which are computed from the earlier ones and so
 * must stay at the end.
 */
#include "screens/inventory/file_kind_flags.h"

#include "model/ibf_program.h"
#include "model/json/stage_models.h"

namespace kirn {

TInventoryFileKind ReadInventoryFileKind(
    TEnumFileType fileType, const TIBF_Program *program, const JSONModel_FileConfigItem *configItem)
{
    using T = TEnumFileType;
    TInventoryFileKind kind;
    // The type flags overlap: InstallationData is also a transformation file, and
    // CallbackNoTransformations is also an installation file without transformations.
    kind.IsInstallationFile = fileType == T::InstallationData;
    kind.IsInstallationFileNoTransformations
        = fileType == T::InstallationDataNoTransformations || fileType == T::CallbackNoTransformations;
    kind.IsCallbackFile = fileType == T::CallbackNoTransformations;
    kind.IsTransformationFile = fileType == T::SiteAssessmentData || fileType == T::ProposalData
        || fileType == T::InstallationData || fileType == T::VerificationData;
    kind.IsInspectionFile = fileType == T::VerificationData;
    kind.IsInspectionFileNoTransformations = fileType == T::VerificationDataNoTransformations;
    kind.IsMonitorInspectionFile = fileType == T::MonitorInspection;
    kind.IsSiteAssessmentFile = fileType == T::SiteAssessmentData || fileType == T::SiteAssessmentDataNoTransformations;

    kind.UseFundingSourceFilter = fileType == T::SiteAssessmentDataNoTransformations;
    // Without a program the flags keep their defaults, and a program value that is not set counts
    // as false.
    if (program) {
        kind.UseFundingSourceFilter
            = kind.UseFundingSourceFilter || program->UseFundingSourceFilteringForExistingItems().valueOr(false);
        kind.IsMultiInstallerMode = program->IsMultiInstallerMode().valueOr(false);
        kind.EnableRecommendations = program->UsesRecommendations().valueOr(false);
    }
    if (configItem) {
        kind.IsFlatFile = configItem->isFlattenedFile;
        kind.UseInstallationTimeRecords = configItem->useInstallerTimes;
        kind.IsForceInstallerMode = configItem->isForceInstallerMode;
    }

    // Force-installer mode gives tracking to types that have none of their own: SiteAssessmentData
    // then tracks by transformations, SiteAssessmentDataNoTransformations by history. The two
    // modes are not exclusive, since a MonitorInspection file in that mode sets both.
    kind.transformationTracking = kind.IsInstallationFile || kind.IsInspectionFile || kind.IsMonitorInspectionFile
        || (kind.IsTransformationFile && kind.IsForceInstallerMode);
    kind.historyTracking = kind.IsInstallationFileNoTransformations || kind.IsInspectionFileNoTransformations
        || (!kind.IsTransformationFile && kind.IsForceInstallerMode);
    return kind;
}

} // namespace kirn
