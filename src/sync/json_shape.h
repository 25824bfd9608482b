// A quick check of a whole answer body without building its parsed value: is it one JSON text
// (UTF-8, RFC 8259) with an object or an array at its root? A downloaded file of some hundred
// kilobytes is only checked and passed on as text, so reading it whole would cost more than
// fetching it.
#pragma once

#include <string_view>

namespace kirn {

// True when `text` is one JSON text whose root opens with `opening` ('{' or '['); a leading UTF-8
// byte-order mark and surrounding white space are allowed.
bool IsJsonTextOf(std::string_view text, char opening);

} // namespace kirn
