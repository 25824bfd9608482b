#include "fixtures/read_only_folder.h"
#include "fixtures/small_storage.h"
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

// True once a log file in the folder says the program has started and its start-up has presented
// the first screen, the settings row stored (a loaded machine may take a while to load the
// program's libraries).
bool waitForStartLine(QProcess &process, const QString &logFolder)
{
    for (int waited = 0; waited < 60000; waited += 100) {
        for (const QString &name : logFilesIn(logFolder)) {
            QFile log(logFolder + QLatin1Char('/') + name);
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Start-up: "))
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

// The program as a process of its own on a home folder, from a working folder, its standard error
// kept apart.
class ProgramProcess {
public:
    ProgramProcess(const QString &workingFolder, const QString &home, const QStringList &arguments = {})
    {
        m_process.setProgram(QStringLiteral(KIRN_EXECUTABLE));
        m_process.setArguments(arguments);
        m_process.setWorkingDirectory(workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_process.setProcessEnvironment(environment);
        m_process.start();
        m_started = m_process.waitForStarted(10000);
    }
    ~ProgramProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool started() const { return m_started; }
    bool running() { return !m_process.waitForFinished(0) && m_process.state() == QProcess::Running; }

    // True once some log file in the folder holds the text count times (a loaded machine may take a
    // while); false when the program ended first.
    bool waitForLog(const QString &logFolder, const QString &text, int count = 1)
    {
        for (int waited = 0; waited < 120000; waited += 100) {
            if (logText(logFolder).count(text) >= count)
                return true;
            if (m_process.waitForFinished(100))
                return logText(logFolder).count(text) >= count;
        }
        return false;
    }

    // What the program wrote to its standard error once the text is in it, or it ended, or two
    // minutes passed.
    QString waitForError(const QString &text)
    {
        for (int waited = 0; waited < 120000 && !m_error.contains(text); waited += 100) {
            if (m_process.waitForFinished(100) || m_process.state() == QProcess::NotRunning) {
                m_error += QString::fromLocal8Bit(m_process.readAllStandardError());
                break;
            }
            m_error += QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        return m_error;
    }

    // The exit status once it ended by itself (-1: it did not within the time, or crashed).
    int endedStatus(int milliseconds)
    {
        if (!m_process.waitForFinished(milliseconds) && m_process.state() != QProcess::NotRunning)
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Asks it to end (SIGTERM) and gives its exit status (-1: crashed, or did not end).
    int terminate()
    {
        m_process.terminate();
        return endedStatus(60000);
    }
    // Ends it as a crash or the system would: no chance to tidy up.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    static QString logText(const QString &logFolder)
    {
        QString text;
        for (const QString &name : QDir(logFolder).entryList({ QStringLiteral("*.log") }, QDir::Files)) {
            QFile log(QDir(logFolder).filePath(name));
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
    }

private:
    QProcess m_process;
    QString m_error;
    bool m_started = false;
};

TEST(ProgramStartTest, AFolderThatCannotBeWrittenEndsTheStartWithAPlainMessage)
{
    const QStringList unattended
        = { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") };
    for (const bool fromScript : { false, true }) {
        SCOPED_TRACE(fromScript ? "started from a script" : "started by a person");
        {
            SCOPED_TRACE("a fresh home on a read-only file system");
            QTemporaryDir temp;
            ReadOnlyFolder home(temp.filePath(QStringLiteral("home")));
            if (!home.isReadOnly())
                GTEST_SKIP() << "no read-only folder can be made here";
            ProgramProcess program(temp.path(), home.path(), fromScript ? unattended : QStringList());
            ASSERT_TRUE(program.started());
            const QString said = QStringLiteral("KIRN cannot start: it cannot create its data folder %1")
                                     .arg(home.path() + QStringLiteral("/Documents/KIRN"));
            EXPECT_TRUE(program.waitForError(said).contains(said)) << program.waitForError(said).toStdString();
            if (!fromScript) {
                // The box waits for the person; the program ends with a failure however it goes.
                EXPECT_TRUE(program.running());
                EXPECT_EQ(program.terminate(), 1);
            } else {
                EXPECT_EQ(program.endedStatus(60000), 1);
            }
        }
        {
            SCOPED_TRACE("a data folder that became read-only");
            QTemporaryDir temp;
            const QString home = temp.filePath(QStringLiteral("home"));
            const QString data = home + QStringLiteral("/Documents/KIRN");
            runProgramBriefly(temp.path(), home, data + QStringLiteral("/Logs"));
            QFile store(data + QStringLiteral("/KIRN.sdb"));
            ASSERT_TRUE(store.open(QIODevice::ReadOnly));
            const QByteArray before = store.readAll();
            store.close();
            ReadOnlyFolder folder(data);
            if (!folder.isReadOnly())
                GTEST_SKIP() << "no read-only folder can be made here";
            ProgramProcess program(temp.path(), home, fromScript ? unattended : QStringList());
            ASSERT_TRUE(program.started());
            const QString said = QStringLiteral("KIRN cannot start: its data folder %1, where it keeps the files, "
                                                "photos and settings of this device, cannot be written")
                                     .arg(data);
            EXPECT_TRUE(program.waitForError(said).contains(said)) << program.waitForError(said).toStdString();
            if (!fromScript) {
                EXPECT_TRUE(program.running());
                EXPECT_EQ(program.terminate(), 1);
            } else {
                EXPECT_EQ(program.endedStatus(60000), 1);
            }
            ASSERT_TRUE(store.open(QIODevice::ReadOnly));
            EXPECT_EQ(store.readAll(), before);
            store.close();
        }
    }
}

// "kirndir" as config.xml names it: a path too long for the store's files ends the start with a
// plain message and status 1 (by a person, once the box is closed; from a script, at once), and a
// relative one lies in the folder that holds config.xml, wherever the program starts.
TEST(ProgramStartTest, TheDataRootOfConfigIsTooLongOrRelativeToTheConfigFolder)
{
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    QDir().mkpath(documents);
    const auto writeConfig = [&documents](const QString &kirndir) {
        QFile config(documents + QStringLiteral("/config.xml"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write("[user]\nkirndir=" + kirndir.toUtf8() + "\n");
    };
    const QStringList unattended
        = { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") };
    // Data folders ("<kirndir>/KIRN") of these lengths: each ends the start the same way.
    for (const int length : { 401, 520, 700 }) {
        SCOPED_TRACE(length);
        QString root = temp.filePath(QStringLiteral("deep"));
        while (root.size() + 61 + 5 < length)
            root += QLatin1Char('/') + QString(60, QLatin1Char('d'));
        root += QLatin1Char('/') + QString(length - 5 - root.size() - 1, QLatin1Char('k'));
        const QString data = root + QStringLiteral("/KIRN");
        ASSERT_EQ(data.size(), length);
        writeConfig(root);
        const QString said = QStringLiteral("KIRN cannot start: the path of its data folder is too long (%1 "
                                            "characters, at most 400 can be used): %2.")
                                 .arg(length)
                                 .arg(data);
        for (const bool fromScript : { false, true }) {
            SCOPED_TRACE(fromScript ? "started from a script" : "started by a person");
            ProgramProcess program(temp.path(), home, fromScript ? unattended : QStringList());
            ASSERT_TRUE(program.started());
            EXPECT_TRUE(program.waitForError(said).contains(said)) << program.waitForError(said).toStdString();
            if (fromScript) {
                EXPECT_EQ(program.endedStatus(60000), 1);
            } else {
                EXPECT_TRUE(program.running()) << "the box waits for the person";
                EXPECT_EQ(program.terminate(), 1);
            }
        }
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/KIRN.sdb"))) << "no store is opened";
    }

    writeConfig(QStringLiteral("data"));
    const QString data = documents + QStringLiteral("/data/KIRN");
    const QString work = temp.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    runProgramBriefly(work, home, data + QStringLiteral("/Logs"));
    EXPECT_EQ(logFilesIn(data + QStringLiteral("/Logs")).size(), 1);
    const QString appId = appIdIn(data + QStringLiteral("/KIRN.sdb"));
    ASSERT_FALSE(appId.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/data"))) << "nothing goes below the working folder";
    // Started from another folder: the same store.
    setLogsAside(data + QStringLiteral("/Logs"));
    runProgramBriefly(temp.path(), home, data + QStringLiteral("/Logs"));
    EXPECT_EQ(appIdIn(data + QStringLiteral("/KIRN.sdb")), appId) << "the worker finds the same store";
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("data"))));
    // The settings row keeps the data root as the folder it is, whatever the working folder.
    mapper::Database store(data + QStringLiteral("/KIRN.sdb"));
    mapper::Statement query(store, QStringLiteral("SELECT KIRNDIR FROM VOSETTINGS"));
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.columnText(0), documents + QStringLiteral("/data"));
}

// A storage without room left, where the data folder is: the start says that it is full and ends
// with status 1.
TEST(ProgramStartTest, AFullStorageEndsTheStartSayingSo)
{
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    SmallStorage storage(home + QStringLiteral("/Documents/KIRN"), 4 * 1024 * 1024);
    if (!storage.isMounted())
        GTEST_SKIP() << "no storage of its own can be made here";
    const QString data = storage.path();
    runProgramBriefly(temp.path(), home, data + QStringLiteral("/Logs"));
    storage.fill();
    ProgramProcess program(
        temp.path(), home, { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_TRUE(program.started());
    const QString said
        = QStringLiteral("KIRN cannot start: the storage of this device is full, so its data folder %1").arg(data);
    EXPECT_TRUE(program.waitForError(said).contains(said)) << program.waitForError(said).toStdString();
    EXPECT_EQ(program.endedStatus(60000), 1);
}

TEST(ProgramStartTest, ASecondStartOnADataFolderInUseSaysSoAndOpensNothing)
{
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/Documents/KIRN");
    const QString logs = data + QStringLiteral("/Logs");
    const QString opened = QStringLiteral("DB uses filename");
    ProgramProcess first(temp.path(), home);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitForLog(logs, QStringLiteral("Start-up: welcome screen")));

    const QString said = QStringLiteral("KIRN is already open on this device with the data folder %1").arg(data);
    {
        SCOPED_TRACE("a synchronisation started from a script");
        ProgramProcess second(temp.path(), home,
            { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
        ASSERT_TRUE(second.started());
        EXPECT_TRUE(second.waitForError(said).contains(said)) << second.waitForError(said).toStdString();
        EXPECT_EQ(second.endedStatus(60000), 1);
    }
    {
        SCOPED_TRACE("started by a person");
        ProgramProcess second(temp.path(), home);
        ASSERT_TRUE(second.started());
        EXPECT_TRUE(second.waitForError(said).contains(said)) << second.waitForError(said).toStdString();
        EXPECT_TRUE(second.running()) << "the box waits for the person";
        EXPECT_EQ(second.terminate(), 1);
    }
    EXPECT_EQ(ProgramProcess::logText(logs).count(opened), 1) << "only the first program opened the store";
    EXPECT_TRUE(first.running());

    // The system drops the lock of a program that did not end by itself.
    first.killHard();
    ProgramProcess next(temp.path(), home);
    ASSERT_TRUE(next.started());
    EXPECT_TRUE(next.waitForLog(logs, QStringLiteral("Start-up: welcome screen"), 2));
    EXPECT_EQ(next.terminate(), 0);
    EXPECT_EQ(ProgramProcess::logText(logs).count(opened), 2);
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
