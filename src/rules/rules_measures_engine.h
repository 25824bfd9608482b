// The measures engine as the script object reads a file's measures and proposals. The measures and
// proposal engine is built on top of the rules engine, so it installs a factory for these at
// start; until then the recommended-item methods of scripts find no measures.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kirn {

class Measure;
class Proposal;
class Proposals;
class TIBF_File;
class TransformationV1;

class RulesMeasuresEngine {
public:
    virtual ~RulesMeasuresEngine() = default;
    // Binds the engine to the file: parses its measures and proposals.
    virtual void SetFile(TIBF_File *file) = 0;
    // The transformation of the measure, identifiers compared ignoring case; none when missing.
    virtual TransformationV1 *GetTransformation(const QString &measureID, const QString &transformationID) const = 0;
    // The file's proposals; none without.
    virtual Proposals *GetProposals() const = 0;
    // The proposal with the identifier, compared ignoring case; none when missing.
    virtual Proposal *GetProposal(const QString &proposalID) const = 0;
    // The measures the proposal names, each preceded by the measures of its scope, every measure
    // once; empty when the proposal is missing.
    virtual QList<Measure *> GetMeasuresForProposal(const QString &proposalID) const = 0;
    // The measures whose usage is empty or "Collection", in stored order.
    virtual QList<Measure *> GetCollectorMeasures() const = 0;
    // Writes the measures and proposals back into the bound file; does not commit.
    virtual void UpdateFile() = 0;
};

using RulesMeasuresEngineFactory = std::function<std::unique_ptr<RulesMeasuresEngine>()>;

// Installing an empty factory removes it.
void InstallRulesMeasuresEngineFactory(RulesMeasuresEngineFactory factory);
// A new engine bound to the file; none when no factory is installed.
std::unique_ptr<RulesMeasuresEngine> CreateRulesMeasuresEngine(TIBF_File *file);

} // namespace kirn
