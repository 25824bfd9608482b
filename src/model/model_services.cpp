/*
 * Supplies the default model services and the one pointer through which a replacement takes over.
 * GModelServices gives the installed object or, with none installed, a shared default made on
 * first use. Visibility models are freed through the same access point, by their smart pointer's
 * deleter.
 */
#include "model/model_services.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "model/json/dynamic_visibilities.h"
#include "model/object_hash.h"
#include "model/temporary_value_list_overrides.h"

#include <atomic>

namespace kirn {

namespace {

ModelServices &defaultServices()
{
    static ModelServices services;
    return services;
}

std::atomic<ModelServices *> installedServices { nullptr };

} // namespace

QString ModelServices::GetObjectHash(const TBOBaseObject &object) const
{
    // The qualified name reaches the free function; unqualified, this member would call itself
    // without end.
    return kirn::GetObjectHash(object);
}

DynamicVisibilitiesPtr ModelServices::NewDynamicVisibilities() const
{
    return DynamicVisibilitiesPtr(new JSONDynamicVisibilities);
}

DynamicVisibilitiesPtr ModelServices::ReadDynamicVisibilities(const QString &json) const
{
    const QString text = json.trimmed();
    if (text.isEmpty() || text == u"null")
        return nullptr;
    return DynamicVisibilitiesPtr(JSONDynamicVisibilities::FromJSONString(text).release());
}

QString ModelServices::WriteDynamicVisibilities(const JSONDynamicVisibilities &visibilities) const
{
    return visibilities.ToJSONString();
}

void ModelServices::FreeDynamicVisibilities(JSONDynamicVisibilities *visibilities) const
{
    delete visibilities;
}

QStringList ModelServices::GetValueListStrings(
    const TIBF_Program *, const QString &valueListClassIdentifier, bool &) const
{
    return temporaryValueListOverrides.GetOverride(valueListClassIdentifier).valueOr(QStringList());
}

void ModelServices::ShowMessage(const QString &message) const
{
    Log(ltInfo, message);
}

void DynamicVisibilitiesDeleter::operator()(JSONDynamicVisibilities *visibilities) const
{
    // The services are looked up at the moment of freeing, so a model may be freed by other
    // services than those that made it.
    if (visibilities)
        GModelServices().FreeDynamicVisibilities(visibilities);
}

ModelServices &GModelServices()
{
    // The acquire pairs with the release in InstallModelServices: a thread that sees the pointer
    // also sees the object as it was before installing.
    ModelServices *services = installedServices.load(std::memory_order_acquire);
    return services ? *services : defaultServices();
}

void InstallModelServices(ModelServices *services)
{
    installedServices.store(services, std::memory_order_release);
}

} // namespace kirn
