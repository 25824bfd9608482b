// The transformations of a measure: what a measure does to one existing item (or beside another
// transformation), which item it installs at what cost, and in which areas, with what count.
// The installed item is kept as the Base64 object-graph text of an area item that belongs to no
// area; nothing here looks inside it.
#pragma once

#include "model/json/expression.h"
#include "model/json/json_members.h"
#include "model/json/stage_models.h"

namespace kirn {

class FilterPropertyItemRange;
class FilterPropertyItem;
class FilterPropertiesV1;
class Filter;
class ControlTarget;
class AreaTarget;
class TransformationActionV1;
class TransformationV1;

// clang-format off
#define KIRN_JSON_MEMBERS_FilterPropertyItemRange(E) \
    E(QString, from) \
    E(QString, _to, JsonKey("to"))

#define KIRN_JSON_MEMBERS_FilterPropertyItem(E) \
    E(QString, matchOperator) \
    E(bool, invert) \
    E(QString, name) \
    E(QString, _type, JsonKey("type")) \
    E(JsonTextArray, regexes) \
    E(JsonArray<FilterPropertyItemRange>, ranges)

#define KIRN_JSON_MEMBERS_FilterPropertiesV1(E) \
    E(QString, combineOperator) \
    E(JsonArray<FilterPropertyItem>, items)

#define KIRN_JSON_MEMBERS_Filter(E) \
    E(QString, classIdentifier, JsonKey("areaItemType")) \
    E(QString, filterMode) \
    E(QString, filterHash) \
    E(QString, transformationID) \
    E(std::unique_ptr<FilterPropertiesV1>, propertiesV1)

#define KIRN_JSON_MEMBERS_ControlTarget(E) \
    E(double, controlSavingsPercentage) \
    E(QString, areaCompareID) \
    E(std::unique_ptr<Filter>, filter)

#define KIRN_JSON_MEMBERS_AreaTarget(E) \
    E(QString, areaCompareID) \
    E(qint32, count) \
    E(bool, usedInProposal) \
    E(JsonArray<ControlTarget>, controlTargets) \
    E(qint32, availableIndicator) \
    E(QString, inspectionState) \
    E(QString, inspectionDate) \
    E(QString, monitorInspectionState) \
    E(QString, monitorInspectionDate) \
    E(QString, installationDateTime) \
    E(bool, isOperatingScheduleChanged) \
    E(double, newOperatingSchedule) \
    E(double, newOperatingScheduleInPeak) \
    E(JsonArray<JSONModel_TimeRecord>, timeRecords) \
    E(bool, isDeleted)

#define KIRN_JSON_MEMBERS_TransformationActionV1(E) \
    E(QString, jsonObject) \
    E(bool, isControl) \
    E(bool, isNetworkControl) \
    E(QString, networkControlLocation) \
    E(qint32, networkControlCount) \
    E(double, unitInstallationCost) \
    E(double, unitItemCost) \
    E(double, unitInstallationPrice) \
    E(double, unitItemPrice) \
    E(double, unitMaintenanceItemCost) \
    E(double, unitMaintenanceLaborCost) \
    E(double, unitMaintenanceOtherCost) \
    E(double, unitMaterialTax) \
    E(double, unitInstallationTax) \
    E(std::unique_ptr<Expression>, incentive) \
    E(QString, selectedFundingSourceName) \
    E(double, estimatedUnitLifetimeYears) \
    E(QString, note) \
    E(JsonArray<AreaTarget>, targets)

#define KIRN_JSON_MEMBERS_TransformationV1(E) \
    E(QString, id) \
    E(QString, operation) \
    E(std::unique_ptr<Filter>, filter) \
    E(std::unique_ptr<TransformationActionV1>, actionV1) \
    E(double, optionalDeinstallationCost) \
    E(QString, userID)
// clang-format on

// The property filter of a transformation is carried as it comes; nothing reads it.
class FilterPropertyItemRange : public ReflectedObject {
    KIRN_JSON_MODEL(FilterPropertyItemRange)
};

class FilterPropertyItem : public ReflectedObject {
    KIRN_JSON_MODEL(FilterPropertyItem)
};

class FilterPropertiesV1 : public ReflectedObject {
    KIRN_JSON_MODEL(FilterPropertiesV1)
};

// Which existing item (by its area-item hash) or which other transformation a transformation
// concerns; "filterMode" says which.
class Filter : public ReflectedObject {
    KIRN_JSON_MODEL(Filter)
};

class ControlTarget : public ReflectedObject {
    KIRN_JSON_MODEL(ControlTarget)
};

// One occurrence of a transformation: its count in one area. A removed occurrence stays in the
// list marked deleted, so that adding the item to the area again revives it.
class AreaTarget : public ReflectedObject {
    KIRN_JSON_MODEL(AreaTarget)
};

class TransformationActionV1 : public ReflectedObject {
    KIRN_JSON_MODEL(TransformationActionV1)
};

class TransformationV1 : public ReflectedObject {
    KIRN_JSON_MODEL(TransformationV1)
};

} // namespace kirn
