// The two text forms of computed proposal results. The stored form (the file's "ProposalResults"
// column, sent to the server) writes a number that is not finite as 999999999 (-999999999 for
// negative infinity); the form served to the report page writes it as null.
#pragma once

#include <QString>

namespace kirn {

class AllProposalResults;
class ProposalResultProjections;

QString StoredProposalResultsText(const AllProposalResults &results);
QString ServedProposalResultText(const ProposalResultProjections &projection);

} // namespace kirn
