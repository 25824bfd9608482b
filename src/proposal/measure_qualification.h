// What qualification answers about one tested measure, and when a condition counts as holding.
#pragma once

#include "rules/result.h"

#include <QString>

#include <vector>

namespace kirn {

// Level 1: the case holds what the measure's condition looks at; level 2: the condition holds too.
struct TMeasureQualificationResult {
    QString measureID;
    bool level1Qualified = false;
    bool level2Qualified = false;
};

// One result per tested measure, in the order tested.
using TMeasureQualificationResults = std::vector<TMeasureQualificationResult>;

// Only the Boolean true holds: false, a number, a text ("true" included) and an evaluation error
// (an unknown variable, say) do not, and are not reported.
inline bool ConditionHolds(const TResult &result)
{
    return result.dataType == rdtBoolean && result.valueBoolean;
}

} // namespace kirn
