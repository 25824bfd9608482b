// Property validation against the current program's validators: an expression tree per property
// of an item class, for existing items, recommended items or both, that must give true. Editors
// mark required and broken properties; the inventory and the exit checklist ask for whole objects.
#pragma once

#include "model/attributes.h"

#include <QList>
#include <QString>

#include <memory>

namespace kirn {

class PropertyInfo;
class TAreaItemPropertyMappingAccessor;
class TBOBaseObject;
class TExpressionEngine;

struct TValidationResultObject {
    TBOBaseObject *bo = nullptr;
    const PropertyInfo *validatedProperty = nullptr; // left empty
    QString MessageHeadline;
    QString MessageBody;
    TRuleResultType level = TRuleResultType::rrtError;
};

class TValidator {
public:
    // True when the property's validator is broken; the messages and level then say how.
    bool IsRuleBrokenForProperty(TBOBaseObject *boInstance, const TAreaItemPropertyMappingAccessor &aProperty,
        QString &MessageHeadline, QString &MessageBody, TRuleResultType &level, bool isForRecommendedItem);
    // The program defines a validator for the property for this kind of item.
    bool IsRequired(
        TBOBaseObject *boInstance, const TAreaItemPropertyMappingAccessor &aProperty, bool isForRecommendedItem) const;
    // There are no rules on whole objects: empties the messages and answers false.
    bool IsRuleBrokenForBO(TBOBaseObject *aBO, QString &MessageHeadline, QString &MessageBody, TRuleResultType &level);

    TExpressionEngine *expressionEngine = nullptr; // borrowed from the validation
};

class TValidation {
public:
    TValidation();
    ~TValidation();
    TValidation(const TValidation &) = delete;
    TValidation &operator=(const TValidation &) = delete;

    // True when no allowed property of the object breaks its validator at error level.
    bool IsValidProperties(TBOBaseObject *bo, bool isForRecommendedItem);
    // Appends one result for a broken rule; false only for a broken rule at error level.
    bool IsValidProperty(TBOBaseObject *bo, const TAreaItemPropertyMappingAccessor &aProperty,
        QList<TValidationResultObject> &results, bool isForRecommendedItem);
    bool IsPropertyRequired(
        TBOBaseObject *bo, const TAreaItemPropertyMappingAccessor &aProperty, bool isForRecommendedItem);
    // At least one allowed property of the object has a validator.
    bool ContainsAnyValidators(TBOBaseObject *bo, bool isForRecommendedItem);

    std::unique_ptr<TExpressionEngine> expressionEngine;
    std::unique_ptr<TValidator> validator;
};

} // namespace kirn
