// Doubles narrowed to single precision, as the drawings keep their geometry. Converting a double
// beyond the range of a single is undefined in C++ (and the optimiser uses that), so every
// narrowing goes through one of these.
#pragma once

#include <cmath>
#include <limits>

namespace kirn {

// What the processor's rounding gives: beyond the range of a single, infinity of the value's
// sign; NaN stays NaN. For readers that treat a value that is not finite as the end of the input.
inline float SingleOrInfinity(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest)
        return std::numeric_limits<float>::infinity();
    if (value < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The nearest finite single: beyond the range, the largest single of the value's sign; NaN is 0.
// For values that are written again and must read again.
inline float NearestFiniteSingle(double value)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return 0.0f;
    if (value > double(kLargest))
        return kLargest;
    if (value < -double(kLargest))
        return -kLargest;
    return static_cast<float>(value);
}

} // namespace kirn
