// A worker's device for the looking-only tests: a home folder of its own (documents, "config.xml",
// data root, log), an in-memory credential store that outlives the program, and the real program
// built as the program's entry builds it. It is started in this process (optionally with a
// synchronisation at start, as "--sync" asks for) or as the built program itself, a new process on
// the same store.
#pragma once

#include "composition/running_program.h"
#include "model/credential_store.h"
#include "screens/case/controller_synchronize.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kirn {

class LookDevice {
public:
    LookDevice();
    ~LookDevice();

    // Builds and shows the program; with a run kind, the program synchronises at start and
    // runDone/runSucceeded tell when and how it ended.
    void start(std::optional<TSyncRunKind> syncAtStart = std::nullopt);
    void stop();
    // The built program as a new process on this device's folders: started, left until its start
    // presented a screen, then asked to end. Empty on success, else what went wrong.
    QString startProgramProcess();

    RunningProgram &program() { return *m_program; }
    QString homeFolder() const { return m_home.path(); }
    QString databaseFile() const;
    // The device's logs, joined.
    QString logs() const;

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
        while (!condition() && timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return condition();
    }

    // Every row of the query, its columns joined by '|', rows by '\n', from a connection of its own.
    QString stored(const QString &sql) const;
    void execute(const QString &sql) const;

    bool runDone = false;
    bool runSucceeded = false;

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfigHome;
    QByteArray m_savedDataHome;
    QString m_savedWorkingFolder;
    QString m_savedApplicationName;
    InMemoryCredentialStore m_credentials;
    std::unique_ptr<RunningProgram> m_program;
};

} // namespace kirn
