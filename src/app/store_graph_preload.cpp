/*
 * Loads the anchor's graph on a worker thread through the store's own object manager, where the
 * start-up later finds the objects. Start launches the read at most once and Wait joins it, as
 * does the destructor. The store is captured by reference and must outlive the read.
 */
#include "app/store_graph_preload.h"

#include "helpers/log.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "orm/object_cloner.h"
#include "platform/mapper/transaction.h"

#include <QThread>

namespace kirn {

namespace {

bool StartsOnHome(TVeltrinObjectManager &manager)
{
    TVOSettings *settings = manager.FindFirst<TVOSettings>();
    // Mirrors the home screen test of the start-up, but checks the synchronisation state for null
    // because CheckSettings has not filled it in yet.
    return settings && settings->IsUserAndPasswordCorrect() && settings->GetSyncState()
        && settings->GetSyncState()->IsFirstSyncDone();
}

void ReadAnchorGraph(TLocalDatabase &store)
{
    // An exception leaving the thread's function would end the program.
    try {
        TVeltrinObjectManager &manager = *store.ObjectManager();
        if (!StartsOnHome(manager))
            return;
        TIBF_UserExtension *anchor = manager.FindFirst<TIBF_UserExtension>();
        if (!anchor)
            return;
        mapper::ReadBatch batch(store.SQLiteAdapter());
        TObjectLoader loader(anchor);
        batch.end();
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("Reading the files ahead of the start failed: %s"),
            { QString::fromUtf8(error.what()) });
    }
}

} // namespace

StoreGraphPreload::StoreGraphPreload() = default;

StoreGraphPreload::~StoreGraphPreload()
{
    Wait();
}

void StoreGraphPreload::Start(TLocalDatabase &store)
{
    if (m_started)
        return;
    m_started = true;
    m_thread.reset(QThread::create([&store] { ReadAnchorGraph(store); }));
    m_thread->setObjectName(QStringLiteral("StoreGraphPreload"));
    m_thread->start();
}

void StoreGraphPreload::Wait()
{
    if (m_thread)
        m_thread->wait();
    // m_started stays set, so a later Start does not read again.
    m_thread.reset();
}

} // namespace kirn
