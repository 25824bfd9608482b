#include "proposal/engine_application.h"

#include "app/data_folders.h"

namespace kirn {

namespace {

const EngineApplication *installed = nullptr;

} // namespace

QString EngineApplication::GetPhotoPath() const
{
    return kirn::GetPhotoPath();
}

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
