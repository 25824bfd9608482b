// The signable documents of a file (image pages or a PDF with its form fields), kept in the file's
// signable-documents column, and the description of one PDF form field, which the PDF screen also
// keeps in the author text of the field's annotation.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TJSONPDFAnnotation(E) \
    E(QString, annotationType) \
    E(QString, name) \
    E(qint32, linkedImageIndex) \
    E(bool, isCheckmarked) \
    E(QString, text) \
    E(QString, textFont) \
    E(double, textFontSize) \
    E(qint32, textMaxCharactersPerLine) \
    E(qint32, textMaxLines) \
    E(qint32, annotationIndex) \
    E(qint32, pageIndex)

#define KIRN_JSON_MEMBERS_TSignableDocument(E) \
    E(QString, name) \
    E(JsonTextArray, pages) \
    E(QString, originalPage, JsonOmitWhenEmpty()) \
    E(bool, isSigned) \
    E(bool, isStoredAsPhotos) \
    E(bool, isPDF) \
    E(QString, documentType) \
    E(DateTime, lastChanged, JsonOmitWhenEmpty()) \
    E(JsonArray<TJSONPDFAnnotation>, pdfAnnotationItems) \
    E(bool, isPDFAnnotationsProcessed) \
    E(qint32, pdfDocumentAnnotationCount)

#define KIRN_JSON_MEMBERS_TSignableDocuments(E) \
    E(JsonArray<TSignableDocument>, documents)
// clang-format on

class TJSONPDFAnnotation : public ReflectedObject {
    KIRN_JSON_MODEL(TJSONPDFAnnotation)

public:
    // None for the empty text, "null" and any text that does not read as an annotation: such an
    // annotation is a plain one, not a field of this system.
    static std::unique_ptr<TJSONPDFAnnotation> FromJSONString(const QString &text);
    QString ToJSONString() const;
};

// A new document is neither stored as photos nor a PDF, unsigned and empty. A PDF's first page is
// the file that shows its fields; its original page, once a field is filled, the PDF as it came,
// from which that file is drawn (empty while no field is filled: the first page is the form).
class TSignableDocument : public ReflectedObject {
    KIRN_JSON_MODEL(TSignableDocument)
};

class TSignableDocuments : public ReflectedObject {
    KIRN_JSON_MODEL(TSignableDocuments)
};

} // namespace kirn
