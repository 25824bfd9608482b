// Documents kept as JSON text in an entity column, where a blank text or a bare JSON null stands
// for an empty document.
#pragma once

#include "model/json/json_marshaller.h"

#include <memory>

namespace kirn {

// True for text that holds no document: blank, or "null" with blanks around it at most.
bool IsEmptyDocumentText(const QString &text);

// A new document: an empty one for text that holds none, else read from the text. Raises
// JsonReadError for any other text that is not a JSON object of the model, so that a caller never
// mistakes unreadable text for an empty document and writes that back over it.
template <typename T> std::unique_ptr<T> DocumentFromColumnText(const QString &text)
{
    if (IsEmptyDocumentText(text))
        return std::make_unique<T>();
    return DocumentFromJsonString<T>(text);
}

} // namespace kirn
