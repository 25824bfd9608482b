/*
 * Holds the one factory for measures engines and creates engines from it. The factory sits in a
 * function-local static, which is constructed on first use, so installing does not depend on
 * static initialisation order.
 */
#include "rules/rules_measures_engine.h"

namespace kirn {

namespace {

RulesMeasuresEngineFactory &installedFactory()
{
    static RulesMeasuresEngineFactory factory; // set at start, on the main thread
    return factory;
}

} // namespace

void InstallRulesMeasuresEngineFactory(RulesMeasuresEngineFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<RulesMeasuresEngine> CreateRulesMeasuresEngine(TIBF_File *file)
{
    if (!installedFactory())
        return nullptr;
    std::unique_ptr<RulesMeasuresEngine> engine = installedFactory()();
    // The factory may itself return null; without a file the engine is handed out unbound.
    if (engine && file)
        engine->SetFile(file);
    return engine;
}

} // namespace kirn
