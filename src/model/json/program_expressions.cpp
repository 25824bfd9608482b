/*
 * Converts a program's rule sets between JSON text and objects. Reading hands the caller a new
 * document to own; writing leaves the document unchanged.
 */
#include "model/json/program_expressions.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(Expressions)
KIRN_DEFINE_JSON_MODEL(JSONProgramExpressions)
KIRN_DEFINE_JSON_MODEL(ProgramReport)
KIRN_DEFINE_JSON_MODEL(ProgramReports)

std::unique_ptr<JSONProgramExpressions> JSONProgramExpressions::FromJSONString(const QString &text)
{
    return DocumentFromJsonString<JSONProgramExpressions>(text);
}

QString JSONProgramExpressions::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
