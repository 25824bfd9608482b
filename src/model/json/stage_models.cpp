/*
 * Builds, finds and serialises the stages that files, areas and area items keep. FromString turns
 * a text into a collection, GetEnsuredStage finds a stage in it or appends one made by the
 * collection's own NewStage, and ToString gives the whole text back for the caller to store. The
 * NewStage methods share one helper for the identifiers and then add what their kind needs.
 * History stages also take the user from GApplicationLink, so the link has to be ready before one
 * is created.
 */
#include "model/json/stage_models.h"

#include "helpers/guid_text.h"
#include "model/application_link.h"
#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(JSONModel_FileConfigItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_FileHistoryItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_ReplacedValue)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaConfigItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaItemConfigItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaHistoryItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_PropertyChangeItem)
KIRN_DEFINE_JSON_MODEL(JSONModel_TimeRecord)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaItemHistoryStage)
KIRN_DEFINE_JSON_MODEL(JSONModel_FileConfigItems)
KIRN_DEFINE_JSON_MODEL(JSONModel_FileHistoryItems)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaConfigItems)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaHistoryItems)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaItemConfigItems)
KIRN_DEFINE_JSON_MODEL(JSONModel_AreaItemHistoryItems)

namespace {

QString newId()
{
    return GuidToText(NewGuid());
}

// Sets only what all stage types have in common. T must have id and stageID members, or the
// instantiation does not compile; the other fields are left for the caller to fill.
template <typename T> std::unique_ptr<T> newStage(qint32 stageID)
{
    auto stage = std::make_unique<T>();
    stage->id = newId();
    stage->stageID = stageID;
    return stage;
}

} // namespace

template <typename C, typename S> std::unique_ptr<C> StageCollection<C, S>::FromString(const QString &text)
{
    return DocumentFromJsonString<C>(text);
}

template <typename C, typename S> QString StageCollection<C, S>::ToString() const
{
    // The base has no members of its own to write, so it casts itself to the collection that
    // derives from it. This holds only while each class passes itself as the first template
    // argument.
    return ObjectToJsonString(static_cast<const C &>(*this));
}

template <typename C, typename S> S &StageCollection<C, S>::GetEnsuredStage(qint32 stageID)
{
    C &self = static_cast<C &>(*this);
    for (const auto &stage : self.stages) {
        if (stage->stageID == stageID)
            return *stage;
    }
    // A new stage goes to the end whatever its number: with stages 1 and 5, asking for 3 gives 1,
    // 5, 3, and the last stage is then 3. In a file's configuration that changes the current
    // stage, so ask only for a stage that exists or is meant to become the last.
    return *self.stages.append(C::NewStage(stageID));
}

// The template bodies stand in this source file, so other units can link only to the
// instantiations listed here. A new collection type needs its own line.
template class StageCollection<JSONModel_FileConfigItems, JSONModel_FileConfigItem>;
template class StageCollection<JSONModel_FileHistoryItems, JSONModel_FileHistoryItem>;
template class StageCollection<JSONModel_AreaConfigItems, JSONModel_AreaConfigItem>;
template class StageCollection<JSONModel_AreaHistoryItems, JSONModel_AreaHistoryItem>;
template class StageCollection<JSONModel_AreaItemConfigItems, JSONModel_AreaItemConfigItem>;
template class StageCollection<JSONModel_AreaItemHistoryItems, JSONModel_AreaItemHistoryStage>;

std::unique_ptr<JSONModel_FileConfigItem> JSONModel_FileConfigItems::NewStage(qint32 stageID)
{
    auto stage = newStage<JSONModel_FileConfigItem>(stageID);
    // Created at once so that a new stage can take materials without a null test. installerIDs is
    // not set here.
    stage->additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
    return stage;
}

// Last means last in position, not the highest stageID. The collection keeps ownership of the
// stage returned.
JSONModel_FileConfigItem *JSONModel_FileConfigItems::GetLast() const
{
    return stages.isEmpty() ? nullptr : stages.last();
}

// A stage numbered 0 would give the same answer as an empty collection.
qint32 JSONModel_FileConfigItems::GetLastStageID() const
{
    return stages.isEmpty() ? 0 : stages.last()->stageID;
}

std::unique_ptr<JSONModel_FileHistoryItem> JSONModel_FileHistoryItems::NewStage(qint32 stageID)
{
    auto stage = newStage<JSONModel_FileHistoryItem>(stageID);
    // Time and user are those of the moment the stage is created; finding the stage again later
    // does not renew them.
    stage->lastChanged = DateTime::currentLocal();
    stage->userID = GApplicationLink().GetUserID();
    stage->fullName = GApplicationLink().GetUserFullname();
    stage->lostMaterial = std::make_unique<JSONModel_LostMaterials>();
    return stage;
}

