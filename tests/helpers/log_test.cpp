/*
 * Runs the log against real files. A test writes a config.xml into a temporary documents folder,
 * sets the log up with a fixed start time and reads back the file that InitializeLog names. The
 * log belongs to the whole process, so TearDown finalizes it after each test. Debugger output goes
 * into a list, which lets a test compare it with the file. The test of a killed program starts a
 * second process, because the signal would end the test run too.
 */
#include "helpers/log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace kirn {
namespace {

// A file that cannot be opened gives an empty list, which the callers notice as a wrong line
// count. Empty parts are skipped, so "a\nb\n" gives two lines and not three.
QStringList readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class LogTest : public testing::Test {
protected:
    // Runs before the fixture is destroyed, so the log is shut down while the temporary folder and
    // the list used by the debugger sink still exist.
    void TearDown() override { FinalizeLog(); }

    LogSetup setupIn(const QString &documents)
    {
        LogSetup setup;
        // The second location lies under a folder that no test creates, so the configuration can
        // come only from the documents folder.
        setup.configLocations = {documents, m_temp.filePath(QStringLiteral("no-such-root/KIRN/config.xml"))};
        // The fixed time makes the file name predictable: 2026-12-13 07:53:01 becomes
        // 261213_075301.log.
        setup.startTime = QDateTime(QDate(2026, 12, 13), QTime(7, 53, 1));
        // The sink captures this, so the log must not call it after the fixture is gone. It locks
        // because Log is also called from several threads at once.
        setup.debuggerSink = [this](const QString &line) {
            std::lock_guard lock(m_debuggerLinesMutex);
            m_debuggerLines << line;
        };
        return setup;
    }

    // A failed ASSERT leaves only this helper; the test is marked as failed but the caller runs
    // on. The file is closed on return, so the content is complete before InitializeLog reads it.
    void writeConfig(const QString &documents, const QByteArray &content)
    {
        QDir().mkpath(documents);
        QFile file(QDir(documents).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_temp;
    std::mutex m_debuggerLinesMutex; // guards m_debuggerLines
    QStringList m_debuggerLines;
};

TEST_F(LogTest, FileIsNamedByTheStartTimeBelowTheConfiguredRoot)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    const QString root = m_temp.filePath(QStringLiteral("data"));
    writeConfig(documents, "[user]\nkirndir=" + root.toUtf8() + "\n");

    const QString fileName = InitializeLog(setupIn(documents));
    EXPECT_EQ(fileName, root + QStringLiteral("/KIRN/Logs/261213_075301.log"));

    // A second start in the same second writes on in the same file.
    Log(ltInfo, QStringLiteral("first"));
    EXPECT_EQ(InitializeLog(setupIn(documents)), fileName);
    Log(ltInfo, QStringLiteral("second"));
    const QStringList lines = readLines(fileName);
    // Two lines prove that the second set-up appended; a truncated file would hold only "second".
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("first")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("second")));
}

TEST_F(LogTest, EmptyDataRootPutsTheLogIntoTheDocumentsFolder)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    // The key is present but has no value, which must count as no data root at all.
    writeConfig(documents, "[user]\nkirndir=\n");
    EXPECT_EQ(InitializeLog(setupIn(documents)), documents + QStringLiteral("/KIRN/Logs/261213_075301.log"));
}

TEST_F(LogTest, AFolderThatCannotBeWrittenIsNamedForThePersonAndAWritableOneIsNot)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    const QString root = m_temp.filePath(QStringLiteral("data"));
    writeConfig(documents, "[user]\nkirndir=" + root.toUtf8() + "\n");
    // A file where the log folder belongs: no folder can be made there, whoever runs the program.
    QDir().mkpath(root + QStringLiteral("/KIRN"));
    QFile blocker(root + QStringLiteral("/KIRN/Logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InitializeLog(setupIn(documents));
    EXPECT_TRUE(LogFileProblem().contains(root + QStringLiteral("/KIRN/Logs"))) << LogFileProblem().toStdString();
    // With no file to write to, the call must still return normally.
    Log(ltInfo, QStringLiteral("the program goes on"));

    // Once the blocking file is gone the same set-up succeeds, and it must also clear the problem
    // left by the first one.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/KIRN/Logs")));
    InitializeLog(setupIn(documents));
    EXPECT_EQ(LogFileProblem(), QString());
}

TEST_F(LogTest, CategoriesAreNamedAndScriptCodeStaysOffTheDebuggerOutput)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    writeConfig(documents, "[user]\nkirndir=" + m_temp.path().toUtf8() + "\n");
    const QString fileName = InitializeLog(setupIn(documents));

    // The order matters: line i of the file is compared with entry i, and EXCEPT must be the last
    // line sent to the debugger.
    const std::pair<TLogType, const char *> cases[] = {
        {ltScriptInfo, "SCRIPT INFO"}, {ltScriptError, "SCRIPT ERROR"}, {ltScriptLog, "SCRIPT LOG"},
        {ltScriptState, "SCRIPT STATE"}, {ltScriptCode, "SCRIPT CODE"}, {ltInfo, "INFO"},
        {ltExcept, "EXCEPT"},
    };
    for (const auto &[type, name] : cases)
        Log(type, QStringLiteral("message of %s"), {QString::fromUtf8(name)});

    const QStringList fileLines = readLines(fileName);
    ASSERT_EQ(fileLines.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromUtf8(cases[i].second);
        EXPECT_TRUE(fileLines[i].contains(QLatin1Char('[') + name + QLatin1Char(']'))) << fileLines[i].toStdString();
        EXPECT_TRUE(fileLines[i].endsWith(QStringLiteral("message of ") + name));
        EXPECT_TRUE(fileLines[i].contains(QRegularExpression(QStringLiteral("\\[Thread: \\d+\\]"))));
    }
    // Seven messages less the one of type ltScriptCode, which goes to the file only.
    ASSERT_EQ(m_debuggerLines.size(), 6);
    EXPECT_FALSE(m_debuggerLines.join(QLatin1Char('\n')).contains(QStringLiteral("SCRIPT CODE")));
    EXPECT_TRUE(m_debuggerLines.last().endsWith(QStringLiteral("message of EXCEPT")));
}

