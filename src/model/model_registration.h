// Start-up step of the model: makes every entity class known to the reflection registry before
// the store looks for entity classes. Safe to call more than once.
#pragma once

namespace kirn {

void RegisterModelClasses();

} // namespace kirn
