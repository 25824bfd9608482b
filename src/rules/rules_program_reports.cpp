/*
 * Keeps one process-wide report lookup that is replaced as a whole and handed out by copy; while
 * it is empty, callers get a function that answers null.
 */
#include "rules/rules_program_reports.h"

namespace kirn {

namespace {

TReportHelper::ProgramReportsLookup &installedLookup()
{
    static TReportHelper::ProgramReportsLookup lookup; // set at start, on the main thread
    return lookup;
}

} // namespace

void InstallRulesProgramReports(TReportHelper::ProgramReportsLookup lookup)
{
    installedLookup() = std::move(lookup);
}

TReportHelper::ProgramReportsLookup RulesProgramReports()
{
    if (installedLookup())
        return installedLookup();
    return [](const QUuid &) -> const ProgramReports * { return nullptr; };
}

} // namespace kirn
