// One field device of the scenario: a home folder of its own (documents, "config.xml", data root,
// log), an in-memory credential store, a camera showing a still picture, and the real program built
// as the program's entry builds it, shown on the screen. Widgets are found by object name and driven with clicks and
// keys.
#pragma once

#include "composition/running_program.h"
#include "model/credential_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <ostream>

#include <memory>

namespace kirn {

class FieldDevice {
public:
    // name: the device's folder name, used in picture names too.
    explicit FieldDevice(const QString &name);
    ~FieldDevice();

    // Builds and shows the program; its start-up runs from the window's first show.
    void start();
    // Closes the window and frees the program, as ending it does.
    void stop();
    // Starts the program itself (the built "kirn") as a new process on this device's folders, waits
    // until its start-up has presented the first screen and asks it to end (SIGTERM). The device
    // must be stopped. Empty on success, else what went wrong.
    QString startAndEndProgramProcess();

    RunningProgram &program() { return *m_program; }
    TViewMain &window() { return m_program->window(); }
    QString homeFolder() const { return m_home.path(); }
    QString documentsFolder() const;
    // The program's store, known once it started.
    QString databaseFile() const;

    // The visible widget of that object name and type in the window (or in any top-level window).
    template <typename W> W *find(const QString &objectName) const
    {
        for (W *widget : m_program->window().findChildren<W *>(objectName))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    template <typename Condition> static bool waitFor(Condition condition, int milliseconds = 120000)
    {
        QElapsedTimer timer;
        timer.start();
        // Objects released with deleteLater go as they do in the program's event loop.
        while (!condition() && timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return condition();
    }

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
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfigHome;
    QByteArray m_savedDataHome;
    QString m_savedWorkingFolder;
    QString m_savedApplicationName;
    QString m_databaseFile;
    InMemoryCredentialStore m_credentials;
    std::unique_ptr<RunningProgram> m_program;
};

inline std::ostream &operator<<(std::ostream &out, const FieldDevice::StartState &state)
{
    return out << "hashes " << state.itemHashes.toStdString() << "\nchanged marks " << state.changedMarks.toStdString();
}

} // namespace kirn
