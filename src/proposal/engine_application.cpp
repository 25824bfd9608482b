#include "proposal/engine_application.h"

namespace kirn {

namespace {

const EngineApplication *installed = nullptr;

} // namespace

const EngineApplication &GEngineApplication()
{
    static const EngineApplication defaults;
    return installed ? *installed : defaults;
}

void InstallEngineApplication(const EngineApplication *application)
{
    installed = application;
}

} // namespace kirn
