// What kind of file the inventory screen works on: the flags by file type, program and the file's
// configuration for its last stage, and the two ways installation progress is tracked.
#pragma once

#include "model/ibf_file.h"

namespace kirn {

class JSONModel_FileConfigItem;
class TIBF_Program;

struct TInventoryFileKind {
    bool IsInstallationFile = false;
    bool IsInstallationFileNoTransformations = false;
    bool IsCallbackFile = false;
    bool IsTransformationFile = false;
    bool IsInspectionFile = false;
    bool IsInspectionFileNoTransformations = false;
    bool IsMonitorInspectionFile = false;
    bool IsSiteAssessmentFile = false;
    bool UseFundingSourceFilter = false;
    bool IsMultiInstallerMode = false;
    bool EnableRecommendations = false;
    bool IsFlatFile = false;
    bool UseInstallationTimeRecords = false;
    bool IsForceInstallerMode = false;

    // Progress lives in the area targets of the measures' transformations.
    bool transformationTracking = false;
    // Progress lives in each item's history stage for the file's last stage.
    bool historyTracking = false;
};

// program and configItem may be none.
TInventoryFileKind ReadInventoryFileKind(
    TEnumFileType fileType, const TIBF_Program *program, const JSONModel_FileConfigItem *configItem);

} // namespace kirn
