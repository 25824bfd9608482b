/*
 * Tests how secrets are kept: in memory by key, in a session store in front of a credential
 * backend, and in a file bound to one device. The session store asks the backend for a key once,
 * answers from memory afterwards and passes writes on, whose outcome arrives later through a
 * callback. If the backend is unreachable or refuses a write, the secrets go to the fallback file,
 * provided one is set up. ScriptedBackend plays the backend within the process; the cases without
 * D-Bus run this program again as a child, which gets its step through an environment variable.
 */
#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "helpers/log.h"
#include "model/credential_store.h"
#include "model/credential_store_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

using namespace kirn;

TEST(CredentialStoreTest, InMemorySecretsAreKeptPerKey)
{
    InMemoryCredentialStore store;
    QString secret = QStringLiteral("stale");
    // Reading an unknown key succeeds and empties the output. True therefore means that the store
    // answered, not that a secret exists.
    ASSERT_TRUE(store.read(QStringLiteral("a"), secret));
    EXPECT_EQ(secret, QString());
    store.write(QStringLiteral("a"), QStringLiteral("one"));
    store.write(QStringLiteral("b"), QStringLiteral("two"));
    store.read(QStringLiteral("a"), secret);
    EXPECT_EQ(secret, QStringLiteral("one"));
}

TEST(CredentialStoreTest, InstallingAStoreReplacesTheDefaultUntilItIsRemoved)
{
    InMemoryCredentialStore store;
    InstallCredentialStore(&store);
    EXPECT_EQ(&GCredentialStore(), &store);
    // Needed before the local store goes out of scope, or the global accessor would refer to a
    // destroyed object.
    InstallCredentialStore(nullptr);
    EXPECT_NE(&GCredentialStore(), &store);
}

namespace {

// A backend whose answers the test sets, and whose writes end when the test says so.
class ScriptedBackend : public CredentialBackend {
public:
    // The key is recorded even when the backend plays unreachable, so tests can count attempts. An
    // unknown key on a reachable backend gives true with an empty secret.
    bool readSecret(const QString &key, QString &secret) override
    {
        reads << key;
        secret = stored.value(key);
        return reachable;
    }
    // Only queues the callback; nothing is put into stored. The write stays open until the test
    // calls the entry in pending, where a non-empty text reports a refusal.
    void writeSecret(const QString &key, const QString &secret, WriteDone done) override
    {
        writes << key + QLatin1Char('=') + secret;
        pending.push_back(std::move(done));
    }

    bool reachable = true;
    QHash<QString, QString> stored;
    QStringList reads;
    QStringList writes;
    std::vector<WriteDone> pending;
};

} // namespace

TEST(SessionCredentialStoreTest, EachKeyIsReadOnceAndWritesGoToMemoryAtOnceAndToTheStoreInTheBackground)
{
    LogCapture log;
    auto owned = std::make_unique<ScriptedBackend>();
    // Taken before the pointer is moved into the store, which owns the backend from then on. The
    // reference is good for as long as the store lives.
    ScriptedBackend &backend = *owned;
    backend.stored.insert(QStringLiteral("a"), QStringLiteral("kept"));
    SessionCredentialStore store(std::move(owned));

    QString secret;
    for (int look = 0; look < 3; ++look) {
        ASSERT_TRUE(store.read(QStringLiteral("a"), secret));
        EXPECT_EQ(secret, QStringLiteral("kept"));
    }
    // Three looks at the key, one request to the backend.
    EXPECT_EQ(backend.reads, QStringList({ "a" }));

    ASSERT_TRUE(store.write(QStringLiteral("b"), QStringLiteral("s3cret")));
    ASSERT_TRUE(store.read(QStringLiteral("b"), secret));
    EXPECT_EQ(secret, QStringLiteral("s3cret"));
    // The key b was written but never read from the backend, so its value came from the session's
    // memory while the write was still pending.
    EXPECT_EQ(backend.reads, QStringList({ "a" }));
    EXPECT_EQ(backend.writes, QStringList({ "b=s3cret" }));

    // The store refuses the write later: logged, without the secret; the session keeps it.
    ASSERT_EQ(backend.pending.size(), 1u);
    backend.pending.front()(QStringLiteral("access denied"));
    const QStringList failures = log.linesWith(QStringLiteral("could not be stored in the credential store"));
    ASSERT_EQ(failures.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures.front().contains(QStringLiteral("access denied")));
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("s3cret")));
    store.read(QStringLiteral("b"), secret);
    EXPECT_EQ(secret, QStringLiteral("s3cret"));
}

