// Where the server password lives: the system's credential store, keyed by the installation's
// application identifier, so that it is never written into the database in the clear. When no
// credential store is reachable the password is kept in memory for this session only.
#pragma once

#include <QHash>
#include <QString>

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

// Secrets in memory: the session fallback, and the store of the tests.
class InMemoryCredentialStore : public CredentialStore {
public:
    bool read(const QString &key, QString &secret) override;
    bool write(const QString &key, const QString &secret) override;

private:
    std::mutex m_mutex; // guards m_secrets
    QHash<QString, QString> m_secrets;
};

// The desktop's credential store (Secret Service, Keychain, Windows Credential Manager).
class SystemCredentialStore : public CredentialStore {
public:
    bool read(const QString &key, QString &secret) override;
    bool write(const QString &key, const QString &secret) override;
};

// The credential store the settings use: the installed one, else the system store that falls back
// to memory (saying so in the log once) when it cannot be reached.
CredentialStore &GCredentialStore();
// Installs a store (none restores the default); the caller keeps ownership.
void InstallCredentialStore(CredentialStore *store);

} // namespace kirn
