// A busy worker's device: a signed-in user whose first synchronisation is done, and as many
// synchronised files as asked for, each with its client, five areas, its items and its device
// state, written to the open local store (500 files of 50 items is the size of a real device).
#pragma once

#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

namespace kirn {

constexpr int kBusyDeviceFiles = 500;
constexpr int kBusyDeviceItemsPerFile = 50;
const QString kBusyDeviceUser = QStringLiteral("ina.installer");

// Fills the store that objectStore names; the settings row is made when it has none.
inline void FillBusyDevice(const QString &documentsFolder, int files, int itemsPerFile)
{
    if (!objectStore->ObjectManager()->FindFirst<TVOSettings>()) {
        auto *row = new TVOSettings;
        row->SetAppID(QStringLiteral("{00000000-0000-4000-8000-000000000052}"));
        row->SetSyncState(new TVOSyncState);
        row->SetUserData(new TVOUserData);
        objectStore->ObjectManager()->Save(row);
        objectStore->ObjectManager()->Flush();
        objectStore->ClearObjectManager();
    }
    TVOApplication app;
    TStartupObject &startup = app.StartupObject();
    startup.CheckSettings();
    startup.CheckAnchorObject();
    TVOSettings &settings = *app.Settings();
    settings.SetKIRNDir(documentsFolder);
    settings.SetPortalURL(QStringLiteral("http://127.0.0.1:9"));
    settings.SetUsername(kBusyDeviceUser);
    settings.SetIsUserAndPasswordCorrect(true);
    if (!settings.GetSyncState())
        settings.SetSyncState(new TVOSyncState);
    settings.GetSyncState()->SetIsFirstSyncDone(true);
    settings.GetSyncState()->SetIsFilesDownloaded(true);
    std::vector<TIBF_File *> received;
    for (int f = 0; f < files; ++f) {
        auto *file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-%1").arg(f));
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Client %1").arg(f));
        client->SetStreetAddress1(QStringLiteral("%1 Main Street").arg(f));
        file->SetClientInfo(client);
        for (int a = 0; a < 5; ++a) {
            auto *area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = a; i < itemsPerFile; i += 5) {
                auto *item = new TIBF_AreaItem;
                item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
                item->SetName(QStringLiteral("Item %1").arg(i));
                item->SetItemCount(i % 7 + 1);
                for (int n = 1; n <= 10; ++n)
                    item->SetS100(n, QStringLiteral("text %1 of %2").arg(n).arg(i));
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
        startup.anchorObject->TransferFiles().append(file);
        received.push_back(file);
    }
    objectStore->ObjectManager()->SaveOrUpdate(startup.anchorObject);
    AddFilesToFileStateList(received);
    objectStore->ObjectManager()->SaveOrUpdate(&settings);
    objectStore->ObjectManager()->Flush();
}

} // namespace kirn
