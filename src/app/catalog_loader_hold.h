// Keeps the catalog search-index loader from reading the store while the main thread writes to
// it: commits, removals and the rehash hold the loader for the time of their writes.
#pragma once

#include <functional>

namespace kirn {

// What a writer needs to know of the loader.
class CatalogIndexLoader {
public:
    virtual ~CatalogIndexLoader() = default;

    virtual bool IsListAvailable() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;
    // The loader's job is still running. The job itself sets and clears this mark; it must not
    // wait for the job's end report, which runs on the main thread that is waiting here.
    virtual bool IsLoaderJobRunning() const = 0;
};

// How a hold waits: the sleep between two looks and the time after which it gives up.
struct CatalogLoaderWait {
    static constexpr int kStepMilliseconds = 10;
    static constexpr int kLimitMilliseconds = 30000;
    // Sleeps the calling thread; tests replace it.
    std::function<void(int milliseconds)> sleep;

    static CatalogLoaderWait standard();
};

// Holds the loader from construction until Release() or destruction. While the list is not
// available it asks the loader to pause and waits until the loader's job ended, paused or made the
// list available; afterwards it resumes the loader and waits until it no longer reports paused.
// Each wait gives up after the limit with a logged error instead of hanging. A hold made while
// another hold of the same loader is active (a save inside a removal) leaves the loader to that
// one: the loader resumes when the outermost hold ends. Holds are made on the main thread only.
class CatalogLoaderHold {
public:
    explicit CatalogLoaderHold(CatalogIndexLoader *loader, CatalogLoaderWait wait = CatalogLoaderWait::standard());
    ~CatalogLoaderHold();
    CatalogLoaderHold(const CatalogLoaderHold &) = delete;
    CatalogLoaderHold &operator=(const CatalogLoaderHold &) = delete;

    void Release();
    // A resume is due on release.
    bool IsHolding() const { return m_resumeDue; }

private:
    bool waitWhile(const std::function<bool()> &condition, const char *what);

    CatalogIndexLoader *m_loader = nullptr;
    CatalogLoaderWait m_wait;
    bool m_resumeDue = false;
    bool m_inner = false;
};

} // namespace kirn