TEST(SessionCredentialStoreTest, AnUnreachableStoreIsAskedOnceAndTheSessionKeepsTheSecrets)
{
    LogCapture log;
    auto owned = std::make_unique<ScriptedBackend>();
    ScriptedBackend &backend = *owned;
    // Set before the first read, because the store remembers that the backend failed and does not
    // try it again.
    backend.reachable = false;
    SessionCredentialStore store(std::move(owned));

    QString secret = QStringLiteral("stale");
    // The backend returns false, yet the session store reports success with an empty secret, so
    // callers see a missing system store as a missing secret.
    ASSERT_TRUE(store.read(QStringLiteral("a"), secret));
    EXPECT_EQ(secret, QString());
    store.read(QStringLiteral("c"), secret);
    store.write(QStringLiteral("a"), QStringLiteral("new"));
    store.read(QStringLiteral("a"), secret);
    EXPECT_EQ(secret, QStringLiteral("new"));
    // The failed read of a settles it for the whole store: c is not looked up and the write of a
    // is not passed on, though its value is served from memory.
    EXPECT_EQ(backend.reads, QStringList({ "a" }));
    EXPECT_TRUE(backend.writes.isEmpty());
    // Four calls follow the failure or cause it, but it is reported once only.
    EXPECT_EQ(log.linesWith(QStringLiteral("No credential store reachable")).size(), 1);
}

