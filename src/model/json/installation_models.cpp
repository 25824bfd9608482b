/*
 * Gives the list models of installation work their find, update and remove operations, while the
 * other records need only their reflected members. Lookups scan from the front and stop at the
 * first exact name, so a later duplicate is never reached. The setters append when nothing
 * matches.
 */
#include "model/json/installation_models.h"

#include "helpers/guid_text.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(JSONModel_LostMaterial)
KIRN_DEFINE_JSON_MODEL(JSONModel_LostMaterials)
KIRN_DEFINE_JSON_MODEL(JSONModel_AdditionalMaterial)
KIRN_DEFINE_JSON_MODEL(JSONModel_AdditionalMaterials)
KIRN_DEFINE_JSON_MODEL(JSONModel_InstallerID)
KIRN_DEFINE_JSON_MODEL(JSONModel_InstallerIDs)
KIRN_DEFINE_JSON_MODEL(JSONModel_AdditionalNote)
KIRN_DEFINE_JSON_MODEL(TMaterialCheckState)
KIRN_DEFINE_JSON_MODEL(TMaterialCheckStates)

JSONModel_LostMaterial *JSONModel_LostMaterials::GetLostMaterial(const QString &materialName) const
{
    for (const auto &item : items) {
        if (item->name == materialName)
            return item.get();
    }
    return nullptr;
}

void JSONModel_LostMaterials::SetOrAddMaterial(
    const QString &materialName, double materialQuantity, const QString &materialReason, double materialUsedQuantity)
{
    JSONModel_LostMaterial *item = GetLostMaterial(materialName);
    if (!item) {
        item = &items.appendNew();
        // Only a new entry gets an id. Setting an absent name with quantity 3 and then again with
        // 5 leaves one entry, with its first id and quantity 5.
        item->id = GuidToText(NewGuid());
        item->name = materialName;
    }
    item->quantity = materialQuantity;
    item->reason = materialReason;
    item->usedQuantity = materialUsedQuantity;
}

void JSONModel_LostMaterials::DeleteMaterial(const QString &materialName)
{
    for (qsizetype i = 0; i < items.count(); ++i) {
        if (items.at(i)->name == materialName) {
            // The loop must end here, as the later entries have moved down by one; a second entry
            // of the same name stays.
            items.removeAt(i);
            return;
        }
    }
}

bool TMaterialCheckStates::GetOrAddState(const QString &materialName)
{
    for (const auto &item : items) {
        if (item->materialName == materialName)
            return item->isChecked;
    }
    // Asking for an unknown name changes the list, so a document can differ after a mere query.
    TMaterialCheckState &state = items.appendNew();
    state.materialName = materialName;
    state.isChecked = false;
    return false;
}

void TMaterialCheckStates::SetOrAddState(const QString &materialName, bool checked)
{
    for (const auto &item : items) {
        if (item->materialName == materialName) {
            item->isChecked = checked;
            return;
        }
    }
    TMaterialCheckState &state = items.appendNew();
    state.materialName = materialName;
    state.isChecked = checked;
}

} // namespace kirn
