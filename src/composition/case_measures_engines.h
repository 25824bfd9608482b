// The measures engine of the proposal library as the application object reaches it, and the
// engines the program installs for the application object: the rules' before-delete event, the
// measures engine and the built-in custom measures.
#pragma once

#include "app/case_engines.h"
#include "proposal/option_item_read_ahead.h"
#include "rules/rules_case_engines.h"

#include <memory>

namespace kirn {

class TMeasuresEngine;

// A fresh measures engine behind the application object's interface.
class CaseMeasuresEngineOfProposals : public CaseMeasuresEngine {
public:
    CaseMeasuresEngineOfProposals();
    ~CaseMeasuresEngineOfProposals() override;

    void SetFile(TIBF_File *file) override;
    const TMeasures *GetMeasures() const override;
    void UpdateFile() override;
    void ChangeHashInAllTransformations(const QString &oldHash, const QString &newHash) override;
    int GetRecommendedNoteCount() const override;
    void UpdateProposalResults() override;

private:
    std::unique_ptr<TMeasuresEngine> m_engine;
};

// The engines of the running program: the rules engine's before-delete rules, the measures engine
// of the proposal library and its custom measure templates; an opened file's recommended items
// are read ahead for its lists.
class ProgramCaseEngines : public RulesCaseEngines {
public:
    std::unique_ptr<CaseMeasuresEngine> CreateMeasuresEngine() override;
    void InstallCustomMeasures() override;
    void FileOpened(TIBF_File *file) override;

    OptionItemReadAhead &optionItemReadAhead() { return m_optionItemReadAhead; }

private:
    OptionItemReadAhead m_optionItemReadAhead;
};

} // namespace kirn
