#include "screens/case/device_reset.h"

#include "app/area_item_lookup.h"
#include "app/data_folders.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/bo_table_hash.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building.h"
#include "model/ibf_building_info.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_client_info.h"
#include "model/ibf_control_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_organization_extension.h"
#include "model/ibf_program.h"
#include "model/ibf_project_info.h"
#include "model/ibf_time_record.h"
#include "model/ibf_to_do.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_user_links.h"
#include "model/ibf_utility.h"
#include "model/ibf_value_list.h"
#include "model/local_database.h"
#include "model/store_mapping.h"
#include "model/vo_settings.h"
#include "platform/mapper/transaction.h"

#include <QDir>
#include <QFile>

namespace kirn {

namespace {

// Every file directly in the folder; subfolders and what is in them stay.
void DeleteFilesIn(const QString &folder)
{
    const QDir directory(folder);
    for (const QString &name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(directory.filePath(name)))
            Log(ltInfo, QStringLiteral("Reset: %s could not be deleted and stays"), { directory.filePath(name) });
    }
}

// The classes whose rows go, in the order they are cleared; the value-list mappings twice.
const ClassInfo *const *ClearedClasses(std::size_t &count)
{
    static const ClassInfo *const classes[] = { &TIBF_ValueListMapping::staticClassInfo(),
        &TIBF_Program::staticClassInfo(), &TIBF_File::staticClassInfo(), &TIBF_Area::staticClassInfo(),
        &TIBF_AreaItem::staticClassInfo(), &TIBF_Building::staticClassInfo(), &TIBF_ControlAreaItem::staticClassInfo(),
        &TIBF_ProjectInfo::staticClassInfo(), &TIBF_TieredCost::staticClassInfo(), &TIBF_Utility::staticClassInfo(),
        &TIBF_OrganizationStateStore::staticClassInfo(), &TIBF_UserExtension::staticClassInfo(),
        &TIBF_OrganizationExtensionForBuildings::staticClassInfo(), &TIBF_UserLinkAssignedToUsers::staticClassInfo(),
        &TIBF_UserLinkVisibleToUsers::staticClassInfo(), &TIBF_TimeRecord::staticClassInfo(),
        &TIBF_LibrarySyncClassState::staticClassInfo(), &TIBF_LibrarySyncUserState::staticClassInfo(),
        &TIBF_OperatingSchedule::staticClassInfo(), &TIBF_ClientInfo::staticClassInfo(), &TIBF_ToDo::staticClassInfo(),
        &TIBF_BuildingInfo::staticClassInfo(), &TIBF_AreaItemClassMapping::staticClassInfo(),
        &TIBF_MappingProperty::staticClassInfo(), &TIBF_AreaItemClassMappingModule::staticClassInfo(),
        &TIBF_ValueList::staticClassInfo(), &TIBF_ValueListMapping::staticClassInfo(),
        &TIBF_UserRequest::staticClassInfo(), &TBOTableHash::staticClassInfo(), &TVOFileState::staticClassInfo() };
    count = std::size(classes);
    return classes;
}

// The settings row as a fresh device has it, keeping the server address given; saved and flushed.
void WriteResetSettings(TStartupObject &startup, const QString &url, const QString &username)
{
    startup.ReloadSettings();
    TVOSettings *settings = startup.settingsObject;
    if (settings == nullptr)
        throw Error(QStringLiteral("Reset: the settings row is missing"));
    settings->SetPortalURL(url);
    settings->SetUsername(username);
    settings->SetIsPicklistLibraryDownloadCompleted(false);
    settings->SetCurrentPicklistLibraryClass(QString());
    settings->SetIsLODownloadCompleted(false);
    settings->SetIsAnchorDownloadCompleted(false);
    settings->SetUpdateLibraryRequested(false);
    settings->SetIsPortalVersionKnown(false);
    settings->SetIsUserAndPasswordCorrect(false);
    if (settings->GetSyncState() == nullptr)
        settings->SetSyncState(new TVOSyncState);
    TVOSyncState &state = *settings->GetSyncState();
    state.SetIsUserLoaded(false);
    state.SetIsFirstSyncDone(false);
    state.SetIsUpdateInProgress(false);
    state.SetIsClassMappingsLoaded(false);
    state.SetIsValueListsDownloaded(false);
    state.SetIsAreaItemsDownloaded(false);
    state.SetIsProgramsDownloaded(false);
    state.SetIsPhotosDownloaded(false);
    state.SetIsFilesDownloaded(false);
    TVeltrinObjectManager &manager = *objectStore->ObjectManager();
    manager.SaveOrUpdate(settings);
    manager.Flush();
}

} // namespace

void ResetDevice(TVOApplication &application, QString url, QString username, QString password)
{
    Log(ltInfo, QStringLiteral("Reset: start"));
    application.ForgetCurrentObjects();
    application.SetCurrentProgram(nullptr);

    TStartupObject &startup = application.StartupObject();
    startup.CheckAnchorObject();
    if (application.areaItemlookup && application.areaItemlookup->GetIsThreadRunning())
        application.areaItemlookup->TerminateThread();

    std::size_t count = 0;
    const ClassInfo *const *classes = ClearedClasses(count);
    // Each clearing replaces the object manager: nothing loaded before may be touched after it.
    startup.settingsObject = nullptr;
    startup.anchorObject = nullptr;
    try {
        // The rows, the credentials and the flags go in one transaction: a program killed on the
        // way leaves the device as it was, never without files but still signed in.
        mapper::Transaction transaction(objectStore->SQLiteAdapter());
        // Deleted by the table, not object by object: a busy device holds tens of thousands.
        std::vector<const mapper::EntityClass *> cleared;
        for (std::size_t index = 0; index < count; ++index) {
            if (const mapper::EntityClass *stored = StoreMappings().findClass(classes[index]->name())) {
                Log(ltInfo, QStringLiteral("Deleting all ") + classes[index]->name());
                cleared.push_back(stored);
            }
        }
        objectStore->ClearObjectManager();
        objectStore->ObjectManager()->removeAllStored(cleared);
        WriteResetSettings(startup, url, username);
        transaction.commit();
        // The password lives outside the store: it goes once the rest has gone.
        startup.settingsObject->SetPassword(password);
    } catch (...) {
        // The store is as it was; the objects in memory may not be.
        objectStore->ClearObjectManager();
        startup.ReloadSettings();
        startup.CheckAnchorObject();
        throw;
    }

    // The photos and the catalog only once the store no longer refers to them.
    DeleteFilesIn(GetPhotoPath());
    DeleteFilesIn(GetCSVPath());
    Log(ltInfo, QStringLiteral("Reset: end"));
}

} // namespace kirn
