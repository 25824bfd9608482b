// One program at a time on a data folder, and only on a folder it can write. The start claims the
// data folder before anything opens the store: two programs on one store each keep the settings
// row in memory and write it back over the other's, and a store that cannot be written fails at
// the first save. The claim is an advisory lock on a file in the folder, which the system drops
// when the process ends however it ends (kill -9 included), so no earlier start leaves it locked.
#pragma once

#include <QString>

namespace kirn {

class DataFolderClaim {
public:
    // Makes the folder (its owner's alone) when missing, takes the lock and checks that a new
    // file can be written in it.
    explicit DataFolderClaim(const QString &dataFolder);
    // Drops the lock.
    ~DataFolderClaim();
    DataFolderClaim(const DataFolderClaim &) = delete;
    DataFolderClaim &operator=(const DataFolderClaim &) = delete;

    bool IsHeld() const { return m_problem.isEmpty(); }
    // Why the folder is not this program's, in words for the person, naming the folder; empty
    // while the claim is held.
    const QString &Problem() const { return m_problem; }

    // The name of the lock file in the data folder.
    static QString LockFileName();
    // The longest path of a data folder, in bytes of UTF-8: the store's files in it take up to 50
    // more, and SQLite opens no file whose path is longer than 512.
    static constexpr qsizetype kMaxPathLength = 400;

private:
    QString m_problem;
    int m_lockDescriptor = -1;
};

// Says why the start ends before any window is made: on the terminal, and with a box that waits
// until it is closed unless no one watches the program (a run from a script).
void SayStartRefused(const QString &problem, bool showBox);

} // namespace kirn
