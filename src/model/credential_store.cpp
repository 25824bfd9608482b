#include "model/credential_store.h"

#include "helpers/log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace kirn {

namespace {

// The service name under which the system store keeps the secrets.
const QString kServiceName = QStringLiteral("KIRN");

class SystemCredentialBackend : public CredentialBackend {
public:
    bool readSecret(const QString &key, QString &secret) override
    {
        // The store answers through an event loop: the job gets a thread and a loop of its own, so
        // that the caller's loop does not run meanwhile.
        bool reached = false;
        QString stored;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            QKeychain::ReadPasswordJob job(kServiceName);
            job.setAutoDelete(false);
            job.setKey(key);
            QEventLoop loop;
            QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(0, &job, [&job] { job.start(); });
            loop.exec();
            if (job.error() == QKeychain::NoError) {
                stored = job.textData();
                reached = true;
            } else {
                reached = job.error() == QKeychain::EntryNotFound;
            }
        }));
        thread->start();
        thread->wait();
        secret = stored;
        return reached;
    }

    void writeSecret(const QString &key, const QString &secret, WriteDone done) override
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            done(QStringLiteral("no application object"));
            return;
        }
        // The job lives on the main thread and reports there when it ends.
        QMetaObject::invokeMethod(
            application,
            [key, secret, done] {
                const bool removal = secret.isEmpty();
                QKeychain::Job *job = nullptr;
                if (removal) {
                    auto *deletion = new QKeychain::DeletePasswordJob(kServiceName);
                    deletion->setKey(key);
                    job = deletion;
                } else {
                    auto *writing = new QKeychain::WritePasswordJob(kServiceName);
                    writing->setKey(key);
                    writing->setTextData(secret);
                    job = writing;
                }
                QObject::connect(job, &QKeychain::Job::finished, [removal, done](QKeychain::Job *finished) {
                    const bool stored = finished->error() == QKeychain::NoError
                        || (removal && finished->error() == QKeychain::EntryNotFound);
                    done(stored ? QString() : finished->errorString());
                });
                job->start();
            },
            Qt::QueuedConnection);
    }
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

std::unique_ptr<CredentialBackend> CreateSystemCredentialBackend()
{
    return std::make_unique<SystemCredentialBackend>();
}

SessionCredentialStore::SessionCredentialStore()
    : SessionCredentialStore(CreateSystemCredentialBackend())
{
}

SessionCredentialStore::SessionCredentialStore(std::unique_ptr<CredentialBackend> backend)
    : m_backend(std::move(backend))
{
}

bool SessionCredentialStore::read(const QString &key, QString &secret)
{
    {
        std::lock_guard lock(m_mutex);
        const auto known = m_secrets.constFind(key);
        if (known != m_secrets.constEnd() || m_unreachable) {
            secret = known != m_secrets.constEnd() ? known.value() : QString();
            return true;
        }
    }
    QString stored;
    const bool reached = m_backend->readSecret(key, stored);
    std::lock_guard lock(m_mutex);
    if (!reached && !m_unreachable) {
        m_unreachable = true;
        Log(ltInfo, QStringLiteral("No credential store reachable: the password is kept for this session only"));
    }
    // A write made while the store was being read is newer than what was read.
    auto known = m_secrets.find(key);
    if (known == m_secrets.end())
        known = m_secrets.insert(key, reached ? stored : QString());
    secret = known.value();
    return true;
}

bool SessionCredentialStore::write(const QString &key, const QString &secret)
{
    {
        std::lock_guard lock(m_mutex);
        m_secrets.insert(key, secret);
        if (m_unreachable)
            return true;
    }
    m_backend->writeSecret(key, secret, [](const QString &error) {
        if (!error.isEmpty())
            Log(ltExcept,
                QStringLiteral("The password could not be stored in the credential store (%s): it is kept for this "
                               "session only"),
                { error });
    });
    return true;
}

CredentialStore &GCredentialStore()
{
    if (CredentialStore *store = installedStore.load())
        return *store;
    static SessionCredentialStore session;
    return session;
}

void InstallCredentialStore(CredentialStore *store)
{
    installedStore.store(store);
}

} // namespace kirn
