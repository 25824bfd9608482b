// The data the report server serves (the engine's current projection and the engine), and the
// one report lock that guards it, the engine and its proposals against the server's threads.
#pragma once

#include <memory>
#include <mutex>

namespace kirn {

class ProposalResultProjections;
class TMeasuresEngine;

class TRESTServiceModel {
public:
    TRESTServiceModel() = default;
    TRESTServiceModel(const TRESTServiceModel &) = delete;
    TRESTServiceModel &operator=(const TRESTServiceModel &) = delete;

    // The one process-wide report lock; recursive, so a locked step may call another.
    static std::recursive_mutex &ReportLock();
    void Enter() { ReportLock().lock(); }
    void Leave() { ReportLock().unlock(); }

    // Shared with the engine, which replaces its own on every recalculation.
    std::shared_ptr<const ProposalResultProjections> resultProjections;
    TMeasuresEngine *measureEngine = nullptr;
};

// Holds the report lock for its scope, released on every path.
class ReportLockHolder {
public:
    ReportLockHolder()
        : m_lock(TRESTServiceModel::ReportLock())
    {
    }

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

// The slot that owns the served model (the application object's `currentRESTData`).
using ServedModelSlot = TRESTServiceModel *;

// Under the report lock: frees the served model, if any, and stores the new one.
void PublishRESTData(ServedModelSlot &slot, std::unique_ptr<TRESTServiceModel> model);
// Under the report lock: frees the served model and leaves none.
void ClearRESTData(ServedModelSlot &slot);

} // namespace kirn
