/*
 * Gathers the lists of template measures offered for a file and sorts their conditions by scope.
 * SetFile collects pointers to libraries that live elsewhere, and the class query walks them in
 * that order. The built-in templates sit in one static list, which InstallCustomMeasures has to
 * fill before they can be offered.
 */
#include "proposal/measure_templates.h"

#include "proposal/document_items.h"

#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "proposal/engine_application.h"

namespace kirn {

int MeasureScopeCode(const QString &scope)
{
    // Only the two fixed words are recognised, in any letter case: "ScopeArea" gives 1, the empty
    // text 3, and other text 2, a misspelt scope word included.
    const QString lowered = scope.toLower();
    if (lowered == QLatin1String("scopefile"))
        return 0;
    if (lowered == QLatin1String("scopearea"))
        return 1;
    return scope.isEmpty() ? 3 : 2;
}

void TMeasureTemplates::SetFile(TIBF_File *theFile, bool ignoreCustomMeasures)
{
    const TIBF_Program *program = theFile ? theFile->_Program() : nullptr;
    // The installed library is looked up only when the program's own library text is not empty; a
    // null answer just leaves the library out.
    if (program && !program->MeasureLibrary().valueOrDefault().isEmpty()) {
        if (TMeasures *library = GEngineApplication().ProgramMeasures(program->ID()))
            measures.append(library);
    }
    if (!ignoreCustomMeasures)
        measures.append(&customMeasures());
}

QStringList TMeasureTemplates::GetProgramClassIdentifiers() const
{
    QStringList classIdentifiers;
    // Runs parallel to classIdentifiers in lower case, for the duplicate test alone: "Lamp" and
    // then "LAMP" give one entry, "Lamp".
    QStringList lowered;
    for (const TMeasures *library : measures) {
        for (const Measure *measure : Items(library->items)) {
            if (MeasureScopeCode(measure->preConditionScope) != 2)
                continue;
            const QString key = measure->preConditionScope.toLower();
            if (lowered.contains(key))
                continue;
            lowered.append(key);
            classIdentifiers.append(measure->preConditionScope);
        }
    }
    return classIdentifiers;
}

namespace {

void addCustomMeasure(
    TMeasures &theMeasures, const char *title, const char *description, bool singleArea, bool controls)
{
    Measure &measure = theMeasures.items.appendNew();
    measure.id = GuidToText(NewGuid());
    measure.title = QString::fromUtf8(title);
    measure.description = QString::fromUtf8(description);
    measure.preCondition = QStringLiteral("None");
    measure.postCondition = QStringLiteral("None");
    measure.uniqueMeasureCode = QStringLiteral("Custom");
    measure.measureType = QStringLiteral("Custom");
    measure.isSingleAreaMeasure = singleArea;
    // Without this block the handling stays unset, and a measure stored that way gets
    // allowItemsFromMultipleMeasures as false from TMeasuresEngine::SetFile.
    if (controls) {
        measure.scopeHandling = std::make_unique<MeasureScopeHandling>();
        measure.scopeHandling->allowExistingItems = true;
        measure.scopeHandling->allowItemsFromMultipleMeasures = true;
    }
}

} // namespace

void TMeasureTemplates::AddCustomMeasures(TMeasures &theMeasures)
{
    // The screens take the first of these for a case that has no custom measure yet: the order is fixed.
    addCustomMeasure(theMeasures, "Custom Measure",
        "This measure is not part of a program. Use it to create your own measure if needed", false, false);
    addCustomMeasure(theMeasures, "Custom Area Measure",
        "This measure is not part of a program. \rUse it to create your own measure if needed. \rThis measure is "
        "specific to one area.",
        true, false);
    addCustomMeasure(theMeasures, "Custom Control Measure",
        "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
        "creating control measures.",
        false, true);
    addCustomMeasure(theMeasures, "Custom Area Control Measure",
        "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
        "creating control measures for a single area.",
        true, true);
}

TMeasures &customMeasures()
{
    // Built on the first call and the same object ever after, so the pointer SetFile stores stays
    // valid.
    static TMeasures measures;
    return measures;
}

void MeasureHelper::InstallCustomMeasures()
{
    // Appends without clearing, so a second call would leave eight templates instead of four.
    TMeasureTemplates::AddCustomMeasures(customMeasures());
}

} // namespace kirn
