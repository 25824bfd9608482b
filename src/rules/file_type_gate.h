// Whether a rule set or an audit script runs for a file of the given type: each kind of file has
// its own flag, and the consolidated and accepted kinds never run any.
#pragma once

#include "model/ibf_file.h"

namespace kirn {

template <typename Flags> bool IsEnabledForFileType(const Flags &flags, TEnumFileType fileType)
{
    switch (fileType) {
    case TEnumFileType::SiteAssessmentData:
        return flags.evaluateOnFTSiteAssessmentData;
    case TEnumFileType::ProposalData:
        return flags.evaluateOnFTProposalData;
    case TEnumFileType::InstallationData:
        return flags.evaluateOnFTInstallationData;
    case TEnumFileType::VerificationData:
        return flags.evaluateOnFTVerificationData;
    case TEnumFileType::SiteAssessmentDataNoTransformations:
        return flags.evaluateOnFTSiteAssessmentDataNoTransformations;
    case TEnumFileType::InstallationDataNoTransformations:
        return flags.evaluateOnFTInstallationDataNoTransformations;
    case TEnumFileType::VerificationDataNoTransformations:
        return flags.evaluateOnFTVerificationDataNoTransformations;
    case TEnumFileType::CallbackNoTransformations:
        return flags.evaluateOnFTCallbackNoTransformations;
    case TEnumFileType::MonitorInspection:
        return flags.evaluateOnFTMonitorInspection;
    default:
        return false;
    }
}

} // namespace kirn
