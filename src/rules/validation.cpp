/*
 * Checks an object's properties against the validators that the application's permissions hold for
 * its class. TValidation owns both the expression engine and the validator, which reaches the
 * engine through a plain pointer. The whole-object methods walk the class mapping, skip properties
 * that are not allowed and stop at the first one that settles the answer. A property without a
 * validator counts as valid and as not required.
 */
#include "rules/validation.h"

#include "app/vo_application.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/area_item_permissions.h"
#include "model/bo_base_object.h"
#include "rules/expression_engine.h"

namespace kirn {

namespace {

// The one flag becomes two opposite ones: true asks for (false, true), the recommended items, and
// false for (true, false), the existing ones.
const Expression *validatorOf(
    const TBOBaseObject &object, const TAreaItemPropertyMappingAccessor &property, bool isForRecommendedItem)
{
    if (!GApplication || !GApplication->permissions)
        return nullptr;
    return GApplication->permissions->GetAreaItemPropertyValidator(
        object.GetClassIdentifier(), property.Name, !isForRecommendedItem, isForRecommendedItem);
}

// Without permissions everything is allowed, but then validatorOf finds nothing either, so no
// property can fail.
bool isAllowed(const TBOBaseObject &object, const TAreaItemPropertyMappingAccessor &property)
{
    if (!GApplication || !GApplication->permissions)
        return true;
    return GApplication->permissions->IsAllowedAreaItemProperty(object.GetClassIdentifier(), property.Name);
}

} // namespace

bool TValidator::IsRuleBrokenForProperty(TBOBaseObject *boInstance, const TAreaItemPropertyMappingAccessor &aProperty,
    QString &MessageHeadline, QString &MessageBody, TRuleResultType &level, bool isForRecommendedItem)
{
    // Emptied first, so that no text of an earlier check remains when the rule holds; the level is
    // left untouched in that case.
    MessageHeadline.clear();
    MessageBody.clear();
    const Expression *tree = boInstance ? validatorOf(*boInstance, aProperty, isForRecommendedItem) : nullptr;
    if (!tree || !expressionEngine)
        return false;
    const TResult result = expressionEngine->CalculateExpressionLocalData(tree, nullptr, boInstance);
    // Anything but true breaks the rule, an evaluation error included.
    if (result.dataType == rdtBoolean && result.valueBoolean)
        return false;
    MessageHeadline = aProperty.Name + QStringLiteral(" is required");
    MessageBody = QStringLiteral("Failed: %1").arg(expressionEngine->ExpressionToString(tree));
    level = TRuleResultType::rrtError;
    return true;
}

bool TValidator::IsRequired(
    TBOBaseObject *boInstance, const TAreaItemPropertyMappingAccessor &aProperty, bool isForRecommendedItem) const
{
    // Only asks whether a validator exists and does not evaluate it, so a property stays required
    // after its rule is met.
    return boInstance && validatorOf(*boInstance, aProperty, isForRecommendedItem);
}

bool TValidator::IsRuleBrokenForBO(TBOBaseObject *, QString &MessageHeadline, QString &MessageBody, TRuleResultType &)
{
    MessageHeadline.clear();
    MessageBody.clear();
    return false;
}

TValidation::TValidation()
    : expressionEngine(std::make_unique<TExpressionEngine>())
    , validator(std::make_unique<TValidator>())
{
    validator->expressionEngine = expressionEngine.get();
}

// Defined here because the header only declares the engine and deleting it needs the full type.
// The validator goes first, as it points to the engine.
TValidation::~TValidation()
{
    validator.reset();
}

bool TValidation::IsValidProperty(TBOBaseObject *bo, const TAreaItemPropertyMappingAccessor &aProperty,
    QList<TValidationResultObject> &results, bool isForRecommendedItem)
{
    TValidationResultObject result;
    if (!validator->IsRuleBrokenForProperty(
            bo, aProperty, result.MessageHeadline, result.MessageBody, result.level, isForRecommendedItem))
        return true;
    result.bo = bo;
    results.append(result);
    // The validator sets error level for each broken rule, so at present a broken rule gives false
    // here.
    return result.level != TRuleResultType::rrtError;
}

bool TValidation::IsPropertyRequired(
    TBOBaseObject *bo, const TAreaItemPropertyMappingAccessor &aProperty, bool isForRecommendedItem)
{
    return validator->IsRequired(bo, aProperty, isForRecommendedItem);
}

bool TValidation::IsValidProperties(TBOBaseObject *bo, bool isForRecommendedItem)
{
    // No object is valid, and ContainsAnyValidators likewise finds nothing to check on it.
    if (!bo)
        return true;
    const TAreaItemClassMappingAccessor mapping(bo);
    // Needed only for the call; the messages are dropped, since the caller gets just the verdict.
    QList<TValidationResultObject> results;
    for (int i = 0; i < mapping.GetPropertyCount(); ++i) {
        const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessor(i);
        if (!property || !isAllowed(*bo, *property))
            continue;
        if (!IsValidProperty(bo, *property, results, isForRecommendedItem))
            return false;
    }
    return true;
}

bool TValidation::ContainsAnyValidators(TBOBaseObject *bo, bool isForRecommendedItem)
{
    if (!bo)
        return false;
    const TAreaItemClassMappingAccessor mapping(bo);
    for (int i = 0; i < mapping.GetPropertyCount(); ++i) {
        const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessor(i);
        if (property && isAllowed(*bo, *property) && validator->IsRequired(bo, *property, isForRecommendedItem))
            return true;
    }
    return false;
}

} // namespace kirn