JSONModel_FileHistoryItem *JSONModel_FileHistoryItems::GetLast() const
{
    return stages.isEmpty() ? nullptr : stages.last();
}

std::unique_ptr<JSONModel_AreaConfigItem> JSONModel_AreaConfigItems::NewStage(qint32 stageID)
{
    return newStage<JSONModel_AreaConfigItem>(stageID);
}

std::unique_ptr<JSONModel_AreaHistoryItem> JSONModel_AreaHistoryItems::NewStage(qint32 stageID)
{
    auto stage = newStage<JSONModel_AreaHistoryItem>(stageID);
    stage->state = JSONModel_AreaHistoryItemState::hisNoChangeArea;
    stage->lastChanged = DateTime::currentLocal();
    stage->userID = GApplicationLink().GetUserID();
    stage->fullName = GApplicationLink().GetUserFullname();
    return stage;
}

std::unique_ptr<JSONModel_AreaItemConfigItem> JSONModel_AreaItemConfigItems::NewStage(qint32 stageID)
{
    return newStage<JSONModel_AreaItemConfigItem>(stageID);
}

// File types with and without transformations share a state: InstallationData and
// InstallationDataNoTransformations both give hisNotInstalled. A file type not listed falls to
// hisUnchanged, so a new type that needs another start must be added here.
JSONModel_AreaItemHistoryItemState InitialAreaItemStageState(TEnumFileType fileType)
{
    switch (fileType) {
    case TEnumFileType::SiteAssessmentData:
    case TEnumFileType::ConsolidatedSiteAssessmentData:
    case TEnumFileType::SiteAssessmentDataNoTransformations:
        return JSONModel_AreaItemHistoryItemState::hisAssessed;
    case TEnumFileType::InstallationData:
    case TEnumFileType::InstallationDataNoTransformations:
        return JSONModel_AreaItemHistoryItemState::hisNotInstalled;
    case TEnumFileType::VerificationData:
    case TEnumFileType::VerificationDataNoTransformations:
        return JSONModel_AreaItemHistoryItemState::hisNotInspected;
    case TEnumFileType::CallbackNoTransformations:
        return JSONModel_AreaItemHistoryItemState::hisNotInstalledCallback;
    default:
        return JSONModel_AreaItemHistoryItemState::hisUnchanged;
    }
}

// The state depends on the file open at the moment of creation, not on anything in the collection.
// Make the owning file current before a call that may create a stage.
std::unique_ptr<JSONModel_AreaItemHistoryStage> JSONModel_AreaItemHistoryItems::NewStage(qint32 stageID)
{
    auto stage = newStage<JSONModel_AreaItemHistoryStage>(stageID);
    // Without a current file the stage starts unchanged.
    const TIBF_File *file = GApplicationLink().CurrentFile();
    stage->state
        = file ? InitialAreaItemStageState(file->FileType()) : JSONModel_AreaItemHistoryItemState::hisUnchanged;
    stage->userID = GApplicationLink().GetUserID();
    stage->fullName = GApplicationLink().GetUserFullname();
    return stage;
}

qint32 JSONModel_AreaItemHistoryItems::GetLastStageID() const
{
    return stages.isEmpty() ? 0 : stages.last()->stageID;
}

// Looks without adding, so use it to test for a stage where GetEnsuredStage would create one.
bool JSONModel_AreaItemHistoryItems::IsStageAvailable(qint32 stageID) const
{
    for (const auto &stage : stages) {
        if (stage->stageID == stageID)
            return true;
    }
    return false;
}

void JSONModel_AreaItemHistoryItems::AddPropertyChange(
    qint32 stageID, const QString &name, const QString &oldValue, const QString &newValue)
{
    // Recording a change for a stage that does not exist yet creates it, with its initial state
    // and user.
    GetEnsuredStage(stageID).AddPropertyChange(name, oldValue, newValue);
}

void JSONModel_AreaItemHistoryStage::AddPropertyChange(
    const QString &name, const QString &oldValue, const QString &newValue)
{
    JSONModel_PropertyChangeItem *entry = nullptr;
    for (const auto &item : propertyChangeItems) {
        if (item->propertyName == name) {
            entry = item.get();
            break;
        }
    }
    // The id and name are set only on creation, so an entry keeps its id through later updates.
    if (!entry) {
        entry = &propertyChangeItems.appendNew();
        entry->id = newId();
        entry->propertyName = name;
    }
    // The old value is replaced too: a change from A to B followed by one from B to C leaves a
    // single entry from B to C, and A is no longer recorded.
    entry->oldPropertyValue = oldValue;
    entry->newPropertyValue = newValue;
    entry->lastChange = DateTime::currentLocal();
    // The user identifier is empty text when the settings row holds none.
    entry->userID = GApplicationLink().GetUserID();
}

} // namespace kirn
