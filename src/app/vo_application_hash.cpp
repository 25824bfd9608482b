// Change hashing, time stamps and item history of the application object.
#include "app/vo_application.h"

#include "app/deferred_time_stamps.h"
#include "app/file_state_marks.h"
#include "helpers/date_time.h"
#include "helpers/guid_text.h"
#include "helpers/number_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/store_mapping.h"

namespace kirn {

namespace {

// Turns a column value into the text kept as old or new value in an item's history. Numbers go
// through the shared number helpers and text passes unchanged.
QString valueText(const mapper::SqlValue &value)
{
    if (const auto *integer = std::get_if<qint64>(&value))
        return IntToText(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return FloatToText(*real);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    // Raw bytes need not be valid text, so they are written as Base64, whose characters all fit
    // Latin-1.
    if (const auto *bytes = std::get_if<QByteArray>(&value))
        return QString::fromLatin1(bytes->toBase64());
    // A value of none of the four types gives an empty text, so in the history it looks the same
    // as an empty string.
    return QString();
}

} // namespace

// Works in a fixed order: the change check, the file state, the dates, the stage history, and last
// the object's own save hook. An item also stamps its area and file, an area its file, and a file
// only itself; nothing is stamped downwards.
void TVOApplication::UpdateHash(TBOBaseObject *object, bool forceChanged, bool updateFileState)
{
    if (!object)
        return;
    // Has to be asked before the stamps below, because they write to the object's columns
    // themselves.
    if (!forceChanged && !objectStore->ObjectManager()->IsObjectChanged(object))
        return;
    // The state belongs to the current file, which is not looked up from the object. Only New
    // moves on to InProgress; a file in another state keeps it.
    if (updateFileState && FcurrentFile && FcurrentFile->FileState() == TEnumFileState::New)
        FcurrentFile->SetFileState(TEnumFileState::InProgress);

    const DateTime now = DateTime::currentUtc();
    if (auto *item = dynamic_cast<TIBF_AreaItem *>(object)) {
        item->SetLastModifiedDate(now);
        TIBF_Area *area = item->Area();
        if (area) {
            area->SetLastModifiedDate(now);
            if (TIBF_File *file = area->_File())
                file->SetLastModifiedDate(now);
        }
        // May be called with no area, since UpdateAreaTimeStamp returns on null. The file stamp
        // needs the check because it goes through the area.
        UpdateAreaTimeStamp(area);
        if (area)
            UpdateFileTimeStamp(area->_File());
    } else if (auto *area = dynamic_cast<TIBF_Area *>(object)) {
        area->SetLastModifiedDate(now);
        if (TIBF_File *file = area->_File())
            file->SetLastModifiedDate(now);
        // An area gets a compare identifier when it has none or holds a null one; an existing
        // identifier is never replaced. The order matters: the value is looked at only once it is
        // known to be set.
        if (area->CompareID().isNull() || area->CompareID().value().isNull())
            area->SetCompareID(NewGuid());
        UpdateAreaTimeStamp(area);
        UpdateFileTimeStamp(area->_File());
    } else if (auto *file = dynamic_cast<TIBF_File *>(object)) {
        file->SetLastModifiedDate(now);
        UpdateFileTimeStamp(file);
    }
    // Also runs for objects that none of the branches above matched, which get no date or history
    // here.
    object->OnSaving();
    // An item's own save hook stamps the clock once more; the chain item, area, file keeps one time.
    if (auto *item = dynamic_cast<TIBF_AreaItem *>(object))
        item->SetLastModifiedDate(now);
}

void TVOApplication::UpdateFileTimeStamp(TIBF_File *file)
{
    if (!file)
        return;
    // While stamps are deferred the request is only handed over: neither the history nor the
    // edited mark changes in this call.
    if (m_deferredStamps) {
        m_deferredStamps->AddFile(file);
        return;
    }
    std::unique_ptr<JSONModel_FileConfigItems> configuration;
    try {
        configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    } catch (const Error &error) {
        // No stage to stamp: the text is kept as it is, and the file still goes up as edited.
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("Configuration"), error.message());
        MarkFileAsEdited(file);
        return;
    }
    JSONModel_FileConfigItem *stage = configuration->GetLast();
    // A file without stages starts at stage 1 with its own type, and the history below then gets
    // its entry for stage 1 as well.
    if (!stage) {
        stage = &configuration->GetEnsuredStage(1);
        stage->fileType = file->FileType();
    }
    // Both texts are parsed before either column is set, so a history that raises leaves the two
    // columns as they were.
    auto history = JSONModel_FileHistoryItems::FromString(file->History().valueOrDefault());
    JSONModel_FileHistoryItem &historyStage = history->GetEnsuredStage(stage->stageID);
    historyStage.lastChanged = DateTime::currentUtc();
    historyStage.userID = GetUserID();
    historyStage.fullName = GetUserFullname();
    file->SetHistory(history->ToString());
    // Written back too, since the first stage may have just been added to it; otherwise the
    // history would name a stage the configuration lacks.
    file->SetConfiguration(configuration->ToString());
    MarkFileAsEdited(file);
}

void TVOApplication::UpdateAreaTimeStamp(TIBF_Area *area)
{
    // An area outside a file has no stage to be stamped for, so it is left alone.
    if (!area || !area->_File())
        return;
    if (m_deferredStamps) {
        m_deferredStamps->AddArea(area);
        return;
    }
    TIBF_File *file = area->_File();
    qint32 fileStageID = 0;
    try {
        fileStageID = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault())->GetLastStageID();
    } catch (const Error &error) {
        // Without the file's stage the area's stage is unknown: nothing is stamped, nothing is
        // written over the text, and the file still goes up as edited.
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("Configuration"), error.message());
        MarkFileAsEdited(file);
        return;
    }
    auto configuration = JSONModel_AreaConfigItems::FromString(area->Configuration().valueOrDefault());
    // The area follows its file's last stage: with the file at stage 3, an area whose
    // configuration has no stage 3 gets one here, and its history entry uses the identifier that
    // stage carries.
    const qint32 stageID = configuration->GetEnsuredStage(fileStageID).stageID;
    auto history = JSONModel_AreaHistoryItems::FromString(area->History().valueOrDefault());
    JSONModel_AreaHistoryItem &historyStage = history->GetEnsuredStage(stageID);
    historyStage.lastChanged = DateTime::currentUtc();
    historyStage.userID = GetUserID();
    historyStage.fullName = GetUserFullname();
    area->SetHistory(history->ToString());
    area->SetConfiguration(configuration->ToString());
    MarkFileAsEdited(area->_File());
}

