/*
 * Turns audit scripts and to-dos into an ordered list of sort objects and reads the JSON columns
 * behind them. ProgramSortObjects starts from the program's scripts and puts the simple to-dos
 * behind them, while FileSortObjects works from the file's to-dos alone; both drop scripts that
 * are not enabled for the file's type. A script's key is its order number or, without one, its
 * source position, and sortAndIndex sorts by these keys and numbers the result.
 */
#include "screens/case/audit_step_sort.h"
#include "app/shown_script_states.h"

#include "model/ibf_program.h"
#include "model/ibf_to_do.h"
#include "model/json/json_marshaller.h"
#include "rules/file_type_gate.h"

#include <algorithm>

namespace kirn {

namespace {

// The two bases keep the groups apart: order numbers below a million come first, then scripts
// without a number, then simple to-dos.
constexpr qint64 kUnorderedStep = 1000000;
constexpr qint64 kSimpleToDo = 2000000;

bool isNoScriptText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0;
}

// A missing script and an order of 0 both count as unnumbered: at position 4 the key is 1000004.
qint64 orderKey(const AuditScriptExpression *script, qsizetype position)
{
    if (script != nullptr && script->order != 0)
        return script->order;
    return kUnorderedStep + position;
}

// Stable, so that equal keys keep their source order; then every object learns its position.
void sortAndIndex(TAuditStepSortObjects &objects)
{
    std::stable_sort(objects.begin(), objects.end(),
        [](const std::unique_ptr<TAuditStepSortObject> &a, const std::unique_ptr<TAuditStepSortObject> &b) {
            return a->order < b->order;
        });
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->index = int(i);
}

} // namespace

bool AuditScriptAppliesTo(const AuditScriptExpression &script, TEnumFileType fileType)
{
    return IsEnabledForFileType(script, fileType);
}

// Null stands for no file, no program, a blank or "null" column, an unreadable document and an
// empty script list alike.
std::unique_ptr<JSONAuditScripts> ProgramAuditScripts(const TIBF_File *file)
{
    const TIBF_Program *program = file ? file->_Program() : nullptr;
    if (program == nullptr)
        return nullptr;
    const QString text = program->AuditScriptItems().valueOrDefault();
    if (isNoScriptText(text))
        return nullptr;
    auto scripts = ReadColumnDocument<JSONAuditScripts>(
        text, program->GetClassInfo().name(), program->ID(), QStringLiteral("AuditScriptItems"));
    if (!scripts || scripts->scripts.isEmpty())
        return nullptr;
    return scripts;
}

// Reads the whole document on each call. True does not promise a step for this file, since neither
// the file type nor an empty script text is looked at.
bool HasProgramAuditScript(const TIBF_File *file)
{
    return ProgramAuditScripts(file) != nullptr;
}

std::unique_ptr<AuditScriptExpression> ToDoAuditScript(const TIBF_ToDo *toDo)
{
    const QString text = toDo->AuditStepScript().valueOrDefault();
    if (isNoScriptText(text))
        return nullptr;
    return ReadColumnDocument<AuditScriptExpression>(
        text, toDo->GetClassInfo().name(), toDo->ID(), QStringLiteral("AuditStepScript"));
}

std::unique_ptr<JSONAuditStepStateData> ToDoStepState(const TIBF_ToDo *toDo)
{
    const QString text = ShownAuditStepState(*toDo);
    if (text.trimmed().isEmpty())
        return JSONAuditStepStateData::CreateDefault();
    try {
        return JSONAuditStepStateData::FromJSONString(text);
    } catch (const Error &error) {
        LogBadColumnJson(toDo->GetClassInfo().name(), toDo->ID(), QStringLiteral("AuditStepStateData"),
            error.message());
        return JSONAuditStepStateData::CreateDefault();
    }
}

// Unlike the step state, an unreadable text gives null here and no default, so callers must check
// the result.
std::unique_ptr<JSONAuditScriptDataArray> FileAuditScriptDatas(const TIBF_File *file)
{
    try {
        return JSONAuditScriptDataArray::FromJSONString(ShownAuditScriptData(*file));
    } catch (const Error &error) {
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("AuditScriptDatas"),
            error.message());
        return nullptr;
    }
}

bool ToDoStepStateReads(const TIBF_ToDo *toDo)
{
    const QString text = ShownAuditStepState(*toDo);
    if (text.trimmed().isEmpty())
        return true;
    return ReadColumnDocument<JSONAuditStepStateData>(
               text, toDo->GetClassInfo().name(), toDo->ID(), QStringLiteral("AuditStepStateData"))
        != nullptr;
}

TAuditStepSortObjects ProgramSortObjects(const TIBF_File *file, const JSONAuditScripts &scripts)
{
    TAuditStepSortObjects objects;
    qsizetype position = 0;
    for (const auto &script : scripts.scripts) {
        // Counted before the filter, so skipped scripts leave gaps and keep the others' keys.
        // Orders 0, 5 and 0 give the keys 1000000, 5 and 1000002, which puts the second script
        // first.
        const qsizetype here = position++;
        if (script->script.isEmpty() || !AuditScriptAppliesTo(*script, file->FileType()))
            continue;
        auto object = std::make_unique<TAuditStepSortObject>();
        // Borrowed from the document passed in, which must therefore outlive the returned objects.
        object->auScript = script.get();
        object->isAuScript = true;
        object->order = orderKey(script.get(), here);
        objects.push_back(std::move(object));
    }
    // Sorted before the simple to-dos join, because they get no key here and just continue the
    // numbering: after three scripts the first has index 3.
    sortAndIndex(objects);
    for (TIBF_ToDo *toDo : file->ToDo()) {
        const Nullable<bool> isAuditStep = toDo->IsAuditStep();
        // A to-do whose flag is null is left out here, whereas FileSortObjects takes it for an
        // audit step.
        if (isAuditStep.isNull() || isAuditStep.value())
            continue;
        auto object = std::make_unique<TAuditStepSortObject>();
        object->item = toDo;
        object->isSimpleTodo = true;
        object->index = int(objects.size());
        objects.push_back(std::move(object));
    }
    return objects;
}

TAuditStepSortObjects FileSortObjects(const TIBF_File *file)
{
    TAuditStepSortObjects objects;
    qsizetype position = 0;
    for (TIBF_ToDo *toDo : file->ToDo()) {
        const qsizetype here = position++;
        auto object = std::make_unique<TAuditStepSortObject>();
        object->item = toDo;
        object->isAuScript = toDo->IsAuditStep().valueOr(true);
        if (object->isAuScript) {
            const auto script = ToDoAuditScript(toDo);
            // Only a script that was read can exclude a to-do; one with a blank or unreadable
            // script stays and is sorted by position.
            if (script && !AuditScriptAppliesTo(*script, file->FileType()))
                continue;
            // Only the key is kept, as the script read here is gone at the end of this pass.
            object->order = orderKey(script.get(), here);
        } else {
            object->isSimpleTodo = true;
            // A simple to-do at position 0, an unnumbered step at 1 and a step of order 7 at 2 get
            // 2000000, 1000001 and 7, so they end up in reverse.
            object->order = kSimpleToDo + here;
        }
        objects.push_back(std::move(object));
    }
    sortAndIndex(objects);
    return objects;
}

} // namespace kirn