TEST(SessionCredentialStoreTest, TheSystemStoreIsReadAndWrittenWithoutRunningTheCallersEventLoop)
{
    // A nested event loop would run this timer (and any slot) in the middle of the call.
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    SessionCredentialStore store;
    QString secret;
    EXPECT_TRUE(store.read(QStringLiteral("kirn-test/never-written"), secret));
    EXPECT_EQ(secret, QString());
    EXPECT_FALSE(timerRan);
    EXPECT_TRUE(store.write(QStringLiteral("kirn-test/never-written"), QString()));
    EXPECT_FALSE(timerRan);
    // The timer must still fire once events are processed. Without this the checks above would
    // also pass if it had never been able to run. The wait is limited to ten seconds.
    const QDeadlineTimer deadline(10000);
    while (!timerRan && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(timerRan);
}

namespace {

// Holds the step and the folder, joined by a bar. In a normal test run it is unset, and the
// child's test skips itself.
const char *kCredentialChildVariable = "KIRN_CREDENTIAL_CHILD";

// Runs one step of this test program again in a child process without a D-Bus session (and so
// without a reachable system credential store); its exit code, or -1 when it crashed or hung.
int runCredentialChild(const QString &step, const QString &folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // For the step "jobs" the value is "jobs|" followed by the folder. The path must not contain a
    // bar itself, since the child expects exactly two parts.
    environment.insert(QString::fromLatin1(kCredentialChildVariable), step + QLatin1Char('|') + folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter limits the child to its one test; otherwise it would run the whole suite,
    // including the tests that start children.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=CredentialChild.Step") });
    // Sixty seconds is more than the forty after which the child ends itself with 3, so a hanging
    // step normally reports that code before it is killed here.
    if (!child.waitForStarted() || !child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// Runs the caller's event loop for a while, as the program does between taps.
void runEventsFor(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// The child's steps; each ends the process with 0 when all went as it should.
TEST(CredentialChild, Step)
{
    // An unset variable reads as an empty string, which splits into one part, so the size check
    // leads to the skip.
    const QStringList parts = qEnvironmentVariable(kCredentialChildVariable).split(QLatin1Char('|'));
    if (parts.size() != 2)
        GTEST_SKIP() << "runs only as the child of the credential store's tests";
    const QString step = parts.at(0);
    const QString folder = parts.at(1);
    // A step that hangs fails.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(40));
        // Ends the process from this detached thread without waiting for the stuck main thread. A
        // step that finishes in time exits first and takes the thread with it.
        std::_Exit(3);
    }).detach();
    if (step == QLatin1String("jobs")) {
        // Reads and writes from the main thread and from other threads, with the main loop running
        // between them, as the welcome and account screens and a synchronisation do.
        std::unique_ptr<CredentialBackend> backend = CreateSystemCredentialBackend();
        int failures = 0;
        for (int round = 0; round < 2; ++round) {
            // Atomic because the callback may run on another thread than the loop that waits for
            // it.
            std::atomic<bool> written = false;
            backend->writeSecret(
                QStringLiteral("kirn-test/a"), QStringLiteral("x"), [&written](const QString &) { written = true; });
            const QDeadlineTimer deadline(20000);
            while (!written && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Only the arrival of the callback counts, not its text: without a reachable store the
            // write may fail, but it must end.
            failures += written ? 0 : 1;
            QString secret;
            std::thread reader([&backend, &secret, &failures] {
                // Success is the wrong answer here, so a read that returns true counts as a
                // failure. The plain int is enough, since the main thread waits in join before
                // touching it again.
                failures += backend->readSecret(QStringLiteral("kirn-test/b"), secret) ? 1 : 0;
            });
            reader.join();
            failures += backend->readSecret(QStringLiteral("kirn-test/c"), secret) ? 1 : 0;
            // Lets events left over from the jobs run before the next round, or before the exit.
            runEventsFor(300);
        }
        std::_Exit(failures == 0 ? 0 : 1);
    }
    // The program's own store over its data folder, as at a start of the program.
    StoreFolder documents(folder);
    TLocalDatabase database(documents.setup);
    // Points to a local object, which is fine because each path below leaves through _Exit and the
    // scope never ends normally.
    objectStore = &database;
    SessionCredentialStore store;
    QString secret;
    if (step == QLatin1String("type")) {
        // The user types the password at the first start.
        store.read(QStringLiteral("password/app"), secret);
        store.write(QStringLiteral("password/app"), QStringLiteral("s3cret"));
        // The first read must have found nothing, or the folder was not fresh. _Exit runs no
        // destructors, so the password has to be in the file by the time write returns.
        std::_Exit(secret.isEmpty() ? 0 : 1);
    }
    if (step == QLatin1String("start")) {
        store.read(QStringLiteral("password/app"), secret);
        std::_Exit(secret == QLatin1String("s3cret") ? 0 : 1);
    }
    // An unknown step gets its own code, distinct from a failed check (1) and a hang (3).
    std::_Exit(2);
}

TEST(SystemCredentialStoreTest, WithoutDBusJobsFromAnyThreadEndWithoutCrashAndTheStoreIsUnreachable)
{
    QTemporaryDir folder;
    // Zero requires both rounds to pass; a wrong answer gives 1, a hang 3 and a crash -1.
    EXPECT_EQ(runCredentialChild(QStringLiteral("jobs"), folder.path()), 0);
}

TEST(SessionCredentialStoreTest, WithoutASystemStoreThePasswordTypedOnceIsThereAfterARestart)
{
    QTemporaryDir folder;
    QFile config(QDir(folder.path()).filePath(QStringLiteral("config.xml")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Points the program's data folder at the temporary one, so the child creates
    // KIRN/credentials.bin below it.
    config.write("[user]\nkirndir=" + folder.path().toUtf8() + "\n");
    config.close();
    // Asserted, because the checks below and the second child build on the file that this one
    // leaves behind.
    ASSERT_EQ(runCredentialChild(QStringLiteral("type"), folder.path()), 0);
    const QString fileName = QDir(folder.path()).filePath(QStringLiteral("KIRN/credentials.bin"));
    ASSERT_TRUE(QFile::exists(fileName));
    // Owner, group and others (the user bits repeat the owner's for the owner).
    EXPECT_EQ(QFile::permissions(fileName) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(runCredentialChild(QStringLiteral("start"), folder.path()), 0);
}

TEST(DeviceCredentialFileTest, SecretsAreReadBackOnlyOnTheDeviceThatWroteThemAndNeverStoredInTheClear)
{
    LogCapture log;
    QTemporaryDir folder;
    const QString fileName = DeviceCredentialFile::FileNameIn(folder.path());
    const DeviceCredentialFile file(fileName, QByteArrayLiteral("device one"));
    const QString secret = QStringLiteral("s3cret-Pässwort");
    ASSERT_TRUE(file.write({ { QStringLiteral("password/app"), secret }, { QStringLiteral("empty"), QString() } }));
    // Two entries were written and one comes back: an empty secret reads as no entry at all.
    EXPECT_EQ(file.read(), (QHash<QString, QString> { { QStringLiteral("password/app"), secret } }));

    QFile raw(fileName);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    raw.close();
    // Looks for the secret in UTF-8, Latin-1 and UTF-16, which differ because of the ä, and for
    // its plain ASCII start, which would reveal a partly readable secret.
    for (const QByteArray &clear : { secret.toUtf8(), secret.toLatin1(),
             QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2), QByteArray("s3cret") })
        EXPECT_FALSE(bytes.contains(clear));

    // Another device, or a file changed by one byte, gives nothing (and says so).
    EXPECT_TRUE(DeviceCredentialFile(fileName, QByteArrayLiteral("device two")).read().isEmpty());
    QByteArray changed = bytes;
    // Flipping the lowest bit always changes the byte, whatever its value, and keeps the file's
    // length.
    changed[changed.size() - 1] = char(changed.back() ^ 1);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(changed);
    raw.close();
    EXPECT_TRUE(file.read().isEmpty());
    // One line for the other device and one for the changed file; the successful read before them
    // adds none.
    EXPECT_EQ(log.linesWith(QStringLiteral("was not written on this device")).size(), 2);
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("s3cret")));
}

TEST(SessionCredentialStoreTest, WithoutASystemStoreSecretsWrittenBeforeTheDataFolderIsKnownReachItsFile)
{
    QTemporaryDir folder;
    QString fileName; // the data folder is not known yet
    auto owned = std::make_unique<ScriptedBackend>();
    owned->reachable = false;
    // The fallback gets a function instead of a fixed name, so the store can ask again later and
    // notice that the folder has become known.
    SessionCredentialStore store(
        std::move(owned), { [&fileName] { return fileName; }, QByteArrayLiteral("device one") });
    QString secret;
    store.read(QStringLiteral("password/app"), secret);
    store.write(QStringLiteral("password/app"), QStringLiteral("typed"));
    fileName = DeviceCredentialFile::FileNameIn(folder.path());
    // No write happens after the name is set, so this read alone has to bring the remembered
    // secret into the file.
    store.read(QStringLiteral("password/app"), secret);
    EXPECT_EQ(secret, QStringLiteral("typed"));
    EXPECT_EQ(
        DeviceCredentialFile(fileName, QByteArrayLiteral("device one")).read().value(QStringLiteral("password/app")),
        QStringLiteral("typed"));
}

TEST(SessionCredentialStoreTest, APasswordTheSystemStoreRefusesReachesTheDevicesFileAtOnce)
{
    // The system store answers reads (with nothing) but refuses every write, as a store without a
    // session does; at the next start it cannot be reached at all, or it still answers with nothing.
    QTemporaryDir folder;
    const QString fileName = DeviceCredentialFile::FileNameIn(folder.path());
    // Shared by all sessions of this test: the restarted stores can read the file only with the
    // same device identity.
    const CredentialFallback fallback { [&fileName] { return fileName; }, QByteArrayLiteral("device one") };
    {
        LogCapture log;
        auto owned = std::make_unique<ScriptedBackend>();
        ScriptedBackend &backend = *owned;
        SessionCredentialStore store(std::move(owned), fallback);
        QString secret;
        store.read(QStringLiteral("password/app"), secret);
        store.write(QStringLiteral("password/app"), QStringLiteral("typed"));
        ASSERT_EQ(backend.pending.size(), 1u);
        // The refusal itself must trigger the file write, since the secret is so far only in the
        // session's memory.
        backend.pending.front()(QStringLiteral("Unknown error"));
        EXPECT_EQ(DeviceCredentialFile(fileName, fallback.deviceIdentity).read().value(QStringLiteral("password/app")),
            QStringLiteral("typed"));
        // The mask leaves out the user digit. ReadOwner (0x4000) and WriteOwner (0x2000) give
        // 0x6000, so any right for group or others fails the check.
        EXPECT_EQ(QFile::permissions(fileName) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Later writes of the session go to the file too, without asking the refusing store again.
        store.write(QStringLiteral("password/app"), QStringLiteral("changed"));
        EXPECT_EQ(backend.pending.size(), 1u);
        EXPECT_EQ(DeviceCredentialFile(fileName, fallback.deviceIdentity).read().value(QStringLiteral("password/app")),
            QStringLiteral("changed"));
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("changed")));
    }
    // Both kinds of restart have to end at the file: a backend that returns false, and one that
    // returns true with an empty secret, which must not hide the stored password.
    for (const bool reachable : { false, true }) {
        SCOPED_TRACE(reachable ? "store answers with nothing" : "store unreachable");
        auto owned = std::make_unique<ScriptedBackend>();
        owned->reachable = reachable;
        SessionCredentialStore restarted(std::move(owned), fallback);
        QString secret;
        ASSERT_TRUE(restarted.read(QStringLiteral("password/app"), secret));
        EXPECT_EQ(secret, QStringLiteral("changed"));
    }
}
