// The device's own marks of each file (closed as done, changed since the last upload), kept in
// the settings row's file states: at most one entry per file, found by the file's identifier.
#pragma once

#include <vector>

namespace kirn {

class TIBF_File;
class TVOFileState;

// The file's entry; none when there is no settings row or no entry for the file.
TVOFileState *FindFileStateObjectForFile(const TIBF_File *file);
// The existing entry, or a new one (not done, not new-and-local) appended and committed.
TVOFileState *AddFileToFileStateList(const TIBF_File *file);
// A new entry for each of the files that has none, and one commit for all: a commit writes every
// changed object of the store, so many files committed one by one cost a whole-store pass each.
void AddFilesToFileStateList(const std::vector<TIBF_File *> &files);
// Takes the file's entry out of the list and returns it; neither frees nor saves it.
TVOFileState *RemoveFileStateObjectForFile(const TIBF_File *file);
// The entry is marked done, or the file's own state is Done.
bool IsFileMarkedAsDone(const TIBF_File *file);
bool IsFileMarkedAsChanged(const TIBF_File *file);
// Marks an existing entry modified; creates none and saves nothing (the next commit stores it).
void MarkFileAsChanged(const TIBF_File *file);
// A change of the file's data, its stage configuration and history included, so that the upload
// sends it: marks the file changed unless a synchronisation or a load is writing it.
void MarkFileAsEdited(const TIBF_File *file);
void MarkFileAsDone(const TIBF_File *file);
void UndoMarkFileAsDone(const TIBF_File *file);
// Ends every entry (after all changed files were uploaded) and commits the settings row.
void ClearFileStateList();

} // namespace kirn
