// The global script properties of a file: named texts that the scripts of a file share across
// runs, kept in the file's global-script-properties column.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_GlobalProperty(E) \
    E(QString, name) \
    E(QString, value)

#define KIRN_JSON_MEMBERS_GlobalProperties(E) \
    E(JsonArray<GlobalProperty>, items)
// clang-format on

class GlobalProperty : public ReflectedObject {
    KIRN_JSON_MODEL(GlobalProperty)
};

class GlobalProperties : public ReflectedObject {
    KIRN_JSON_MODEL(GlobalProperties)

public:
    // The empty text gives an empty document; raises JsonReadError for other text that is not one.
    static std::unique_ptr<GlobalProperties> CreateFromString(const QString &text);
    // The first property of that name, ignoring letter case; none when absent.
    GlobalProperty *FindGlobalProperty(const QString &propertyName) const;
    QString ToJSONString() const;
    // Whether the stored text reads as these properties, in whatever spelling it came: such a text
    // is left as it is rather than written back in the program's spelling.
    bool IsReadFrom(const QString &stored) const;
};

} // namespace kirn
