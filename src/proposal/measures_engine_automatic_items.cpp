// The replacement items a measure proposes by itself for an item or an area, chosen by their
// choice conditions on the complete case data.
#include "proposal/measures_engine.h"

#include "model/ibf_area_item.h"
#include "proposal/measure_templates.h"
#include "rules/expression_engine.h"

#include <memory>

namespace kirn {

QList<AutomaticAreaItemReplacement *> TMeasuresEngine::GetAutomaticReplacementItems(
    Measure *theMeasure, TIBF_AreaItem *testItem, TIBF_Area *testArea) const
{
    QList<AutomaticAreaItemReplacement *> chosen;
    if (!theMeasure || (!testItem && !testArea) || theMeasure->automaticAreaItems.count() == 0)
        return chosen;
    // The rules engine reads the whole file: it is set up only when some item has a condition.
    std::unique_ptr<TExpressionEngine> engine;
    TIBF_Area *area = testArea ? testArea : testItem->Area();
    for (qsizetype i = 0; i < theMeasure->automaticAreaItems.count(); ++i) {
        AutomaticAreaItemReplacement *replacement = theMeasure->automaticAreaItems.at(i);
        replacement->arrayIndex = qint32(i);
        const Expression *choice = replacement->choiceConditionParseTree.get();
        if (choice && !engine) {
            engine = std::make_unique<TExpressionEngine>();
            engine->SetupCompleteData(m_fileRef);
        }
        if (!choice || ConditionHolds(engine->CalculateExpression(choice, area, testItem)))
            chosen.append(replacement);
    }
    return chosen;
}

bool TMeasuresEngine::TryGetAutomaticReplacementItem(
    Measure *theMeasure, TIBF_AreaItem *testItem, AutomaticAreaItemReplacement *&replacementItem) const
{
    replacementItem = nullptr;
    if (!theMeasure || !testItem || theMeasure->automaticAreaItems.count() == 0)
        return false;
    TExpressionEngine engine;
    engine.SetupCompleteData(m_fileRef);
    for (const auto &replacement : theMeasure->automaticAreaItems) {
        // A missing choice condition evaluates to an error here, so such an item is never chosen.
        if (ConditionHolds(
                engine.CalculateExpression(replacement->choiceConditionParseTree.get(), testItem->Area(), testItem))) {
            replacementItem = replacement.get();
            return true;
        }
    }
    return false;
}

bool TMeasuresEngine::CheckProgramHasAutomaticReplacementItemsForAreaItem(TIBF_AreaItem *testItem) const
{
    if (!testItem)
        return false;
    TMeasureTemplates templates;
    templates.SetFile(m_fileRef, false);
    QList<Measure *> programMeasures;
    for (const TMeasures *library : templates.measures) {
        for (const auto &measure : library->items)
            programMeasures.append(measure.get());
    }
    QList<Measure *> qualifiedMeasures;
    TMeasureQualificationResults results;
    GetListOfPrequalifiedMeasuresForSpecificAreaItem(
        programMeasures, testItem, testItem->Area(), qualifiedMeasures, results);
    for (Measure *measure : qualifiedMeasures) {
        if (!GetAutomaticReplacementItems(measure, testItem, nullptr).isEmpty())
            return true;
    }
    return false;
}

} // namespace kirn
