// Where the server password lives: the system's credential store, keyed by the installation's
// application identifier, so that it is never written into the database in the clear. When no
// credential store is reachable the password is kept in a file of the data folder, encrypted with a
// key of this device and readable only by the user (model/credential_store_file.h).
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

// The desktop's credential store (Secret Service, Keychain, Windows Credential Manager). Its jobs
// all live on one thread of the backend, which outlives them, so that no job reports to an object
// that is gone, whichever thread asks.
std::unique_ptr<CredentialBackend> CreateSystemCredentialBackend();

// Where the secrets go when the system store cannot be reached: the name of the device's encrypted
// file (asked each time, as the data folder is known only once the local store is open; empty
// keeps the secrets in memory) and the identity its key is derived from.
struct CredentialFallback {
    std::function<QString()> fileName;
    QByteArray deviceIdentity;
};
// The file of the open local store's data folder, keyed by this machine.
CredentialFallback DataFolderCredentialFallback();

// A credential store as one session uses it: each key is read from the backend once and then
// served from memory; a write changes the memory at once and the backend in the background. When
// the backend cannot be reached, or refuses a write, (said once in the log) the secrets are read
// from and written to the fallback's encrypted file, or kept in memory when there is none; a key
// the backend holds no secret for is looked up in that file too. The caller's event loop never
// runs in here, so no slot can re-enter while a secret is read or written.
class SessionCredentialStore : public CredentialStore {
public:
    SessionCredentialStore(); // over the system's store, the data folder's file as fallback
    explicit SessionCredentialStore(
        std::unique_ptr<CredentialBackend> backend, CredentialFallback fallback = CredentialFallback());

    bool read(const QString &key, QString &secret) override;
    bool write(const QString &key, const QString &secret) override;

private:
    // Shared with the backend's write reports, which may arrive after the store is gone.
    struct Secrets {
        CredentialFallback fallback;
        std::mutex mutex; // guards the rest
        QHash<QString, QString> secrets;
        bool unreachable = false;
        QString loadedFile; // the fallback file whose secrets are in secrets

        // With mutex held: the named fallback file's secrets merged into memory, once per file.
        void loadFallbackLocked(const QString &fileName);
        // With mutex held: from now on the secrets live in the fallback file.
        void useFallbackLocked(const QString &fileName, const QString &reason);
    };

    QString fallbackFileName() const;

    std::unique_ptr<CredentialBackend> m_backend;
    std::shared_ptr<Secrets> m_state;
};

// The credential store the settings use: the installed one, else the session store over the
// system's store.
CredentialStore &GCredentialStore();
// Installs a store (none restores the default); the caller keeps ownership.
void InstallCredentialStore(CredentialStore *store);

} // namespace kirn
