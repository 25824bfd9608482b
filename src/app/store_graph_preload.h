// Reads the store's anchor with every file of a signed-in device on a thread of its own while the
// splash shows, so that the start-up, which would read them on the main thread a second later,
// finds them in memory. The start-up waits for the read on the main thread before it uses the
// store; nothing else reads or writes the store in that second.
#pragma once

#include <memory>

class QThread;

namespace kirn {

class TLocalDatabase;

class StoreGraphPreload {
public:
    StoreGraphPreload();
    ~StoreGraphPreload();
    StoreGraphPreload(const StoreGraphPreload &) = delete;
    StoreGraphPreload &operator=(const StoreGraphPreload &) = delete;

    // Starts the read unless one ran already. Only a device whose start goes to the home screen
    // (credentials accepted, first synchronisation done) has its files read ahead.
    void Start(TLocalDatabase &store);
    // Returns once the read has ended (at once when none runs). A read that failed has logged why;
    // the start-up then reads for itself and meets the failure where it always did.
    void Wait();

private:
    std::unique_ptr<QThread> m_thread;
    bool m_started = false;
};

} // namespace kirn
