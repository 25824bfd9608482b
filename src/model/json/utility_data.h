// The JSON kept in utility and program columns for the building screens: the date and twelve
// months of costs and usages of a utility account, and which fuel types a program uses.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TJSONUtilityData(E) \
    E(DateTime, date) \
    E(JsonDoubleArray, monthlyCosts) \
    E(JsonDoubleArray, monthlyUsages)

#define KIRN_JSON_MEMBERS_JSONBuildingInfoFlags(E) \
    E(bool, useFuelTypeElectricity) \
    E(bool, useFuelTypeWater) \
    E(bool, useFuelTypeOil) \
    E(bool, useFuelTypeGas) \
    E(bool, useFuelTypePropane) \
    E(bool, useFuelTypeOther)
// clang-format on

class TJSONUtilityData : public ReflectedObject {
    KIRN_JSON_MODEL(TJSONUtilityData)

public:
    static constexpr int kMonths = 12;

    // Date 0 and twelve zero months.
    static std::unique_ptr<TJSONUtilityData> CreateEmpty();
    // The empty text or "null" gives date 0; the months are then cut or filled with zeros to
    // exactly twelve each. Raises JsonReadError for text that is not the model's JSON.
    static std::unique_ptr<TJSONUtilityData> FromJSONString(const QString &text);
    QString ToJSONString() const;
    // Cuts longer month arrays and fills shorter ones with zeros.
    void EnsureTwelveMonths();
};

class JSONBuildingInfoFlags : public ReflectedObject {
    KIRN_JSON_MODEL(JSONBuildingInfoFlags)

public:
    // The empty text or "null" uses every fuel type; otherwise a key that is missing counts as
    // false. Raises JsonReadError for text that is not the model's JSON.
    static std::unique_ptr<JSONBuildingInfoFlags> FromJSONString(const QString &text);
    QString ToJSONString() const;
};

} // namespace kirn
