// The installed report lists of the programs, as the script object names a file's reports. The
// application installs its per-program dictionary at start; until then no program has reports.
#pragma once

#include "model/report_helper.h"

namespace kirn {

// Installing an empty lookup removes it.
void InstallRulesProgramReports(TReportHelper::ProgramReportsLookup lookup);
// The installed lookup, or one that finds no reports.
TReportHelper::ProgramReportsLookup RulesProgramReports();

} // namespace kirn
