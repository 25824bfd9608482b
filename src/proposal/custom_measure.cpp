#include "proposal/custom_measure.h"

#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"

namespace kirn {

namespace {

bool isCustomMeasure(const Measure &measure)
{
    return (measure.usage.isEmpty() || measure.usage == QStringLiteral("Collection")) && measure.programID.isEmpty()
        && measure.scopeHandling && !measure.scopeHandling->allowItemsFromMultipleMeasures
        && !measure.isSingleAreaMeasure;
}

} // namespace

Measure *FindCustomMeasure(const TMeasuresEngine &engine)
{
    if (engine.GetMeasures() == nullptr)
        return nullptr;
    for (const auto &measure : engine.GetMeasures()->items) {
        if (isCustomMeasure(*measure))
            return measure.get();
    }
    return nullptr;
}

Measure *GetOrUseCustomMeasure(TMeasuresEngine &engine)
{
    if (Measure *measure = FindCustomMeasure(engine))
        return measure;
    TMeasureTemplates templates;
    templates.SetFile(nullptr, false);
    // Before start-up has installed the built-in measures, a list of them made here stands in.
    TMeasures builtIn;
    const TMeasures *source = templates.measures.isEmpty() ? nullptr : templates.measures.first();
    if (source == nullptr || source->items.count() == 0) {
        TMeasureTemplates::AddCustomMeasures(builtIn);
        source = &builtIn;
    }
    Measure *added = engine.GetMeasure(engine.AddMeasure(*source->items.first(), false));
    // As binding the engine would give it, so that the next recommendation finds it again.
    if (added && !added->scopeHandling) {
        added->scopeHandling = std::make_unique<MeasureScopeHandling>();
        added->scopeHandling->allowExistingItems = true;
    }
    return added;
}

} // namespace kirn
