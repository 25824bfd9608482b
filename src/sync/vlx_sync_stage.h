// The stages a synchronisation run can execute, in their fixed order.
#pragma once

#include <QString>

namespace kirn {

enum class TVLXSyncStage {
    vlxssNone,
    vlxssConnect,
    vlxssGetUser,
    vlxssGetDefinitions,
    vlxssGetValueListItems,
    vlxssGetAreaItems,
    vlxssGetPrograms,
    vlxssGetFiles,
    vlxssGetSpecificFile,
    vlxssGetPhotos,
    vlxssUpdateAreaItems,
    vlxssUpdateValueLists,
    vlxssPostFiles,
    vlxssPostCurrentFile,
    vlxssPostPhotos,
    vlxssPostCurrentFilePhotos,
    vlxssRehashFiles,
    vlxssDisConnect,
    vlxssPostDownloadActivities,
    vlxssPostUploadActivities,
    vlxssGetLogos,
    vlxssUpdateUser,
    vlxssSendEmail,
};

// The value's name, e.g. "vlxssGetFiles" (for logs and test messages).
QString SyncStageName(TVLXSyncStage stage);

} // namespace kirn
