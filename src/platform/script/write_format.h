// The field widths of Write and WriteLn: "x:10" and "x:10:2" as a Pascal program prints them.
#pragma once

#include "platform/script/value.h"

#include <optional>

namespace kirn::script {

// Right-justified in `width`. With decimals (0 or more) the value is written as a fixed-point
// number rounded half away from zero; a real without them in the scientific form
// "-d.ddE+ddd" with as many decimals as the width leaves (at least one); anything else as its text,
// Booleans as TRUE and FALSE.
QString writeFormat(const Value &value, qint64 width, std::optional<qint64> decimals = std::nullopt);

} // namespace kirn::script
