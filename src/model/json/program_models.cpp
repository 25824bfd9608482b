/*
 * Supplies the JSON support for the records of a program, and the deep copy of a property's
 * validator.
 */
#include "model/json/program_models.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(AreaItemPropertyValidator)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ProgramAreaItemProperty)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ProgramPermissions)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListValue)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListValues)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListOverrideManualEntry)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListOverrideManualEntries)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FundingSourceCost)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FundingSource)
KIRN_DEFINE_JSON_MODEL(TVLXModel_TFundingSources)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ProgramReport)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ProgramReports)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ClassIdentifiers)
KIRN_DEFINE_JSON_MODEL(TVLXModel_SignableDocument)
KIRN_DEFINE_JSON_MODEL(TVLXModel_SignableDocuments)
KIRN_DEFINE_JSON_MODEL(TVLXModel_Program)

std::unique_ptr<AreaItemPropertyValidator> AreaItemPropertyValidator::Clone(const AreaItemPropertyValidator *source)
{
    if (!source)
        return nullptr;
    auto copy = std::make_unique<AreaItemPropertyValidator>();
    // The fields are copied one by one, so a member added to the validator's list has to be added
    // here too, or copies leave it at its initial value.
    copy->validateOnExisting = source->validateOnExisting;
    copy->validateOnRecommended = source->validateOnRecommended;
    // A unique_ptr cannot be copied: get() only lends the tree to CopyExpression, and the source
    // keeps ownership of its own.
    copy->validator = CopyExpression(source->validator.get());
    return copy;
}

} // namespace kirn
