// The reports of a file's program: their titles for a picker and the page text of one of them.
// The report lists are parsed once per program when the program libraries are installed; the
// helper only points at the list of the file's program and owns nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

namespace kirn {

class ProgramReports;
class TIBF_File;

class TReportHelper {
public:
    // The installed report list of a program; none when the program has none.
    using ProgramReportsLookup = std::function<const ProgramReports *(const QUuid &programId)>;

    explicit TReportHelper(ProgramReportsLookup programsReports);

    // Selects the installed list of the file's program; an empty list when the file, its program,
    // the program's reports or the installed list is missing.
    void SetFile(const TIBF_File *file);

    // The title of every report, in order; empty before SetFile.
    QStringList GetReportNames() const;
    // The content of the report at the 0-based index; empty text outside the list.
    QString GetReport(int index) const;

private:
    ProgramReportsLookup m_programsReports;
    const ProgramReports *m_reports = nullptr;
};

} // namespace kirn
