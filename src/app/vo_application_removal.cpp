// Removal and recovery of areas, items and files, and the start-up rehash of all files.
#include "app/area_visibility.h"
#include "app/case_engines.h"
#include "app/case_finders.h"
#include "app/catalog_loader_hold.h"
#include "app/deferred_time_stamps.h"
#include "app/file_state_marks.h"
#include "app/unique_area_items.h"
#include "app/vo_application.h"
#include "helpers/date_time.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_control_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/drawing_dtos.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/model_services.h"
#include "model/vo_settings.h"
#include "platform/mapper/transaction.h"

#include <QSet>

#include <optional>

namespace kirn {

namespace {

// Runs work with the database's foreign-key checks off and switches them on again, also when it raises.
template <typename Work> void withoutForeignKeys(Work work)
{
    objectStore->DisableForeignKeys();
    try {
        work();
    } catch (...) {
        objectStore->EnableForeignKeys();
        throw;
    }
    objectStore->EnableForeignKeys();
}

// The list's members at this moment (loading the list first).
template <typename T> QList<T *> membersOf(const ObjectList<T> &list)
{
    QList<T *> members;
    for (T *member : list)
        members.append(member);
    return members;
}

template <typename Stage> void stampStage(Stage &stage, const QString &userID, const QString &fullName)
{
    stage.lastChanged = DateTime::currentLocal();
    stage.userID = userID;
    stage.fullName = fullName;
}

} // namespace

TVOApplication::ControlLinks TVOApplication::FindControlLinks(
    TIBF_File *file, const std::function<bool(const TIBF_AreaItem *)> &isTarget)
{
    ControlLinks found;
    for (TIBF_Area *area : file->Areas()) {
        for (TIBF_AreaItem *control : area->AreaItems()) {
            // Only controls hold controlled items.
            for (TIBF_ControlAreaItem *link : control->ControlledItems()) {
                const TIBF_AreaItem *controlled = FindAreaItemByID(link->AreaItemLinkID());
                if (controlled && isTarget(controlled))
                    found.emplace_back(control, link);
            }
        }
    }
    return found;
}

void TVOApplication::CutControlLinks(const ControlLinks &links)
{
    for (const auto &[control, controlLink] : links) {
        // A copy of the binding: clang 14 does not let a lambda capture a structured binding.
        auto *const link = controlLink;
        control->ControlledItems().remove(link);
        SaveAnchor();
        withoutForeignKeys([&] {
            TVeltrinObjectManager *manager = objectStore->ObjectManager();
            if (manager->IsManaged(link))
                manager->Remove(link);
        });
    }
}

void TVOApplication::RemoveAreaItem(TIBF_File *file, TIBF_AreaItem *item)
{
    CatalogLoaderHold hold(m_catalogIndexLoader);
    CutControlLinks(FindControlLinks(file, [item](const TIBF_AreaItem *controlled) { return controlled == item; }));

    auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    JSONModel_AreaItemHistoryStage &stage = history->GetEnsuredStage(GetLastStageID(file));
    TIBF_Area *area = item->Area();
    GCaseEngines().HandleOnBeforeItemDeleting(FcurrentFile, area, item);

    if (history->itemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
        if (area)
            area->AreaItems().remove(item);
        TVeltrinObjectManager *manager = objectStore->ObjectManager();
        if (manager->IsManaged(item))
            manager->Remove(item);
    } else {
        history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
        stage.state = JSONModel_AreaItemHistoryItemState::hisDeleted;
        stage.isDeleted = true;
        stampStage(stage, GetUserID(), GetUserFullname());
        item->SetHistory(history->ToString());
        MarkFileAsEdited(file);
    }
    if (area) {
        UpdateHash(area, true, true);
        UpdateHash(area->_File(), true, true);
    }
    hold.Release();
    SaveAnchor();
}

void TVOApplication::RemoveArea(TIBF_File *file, TIBF_Area *area)
{
    CatalogLoaderHold hold(m_catalogIndexLoader);

    // Read all first: a column that does not read must raise before anything has changed.
    const ControlLinks links
        = FindControlLinks(file, [area](const TIBF_AreaItem *controlled) { return controlled->Area() == area; });
    // Drawings that cannot be read are left as they are: the removal itself must not fail on them.
    std::optional<TDrawingDTOs> drawings;
    if (!file->FileDrawings().valueOrDefault().isEmpty()) {
        try {
            drawings = TDrawingDTOs::FromJson(file->FileDrawings().value());
        } catch (const JsonReadError &error) {
            LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("FileDrawings"), error.message());
        }
    }
    auto history = JSONModel_AreaHistoryItems::FromString(area->History().valueOrDefault());
    JSONModel_AreaHistoryItem &stage = history->GetEnsuredStage(GetLastStageID(file));
    const bool deleteArea = history->itemState == JSONModel_AreaItemObjectState::iosNewlyCreated;

