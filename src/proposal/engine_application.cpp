/*
 * Holds one process-wide pointer to the object the engine asks for its answers, with a shared
 * default object behind it.
 */
#include "proposal/engine_application.h"

#include "app/data_folders.h"
#include "model/ibf_area_item.h"

namespace kirn {

namespace {

const EngineApplication *installed = nullptr;

} // namespace

QString EngineApplication::GetPhotoPath() const
{
    // Without the qualification this would call the member itself and recurse without end.
    return kirn::GetPhotoPath();
}

void EngineApplication::UpdateHash(TIBF_AreaItem &item) const
{
    item.OnSaving();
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
