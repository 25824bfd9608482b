// The rows of a case's to-do list before they are drawn: which audit steps apply to the file's
// kind, where they come from (the program's scripts or the file's own to-dos) and in which order
// they stand. Equal order keys keep the order of their source.
#pragma once

#include "model/ibf_file.h"
#include "model/json/audit_scripts.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_ToDo;

struct TAuditStepSortObject {
    // After sorting: the position in the sorted list, which the row's Tag holds.
    int index = 0;
    qint64 order = 0;
    TIBF_ToDo *item = nullptr; // borrowed from the file
    const AuditScriptExpression *auScript = nullptr; // borrowed from the parsed program scripts
    bool isAuScript = false;
    bool isSimpleTodo = false;
};

using TAuditStepSortObjects = std::vector<std::unique_ptr<TAuditStepSortObject>>;

// Whether a script runs on a file of that kind; consolidated and accepted kinds never.
bool AuditScriptAppliesTo(const AuditScriptExpression &script, TEnumFileType fileType);
// The program's scripts; none for a file without a program, an empty or "null" text or text that
// is no script list (logged).
std::unique_ptr<JSONAuditScripts> ProgramAuditScripts(const TIBF_File *file);
// The file's program carries at least one script: the list uses the program's steps.
bool HasProgramAuditScript(const TIBF_File *file);
// A to-do's own script; none when the text is empty, "null" or not a script (logged).
std::unique_ptr<AuditScriptExpression> ToDoAuditScript(const TIBF_ToDo *toDo);
// A step's state as the scripts left it; the default state when the text is empty or unreadable
// (logged).
std::unique_ptr<JSONAuditStepStateData> ToDoStepState(const TIBF_ToDo *toDo);
// The file's stored step states; none when the text does not read (logged).
std::unique_ptr<JSONAuditScriptDataArray> FileAuditScriptDatas(const TIBF_File *file);
// The to-do's stored state reads (an empty text does); logs when it does not.
bool ToDoStepStateReads(const TIBF_ToDo *toDo);

// Program mode: the applicable scripts with a script text, sorted, indexed, followed by the
// file's simple to-dos (only an explicit false IsAuditStep) in their order.
TAuditStepSortObjects ProgramSortObjects(const TIBF_File *file, const JSONAuditScripts &scripts);
// File mode: the file's to-dos, those audit steps whose script does not apply left out, sorted
// and indexed; an unset IsAuditStep counts as an audit step.
TAuditStepSortObjects FileSortObjects(const TIBF_File *file);

} // namespace kirn