    // Then change, all or nothing in the store. SQLite keeps the foreign-key checks on inside a
    // transaction (switching them off is ignored there); references to removed rows are cleared
    // by their delete rules.
    mapper::Transaction transaction(objectStore->SQLiteAdapter());
    CutControlLinks(links);
    if (drawings) {
        drawings->RemoveAreaLinks(AreaCompareIDText(area));
        file->SetFileDrawings(drawings->ToJson());
    }
    if (deleteArea) {
        file->Areas().remove(area);
    } else {
        history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
        stage.state = JSONModel_AreaHistoryItemState::hisDeletedArea;
        stage.isDeleted = true;
        stampStage(stage, GetUserID(), GetUserFullname());
        // Its items stay as they are: they are hidden with their area.
        area->SetHistory(history->ToString());
        MarkFileAsEdited(file);
    }
    UpdateHash(file, true, true);
    SaveAnchor();
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    if (deleteArea && manager->IsManaged(area))
        manager->Remove(area);
    transaction.commit();
}

void TVOApplication::RecoverDeletedArea(TIBF_File *file, TIBF_Area *area)
{
    auto history = JSONModel_AreaHistoryItems::FromString(area->History().valueOrDefault());
    JSONModel_AreaHistoryItem &stage = history->GetEnsuredStage(GetLastStageID(file));
    if (history->itemState != JSONModel_AreaItemObjectState::iosNewlyCreated) {
        history->itemState = JSONModel_AreaItemObjectState::iosActive;
        stage.state = JSONModel_AreaHistoryItemState::hisRecoveredArea;
        stage.isDeleted = false;
        stampStage(stage, GetUserID(), GetUserFullname());
        area->SetHistory(history->ToString());
        MarkFileAsEdited(file);
        // The area comes back empty: its former items are removed as the user would remove them.
        const QList<TIBF_AreaItem *> former = membersOf(area->AreaItems());
        for (TIBF_AreaItem *item : former)
            RemoveAreaItem(file, item);
    }
    SaveAnchor();
}

void TVOApplication::RemoveFile(TIBF_File *file)
{
    if (TIBF_UserExtension *anchor = FStartupObject->anchorObject)
        anchor->TransferFiles().remove(file);
    if (FcurrentFile == file)
        SetCurrentFile(nullptr);
    withoutForeignKeys([&] {
        TVOFileState *state = RemoveFileStateObjectForFile(file);
        TVeltrinObjectManager *manager = objectStore->ObjectManager();
        if (manager->IsManaged(file))
            manager->Remove(file);
        if (state && manager->IsManaged(state))
            manager->Remove(state);
    });
    SaveAnchor();
}

namespace {

// What a rehash finds in one file before it changes anything.
struct RehashFindings {
    // Items whose hash, computed now, differs from the one they hold.
    QSet<const TIBF_AreaItem *> staleItems;
    // Areas without a comparison identifier, which the rehash gives one.
    QList<TIBF_Area *> areasWithoutCompareID;

    bool empty() const { return staleItems.isEmpty() && areasWithoutCompareID.isEmpty(); }
};

bool HasNoCompareID(const TIBF_Area *area)
{
    return area->CompareID().isNull() || area->CompareID().value().isNull();
}

// Reads the file without writing: which item hashes are out of date and which areas lack their
// identifier. An item whose class has no mapping keeps its hash: without the mapping its content
// cannot be hashed (every such item would get the digest of nothing), and its notes and measure
// filters must go on naming it. Each such class is named once per rehash in the log.
RehashFindings FindRehashWork(TIBF_File *file, QSet<QString> &classesWithoutMapping)
{
    RehashFindings findings;
    for (TIBF_Area *area : file->Areas()) {
        if (HasNoCompareID(area))
            findings.areasWithoutCompareID.append(area);
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (!TAreaItemClassMappingAccessor(item).IsValidMapping()) {
                if (!classesWithoutMapping.contains(item->ClassIdentifier())) {
                    classesWithoutMapping.insert(item->ClassIdentifier());
                    Log(ltInfo, QStringLiteral("Rehash - No class mapping for \"%s\": its items keep their hashes"),
                        { item->ClassIdentifier() });
                }
                continue;
            }
            if (GModelServices().GetObjectHash(*item) != item->AreaItemHashID())
                findings.staleItems.insert(item);
        }
    }
    return findings;
}

} // namespace