TChangedPropertiesList TVOApplication::GetAreaItemChanges(TIBF_AreaItem *item)
{
    TChangedPropertiesList changes;
    for (const mapper::ColumnChange &change : objectStore->ObjectManager()->changedFields(item)) {
        QString propertyName = change.memberName;
        // One leading capital F is dropped, so FItemCount becomes ItemCount. These names are the
        // keys of the stored history entries, so changing this rule would stop new changes from
        // matching old entries.
        if (propertyName.startsWith(QLatin1Char('F')))
            propertyName.remove(0, 1);
        changes.push_back({ QString(), propertyName, valueText(change.oldValue), valueText(change.newValue) });
    }
    return changes;
}

// Must run while the edits are still uncommitted, as the differences come from comparing with the
// stored values. It sets the history column but saves nothing itself.
void TVOApplication::UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem *item)
{
    // Kept by other means: never recorded as property changes.
    static const QStringList ignored = { QStringLiteral("history"), QStringLiteral("configuration"),
        QStringLiteral("areaitemhashid"), QStringLiteral("lastmodifieddate"), kMembersAsReadMember.toLower() };
    const TChangedPropertiesList changes = GetAreaItemChanges(item);
    std::unique_ptr<JSONModel_AreaItemHistoryItems> history;
    try {
        history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    } catch (const Error &error) {
        // The changes go unrecorded rather than over a history that could not be read; the item's
        // edit itself still goes up.
        LogBadColumnJson(item->GetClassInfo().name(), item->ID(), QStringLiteral("History"), error.message());
        if (const TIBF_Area *area = item->Area())
            MarkFileAsEdited(area->_File());
        return;
    }
    JSONModel_AreaItemHistoryStage &stage = history->GetEnsuredStage(GetLastFileStageID());
    // The column's member name is the key: it names every column, mapped or not, and the ignore
    // list speaks of the same names.
    for (const TChangedProperties &change : changes) {
        const QString &key = change.propertyName;
        // The name is lowered only for this comparison, so entries in the ignore list must be
        // lower case; the history keeps the name's own case.
        if (ignored.contains(key.toLower()))
            continue;
        JSONModel_PropertyChangeItem *entry = nullptr;
        for (const auto &each : stage.propertyChangeItems) {
            if (each->propertyName == key) {
                entry = each.get();
                break;
            }
        }
        // The old value is written only when the entry is made. A count saved as 5 after 2, then
        // as 7, leaves one entry from 2 to 7; set back to 2 later, the entry stays and reads 2 to
        // 2.
        if (!entry) {
            entry = &stage.propertyChangeItems.appendNew();
            entry->id = GuidToText(NewGuid());
            entry->propertyName = key;
            entry->oldPropertyValue = change.oldValue;
        }
        entry->newPropertyValue = change.newValue;
        // Local time, whereas the area and file stage stamps above are in UTC.
        entry->lastChange = DateTime::currentLocal();
        entry->userID = GetUserID();
    }
    // Reached even when no change was recorded: the stage entry is still written and the file
    // still marked as edited.
    item->SetHistory(history->ToString());
    if (const TIBF_Area *area = item->Area())
        MarkFileAsEdited(area->_File());
}

} // namespace kirn
