#include "app/dashboard_counts.h"

#include "app/case_engines.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/audit_scripts.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"

namespace kirn {

namespace {

struct NoteCounts {
    int photos = 0;
    int texts = 0;
};

NoteCounts countNotes(TAreaItemNoteHelper &reader, const Nullable<QString> &column)
{
    reader.FromJson(column.valueOrDefault());
    return { int(reader.GetPhotoNotes().size()), int(reader.GetTextNotes().size()) };
}

NoteCounts countNotes(const Nullable<QString> &column)
{
    TAreaItemNoteHelper reader;
    return countNotes(reader, column);
}

template <typename Counts> int countAuditSteps(const TIBF_File *file, Counts counts)
{
    const auto steps = JSONAuditScriptDataArray::FromJSONString(file->AuditScriptData().valueOrDefault());
    int count = 0;
    for (const auto &step : steps->items) {
        if (step->stateData && counts(*step->stateData))
            ++count;
    }
    return count;
}

} // namespace

int GetFilePhotoCount(const TIBF_File *file)
{
    return countNotes(file->FileNotes()).photos;
}

int GetFileNoteCount(const TIBF_File *file)
{
    return countNotes(file->FileNotes()).texts;
}

int GetAreaItemPhotoCount(const TIBF_File *file)
{
    return countNotes(file->AreaItemNotes()).photos;
}

int GetAreaItemNoteCount(const TIBF_File *file)
{
    return countNotes(file->AreaItemNotes()).texts;
}

int GetMeasureNoteCount(TIBF_File *file)
{
    std::unique_ptr<CaseMeasuresEngine> engine = GCaseEngines().CreateMeasuresEngine();
    if (!engine)
        return 0;
    engine->SetFile(file);
    return engine->GetRecommendedNoteCount();
}

int GetTotalFileNoteCount(TIBF_File *file)
{
    TAreaItemNoteHelper reader;
    int total = 0;
    for (const Nullable<QString> *column : { &file->AreaItemNotes(), &file->FileNotes(), &file->AreaNotes() }) {
        const NoteCounts counts = countNotes(reader, *column);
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
    return countAuditSteps(
        file, [](const JSONAuditStepStateData &state) { return state.isVisible && state.isCompleted; });
}

int GetDocumentCount(const TIBF_File *file)
{
    const QString text = file->SignableDocuments().valueOrDefault();
    if (text.isEmpty())
        return 0;
    return int(DocumentFromJsonString<TSignableDocuments>(text)->documents.size());
}

int GetSignableDocumentCount(const TIBF_File *file)
{
    return GetDocumentCount(file);
}

} // namespace kirn