void TVOApplication::RehashFiles()
{
    // Hashes are worked out from the files: a file whose stored hashes differ (written by the
    // server, by another device or under other mappings) is brought up to date but is no file a
    // person changed, so it is not sent as changed.
    const RehashingMark rehashing;
    CatalogLoaderHold hold(m_catalogIndexLoader);
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    const std::vector<TIBF_File *> files = manager->FindAll<TIBF_File>();
    std::unique_ptr<CaseMeasuresEngine> engine;
    QSet<QString> classesWithoutMapping;
    int changedFiles = 0;
    Log(ltInfo, QStringLiteral("Rehash Files - Start"));
    for (TIBF_File *file : files) {
        if (RehashOneFile(file, engine, classesWithoutMapping))
            ++changedFiles;
    }
    if (changedFiles > 0)
        SaveAnchor();
    Log(ltInfo, QStringLiteral("Rehash - %s of %s files changed"),
        { QString::number(changedFiles), QString::number(files.size()) });
    Log(ltInfo, QStringLiteral("Rehash Files - Done"));
}

void TVOApplication::RehashFile(TIBF_File *file)
{
    const RehashingMark rehashing;
    std::unique_ptr<CaseMeasuresEngine> engine;
    QSet<QString> classesWithoutMapping;
    RehashOneFile(file, engine, classesWithoutMapping);
}

bool TVOApplication::RehashOneFile(
    TIBF_File *file, std::unique_ptr<CaseMeasuresEngine> &engine, QSet<QString> &classesWithoutMapping)
{
    // A file whose hashes are all current is neither stamped nor marked: a start, or a
    // synchronisation screen, that changed nothing must leave nothing to upload.
    // A file a text of which does not read (an area's history, say) keeps its hashes and is
    // named; the other files are rehashed. Everything the rehash reads is read before it
    // changes anything.
    RehashFindings findings;
    std::optional<TUniqueFileItems> groups;
    try {
        findings = FindRehashWork(file, classesWithoutMapping);
        if (!findings.empty())
            groups.emplace(file, true);
    } catch (const Error &error) {
        Log(ltExcept, QStringLiteral("Rehash - File %s left as it is: %s"), { file->ID(), error.message() });
        return false;
    }
    if (findings.empty())
        return false;
    if (!engine)
        engine = GCaseEngines().CreateMeasuresEngine();
    if (engine) {
        // A file whose measures do not read keeps its hashes, so that its filters and notes
        // still name its items; the other files are rehashed and the program goes on.
        try {
            engine->SetFile(file);
        } catch (const std::exception &error) {
            Log(ltExcept, QStringLiteral("Rehash - File %s left as it is: %s"),
                { file->ID(), QString::fromUtf8(error.what()) });
            return false;
        }
    }
    TAreaItemNoteHelper notes;
    // Hidden items are not rehashed: an out-of-date hash of a deleted item changes nothing.
    bool changed = !findings.areasWithoutCompareID.isEmpty();
    // The area and file stamps of the file's items are taken once each when they are done.
    DeferredTimeStamps stamps;
    struct Deferring {
        DeferredTimeStamps *&deferred;
        ~Deferring() { deferred = nullptr; }
    } deferring { m_deferredStamps };
    m_deferredStamps = &stamps;
    for (const auto &group : groups->Items) {
        // Only an item whose hash changes is stamped (and so marks its file changed).
        for (TIBF_AreaItem *item : group->areaItems) {
            if (findings.staleItems.contains(item)) {
                UpdateHash(item, true, false);
                changed = true;
            }
        }
        const QString newHash = group->areaItems.last()->AreaItemHashID();
        if (newHash == group->hash)
            continue;
        Log(ltInfo, QStringLiteral("Rehash - Hash Changed from %s to %s for %s"),
            { group->hash, newHash, group->areaItems.first()->Name() });
        if (engine) {
            engine->ChangeHashInAllTransformations(group->hash, newHash);
            engine->UpdateFile();
        }
        notes.FromJson(file->AreaItemNotes().valueOrDefault());
        notes.ChangeNotesHash(group->hash, newHash);
        file->SetAreaItemNotes(notes.ToJson());
    }
    m_deferredStamps = nullptr;
    stamps.Apply([this](TIBF_Area *area) { UpdateAreaTimeStamp(area); },
        [this](TIBF_File *stamped) { UpdateFileTimeStamp(stamped); });
    if (!changed)
        return false;
    for (TIBF_Area *area : findings.areasWithoutCompareID)
        UpdateHash(area, true, false);
    UpdateHash(file, true, false);
    return true;
}

} // namespace kirn
