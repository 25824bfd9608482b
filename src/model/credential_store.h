// Where the server password lives: the system's credential store, keyed by the installation's
// application identifier, so that it is never written into the database in the clear. When no
// credential store is reachable the password is kept in memory for this session only.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace kirn {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // False when the store cannot be reached. A key without secret reads as an empty text.
    virtual bool read(const QString &key, QString &secret) = 0;
    virtual bool write(const QString &key, const QString &secret) = 0;
};

// Secrets in memory: the store of the tests.
class InMemoryCredentialStore : public CredentialStore {
public:
    bool read(const QString &key, QString &secret) override;
    bool write(const QString &key, const QString &secret) override;

private:
    std::mutex m_mutex; // guards m_secrets
    QHash<QString, QString> m_secrets;
};

// How the session reaches a credential store; both calls may come from any thread.
class CredentialBackend {
public:
    using WriteDone = std::function<void(const QString &error)>;

    virtual ~CredentialBackend() = default;
    // The stored secret (empty when the key has none); false when the store cannot be reached.
    // Blocks the calling thread without running its event loop.
    virtual bool readSecret(const QString &key, QString &secret) = 0;
    // Starts storing the secret (removing it for the empty text) and returns at once; done gets
    // the failure's text, empty on success.
    virtual void writeSecret(const QString &key, const QString &secret, WriteDone done) = 0;
};

// The desktop's credential store (Secret Service, Keychain, Windows Credential Manager).
std::unique_ptr<CredentialBackend> CreateSystemCredentialBackend();

// A credential store as one session uses it: each key is read from the backend once and then
// served from memory; a write changes the memory at once and the backend in the background, a
// failure being logged. When the backend cannot be reached, the secrets stay in memory for the
// rest of the session (saying so in the log once). The caller's event loop never runs in here, so
// no slot can re-enter while a secret is read or written.
class SessionCredentialStore : public CredentialStore {
public:
    SessionCredentialStore(); // over the system's store
    explicit SessionCredentialStore(std::unique_ptr<CredentialBackend> backend);

    bool read(const QString &key, QString &secret) override;
    bool write(const QString &key, const QString &secret) override;

private:
    std::unique_ptr<CredentialBackend> m_backend;
    std::mutex m_mutex; // guards m_secrets and m_unreachable
    QHash<QString, QString> m_secrets;
    bool m_unreachable = false;
};

// The credential store the settings use: the installed one, else the session store over the
// system's store.
CredentialStore &GCredentialStore();
// Installs a store (none restores the default); the caller keeps ownership.
void InstallCredentialStore(CredentialStore *store);

} // namespace kirn
