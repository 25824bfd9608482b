// One field device of the scenario: the real program on a home folder of its own, shown on the
// screen, with a camera showing a still picture. Widgets are found by object name and driven with
// clicks and keys.
#pragma once

#include "fixtures/program_device.h"

#include <QWidget>

#include <ostream>

namespace kirn {

class FieldDevice : public ProgramDevice {
public:
    // name: the device's folder name, used in picture names too.
    explicit FieldDevice(const QString &name);

    // Builds and shows the program; its start-up runs from the window's first show.
    void start();
    // Closes the window and frees the program, as ending it does.
    void stop() { stopProgram(); }
    // Starts the program itself (the built "kirn") as a new process on this device's folders, waits
    // until its start-up has presented the first screen and asks it to end (SIGTERM). The device
    // must be stopped. Empty on success, else what went wrong.
    QString startAndEndProgramProcess();

    TViewMain &window() { return m_program->window(); }
    // The program's store, known once it started.
    QString databaseFile() const;

    // The window's picture, kept among the test artefacts as "<device>-<name>.png".
    void picture(const QString &name);

    // The first column of the query's first row, from a connection of its own.
    QString stored(const QString &sql) const;

    // What a start alone must never change: every item's hash and every file's changed mark.
    struct StartState {
        QString itemHashes;
        QString changedMarks;
        bool operator==(const StartState &other) const
        {
            return itemHashes == other.itemHashes && changedMarks == other.changedMarks;
        }
    };
    StartState startState() const;
    // Items whose hash is the digest of nothing (what an item hashed without its mappings gets).
    int itemsHashedToNothing() const;

private:
    QString m_name;
    QString m_databaseFile;
};

inline std::ostream &operator<<(std::ostream &out, const FieldDevice::StartState &state)
{
    return out << "hashes " << state.itemHashes.toStdString() << "\nchanged marks " << state.changedMarks.toStdString();
}

} // namespace kirn
