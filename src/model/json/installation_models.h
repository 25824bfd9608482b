// The small records of installation work: materials lost and added per stage, the installers of a
// stage, an item's original note, and the ticks of the material checklist.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_JSONModel_LostMaterial(E) \
    E(QString, id) \
    E(QString, name) \
    E(double, quantity) \
    E(QString, reason) \
    E(double, usedQuantity)

#define KIRN_JSON_MEMBERS_JSONModel_LostMaterials(E) \
    E(JsonArray<JSONModel_LostMaterial>, items)

#define KIRN_JSON_MEMBERS_JSONModel_AdditionalMaterial(E) \
    E(QString, name) \
    E(double, quantity) \
    E(QString, funit, JsonKey("unit")) \
    E(QString, binLocation) \
    E(QString, sku) \
    E(QString, location)

#define KIRN_JSON_MEMBERS_JSONModel_AdditionalMaterials(E) \
    E(JsonArray<JSONModel_AdditionalMaterial>, items)

#define KIRN_JSON_MEMBERS_JSONModel_InstallerID(E) \
    E(QString, fullName) \
    E(QString, name) \
    E(QString, id)

#define KIRN_JSON_MEMBERS_JSONModel_InstallerIDs(E) \
    E(JsonArray<JSONModel_InstallerID>, items)

#define KIRN_JSON_MEMBERS_JSONModel_AdditionalNote(E) \
    E(QString, name) \
    E(QString, originalItem) \
    E(QString, originalNote)

#define KIRN_JSON_MEMBERS_TMaterialCheckState(E) \
    E(bool, isChecked) \
    E(QString, materialName)

#define KIRN_JSON_MEMBERS_TMaterialCheckStates(E) \
    E(JsonArray<TMaterialCheckState>, items)
// clang-format on

class JSONModel_LostMaterial : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_LostMaterial)
};

// Names are compared exactly; new entries go to the end.
class JSONModel_LostMaterials : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_LostMaterials)

public:
    // The first entry of that name, or none.
    JSONModel_LostMaterial *GetLostMaterial(const QString &materialName) const;
    // Updates the first entry of that name (its id and name stay), or appends one with a new id.
    void SetOrAddMaterial(const QString &materialName, double materialQuantity, const QString &materialReason,
        double materialUsedQuantity);
    // Removes the first entry of that name, if any.
    void DeleteMaterial(const QString &materialName);
};

class JSONModel_AdditionalMaterial : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AdditionalMaterial)
};

class JSONModel_AdditionalMaterials : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AdditionalMaterials)
};

class JSONModel_InstallerID : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_InstallerID)
};

class JSONModel_InstallerIDs : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_InstallerIDs)
};

class JSONModel_AdditionalNote : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AdditionalNote)
};

class TMaterialCheckState : public ReflectedObject {
    KIRN_JSON_MODEL(TMaterialCheckState)
};

class TMaterialCheckStates : public ReflectedObject {
    KIRN_JSON_MODEL(TMaterialCheckStates)

public:
    // The flag of the first state of exactly that name; appends an unchecked one and answers
    // false when there is none.
    bool GetOrAddState(const QString &materialName);
    void SetOrAddState(const QString &materialName, bool checked);
};

} // namespace kirn
