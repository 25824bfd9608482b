// The measures document: a file's collector measures and their proposal copies, or a program's
// library of measure templates. Each measure names the measures whose items it takes
// ("scopeMeasureID"), holds its transformations, incentives and automatic replacements.
#pragma once

#include "model/json/expression.h"
#include "model/json/json_members.h"
#include "model/json/transformation.h"

namespace kirn {

class MeasureAreaItemClassHandling;
class MeasureScopeHandling;
class ManualIncentive;
class CalculatedIncentive;
class AutomaticAreaItemAccessory;
class AutomaticAreaItemReplacement;
class Measure;
class TMeasures;

// clang-format off
#define KIRN_JSON_MEMBERS_MeasureAreaItemClassHandling(E) \
    E(bool, allowAreaItems) \
    E(bool, allowControls)

#define KIRN_JSON_MEMBERS_MeasureScopeHandling(E) \
    E(bool, allowExistingItems) \
    E(bool, allowItemsFromMultipleMeasures)

#define KIRN_JSON_MEMBERS_ManualIncentive(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, comment) \
    E(double, amount) \
    E(bool, lockKeyAspects)

#define KIRN_JSON_MEMBERS_CalculatedIncentive(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, comment) \
    E(std::unique_ptr<Expression>, amountExpression) \
    E(bool, lockKeyAspects)

#define KIRN_JSON_MEMBERS_AutomaticAreaItemAccessory(E) \
    E(QString, id) \
    E(qint32, count) \
    E(QString, jsonObject)

#define KIRN_JSON_MEMBERS_AutomaticAreaItemReplacement(E) \
    E(QString, id) \
    E(std::unique_ptr<Expression>, choiceConditionParseTree) \
    E(QString, jsonObject) \
    E(JsonArray<AutomaticAreaItemAccessory>, accessories) \
    E(double, unitInstallationCost) \
    E(double, unitItemCost) \
    E(std::unique_ptr<Expression>, incentive) \
    E(double, estimatedUnitLifetimeYears) \
    E(qint32, arrayIndex)

#define KIRN_JSON_MEMBERS_Measure(E) \
    E(QString, id) \
    E(QString, templateMeasureID) \
    E(QString, collectorMeasureID) \
    E(QString, programID) \
    E(QString, title) \
    E(QString, description) \
    E(QString, preCondition) \
    E(QString, postCondition) \
    E(QString, uniqueMeasureCode) \
    E(QString, userRemark) \
    E(QString, measureType) \
    E(std::unique_ptr<Expression>, preConditionParseTree) \
    E(std::unique_ptr<Expression>, postConditionParseTree) \
    E(QString, preConditionScope) \
    E(QString, postConditionScope) \
    E(std::unique_ptr<MeasureAreaItemClassHandling>, areaItemClassHandling) \
    E(std::unique_ptr<MeasureScopeHandling>, scopeHandling) \
    E(QString, controlPlacement) \
    E(bool, isSingleAreaMeasure) \
    E(QString, singleAreaID) \
    E(bool, lockMeasureKeyAspects) \
    E(JsonTextArray, scopeMeasureIDs, JsonKey("scopeMeasureID")) \
    E(JsonArray<TransformationV1>, transformations) \
    E(JsonArray<ManualIncentive>, manualIncentives) \
    E(JsonArray<CalculatedIncentive>, calculatedIncentives) \
    E(double, lifeTimeInYears) \
    E(JsonArray<AutomaticAreaItemReplacement>, automaticAreaItems) \
    E(QString, usage) \
    E(JsonArray<Expression>, preConditionDataRequirements)

#define KIRN_JSON_MEMBERS_TMeasures(E) \
    E(JsonArray<Measure>, items)
// clang-format on

// Which kinds of items a measure may recommend.
class MeasureAreaItemClassHandling : public ReflectedObject {
    KIRN_JSON_MODEL(MeasureAreaItemClassHandling)
};

// Which items a measure may take: the file's existing items, and the items of the measures it
// names in its scope list.
class MeasureScopeHandling : public ReflectedObject {
    KIRN_JSON_MODEL(MeasureScopeHandling)
};

class ManualIncentive : public ReflectedObject {
    KIRN_JSON_MODEL(ManualIncentive)
};

class CalculatedIncentive : public ReflectedObject {
    KIRN_JSON_MODEL(CalculatedIncentive)
};

class AutomaticAreaItemAccessory : public ReflectedObject {
    KIRN_JSON_MODEL(AutomaticAreaItemAccessory)
};

// A replacement a measure proposes by itself when its choice condition holds.
class AutomaticAreaItemReplacement : public ReflectedObject {
    KIRN_JSON_MODEL(AutomaticAreaItemReplacement)
};

// In a file: a collector measure ("usage" empty or "Collection") or a proposal copy ("Proposal");
// in a program's library: a template.
class Measure : public ReflectedObject {
    KIRN_JSON_MODEL(Measure)

public:
    static constexpr const char *kUsageCollection = "Collection";
    static constexpr const char *kUsageProposal = "Proposal";

    // "usage" empty or exactly "Collection".
    bool IsCollectorMeasure() const;
    // "usage" exactly "Proposal".
    bool IsProposalMeasure() const;
};

// Lookups take the first match in document order, so the order of the items matters.
class TMeasures : public ReflectedObject {
    KIRN_JSON_MODEL(TMeasures)
};

} // namespace kirn
