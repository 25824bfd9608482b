/*
 * Computes proposal results anew and puts them into the file object, with a fresh engine for each
 * file so that nothing carries over.
 */
#include "proposal/proposal_results_update.h"

#include "helpers/log.h"
#include "model/ibf_file.h"
#include "proposal/measures_engine.h"

#include <exception>

namespace kirn {

void UpdateProposalResults(TIBF_File &file)
{
    TMeasuresEngine engine;
    engine.SetFile(&file);
    // The setter runs only once the calculation has succeeded, so an exception leaves the old
    // results in place.
    file.SetProposalResults(engine.CalculateAllProposalResults());
}

int UpdateProposalResultsOfFiles(const std::vector<TIBF_File *> &files)
{
    int failed = 0;
    for (TIBF_File *file : files) {
        try {
            UpdateProposalResults(*file);
        } catch (const std::exception &error) {
            ++failed;
            Log(ltExcept, QStringLiteral("Proposal results of file %1 kept, they could not be computed: %2")
                              .arg(file->FileID(), QString::fromLocal8Bit(error.what())));
        }
    }
    return failed;
}

} // namespace kirn
