// The lookup tables a program brings along: simple tables (key -> value) and dual tables (two keys
// -> value), by table name. The rules look values up in them.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_JSONProgramLookupTableSimpleItem(E) \
    E(QString, key) \
    E(QString, value)

#define KIRN_JSON_MEMBERS_JSONProgramLookupTableSimple(E) \
    E(QString, name) \
    E(JsonArray<JSONProgramLookupTableSimpleItem>, items)

#define KIRN_JSON_MEMBERS_JSONProgramLookupTableDualItem(E) \
    E(QString, keyPrimary) \
    E(QString, keySecondary) \
    E(QString, value)

#define KIRN_JSON_MEMBERS_JSONProgramLookupTableDual(E) \
    E(QString, name) \
    E(JsonArray<JSONProgramLookupTableDualItem>, items)

#define KIRN_JSON_MEMBERS_JSONProgramLookupTables(E) \
    E(JsonArray<JSONProgramLookupTableSimple>, simpleTables) \
    E(JsonArray<JSONProgramLookupTableDual>, dualTables)
// clang-format on

class JSONProgramLookupTableSimpleItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLookupTableSimpleItem)
};
class JSONProgramLookupTableSimple : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLookupTableSimple)
};
class JSONProgramLookupTableDualItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLookupTableDualItem)
};
class JSONProgramLookupTableDual : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLookupTableDual)
};

class JSONProgramLookupTables : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramLookupTables)

public:
    // Raises JsonReadError for text that is not the tables' JSON.
    static std::unique_ptr<JSONProgramLookupTables> FromJsonString(const QString &text);
};

} // namespace kirn
