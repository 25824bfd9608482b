// How the application object reaches the rules engine and the measures engine, which are built on
// top of it: the program installs its engines at start, tests install fakes. Until something is
// installed the before-delete rules do nothing and there is no measures engine (no measures are
// read or written, and the counts that need one are 0).
#pragma once

#include <QString>

#include <memory>

namespace kirn {

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TMeasures;

// One measures engine bound to at most one file at a time; the application object discards it
// after use.
class CaseMeasuresEngine {
public:
    virtual ~CaseMeasuresEngine() = default;

    // Binds the engine to the file: parses its measures, proposals and configuration. Writes nothing.
    virtual void SetFile(TIBF_File *file) = 0;
    // The bound file's measures as the engine parsed them; none without measures. Owned by the engine.
    virtual const TMeasures *GetMeasures() const = 0;
    // Writes the engine's measures and proposals back into the bound file's columns (not saved).
    virtual void UpdateFile() = 0;
    // Every transformation filter by hash that names oldHash names newHash afterwards (in memory).
    virtual void ChangeHashInAllTransformations(const QString &oldHash, const QString &newHash) = 0;
    // The recommendation notes of the bound file's collector measures.
    virtual int GetRecommendedNoteCount() const = 0;
    // Works out the bound file's proposals again, as the proposal calculation does: each
    // proposal's measure copies brought in line with the collector measures, the measures written
    // back and the proposal results stored in the file (not saved). An engine that computes no
    // proposals leaves them.
    virtual void UpdateProposalResults() { }
};

class CaseEngines {
public:
    virtual ~CaseEngines() = default;

    // The program's before-delete rules for an item about to be removed. Failures are logged by the
    // rules engine itself; nothing is raised, so a removal always goes on.
    virtual void HandleOnBeforeItemDeleting(TIBF_File *file, TIBF_Area *area, TIBF_AreaItem *item);
    // A new engine bound to no file; none when no measures engine is installed.
    virtual std::unique_ptr<CaseMeasuresEngine> CreateMeasuresEngine();
    // Adds the built-in custom measure templates to the measures engine's global list.
    virtual void InstallCustomMeasures();
    // The file became the current one: what its screens will need may be read ahead off the main
    // thread. Called on the thread that opened the file.
    virtual void FileOpened(TIBF_File *file);
};

// The installed engines, or the default that does nothing.
CaseEngines &GCaseEngines();
// Installing none restores the default; the caller keeps ownership and keeps them alive.
void InstallCaseEngines(CaseEngines *engines);

} // namespace kirn
