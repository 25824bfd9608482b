#include "fixtures/qt_print.h"
#include "helpers/log.h"
#include "model/credential_store.h"

#include <QTemporaryDir>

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
