// The numbers the case dashboard and the home list show per file: notes, photos, audit steps and
// documents, counted from the file's JSON columns. Nothing is cached; every call parses anew. A
// note or document column that does not read is logged and counts 0.
#pragma once

namespace kirn {

class TIBF_File;

int GetFilePhotoCount(const TIBF_File *file);
int GetFileNoteCount(const TIBF_File *file);
int GetAreaItemPhotoCount(const TIBF_File *file);
int GetAreaItemNoteCount(const TIBF_File *file);
// The notes on recommended items of the file's measures, as the measures engine counts them; 0,
// logged, when the engine cannot read the file's measures, proposals or configuration.
int GetMeasureNoteCount(TIBF_File *file);
// Photo and text notes of the item, file and area notes, plus the notes on recommended items.
int GetTotalFileNoteCount(TIBF_File *file);
// Audit steps whose state is visible; of those, the completed ones.
int GetAuditScriptCount(const TIBF_File *file);
int GetAuditScriptCompletedCount(const TIBF_File *file);
// The signable documents of the file, signed or not.
int GetDocumentCount(const TIBF_File *file);
int GetSignableDocumentCount(const TIBF_File *file);

} // namespace kirn
