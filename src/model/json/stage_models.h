// The per-stage configuration and history of files, areas and area items, each kept as JSON in
// the entity's configuration or history column. The file's configuration is the authority on
// stages: the stage identifier of its last element is the file's current stage. A user reads the
// column, changes the collection and writes the whole text back; nothing is cached.
#pragma once

#include "model/ibf_file.h"
#include "model/json/installation_models.h"
#include "model/json/json_omit_when_empty.h"

namespace kirn {

KIRN_ENUM(JSONModel_AreaItemObjectState, iosActive, iosNewlyCreated, iosDeleted)
KIRN_ENUM(JSONModel_AreaHistoryItemState, hisNoChangeArea, hisCreatedArea, hisDeletedArea, hisRecoveredArea)
KIRN_ENUM(JSONModel_AreaItemHistoryItemState, hisUnchanged, hisAssessed, hisNotInstalled, hisInstalled,
    hisInstallFailed, hisNotInspected, hisInspected, hisInspectFailed, hisNotInstalledCallback, hisInstalledCallback,
    hisInstallCallbackFailed, hisCreated, hisDeleted, hisRecovered)

// clang-format off
#define KIRN_JSON_MEMBERS_JSONModel_FileConfigItem(E) \
    E(QString, id) \
    E(qint32, stageID) \
    E(bool, isFlattenedFile) \
    E(bool, isMultiInstallerMode) \
    E(bool, isForceInstallerMode) \
    E(bool, useInstallerTimes) \
    E(std::unique_ptr<JSONModel_InstallerIDs>, installerIDs) \
    E(DateTime, assessmentDateTime) \
    E(std::unique_ptr<JSONModel_AdditionalMaterials>, additionalMaterials) \
    E(TEnumFileType, fileType)

#define KIRN_JSON_MEMBERS_JSONModel_FileHistoryItem(E) \
    E(QString, id) \
    E(qint32, stageID) \
    E(DateTime, lastChanged) \
    E(QString, userID) \
    E(QString, fullName) \
    E(std::unique_ptr<JSONModel_LostMaterials>, lostMaterial)

#define KIRN_JSON_MEMBERS_JSONModel_AreaConfigItem(E) \
    E(QString, id) \
    E(qint32, stageID)

#define KIRN_JSON_MEMBERS_JSONModel_AreaItemConfigItem(E) \
    E(QString, id) \
    E(qint32, stageID)

#define KIRN_JSON_MEMBERS_JSONModel_AreaHistoryItem(E) \
    E(QString, id) \
    E(qint32, stageID) \
    E(JSONModel_AreaHistoryItemState, state) \
    E(QString, reason) \
    E(DateTime, lastChanged) \
    E(QString, userID) \
    E(QString, fullName) \
    E(bool, isCreated) \
    E(bool, isDeleted) \
    E(bool, isRecovered)

#define KIRN_JSON_MEMBERS_JSONModel_PropertyChangeItem(E) \
    E(QString, id) \
    E(QString, userID) \
    E(DateTime, lastChange) \
    E(QString, propertyName) \
    E(QString, oldPropertyValue) \
    E(QString, newPropertyValue)

#define KIRN_JSON_MEMBERS_JSONModel_TimeRecord(E) \
    E(QString, id) \
    E(QString, userID) \
    E(double, duration) \
    E(double, durationMinutes) \
    E(DateTime, date)

#define KIRN_JSON_MEMBERS_JSONModel_AreaItemHistoryStage(E) \
    E(QString, id) \
    E(qint32, stageID) \
    E(JSONModel_AreaItemHistoryItemState, state) \
    E(QString, reason) \
    E(DateTime, lastChanged) \
    E(QString, userID) \
    E(QString, fullName) \
    E(bool, isCreated) \
    E(bool, isDeleted) \
    E(bool, isRecovered) \
    E(JsonArray<JSONModel_PropertyChangeItem>, propertyChangeItems) \
    E(JsonArray<JSONModel_TimeRecord>, timeRecords)

#define KIRN_JSON_MEMBERS_JSONModel_FileConfigItems(E) \
    E(JsonArray<JSONModel_FileConfigItem>, stages)

#define KIRN_JSON_MEMBERS_JSONModel_ReplacedValue(E) \
    E(QString, id) \
    E(QString, objectType) \
    E(QString, objectID) \
    E(QString, member) \
    E(QString, within, JsonOmitWhenEmpty()) \
    E(QString, replacedValue) \
    E(QString, keptValue) \
    E(QString, userID) \
    E(QString, fullName) \
    E(DateTime, date)

#define KIRN_JSON_MEMBERS_JSONModel_FileHistoryItems(E) \
    E(JsonArray<JSONModel_FileHistoryItem>, stages) \
    E(JsonArray<JSONModel_ReplacedValue>, replacedValues, JsonOmitWhenEmpty())

#define KIRN_JSON_MEMBERS_JSONModel_AreaConfigItems(E) \
    E(JsonArray<JSONModel_AreaConfigItem>, stages)

#define KIRN_JSON_MEMBERS_JSONModel_AreaHistoryItems(E) \
    E(JsonArray<JSONModel_AreaHistoryItem>, stages) \
    E(JSONModel_AreaItemObjectState, itemState)

#define KIRN_JSON_MEMBERS_JSONModel_AreaItemConfigItems(E) \
    E(JsonArray<JSONModel_AreaItemConfigItem>, stages)

#define KIRN_JSON_MEMBERS_JSONModel_AreaItemHistoryItems(E) \
    E(JsonArray<JSONModel_AreaItemHistoryStage>, stages) \
    E(JSONModel_AreaItemObjectState, itemState)
// clang-format on

class JSONModel_FileConfigItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_FileConfigItem)
};
class JSONModel_FileHistoryItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_FileHistoryItem)
};
// A value of the file that a person's choice replaced, when this device's value and another
// device's collided: the object (its type and "ID"), the member, where inside the document the
// member keeps the value stands (empty for the whole member), the value replaced and the one kept
// (each as JSON text), and who chose when. A removal against a change is recorded with an empty
// member for the object itself (or a place naming the document's element), the removing side's
// value empty and the changing side's "true" (or the element). The device that had sent the
// replaced value, or the removal, names it at its next synchronisation; devices that do not know
// the record pass it over.
class JSONModel_ReplacedValue : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_ReplacedValue)
};
class JSONModel_AreaConfigItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AreaConfigItem)
};
class JSONModel_AreaItemConfigItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AreaItemConfigItem)
};
class JSONModel_AreaHistoryItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AreaHistoryItem)
};
class JSONModel_PropertyChangeItem : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_PropertyChangeItem)
};
class JSONModel_TimeRecord : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_TimeRecord)
};

