/*
 * Puts the proposal library's measures engine behind the interface the application object uses.
 * Each wrapper owns one engine and mostly forwards to it, so SetFile has to come before calls that
 * work on a file. UpdateProposalResults does more: it brings the proposals' measures into line,
 * updates the file and stores freshly calculated results in it.
 */
#include "composition/case_measures_engines.h"

#include "model/ibf_file.h"
#include "proposal/document_items.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"

namespace kirn {

CaseMeasuresEngineOfProposals::CaseMeasuresEngineOfProposals()
    : m_engine(std::make_unique<TMeasuresEngine>())
{
}

// Defined here because the header only declares TMeasuresEngine, and the unique_ptr needs the full
// type to delete it.
CaseMeasuresEngineOfProposals::~CaseMeasuresEngineOfProposals() = default;

void CaseMeasuresEngineOfProposals::SetFile(TIBF_File *file)
{
    m_engine->SetFile(file);
}

const TMeasures *CaseMeasuresEngineOfProposals::GetMeasures() const
{
    return m_engine->GetMeasures();
}

void CaseMeasuresEngineOfProposals::UpdateFile()
{
    m_engine->UpdateFile();
}

void CaseMeasuresEngineOfProposals::ChangeHashInAllTransformations(const QString &oldHash, const QString &newHash)
{
    m_engine->ChangeHashInAllTransformations(oldHash, newHash);
}

int CaseMeasuresEngineOfProposals::GetRecommendedNoteCount() const
{
    return m_engine->GetRecommendedNoteCount();
}

void CaseMeasuresEngineOfProposals::UpdateProposalResults()
{
    TIBF_File *file = m_engine->fileRef();
    if (!file)
        return;
    // As the proposal calculation does: each proposal's copies follow their collector measures.
    QStringList proposalIDs;
    // The ids are copied first, so that the loop below does not walk the engine's proposal list
    // while the engine works on the proposals. Without a list the ids stay empty, and the results
    // are still calculated and stored.
    if (const Proposals *proposals = m_engine->GetProposals())
        for (const Proposal *proposal : Items(proposals->items))
            proposalIDs << proposal->id;
    for (const QString &id : proposalIDs)
        m_engine->EqualizeProposalMeasures(id);
    m_engine->UpdateFile();
    file->SetProposalResults(m_engine->CalculateAllProposalResults());
}

std::unique_ptr<CaseMeasuresEngine> ProgramCaseEngines::CreateMeasuresEngine()
{
    return std::make_unique<CaseMeasuresEngineOfProposals>();
}

void ProgramCaseEngines::InstallCustomMeasures()
{
    MeasureHelper::InstallCustomMeasures();
}

void ProgramCaseEngines::FileOpened(TIBF_File *file)
{
    // The file must not be null. The reading started here goes on until it is stopped, which the
    // program's composition does before it takes its services down.
    m_optionItemReadAhead.Start(file->FileMeasures().valueOrDefault());
}

} // namespace kirn
