/*
 * Turns the configuration's JSON text into a new object and back through the shared marshaller,
 * and builds the default itself when the text is empty or exactly null, so that case is never
 * parsed.
 */
#include "model/json/dynamic_ui_configuration.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(JSONDynamicUIConfiguration)

std::unique_ptr<JSONDynamicUIConfiguration> JSONDynamicUIConfiguration::FromJSONString(const QString &json)
{
    if (json.isEmpty() || json == QLatin1String("null")) {
        auto configuration = std::make_unique<JSONDynamicUIConfiguration>();
        configuration->isEnabledPhotoButton = true;
        return configuration;
    }
    return DocumentFromJsonString<JSONDynamicUIConfiguration>(json);
}

QString JSONDynamicUIConfiguration::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
