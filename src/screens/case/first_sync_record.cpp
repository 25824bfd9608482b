/*
 * Turns the separate download flags into one lasting "first synchronisation done" flag, saving it
 * before the class mappings and the catalog index are refreshed.
 */
#include "screens/case/first_sync_record.h"

#include "app/vo_application.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

namespace kirn {

bool RecordFirstSyncWhenComplete(TVOApplication &application)
{
    TVOSettings *settings = application.Settings();
    if (settings->GetSyncState() == nullptr)
        settings->SetSyncState(new TVOSyncState);
    TVOSyncState &state = *settings->GetSyncState();
    // The value-list flag of the sync state is not among these conditions.
    if (state.IsClassMappingsLoaded() && state.IsAreaItemsDownloaded() && state.IsProgramsDownloaded()
        && state.IsFilesDownloaded() && state.IsPhotosDownloaded()) {
        state.SetIsFirstSyncDone(true);
        objectStore->ObjectManager()->SaveOrUpdate(settings);
        objectStore->ObjectManager()->Flush();
        if (application.StartupObject().rebuildClassMappings)
            application.StartupObject().rebuildClassMappings();
        application.UpdateAreaItemLookup();
    }
    // Also true when an earlier call recorded it, whatever the five flags say now.
    return state.IsFirstSyncDone();
}

} // namespace kirn
