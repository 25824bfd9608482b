// Recomputing the stored proposal results of the files kept on the device before they are
// uploaded. One file whose measures or proposals do not read keeps its old results; the others
// are computed all the same.
#pragma once

#include <vector>

namespace kirn {

class TIBF_File;

// Binds a new measures engine to the file and stores all its proposals' results in the file's
// "ProposalResults" column (not saved here). Raises when the file's documents do not read.
void UpdateProposalResults(TIBF_File &file);
// UpdateProposalResults for each file; a failing file is logged and left as it was. Returns the
// number of files that failed.
int UpdateProposalResultsOfFiles(const std::vector<TIBF_File *> &files);

} // namespace kirn
