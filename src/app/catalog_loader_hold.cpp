/*
 * Pauses the loader around a writer's work and resumes it once. The outermost hold enters the
 * loader in a shared set, and a hold that finds it there does nothing, on construction or on
 * release. The set has no lock, which is why holds belong to one thread.
 */
#include "app/catalog_loader_hold.h"

#include "helpers/log.h"

#include <QThread>

#include <set>

namespace kirn {

namespace {

// The loaders that an outermost hold keeps paused.
std::set<const CatalogIndexLoader *> &heldLoaders()
{
    static std::set<const CatalogIndexLoader *> loaders;
    return loaders;
}

} // namespace

CatalogLoaderWait CatalogLoaderWait::standard()
{
    return CatalogLoaderWait { [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); } };
}

CatalogLoaderHold::CatalogLoaderHold(CatalogIndexLoader *loader, CatalogLoaderWait wait)
    : m_loader(loader)
    , m_wait(std::move(wait))
{
    if (!m_loader)
        return;
    if (heldLoaders().count(m_loader) != 0) {
        m_inner = true;
        return;
    }
    // Nothing is paused or entered in the set here, so a later nested hold decides for itself.
    if (m_loader->IsListAvailable())
        return;
    m_loader->Pause();
    // Set before the wait, so a loader that did not pause in time is still resumed on release.
    m_resumeDue = true;
    heldLoaders().insert(m_loader);
    waitWhile(
        [this] { return m_loader->IsLoaderJobRunning() && !m_loader->IsPaused() && !m_loader->IsListAvailable(); },
        "pause or finish");
}

CatalogLoaderHold::~CatalogLoaderHold()
{
    Release();
}

void CatalogLoaderHold::Release()
{
    if (m_inner) {
        m_inner = false;
        return;
    }
    if (!m_resumeDue)
        return;
    // Cleared first, so the destructor after an explicit Release does not resume a second time.
    m_resumeDue = false;
    heldLoaders().erase(m_loader);
    m_loader->Resume();
    waitWhile([this] { return m_loader->IsPaused(); }, "resume");
}

bool CatalogLoaderHold::waitWhile(const std::function<bool()> &condition, const char *what)
{
    // Counts requested sleep, not measured time: 3000 steps of 10 ms reach the limit.
    int waited = 0;
    while (condition()) {
        if (waited >= CatalogLoaderWait::kLimitMilliseconds) {
            Log(ltExcept,
                QStringLiteral("The catalog search-index loader did not %s within %s seconds; going on without it"),
                { QString::fromLatin1(what), CatalogLoaderWait::kLimitMilliseconds / 1000 });
            return false;
        }
        m_wait.sleep(CatalogLoaderWait::kStepMilliseconds);
        waited += CatalogLoaderWait::kStepMilliseconds;
    }
    return true;
}

} // namespace kirn
