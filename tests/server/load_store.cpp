/*
 * Fills a local database through the program's own model classes, so that it looks like a device
 * after its first synchronisation. WriteLoadStore opens the store, saves the class mappings and
 * rebuilds them, then builds the files in memory with NewLoadFile, which calls NewLoadItem for
 * each item. The files are saved first and the settings second, because the settings hold a state
 * per file that refers to the file's key. While this runs, the global objectStore points to the
 * new store; the previous pointer is put back at the end.
 */
#include "load_store.h"

#include "fixtures/class_mapping_definitions.h"
#include "fixtures/patterned_ids.h"
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/object_hash.h"
#include "model/vo_settings.h"

#include <QDir>
#include <QFile>

namespace kirn {

namespace {

// The item classes of the seed's mapping groups, with one mapped value each item of them holds.
enum class LoadItemClass { Lamp, Fixture, OccupancySensor, Heater };

// The mapped members here are the ones NewLoadItem fills: S100_1 and F1 for a lamp, I1 for a
// fixture, F1 for a sensor, F1 and I1 for a heater. A change on one side needs the same change on
// the other.
void StoreSeedMappings(TVeltrinObjectManager &manager)
{
    StoreMappingModule(manager, QStringLiteral("Lighting"),
        { { "Lamp", QStringLiteral("ZAZ_AreaItem"),
              { { "S100_1", "Lamp type", "String" }, { "F1", "Wattage", "Double" } } },
            { "Fixture", QStringLiteral("ZAZ_AreaItem"), { { "I1", "Lamps per fixture", "Integer" } } },
            { "OccupancySensor", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Controlled watts", "Double" } }, true } });
    StoreMappingModule(manager, QStringLiteral("HVAC"),
        { { "Heater", QStringLiteral("ZAZ_AreaItem"),
            { { "F1", "Capacity", "Double" }, { "I1", "Stories served", "Integer" } } } });
}

// Everything in an item follows from its number, so the same number gives the same values in each
// run. The caller sets the identifier and the area afterwards.
TIBF_AreaItem *NewLoadItem(int number)
{
    static const char *const kClasses[] = { "Lamp", "Fixture", "OccupancySensor", "Heater" };
    // The remainder serves both as enum value and as index into kClasses, so the two must keep the
    // same order. Number 6 gives 2, an item named "OccupancySensor 7".
    const auto itemClass = LoadItemClass(number % 4);
    auto *item = new TIBF_AreaItem;
    item->SetClassIdentifier(QString::fromLatin1(kClasses[int(itemClass)]));
    item->SetName(QStringLiteral("%1 %2").arg(item->ClassIdentifier()).arg(number + 1));
    item->SetItemCount(number % 5 + 1);
    item->SetMaterialCost(20.0);
    item->SetLaborCost(10.0);
    item->SetOperating_Schedule(3000.0);
    switch (itemClass) {
    case LoadItemClass::Lamp:
        // Lamps have the numbers 0, 4, 8, 12 and so on; 0 and 12 are divisible by three and become
        // "Halogen", 4 and 8 become "LED".
        item->SetS100(1, number % 3 ? QStringLiteral("LED") : QStringLiteral("Halogen"));
        item->SetF(1, 9.5 + number % 7);
        break;
    case LoadItemClass::Fixture:
        item->SetI(1, number % 4 + 1);
        break;
    case LoadItemClass::OccupancySensor:
        item->SetF(1, 120.0);
        break;
    case LoadItemClass::Heater:
        item->SetF(1, 18.5);
        item->SetI(1, 2);
        break;
    }
    // The hash the program gives it, as a server that hashes like the program sends it.
    item->SetAreaItemHashID(GetObjectHash(*item));
    return item;
}

// Builds the whole object graph of one file without saving it.
TIBF_File *NewLoadFile(int number, const LoadStoreShape &shape)
{
    // Objects with a key are stored under it; those without get a random one.
    quint32 objectNumber = 0;
    // Counts within one file in the order of the calls: the file gets 0, the client 1, the first
    // area 2 and its items 3 onwards. Moving a call changes the patterned identifiers.
    const auto identify = [&](auto *object) {
        if (shape.patternedIds)
            object->SetID(PatternedId(quint32(number + 1), objectNumber++));
    };
    auto *file = new TIBF_File;
    identify(file);
    file->SetFileID(QStringLiteral("LOAD-%1").arg(number + 1, 4, 10, QLatin1Char('0')));
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileState(TEnumFileState::InProgress);
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1).fileType = TEnumFileType::SiteAssessmentData;
    file->SetConfiguration(configuration.ToString());
    auto *client = new TIBF_ClientInfo;
    identify(client);
    client->SetCompany(QStringLiteral("Load client %1").arg(number + 1));
    file->SetClientInfo(client);
    // Division rounded up: 60 items at 25 per area give 84 / 25 = 3 areas. No items still give one
    // empty area, and the inner max avoids a division by zero.
    const int areas = std::max(1, (shape.itemsPerFile + shape.itemsPerArea - 1) / std::max(1, shape.itemsPerArea));
    // Runs on across the areas, so names and classes continue from one area to the next and the
    // last area takes the remainder.
    int made = 0;
    for (int a = 0; a < areas; ++a) {
        auto *area = new TIBF_Area;
        identify(area);
        area->SetName(QStringLiteral("Area %1").arg(a + 1));
        area->SetCompareID(NewGuid());
        // The link is set in both directions, here and in the file's list; items and areas are
        // linked the same way below.
        area->Set_File(file);
        file->Areas().append(area);
        for (int i = 0; i < shape.itemsPerArea && made < shape.itemsPerFile; ++i, ++made) {
            TIBF_AreaItem *item = NewLoadItem(made);
            identify(item);
            item->SetArea(area);
            area->AreaItems().append(item);
        }
    }
    return file;
}

} // namespace

QString WriteLoadStore(const QString &documentsFolder, const LoadStoreShape &shape, const QString &applicationTitle)
{
    QDir().mkpath(documentsFolder);
    QFile config(QDir(documentsFolder).filePath(QStringLiteral("config.xml")));
    // An existing config.xml is kept as it is.
    if (!config.exists() && config.open(QIODevice::WriteOnly)) {
        config.write("[user]\nkirndir=" + documentsFolder.toUtf8() + "\n");
        config.close();
    }
    LocalDatabaseSetup setup;
    setup.configLocations = { documentsFolder, QString() };
    setup.applicationTitle = applicationTitle;
    TLocalDatabase store(setup);
    TLocalDatabase *previousStore = objectStore;
    objectStore = &store;
    TVeltrinObjectManager &manager = *store.ObjectManager();
    // The mappings must be in place before the first item is made, as NewLoadItem computes item
    // hashes.
    StoreSeedMappings(manager);
    RebuildClassMappings(manager);

    auto *settings = new TVOSettings;
    settings->SetAppID(GuidToText(NewGuid()));
    settings->SetUsername(QStringLiteral("ina.installer"));
    settings->SetUserID(QStringLiteral("u-installer-1"));
    settings->SetFullName(QStringLiteral("Ina Installer"));
    settings->SetKIRNDir(documentsFolder);
    settings->SetPortalURL(QStringLiteral("http://127.0.0.1:1"));
    settings->SetIsUserAndPasswordCorrect(true);
    // Each step of the first synchronisation is marked as done, not only the final flag.
    auto *state = new TVOSyncState;
    state->SetIsUserLoaded(true);
    state->SetIsClassMappingsLoaded(true);
    state->SetIsProgramsDownloaded(true);
    state->SetIsAreaItemsDownloaded(true);
    state->SetIsFilesDownloaded(true);
    state->SetIsPhotosDownloaded(true);
    state->SetIsLogosDownloaded(true);
    state->SetIsFirstSyncDone(true);
    settings->SetSyncState(state);
    settings->SetUserData(new TVOUserData);
    // The files reach the manager through this object's list; none is saved on its own.
    auto *anchor = new TIBF_UserExtension;
    for (int f = 0; f < shape.files; ++f)
        anchor->TransferFiles().append(NewLoadFile(f, shape));
    // Saved and flushed before the loop below reads ID(): without patterned identifiers a file has
    // its random key only once it is stored.
    manager.Save(anchor);
    manager.Flush();
    // One device state per file, as the download leaves them: not changed, not done.
    for (TIBF_File *file : anchor->TransferFiles()) {
        auto *fileState = new TVOFileState;
        fileState->SetFileOid(file->ID());
        fileState->SetMarkedAsDone(false);
        fileState->SetIsNewAndLocal(false);
        fileState->SetIsModified(false);
        settings->FileStates().append(fileState);
    }
    manager.Save(settings);
    manager.Flush();
    // Read while the store is still open, as the return value outlives it.
    const QString fileName = store.FileName();
    store.ClearObjectManager();
    objectStore = previousStore;
    return fileName;
}

} // namespace kirn
