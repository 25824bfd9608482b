/*
 * Supplies the do-nothing engines and the process-wide pointer that replaces them. GCaseEngines
 * reads the pointer on each call, so a reference kept by a caller does not follow a later install.
 */
#include "app/case_engines.h"

#include <atomic>

namespace kirn {

void CaseEngines::HandleOnBeforeItemDeleting(TIBF_File *, TIBF_Area *, TIBF_AreaItem *)
{
}

std::unique_ptr<CaseMeasuresEngine> CaseEngines::CreateMeasuresEngine()
{
    return nullptr;
}

void CaseEngines::InstallCustomMeasures()
{
}

void CaseEngines::FileOpened(TIBF_File *)
{
}

namespace {

CaseEngines &defaultEngines()
{
    static CaseEngines engines;
    return engines;
}

std::atomic<CaseEngines *> installedEngines { nullptr };

} // namespace

CaseEngines &GCaseEngines()
{
    CaseEngines *engines = installedEngines.load(std::memory_order_acquire);
    return engines ? *engines : defaultEngines();
}

void InstallCaseEngines(CaseEngines *engines)
{
    // Release pairs with the acquire in GCaseEngines: a thread that sees the pointer also sees the
    // engines fully set up.
    installedEngines.store(engines, std::memory_order_release);
}

} // namespace kirn
