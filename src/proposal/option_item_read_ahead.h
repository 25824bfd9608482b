// Reads the recommended items of the open file's measures on a thread of its own into the shared
// option-item cache, so that the first lists a screen draws of the file find them read: decoding
// a few hundred items takes longer than a frame. One file at a time: reading ahead for another
// file, or the reader going away, stops the reader of the last one after its current item.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QThread;

namespace kirn {

class OptionItemReadAhead {
public:
    OptionItemReadAhead();
    ~OptionItemReadAhead();
    OptionItemReadAhead(const OptionItemReadAhead &) = delete;
    OptionItemReadAhead &operator=(const OptionItemReadAhead &) = delete;

    // The text of a file's measures column, as stored; any thread may call it. Measures that do
    // not read are left to the screens, which say so.
    void Start(const QString &measuresText);
    // Waits until the reader has read every item (tests and benchmarks).
    void WaitUntilDone();
    // Stops the reader after its current item, before what it reads through goes away.
    void Stop();

private:
    // Under the mutex.
    void stop();

    std::mutex m_readerMutex; // guards m_reader
    std::unique_ptr<QThread> m_reader;
    // Asks the running reader to stop; reset before each reader starts, as the last has ended.
    std::atomic<bool> m_stopRequested { false };
};

} // namespace kirn
