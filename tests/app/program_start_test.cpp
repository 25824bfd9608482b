#include "fixtures/read_only_folder.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

QStringList logFilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^[0-9]{6}_[0-9]{6}\\.log$")));
}

// True once a log file in the folder says the program has started (a loaded machine may take a
// while to load the program's libraries).
bool waitForStartLine(QProcess &process, const QString &logFolder)
{
    for (int waited = 0; waited < 60000; waited += 100) {
        for (const QString &name : logFilesIn(logFolder)) {
            QFile log(logFolder + QLatin1Char('/') + name);
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("KIRN started"))
                return true;
        }
        if (process.waitForFinished(100))
            return false;
    }
    return false;
}

// Starts the program in an empty working folder with the given home, lets it run, asks it to stop.
void runProgramBriefly(const QString &workingFolder, const QString &home, const QString &logFolder)
{
    QProcess process;
    process.setProgram(QStringLiteral(KIRN_EXECUTABLE));
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process.setProcessEnvironment(environment);
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    EXPECT_TRUE(waitForStartLine(process, logFolder));
    EXPECT_FALSE(process.waitForFinished(2000)) << "the program ended by itself";
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The logs of earlier starts under names of their own, so that the next start's lines are looked
// for in its own log.
void setLogsAside(const QString &logFolder)
{
    int n = 0;
    for (const QString &name : logFilesIn(logFolder))
        QFile::rename(logFolder + QLatin1Char('/') + name, logFolder + QStringLiteral("/earlier-%1.txt").arg(++n));
}

QString appIdIn(const QString &storeFile)
{
    mapper::Database store(storeFile);
    mapper::Statement query(store, QStringLiteral("SELECT APP_ID FROM VOSETTINGS"));
    return query.step() ? query.columnText(0) : QString();
}

TEST(ProgramStartTest, WithoutConfigTheDataIsInTheDocumentsFolderWhereverTheProgramStarts)
{
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/Documents/KIRN");
    const QString work = temp.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    runProgramBriefly(work, home, data + QStringLiteral("/Logs"));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/KIRN"))) << "nothing goes below the working folder";
    ASSERT_EQ(logFilesIn(data + QStringLiteral("/Logs")).size(), 1);
    const QString appId = appIdIn(data + QStringLiteral("/KIRN.sdb"));
    ASSERT_FALSE(appId.isEmpty());

    // Started from a folder no one may write in: the same store, where it was.
    ReadOnlyFolder elsewhere(temp.filePath(QStringLiteral("elsewhere")));
    if (!elsewhere.isReadOnly())
        GTEST_SKIP() << "no read-only folder can be made here";
    setLogsAside(data + QStringLiteral("/Logs"));
    runProgramBriefly(elsewhere.path(), home, data + QStringLiteral("/Logs"));
    EXPECT_EQ(logFilesIn(data + QStringLiteral("/Logs")).size(), 1);
    EXPECT_EQ(appIdIn(data + QStringLiteral("/KIRN.sdb")), appId) << "the worker finds the same store";
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/KIRN")));
}

TEST(ProgramStartTest, ConfigInTheDocumentsFolderNamesTheDataRoot)
{
    QTemporaryDir temp;
    const QString work = temp.filePath(QStringLiteral("work"));
    const QString home = temp.filePath(QStringLiteral("home"));
    const QString root = temp.filePath(QStringLiteral("data"));
    QDir().mkpath(work);
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QFile config(home + QStringLiteral("/Documents/config.xml"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[user]\nkirndir=" + root.toUtf8() + "\n");
    config.close();

    runProgramBriefly(work, home, root + QStringLiteral("/KIRN/Logs"));

    EXPECT_EQ(logFilesIn(root + QStringLiteral("/KIRN/Logs")).size(), 1);
    EXPECT_FALSE(QDir(work + QStringLiteral("/KIRN")).exists());
}

// The data folder and everything in it that another account of the machine may read or enter.
QStringList openToOthers(const QString &dataFolder)
{
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList open;
    if (QFile::permissions(dataFolder) & kOthers)
        open << dataFolder;
    QDirIterator entries(
        dataFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (QFile::permissions(path) & kOthers)
            open << path;
    }
    return open;
}

TEST(ProgramStartTest, TheDataFolderIsTheUsersAloneAlsoWhenAnEarlierStartLeftItOpen)
{
    QTemporaryDir temp;
    const QString work = temp.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString home = temp.filePath(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/Documents/KIRN");
    runProgramBriefly(work, home, data + QStringLiteral("/Logs"));
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/KIRN.sdb")));
    ASSERT_EQ(logFilesIn(data + QStringLiteral("/Logs")).size(), 1);
    EXPECT_EQ(openToOthers(data), QStringList());

    // As a version that made them with the usual modes left them.
    QDirIterator entries(data, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QFileDevice::Permissions readable
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions enterable
        = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile::setPermissions(path, QFileInfo(path).isDir() ? enterable : readable);
    }
    QFile::setPermissions(data, enterable);
    ASSERT_FALSE(openToOthers(data).isEmpty());

    // Kept under a name of its own, so that the next start's line is looked for in its own log.
    const QString firstLog = logFilesIn(data + QStringLiteral("/Logs")).first();
    ASSERT_TRUE(QFile::rename(data + QStringLiteral("/Logs/") + firstLog, data + QStringLiteral("/Logs/earlier.txt")));
    runProgramBriefly(work, home, data + QStringLiteral("/Logs"));
    EXPECT_EQ(openToOthers(data), QStringList());
}

} // namespace
} // namespace kirn
