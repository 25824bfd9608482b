#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "helpers/log.h"
#include "model/credential_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kirn;

TEST(CredentialStoreTest, InMemorySecretsAreKeptPerKey)
{
    InMemoryCredentialStore store;
    QString secret = QStringLiteral("stale");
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
    InstallCredentialStore(nullptr);
    EXPECT_NE(&GCredentialStore(), &store);
}

namespace {

// A backend whose answers the test sets, and whose writes end when the test says so.
class ScriptedBackend : public CredentialBackend {
public:
    bool readSecret(const QString &key, QString &secret) override
    {
        reads << key;
        secret = stored.value(key);
        return reachable;
    }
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
    ScriptedBackend &backend = *owned;
    backend.stored.insert(QStringLiteral("a"), QStringLiteral("kept"));
    SessionCredentialStore store(std::move(owned));

    QString secret;
    for (int look = 0; look < 3; ++look) {
        ASSERT_TRUE(store.read(QStringLiteral("a"), secret));
        EXPECT_EQ(secret, QStringLiteral("kept"));
    }
    EXPECT_EQ(backend.reads, QStringList({ "a" }));

    ASSERT_TRUE(store.write(QStringLiteral("b"), QStringLiteral("s3cret")));
    ASSERT_TRUE(store.read(QStringLiteral("b"), secret));
    EXPECT_EQ(secret, QStringLiteral("s3cret"));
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
    backend.reachable = false;
    SessionCredentialStore store(std::move(owned));

    QString secret = QStringLiteral("stale");
    ASSERT_TRUE(store.read(QStringLiteral("a"), secret));
    EXPECT_EQ(secret, QString());
    store.read(QStringLiteral("c"), secret);
    store.write(QStringLiteral("a"), QStringLiteral("new"));
    store.read(QStringLiteral("a"), secret);
    EXPECT_EQ(secret, QStringLiteral("new"));
    EXPECT_EQ(backend.reads, QStringList({ "a" }));
    EXPECT_TRUE(backend.writes.isEmpty());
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
    const QDeadlineTimer deadline(10000);
    while (!timerRan && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(timerRan);
}
