/*
 * Turns a file into its program's report list once, in SetFile, and then answers title and content
 * queries from that borrowed pointer, so positions in GetReportNames match the indexes GetReport
 * takes until the next SetFile.
 */
#include "model/report_helper.h"

#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/program_expressions.h"

namespace kirn {

namespace {

const ProgramReports &emptyReports()
{
    static const ProgramReports none;
    return none;
}

} // namespace

TReportHelper::TReportHelper(ProgramReportsLookup programsReports)
    : m_programsReports(std::move(programsReports))
{
}

void TReportHelper::SetFile(const TIBF_File *file)
{
    m_reports = nullptr;
    const TIBF_Program *program = file ? file->_Program() : nullptr;
    // An empty lookup function is skipped because calling it would throw.
    if (program && !program->Reports().valueOrDefault().isEmpty() && m_programsReports)
        m_reports = m_programsReports(program->ID());
    if (!m_reports)
        m_reports = &emptyReports();
}

QStringList TReportHelper::GetReportNames() const
{
    QStringList names;
    if (m_reports) {
        for (const auto &report : m_reports->reports)
            names.append(report->title);
    }
    return names;
}

QString TReportHelper::GetReport(int index) const
{
    // With three reports, index 2 is the last that gives content.
    if (!m_reports || index < 0 || index >= m_reports->reports.count())
        return QString();
    return m_reports->reports.at(index)->content;
}

} // namespace kirn
