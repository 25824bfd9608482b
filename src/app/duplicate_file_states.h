// One device state per file. A store that two programs wrote at once (each writing its own
// settings row back over the other's) can hold two states of one file, and every reader takes the
// first: a changed mark that only the second holds is not seen, and the edit is never sent.
#pragma once

namespace kirn {

class TVOSettings;

// Folds every later state of a file into its first one, so that no mark is lost (changed, done,
// made here, changed on both sides; texts the first lacks), removes the later ones from the
// store and commits; returns how many went. Nothing is written when there are none.
int MergeDuplicateFileStates(TVOSettings &settings);

} // namespace kirn
