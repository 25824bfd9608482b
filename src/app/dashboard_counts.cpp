/*
 * Turns the columns of one case file into the numbers shown for it. Note counts go through
 * countNotes, which parses a column once and returns photos and texts together; the single-count
 * functions take one half, the total adds both. The two audit counts share one loop and differ
 * only in the test they pass in. Measure notes come from an engine made for the call, and
 * documents from a typed read of their column.
 */
#include "app/dashboard_counts.h"
#include "app/shown_script_states.h"

#include "app/case_engines.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/audit_scripts.h"
#include "model/json/column_document.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"

namespace kirn {

namespace {

struct NoteCounts {
    int photos = 0;
    int texts = 0;
};

// A notes column that does not read is logged and counts no notes: the dashboard shows the rest.
NoteCounts countNotes(
    TAreaItemNoteHelper &reader, const TIBF_File *file, const Nullable<QString> &column, const QString &columnName)
{
    const QString text = column.valueOrDefault();
    // Empty text returns before the parser sees it, so a column that was never filled is not
    // logged as a bad one.
    if (IsEmptyDocumentText(text))
        return {};
    try {
        // The caller may pass the same reader for several columns, so its notes are counted right
        // after the parse, before the next column goes through it.
        reader.FromJson(text);
    } catch (const Error &error) {
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), columnName, error.message());
        return {};
    }
    return { int(reader.GetPhotoNotes().size()), int(reader.GetTextNotes().size()) };
}

NoteCounts countNotes(const TIBF_File *file, const Nullable<QString> &column, const QString &columnName)
{
    TAreaItemNoteHelper reader;
    return countNotes(reader, file, column, columnName);
}

const QString kFileNotes = QStringLiteral("FileNotes");
const QString kAreaItemNotes = QStringLiteral("AreaItemNotes");
const QString kAreaNotes = QStringLiteral("AreaNotes");

template <typename Counts> int countAuditSteps(const TIBF_File *file, Counts counts)
{
    // Nothing is caught here, unlike in countNotes: an exception thrown while the steps are read
    // passes on to the caller.
    const auto steps = JSONAuditScriptDataArray::FromJSONString(ShownAuditScriptData(*file));
    int count = 0;
    for (const auto &step : steps->items) {
        // A step without state data is left out before the test runs, so the test can take the
        // state by reference.
        if (step->stateData && counts(*step->stateData))
            ++count;
    }
    return count;
}

} // namespace

int GetFilePhotoCount(const TIBF_File *file)
{
    return countNotes(file, file->FileNotes(), kFileNotes).photos;
}

int GetFileNoteCount(const TIBF_File *file)
{
    return countNotes(file, file->FileNotes(), kFileNotes).texts;
}

int GetAreaItemPhotoCount(const TIBF_File *file)
{
    return countNotes(file, file->AreaItemNotes(), kAreaItemNotes).photos;
}

int GetAreaItemNoteCount(const TIBF_File *file)
{
    return countNotes(file, file->AreaItemNotes(), kAreaItemNotes).texts;
}

int GetMeasureNoteCount(TIBF_File *file)
{
    std::unique_ptr<CaseMeasuresEngine> engine = GCaseEngines().CreateMeasuresEngine();
    // Without an engine the count is 0, and no log entry is written.
    if (!engine)
        return 0;
    try {
        engine->SetFile(file);
    } catch (const Error &error) {
        // Measures, proposals or configuration that do not read: the other notes still count.
        Log(ltExcept,
            QStringLiteral("GetMeasureNoteCount: the measures of file %1 cannot be read: %2")
                .arg(file->FileID(), error.message()));
        return 0;
    }
    return engine->GetRecommendedNoteCount();
}

int GetTotalFileNoteCount(TIBF_File *file)
{
    TAreaItemNoteHelper reader;
    int total = 0;
    const std::pair<const Nullable<QString> *, QString> columns[] = { { &file->AreaItemNotes(), kAreaItemNotes },
        { &file->FileNotes(), kFileNotes }, { &file->AreaNotes(), kAreaNotes } };
    for (const auto &[column, columnName] : columns) {
        const NoteCounts counts = countNotes(reader, file, *column, columnName);
        // Example: item notes with 2 photos and 1 text, file notes with 3 texts and area notes
        // that do not read give 3 + 3 + 0 = 6, to which the measure notes are added.
        total += counts.photos + counts.texts;
    }
    return total + GetMeasureNoteCount(file);
}

int GetAuditScriptCount(const TIBF_File *file)
{
    return countAuditSteps(file, [](const JSONAuditStepStateData &state) { return state.isVisible; });
}

int GetAuditScriptCompletedCount(const TIBF_File *file)
{
    // Completed alone is not enough: of a visible completed step, a visible open one and a hidden
    // completed one, GetAuditScriptCount counts 2 and this function 1.
    return countAuditSteps(
        file, [](const JSONAuditStepStateData &state) { return state.isVisible && state.isCompleted; });
}

int GetDocumentCount(const TIBF_File *file)
{
    const QString text = file->SignableDocuments().valueOrDefault();
    if (IsEmptyDocumentText(text))
        return 0;
    const auto documents = ReadColumnDocument<TSignableDocuments>(
        text, file->GetClassInfo().name(), file->ID(), QStringLiteral("SignableDocuments"));
    // A null result counts as no documents.
    return documents ? int(documents->documents.size()) : 0;
}

int GetSignableDocumentCount(const TIBF_File *file)
{
    return GetDocumentCount(file);
}

} // namespace kirn
