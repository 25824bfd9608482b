// The program itself as a child process: a home folder of its own whose "Documents" holds the
// "config.xml" of the installer at a server address, the offscreen platform, the project's test
// server, and the local store "Documents/KIRN/KIRN.sdb" to look into afterwards.
#pragma once

#include "fixtures/sync_child_process.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "sync/test_server_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace kirn {

inline constexpr const char *kProgramChildHomeVariable = "KIRN_PROGRAM_CHILD_HOME";

// In the child copy of the test program, the home folder of the program it stands for; empty in
// every other run.
inline QString ProgramChildHome()
{
    return qEnvironmentVariable(kProgramChildHomeVariable);
}

class ProgramProcessFixture : public testing::Test {
protected:
    // serverArguments: for the test server ("--seed", FOLDER); none: the project's seed.
    explicit ProgramProcessFixture(const QStringList &serverArguments = {})
        : server(serverArguments)
    {
        QDir().mkpath(documents());
    }

    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString databaseFile() const { return QDir(documents()).filePath(QStringLiteral("KIRN/KIRN.sdb")); }

    // A start of the program for the installer at the server address.
    void startProgram(const QString &url, const QStringList &arguments)
    {
        startProcess(url, QStringLiteral(KIRN_EXECUTABLE), arguments);
    }

    // A later start of the program on the same store as a child copy of this test program, which
    // builds the program as its entry does and runs the child test (GoogleTest name): the user has
    // typed the password again, which a machine without a credential store cannot keep.
    void startChild(const QString &url, const QString &childTest)
    {
        startProcess(url, QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + childTest });
    }

private:
    void startProcess(const QString &url, const QString &executable, const QStringList &arguments)
    {
        QFile config(QDir(documents()).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&config) << "[user]\nurl=" << url
                             << "\nname=ina.installer\npwd=Install&Pass+1\nkirndir=" << documents() << "\n";
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        if (display.isEmpty()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QString::fromLatin1(kProgramChildHomeVariable), m_home.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(executable, arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }

protected:
    // The exit status; -1 when the program did not end within two minutes or crashed.
    int exitStatus()
    {
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished(10000);
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The rows of a query on the local store, columns joined by "|".
    QStringList rowsOf(const QString &sql)
    {
        mapper::Database check(databaseFile());
        mapper::Statement query(check, sql);
        QStringList rows;
        while (query.step()) {
            QStringList columns;
            for (int i = 0; i < query.columnCount(); ++i)
                columns << query.columnText(i);
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }

    QString lastSyncLog() { return rowsOf(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")).value(0); }

    // Waits until the server holds back the answer to the request of the process, which then waits
    // for it; false when that did not happen within two minutes or the process ended first.
    bool waitUntilHeld(QProcess &process, const std::string &method, const std::string &path)
    {
        return WaitUntilHeld(server, process, method, path);
    }

    TestServerProcess server;
    QProcess program;
    // The X display the program is shown on; none: the offscreen platform.
    QString display;

private:
    QTemporaryDir m_home;
};

} // namespace kirn
