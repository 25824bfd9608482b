// The custom measure of a file: the measure that receives the recommendations a user makes by hand
// (from the item dialog, the recommendations dialog and the add-items view).
#pragma once

namespace kirn {

class Measure;
class TMeasuresEngine;

// The engine's first collector measure of no program that takes items from one measure only and
// is not bound to a single area; none when the file has none.
Measure *FindCustomMeasure(const TMeasuresEngine &engine);
// That measure, or a copy of the built-in "Custom Measure" added to the engine when there is none.
Measure *GetOrUseCustomMeasure(TMeasuresEngine &engine);

} // namespace kirn
