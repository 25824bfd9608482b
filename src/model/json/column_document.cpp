/*
 * Tests trimmed column text case-sensitively, so "NULL" is not taken as empty.
 */
#include "model/json/column_document.h"

namespace kirn {

bool IsEmptyDocumentText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("null");
}

} // namespace kirn
