#include "model/model_services.h"

#include "helpers/error.h"

#include <atomic>

namespace kirn {

namespace {

ModelServices &defaultServices()
{
    static ModelServices services;
    return services;
}

std::atomic<ModelServices *> installedServices { nullptr };

[[noreturn]] void noVisibilityModel()
{
    throw Error(QStringLiteral("The dynamic visibility model is not available"));
}

} // namespace

QString ModelServices::GetObjectHash(const TBOBaseObject &) const
{
    return QString();
}

DynamicVisibilitiesPtr ModelServices::NewDynamicVisibilities() const
{
    noVisibilityModel();
}

DynamicVisibilitiesPtr ModelServices::ReadDynamicVisibilities(const QString &) const
{
    noVisibilityModel();
}

QString ModelServices::WriteDynamicVisibilities(const JSONDynamicVisibilities &) const
{
    noVisibilityModel();
}

void ModelServices::FreeDynamicVisibilities(JSONDynamicVisibilities *) const
{
    // The default makes no model, so there is none to free.
}

void DynamicVisibilitiesDeleter::operator()(JSONDynamicVisibilities *visibilities) const
{
    if (visibilities)
        GModelServices().FreeDynamicVisibilities(visibilities);
}

ModelServices &GModelServices()
{
    ModelServices *services = installedServices.load(std::memory_order_acquire);
    return services ? *services : defaultServices();
}

void InstallModelServices(ModelServices *services)
{
    installedServices.store(services, std::memory_order_release);
}

} // namespace kirn
