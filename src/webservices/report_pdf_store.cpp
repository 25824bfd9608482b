/*
 * Stores a PDF in two steps: the bytes go to a file in the photo folder, then the entry naming
 * that file goes into the document list, which is parsed from one JSON column and written back
 * whole. The file comes first, so a failed write throws before the column is touched.
 */
#include "webservices/report_pdf_store.h"

#include "helpers/date_time.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "webservices/resource_names.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

namespace kirn {

namespace {

// The list keeps ownership of the result; null means that no entry has both this name and this
// type.
TSignableDocument *findDocument(const TSignableDocuments &documents, const QString &name, const QString &type)
{
    for (const auto &document : documents.documents)
        if (document->name == name && document->documentType == type)
            return document.get();
    return nullptr;
}

// A signed PDF that a failed write would lose is replaced only once the new one is complete.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile fills a temporary file, and commit() renames it over the path.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("The PDF document %1 could not be written: %2").arg(path, out.errorString()));
}

} // namespace

ReportPdfOutcome StoreReportPdf(TIBF_File &file, const QString &photoFolder, const QString &identifier,
    const QString &documentType, const QByteArray &pdf)
{
    auto documents = DocumentFromJsonString<TSignableDocuments>(file.SignableDocuments().valueOrDefault());
    TSignableDocument *found = findDocument(*documents, identifier, documentType);
    QString fileName;
    if (found) {
        // The stored page must pass the bare-name check before it becomes a path: "../a.pdf" gives
        // "" and is refused.
        fileName = found->pages.isEmpty() ? QString() : BareResourceName(found->pages.at(0));
        if (fileName.isEmpty()) {
            Log(ltExcept,
                QStringLiteral("Report server: the stored document \"%1\" has no page to write").arg(identifier));
            return ReportPdfOutcome::Refused;
        }
    } else {
        // Id128 gives 32 hex digits without braces or dashes, so the new name is itself bare.
        fileName = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".pdf");
    }
    writeWhole(QDir(photoFolder).filePath(fileName), pdf);
    const DateTime now = DateTime::currentLocal();
    if (found) {
        found->lastChanged = now;
    } else {
        TSignableDocument &added = documents->documents.appendNew();
        added.name = identifier;
        added.isSigned = true;
        added.isPDF = true;
        added.isStoredAsPhotos = false;
        added.documentType = documentType;
        added.lastChanged = now;
        added.pages.append(fileName);
    }
    // The changes above were made to the parsed copy only.
    file.SetSignableDocuments(ObjectToJsonString(*documents));
    return ReportPdfOutcome::Stored;
}

} // namespace kirn
