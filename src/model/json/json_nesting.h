// How deep a JSON text read from outside (server answers, stored columns, files, report requests)
// may nest. No document of the system comes near it; the readers that copy or walk a parsed value
// recurse once per level, so a deeper text is refused before it is built.
#pragma once

namespace kirn {

inline constexpr int kMaxJsonDepth = 256;

} // namespace kirn
