/*
 * Supplies the JSON support for signable documents and turns one PDF field's description into text
 * and back.
 */
#include "model/json/signable_documents.h"

#include "model/json/json_marshaller.h"
#include "model/json/json_omit_when_empty.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TJSONPDFAnnotation)
KIRN_DEFINE_JSON_MODEL(TSignableDocument)
KIRN_DEFINE_JSON_MODEL(TSignableDocuments)

std::unique_ptr<TJSONPDFAnnotation> TJSONPDFAnnotation::FromJSONString(const QString &text)
{
    // The comparison is exact, so other spellings go on to the reader.
    if (text.isEmpty() || text == QLatin1String("null"))
        return nullptr;
    try {
        return DocumentFromJsonString<TJSONPDFAnnotation>(text);
    } catch (const Error &) {
        // Only Error is absorbed; other exceptions reach the caller.
        return nullptr;
    }
}

QString TJSONPDFAnnotation::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
