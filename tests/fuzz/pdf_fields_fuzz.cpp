// libFuzzer target of the PDF dialog's field reading: any bytes are opened as a PDF document, and
// every annotation of every page has its author text read as a field description, which is written
// back into the annotation as the dialog does when it discovers the fields; the document must then
// write as a PDF that opens again with the same pages and annotations. A document may be refused,
// but nothing may crash.
#include "model/json/signable_documents.h"
#include "platform/pdf/pdf_document.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn;
    QString error;
    const std::unique_ptr<pdf::PdfDocument> document
        = pdf::PdfDocument::FromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), error);
    if (!document)
        return 0;
    std::vector<size_t> annotationCounts;
    try {
        for (int page = 0; page < document->PageCount(); ++page) {
            (void)document->PageSize(page);
            std::vector<pdf::PdfAnnotation> annotations = document->Annotations(page);
            annotationCounts.push_back(annotations.size());
            for (int index = 0; index < int(annotations.size()); ++index) {
                pdf::PdfAnnotation annotation = annotations[size_t(index)];
                std::unique_ptr<TJSONPDFAnnotation> field = TJSONPDFAnnotation::FromJSONString(annotation.authorText);
                if (!field)
                    field = std::make_unique<TJSONPDFAnnotation>();
                field->annotationIndex = index;
                field->pageIndex = page;
                annotation.authorText = field->ToJSONString();
                document->SetAnnotation(page, index, annotation);
            }
        }
    } catch (const std::exception &) {
        // qpdf reads objects when they are first used and raises for a damaged one: the dialog's
        // guarded call reports it.
        return 0;
    }
    QByteArray written;
    try {
        written = document->Write();
    } catch (const std::exception &) {
        return 0;
    }
    const std::unique_ptr<pdf::PdfDocument> again = pdf::PdfDocument::FromBytes(written, error);
    if (!again || again->PageCount() != int(annotationCounts.size()))
        std::abort();
    for (int page = 0; page < again->PageCount(); ++page) {
        if (again->Annotations(page).size() != annotationCounts[size_t(page)])
            std::abort();
    }
    return 0;
}