class JSONModel_AreaItemHistoryStage : public ReflectedObject {
    KIRN_JSON_MODEL(JSONModel_AreaItemHistoryStage)

public:
    // One entry per property name (exact case): a repeat updates both values, time and user.
    void AddPropertyChange(const QString &name, const QString &oldValue, const QString &newValue);
};

// The operations every collection offers. New stages are made by T::NewStage(stageID).
template <typename Collection, typename Stage> class StageCollection {
public:
    // The empty text gives an empty collection; raises JsonReadError for other text that is not one.
    static std::unique_ptr<Collection> FromString(const QString &text);
    QString ToString() const;
    // The first stage of that identifier, else a new stage appended at the end.
    Stage &GetEnsuredStage(qint32 stageID);
};

class JSONModel_FileConfigItems : public ReflectedObject,
                                  public StageCollection<JSONModel_FileConfigItems, JSONModel_FileConfigItem> {
    KIRN_JSON_MODEL(JSONModel_FileConfigItems)

public:
    static std::unique_ptr<JSONModel_FileConfigItem> NewStage(qint32 stageID);
    JSONModel_FileConfigItem *GetLast() const;
    // 0 when there is no stage.
    qint32 GetLastStageID() const;
};

class JSONModel_FileHistoryItems : public ReflectedObject,
                                   public StageCollection<JSONModel_FileHistoryItems, JSONModel_FileHistoryItem> {
    KIRN_JSON_MODEL(JSONModel_FileHistoryItems)

public:
    static std::unique_ptr<JSONModel_FileHistoryItem> NewStage(qint32 stageID);
    JSONModel_FileHistoryItem *GetLast() const;
};

class JSONModel_AreaConfigItems : public ReflectedObject,
                                  public StageCollection<JSONModel_AreaConfigItems, JSONModel_AreaConfigItem> {
    KIRN_JSON_MODEL(JSONModel_AreaConfigItems)

public:
    static std::unique_ptr<JSONModel_AreaConfigItem> NewStage(qint32 stageID);
};

class JSONModel_AreaHistoryItems : public ReflectedObject,
                                   public StageCollection<JSONModel_AreaHistoryItems, JSONModel_AreaHistoryItem> {
    KIRN_JSON_MODEL(JSONModel_AreaHistoryItems)

public:
    static std::unique_ptr<JSONModel_AreaHistoryItem> NewStage(qint32 stageID);
};

class JSONModel_AreaItemConfigItems
    : public ReflectedObject,
      public StageCollection<JSONModel_AreaItemConfigItems, JSONModel_AreaItemConfigItem> {
    KIRN_JSON_MODEL(JSONModel_AreaItemConfigItems)

public:
    static std::unique_ptr<JSONModel_AreaItemConfigItem> NewStage(qint32 stageID);
};

class JSONModel_AreaItemHistoryItems
    : public ReflectedObject,
      public StageCollection<JSONModel_AreaItemHistoryItems, JSONModel_AreaItemHistoryStage> {
    KIRN_JSON_MODEL(JSONModel_AreaItemHistoryItems)

public:
    // The initial state follows the type of the application's current file.
    static std::unique_ptr<JSONModel_AreaItemHistoryStage> NewStage(qint32 stageID);
    qint32 GetLastStageID() const;
    bool IsStageAvailable(qint32 stageID) const;
    void AddPropertyChange(qint32 stageID, const QString &name, const QString &oldValue, const QString &newValue);
};

// The initial state of a new area-item stage in a file of that type.
JSONModel_AreaItemHistoryItemState InitialAreaItemStageState(TEnumFileType fileType);

} // namespace kirn
