#include "model/credential_store.h"

#include "helpers/log.h"

#include "model/credential_store_file.h"
#include "model/local_database.h"

#include <QThread>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace kirn {

namespace {

// The service name under which the system store keeps the secrets.
const QString kServiceName = QStringLiteral("KIRN");

// How long a caller waits for the system store to answer a read before it counts as unreachable
// (a store waiting for its user to unlock it may never answer).
constexpr std::chrono::seconds kCredentialReadPatience(10);

// The one thread on which every job of the system store is created, run and destroyed. The
// keychain library queues all jobs of the process on one executor that belongs to the thread of
// the first job; jobs on other threads would report to it across threads, after they are gone.
class CredentialJobThread {
public:
    CredentialJobThread()
    {
        m_thread.setObjectName(QStringLiteral("Credential store"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        // Deleting the context deletes the jobs still running, on their own thread.
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }
    ~CredentialJobThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    // The parent of every job, living on the thread.
    QObject *context() const { return m_context; }

    static CredentialJobThread &instance()
    {
        static CredentialJobThread thread;
        return thread;
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr; // deleted on the thread when it ends
};

class SystemCredentialBackend : public CredentialBackend {
public:
    bool readSecret(const QString &key, QString &secret) override
    {
        // The answer outlives the wait: a job that answers after the caller gave up writes into it.
        struct Answer {
            std::mutex mutex; // guards the rest
            std::condition_variable done;
            bool finished = false;
            bool reached = false;
            QString secret;
        };
        auto answer = std::make_shared<Answer>();
        QObject *context = CredentialJobThread::instance().context();
        QMetaObject::invokeMethod(
            context,
            [context, key, answer] {
                auto *job = new QKeychain::ReadPasswordJob(kServiceName, context);
                job->setKey(key);
                QObject::connect(job, &QKeychain::Job::finished, context, [answer](QKeychain::Job *finished) {
                    const auto *reading = static_cast<QKeychain::ReadPasswordJob *>(finished);
                    std::lock_guard lock(answer->mutex);
                    answer->reached
                        = finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound;
                    if (finished->error() == QKeychain::NoError)
                        answer->secret = reading->textData();
                    else if (!answer->reached)
                        Log(ltInfo, QStringLiteral("Credential store: %s"), { finished->errorString() });
                    answer->finished = true;
                    answer->done.notify_all();
                });
                job->start();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(answer->mutex);
        if (!answer->done.wait_for(lock, kCredentialReadPatience, [&answer] { return answer->finished; })) {
            Log(ltInfo, QStringLiteral("Credential store: no answer"));
            return false;
        }
        secret = answer->secret;
        return answer->reached;
    }

    void writeSecret(const QString &key, const QString &secret, WriteDone done) override
    {
        QObject *context = CredentialJobThread::instance().context();
        QMetaObject::invokeMethod(
            context,
            [context, key, secret, done] {
                const bool removal = secret.isEmpty();
                QKeychain::Job *job = nullptr;
                if (removal) {
                    auto *deletion = new QKeychain::DeletePasswordJob(kServiceName, context);
                    deletion->setKey(key);
                    job = deletion;
                } else {
                    auto *writing = new QKeychain::WritePasswordJob(kServiceName, context);
                    writing->setKey(key);
                    writing->setTextData(secret);
                    job = writing;
                }
                QObject::connect(job, &QKeychain::Job::finished, context, [removal, done](QKeychain::Job *finished) {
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

CredentialFallback DataFolderCredentialFallback()
{
    return { [] { return objectStore ? DeviceCredentialFile::FileNameIn(objectStore->DataFolder()) : QString(); },
        DeviceCredentialFile::MachineIdentity() };
}

SessionCredentialStore::SessionCredentialStore()
    : SessionCredentialStore(CreateSystemCredentialBackend(), DataFolderCredentialFallback())
{
}

SessionCredentialStore::SessionCredentialStore(std::unique_ptr<CredentialBackend> backend, CredentialFallback fallback)
    : m_backend(std::move(backend))
    , m_state(std::make_shared<Secrets>())
{
    m_state->fallback = std::move(fallback);
}

QString SessionCredentialStore::fallbackFileName() const
{
    return m_state->fallback.fileName ? m_state->fallback.fileName() : QString();
}

void SessionCredentialStore::Secrets::loadFallbackLocked(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == loadedFile)
        return;
    loadedFile = fileName;
    const DeviceCredentialFile file(fileName, fallback.deviceIdentity);
    const QHash<QString, QString> stored = file.read();
    bool newer = false;
    // What was written in this session before the file was known is newer than the file.
    for (auto entry = secrets.constBegin(); entry != secrets.constEnd(); ++entry)
        newer = newer || stored.value(entry.key()) != entry.value();
    for (auto entry = stored.constBegin(); entry != stored.constEnd(); ++entry)
        if (!secrets.contains(entry.key()))
            secrets.insert(entry.key(), entry.value());
    if (newer)
        file.write(secrets);
}

void SessionCredentialStore::Secrets::useFallbackLocked(const QString &fileName, const QString &reason)
{
    if (!unreachable) {
        unreachable = true;
        const bool kept = fallback.fileName && !fallback.deviceIdentity.isEmpty();
        Log(ltInfo,
            kept ? QStringLiteral("%s: the password is kept encrypted in the data folder of this device")
                 : QStringLiteral("%s: the password is kept for this session only"),
            { reason });
    }
    loadFallbackLocked(fileName);
}

bool SessionCredentialStore::read(const QString &key, QString &secret)
{
    const QString fileName = fallbackFileName();
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->unreachable) {
            m_state->loadFallbackLocked(fileName);
            secret = m_state->secrets.value(key);
            return true;
        }
        const auto known = m_state->secrets.constFind(key);
        if (known != m_state->secrets.constEnd()) {
            secret = known.value();
            return true;
        }
    }
    QString stored;
    const bool reached = m_backend->readSecret(key, stored);
    // A store that refused the write of an earlier session left the secret in the file.
    if (reached && stored.isEmpty() && !fileName.isEmpty())
        stored = DeviceCredentialFile(fileName, m_state->fallback.deviceIdentity).read().value(key);
    std::lock_guard lock(m_state->mutex);
    if (!reached)
        m_state->useFallbackLocked(fileName, QStringLiteral("No credential store reachable"));
    if (m_state->unreachable) {
        m_state->loadFallbackLocked(fileName);
        secret = m_state->secrets.value(key);
        return true;
    }
    // A write made while the store was being read is newer than what was read.
    auto known = m_state->secrets.find(key);
    if (known == m_state->secrets.end())
        known = m_state->secrets.insert(key, stored);
    secret = known.value();
    return true;
}

bool SessionCredentialStore::write(const QString &key, const QString &secret)
{
    const QString fileName = fallbackFileName();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->secrets.insert(key, secret);
        if (m_state->unreachable) {
            m_state->loadFallbackLocked(fileName);
            if (!m_state->loadedFile.isEmpty())
                DeviceCredentialFile(m_state->loadedFile, m_state->fallback.deviceIdentity).write(m_state->secrets);
            return true;
        }
    }
    // A refusal moves the secrets to the file at once, so that the next start finds them.
    const std::weak_ptr<Secrets> state = m_state;
    m_backend->writeSecret(key, secret, [state, fileName](const QString &error) {
        if (error.isEmpty())
            return;
        Log(ltExcept, QStringLiteral("The password could not be stored in the credential store (%s)"), { error });
        const std::shared_ptr<Secrets> secrets = state.lock();
        if (!secrets)
            return;
        std::lock_guard lock(secrets->mutex);
        secrets->useFallbackLocked(fileName, QStringLiteral("The credential store refused the password"));
        if (!secrets->loadedFile.isEmpty())
            DeviceCredentialFile(secrets->loadedFile, secrets->fallback.deviceIdentity).write(secrets->secrets);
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
