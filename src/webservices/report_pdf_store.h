// Keeps a PDF that the report page generated (a signed proposal, say) among the current file's
// signable documents: the document of the same name and type gets the new PDF in place of its
// file, else a new signed PDF document is added.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn {

class TIBF_File;

enum class ReportPdfOutcome {
    Stored,
    // The document found has no page, or its page is not a bare file name: nothing written.
    Refused,
};

// Writes the bytes into the photo folder (the file written whole or not at all) and the changed
// documents into the file's column; the caller commits. Raises kirn::Error when the PDF cannot be
// written; the documents then stay as they were.
ReportPdfOutcome StoreReportPdf(TIBF_File &file, const QString &photoFolder, const QString &identifier,
    const QString &documentType, const QByteArray &pdf);

} // namespace kirn
