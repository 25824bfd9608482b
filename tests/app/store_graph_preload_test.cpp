/*
 * Checks that the files of a device are read into memory ahead of use, and only when the device
 * will start on the home screen. The fixture generates a store on disk, opens it and exposes it
 * through the global objectStore. A test stores the settings, starts the preload, waits for it and
 * then asks whether the lists of the object graph are loaded. The wait has to come before that
 * question, because the graph is complete only once the read has ended.
 */
#include "app/store_graph_preload.h"

#include "load_store.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A signed-in worker's store of three files (tests/server/load_store.h), opened anew.
class StoreGraphPreloadTest : public ::testing::Test {
protected:
    // The database file has to exist before the store is opened on it, which is why the store is a
    // pointer filled in last.
    StoreGraphPreloadTest()
    {
        WriteLoadStore(m_documents.path(), { 3, 8, 4 });
        m_setup.configLocations = { m_documents.path(), QString() };
        m_setup.applicationTitle = QStringLiteral("KIRN");
        store = std::make_unique<TLocalDatabase>(m_setup);
        objectStore = store.get();
    }
    ~StoreGraphPreloadTest() override { objectStore = nullptr; }

    // Changes the settings row as a device in another state holds it, and forgets every object.
    void storeSettings(bool credentialsAccepted, bool firstSyncDone)
    {
        TVeltrinObjectManager &manager = *store->ObjectManager();
        TVOSettings *settings = manager.FindFirst<TVOSettings>();
        settings->SetIsUserAndPasswordCorrect(credentialsAccepted);
        settings->GetSyncState()->SetIsFirstSyncDone(firstSyncDone);
        manager.SaveOrUpdate(settings);
        manager.Flush();
        store->ClearObjectManager();
    }

    // Whether the anchor, its files, their areas and items are in memory, looked at without
    // reading any of them.
    bool wholeGraphInMemory()
    {
        TIBF_UserExtension *anchor = store->ObjectManager()->FindFirst<TIBF_UserExtension>();
        // isLoaded() is asked before a list is counted or walked, so the check does not depend on
        // lists it filled itself. The 3 matches the number of files given to WriteLoadStore.
        if (!anchor || !anchor->TransferFiles().isLoaded() || anchor->TransferFiles().count() != 3)
            return false;
        for (TIBF_File *file : anchor->TransferFiles()) {
            if (!file->Areas().isLoaded())
                return false;
            for (TIBF_Area *area : file->Areas()) {
                if (!area->AreaItems().isLoaded())
                    return false;
            }
        }
        return true;
    }

    std::unique_ptr<TLocalDatabase> store;

private:
    QTemporaryDir m_documents;
    LocalDatabaseSetup m_setup;
};

TEST_F(StoreGraphPreloadTest, OnlyADeviceThatStartsOnTheHomeScreenHasItsFilesReadAhead)
{
    const struct {
        bool credentialsAccepted;
        bool firstSyncDone;
        bool readAhead;
    } cases[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },
    };
    for (const auto &device : cases) {
        SCOPED_TRACE(testing::Message() << device.credentialsAccepted << device.firstSyncDone);
        // Also forgets the objects read in the previous case; otherwise the graph loaded by the
        // first row would still be there in the second.
        storeSettings(device.credentialsAccepted, device.firstSyncDone);
        StoreGraphPreload preload;
        preload.Start(*store);
        preload.Wait();
        EXPECT_EQ(wholeGraphInMemory(), device.readAhead);
    }
}

TEST_F(StoreGraphPreloadTest, AProgramThatEndsDuringTheReadWaitsForItAndTheStoreStaysUsable)
{
    {
        // Start is called without Wait, so the end of the block relies on the destructor to wait
        // for the read.
        StoreGraphPreload preload;
        preload.Start(*store);
    }
    EXPECT_TRUE(wholeGraphInMemory());
    // A second start of the same read does nothing, and a wait without a read returns.
    StoreGraphPreload preload;
    preload.Wait();
    preload.Start(*store);
    preload.Start(*store);
    preload.Wait();
    TVeltrinObjectManager &manager = *store->ObjectManager();
    TVOSettings *settings = manager.FindFirst<TVOSettings>();
    settings->SetFullName(QStringLiteral("Ina Installer-Berg"));
    manager.SaveOrUpdate(settings);
    manager.Flush();
    // Clearing forces the name to be read back from the database, proving the write went through.
    store->ClearObjectManager();
    EXPECT_EQ(store->ObjectManager()->FindFirst<TVOSettings>()->FullName().valueOrDefault(),
        QStringLiteral("Ina Installer-Berg"));
}

} // namespace
} // namespace kirn
