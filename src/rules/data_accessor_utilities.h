// The file's utilities as scripts see them ("Utilities"): a copy made once per script object, one
// entry per utility in the file's order, an empty value read as 0 or empty text. Plain classes of
// the reflection registry, so that scripts reach Utilities.items[i].Name through the one binding.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class TIBF_File;

// clang-format off
#define KIRN_JSON_MEMBERS_TDataAccessorUtility(E) \
    E(QString, Name) \
    E(QString, FuelType) \
    E(double, Cost) \
    E(double, Usage) \
    E(double, CostPeak) \
    E(double, UsagePeak) \
    E(QString, AccountNumber) \
    E(double, UnitCost) \
    E(double, UnitCostPeak) \
    E(QString, FuelUnit)

#define KIRN_JSON_MEMBERS_TDataAccessorUtilities(E) \
    E(JsonArray<TDataAccessorUtility>, items)
// clang-format on

class TDataAccessorUtility : public ReflectedObject {
    KIRN_JSON_MODEL(TDataAccessorUtility)
};

class TDataAccessorUtilities : public ReflectedObject {
    KIRN_JSON_MODEL(TDataAccessorUtilities)

public:
    // Copies the utilities of the file; none gives an empty list.
    static std::unique_ptr<TDataAccessorUtilities> FromFile(TIBF_File *file);
};

} // namespace kirn