TEST_F(LogTest, LinesFromEightThreadsStayWhole)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    writeConfig(documents, "[user]\nkirndir=" + m_temp.path().toUtf8() + "\n");
    const QString fileName = InitializeLog(setupIn(documents));

    constexpr int kThreads = 8;
    constexpr int kLinesEach = 500;
    const QString payload(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it. The payload can be
        // shared by reference, as the threads are joined before it goes out of scope.
        threads.emplace_back([t, &payload] {
            for (int i = 0; i < kLinesEach; ++i)
                Log(ltInfo, QStringLiteral("t%d n%d %s end"), {t, i, payload});
        });
    }
    for (auto &thread : threads)
        thread.join();

    const QStringList lines = readLines(fileName);
    ASSERT_EQ(lines.size(), kThreads * kLinesEach);
    // Anchored at both ends with an exact payload length, so a line that is cut or mixed with
    // another does not match. The thread number is a single digit, which limits kThreads to ten.
    const QRegularExpression whole(QStringLiteral("^\\S+ \\S+ \\[INFO\\] \\[Thread: \\d+\\] t(\\d) n(\\d+) x{200} end$"));
    std::vector<std::vector<int>> seen(kThreads);
    for (const QString &line : lines) {
        const auto match = whole.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        seen[match.captured(1).toInt()].push_back(match.captured(2).toInt());
    }
    for (const auto &numbers : seen) {
        ASSERT_EQ(numbers.size(), size_t(kLinesEach));
        for (int i = 0; i < kLinesEach; ++i)
            EXPECT_EQ(numbers[i], i); // each thread's lines in its own order
    }
}

TEST_F(LogTest, LineWrittenRightBeforeTheProgramIsKilledIsWholeInTheFile)
{
    const QString documents = m_temp.filePath(QStringLiteral("Documents"));
    const QString root = m_temp.filePath(QStringLiteral("data"));
    writeConfig(documents, "[user]\nkirndir=" + root.toUtf8() + "\n");
    // Long, and with characters of two, three and four bytes: every byte must reach the file.
    const QString message = QStringLiteral("last words \u00e4\u20ac\U0001F600 ") + QString(20000, QLatin1Char('y'))
        + QStringLiteral(" end");

    QProcess writer;
    // The helper takes the documents folder and the message as its two arguments, logs once and
    // kills itself.
    writer.start(QStringLiteral(KIRN_LOG_LINE_WRITER), {documents, message});
    ASSERT_TRUE(writer.waitForFinished(60000));
    // QProcess reports death by a signal as CrashExit. An ordinary return, such as 2 for a wrong
    // argument count, fails here.
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();

    // The helper does not set a fixed start time, so the file name is not known and the folder is
    // searched for it.
    QDirIterator logs(root + QStringLiteral("/KIRN/Logs"), {QStringLiteral("*.log")}, QDir::Files);
    ASSERT_TRUE(logs.hasNext());
    QFile file(logs.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The final line break shows that the end of the line arrived; it is then cut off so that the
    // message can be compared with the end of the text.
    ASSERT_TRUE(content.endsWith('\n'));
    const QString line = QString::fromUtf8(content.chopped(1));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[INFO\\] \\[Thread: \\d+\\] "))
                    .match(line)
                    .hasMatch())
        << line.left(80).toStdString();
    // A character with missing bytes would decode to something else and fail this comparison.
    EXPECT_TRUE(line.endsWith(QLatin1Char(' ') + message));
}

TEST_F(LogTest, NothingIsWrittenBeforeSetUp)
{
    // The fixture has not set the log up at this point. TearDown finalizes once more, so
    // FinalizeLog must bear being called twice in a row.
    FinalizeLog();
    Log(ltInfo, QStringLiteral("dropped")); // must neither crash nor throw
    SUCCEED();
}

} // namespace
} // namespace kirn
