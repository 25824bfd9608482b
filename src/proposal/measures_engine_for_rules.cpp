/*
 * Adapts the measures engine to the interface the rules engine calls, forwarding each call
 * unchanged to an engine held by value. Installing only registers a factory, so it must happen
 * before the rules engine asks for its first engine. Each adapter owns its own engine, so a file
 * set on one is not set on another, and SetFile comes before calls that need a file.
 */
#include "proposal/measures_engine_for_rules.h"

#include "proposal/measures_engine.h"
#include "rules/rules_measures_engine.h"

namespace kirn {

namespace {

class MeasuresEngineForRules : public RulesMeasuresEngine {
public:
    void SetFile(TIBF_File *file) override { m_engine.SetFile(file); }
    TransformationV1 *GetTransformation(const QString &measureID, const QString &transformationID) const override
    {
        return m_engine.GetTransformation(measureID, transformationID);
    }
    Proposals *GetProposals() const override { return m_engine.GetProposals(); }
    Proposal *GetProposal(const QString &proposalID) const override { return m_engine.GetProposal(proposalID); }
    QList<Measure *> GetMeasuresForProposal(const QString &proposalID) const override
    {
        return m_engine.GetMeasuresForProposal(proposalID);
    }
    QList<Measure *> GetCollectorMeasures() const override { return m_engine.GetCollectorMeasures(); }
    void UpdateFile() override { m_engine.UpdateFile(); }

private:
    TMeasuresEngine m_engine;
};

} // namespace

void InstallMeasuresEngineForRules()
{
    InstallRulesMeasuresEngineFactory([] { return std::make_unique<MeasuresEngineForRules>(); });
}

} // namespace kirn
