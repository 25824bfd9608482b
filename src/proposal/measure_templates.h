// The measure templates a case can draw from: its program's measure library and the built-in
// custom measures, which belong to no program and from which users record measures of their own.
#pragma once

#include "model/json/measures.h"

#include <QList>
#include <QStringList>

namespace kirn {

class TIBF_File;

// The scope of a condition: 0 the file ("scopefile"), 1 an area ("scopearea"), 2 an item class
// (any other text), 3 none (empty text). Letter case does not matter.
int MeasureScopeCode(const QString &scope);

class TMeasureTemplates {
public:
    // The libraries in order; not owned.
    QList<TMeasures *> measures;

    // Appends the installed library of the file's program, when it has one, and then the custom
    // measures unless they are left out. The list is not cleared first.
    void SetFile(TIBF_File *theFile, bool ignoreCustomMeasures);
    int GetMeasureScope(const QString &scope) const { return MeasureScopeCode(scope); }
    // The item classes the templates' preconditions look at, each once whatever its letter case
    // (written as first met).
    QStringList GetProgramClassIdentifiers() const;

    // Appends the four built-in custom measures, with new identifiers, to the document.
    static void AddCustomMeasures(TMeasures &theMeasures);
};

// The process-wide list of custom measures, filled once at start-up.
TMeasures &customMeasures();

namespace MeasureHelper {
// Fills the custom measures; called once at start-up after the programs' libraries are installed.
void InstallCustomMeasures();
} // namespace MeasureHelper

} // namespace kirn
