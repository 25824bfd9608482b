// The measures engine as the rules engine's script object reads and writes a file's measures and
// proposals. The program installs it at start; the rules engine sits below this folder and reaches
// the measures engine only through the factory installed here.
#pragma once

namespace kirn {

// Installs the factory that makes a measures engine for each call of the script object.
void InstallMeasuresEngineForRules();

} // namespace kirn
