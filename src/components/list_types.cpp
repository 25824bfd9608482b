#include "components/list_types.h"

#include <cmath>

namespace kirn {

TAlphaColor Blend(TAlphaColor color1, TAlphaColor color2, double alpha)
{
    TAlphaColor result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int c1 = static_cast<int>((color1 >> shift) & 0xFF);
        const int c2 = static_cast<int>((color2 >> shift) & 0xFF);
        // lrint rounds to nearest with ties to even in the default rounding mode.
        const long mixed = c1 + std::lrint((c2 - c1) * alpha);
        result |= (static_cast<TAlphaColor>(mixed) & 0xFF) << shift;
    }
    return result;
}

} // namespace kirn
