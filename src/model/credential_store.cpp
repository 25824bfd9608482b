#include "model/credential_store.h"

#include "helpers/log.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace kirn {

namespace {

// The service name under which the system store keeps the secrets.
const QString kServiceName = QStringLiteral("KIRN");

template <typename Job> bool runJob(Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

// The system store until it fails once, then memory for the rest of the session.
class FallbackCredentialStore : public CredentialStore {
public:
    bool read(const QString &key, QString &secret) override
    {
        if (!m_fallenBack && m_system.read(key, secret))
            return true;
        fallBack();
        return m_memory.read(key, secret);
    }

    bool write(const QString &key, const QString &secret) override
    {
        if (!m_fallenBack && m_system.write(key, secret))
            return true;
        fallBack();
        return m_memory.write(key, secret);
    }

private:
    void fallBack()
    {
        if (!m_fallenBack.exchange(true))
            Log(ltInfo, QStringLiteral("No credential store reachable: the password is kept for this session only"));
    }

    SystemCredentialStore m_system;
    InMemoryCredentialStore m_memory;
    std::atomic<bool> m_fallenBack { false };
};

std::atomic<CredentialStore *> installedStore { nullptr };

} // namespace

bool InMemoryCredentialStore::read(const QString &key, QString &secret)
{
    std::lock_guard lock(m_mutex);
    secret = m_secrets.value(key);
    return true;
}

bool InMemoryCredentialStore::write(const QString &key, const QString &secret)
{
    std::lock_guard lock(m_mutex);
    m_secrets.insert(key, secret);
    return true;
}

bool SystemCredentialStore::read(const QString &key, QString &secret)
{
    QKeychain::ReadPasswordJob job(kServiceName);
    job.setKey(key);
    if (runJob(job)) {
        secret = job.textData();
        return true;
    }
    if (job.error() == QKeychain::EntryNotFound) {
        secret.clear();
        return true;
    }
    return false;
}

bool SystemCredentialStore::write(const QString &key, const QString &secret)
{
    if (secret.isEmpty()) {
        QKeychain::DeletePasswordJob job(kServiceName);
        job.setKey(key);
        return runJob(job) || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(kServiceName);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

CredentialStore &GCredentialStore()
{
    if (CredentialStore *store = installedStore.load())
        return *store;
    static FallbackCredentialStore fallback;
    return fallback;
}

void InstallCredentialStore(CredentialStore *store)
{
    installedStore.store(store);
}

} // namespace kirn
