/*
 * Stores a map of secrets as one encrypted and authenticated file and reads it back. The file
 * holds the magic, a nonce, a tag and the ciphertext, in that order. Writing serializes the map to
 * JSON, encrypts it and then tags the result; reading checks the tag first and only then decrypts
 * and parses. Both directions derive the same two keys from the device identity, and nothing is
 * cached, so each call works on the file itself.
 */
#include "model/credential_store_file.h"

#include "helpers/log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSysInfo>
#include <QtEndian>

namespace kirn {

namespace {

// The magic is covered by the tag as well, so changing it makes existing files unreadable.
const QByteArray kCredentialFileMagic = QByteArrayLiteral("KIRNCRED1");
constexpr qsizetype kCredentialNonceSize = 16;
// Must equal the length of an HMAC-SHA256 result, as tags of different lengths never compare
// equal.
constexpr qsizetype kCredentialTagSize = 32;

QByteArray credentialHmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Encryption and authentication get keys of their own, both derived from the device's key.
struct CredentialKeys {
    QByteArray encryption;
    QByteArray authentication;
};

CredentialKeys credentialKeysOf(const QByteArray &deviceIdentity)
{
    // The label texts are part of the derivation: changing one yields other keys, and files
    // already written no longer authenticate.
    const QByteArray deviceKey = credentialHmac(deviceIdentity, QByteArrayLiteral("KIRN device credential key"));
    return { credentialHmac(deviceKey, QByteArrayLiteral("encrypt")),
        credentialHmac(deviceKey, QByteArrayLiteral("authenticate")) };
}

// HMAC-SHA256 in counter mode: the same operation encrypts and decrypts.
QByteArray credentialKeystreamXor(const QByteArray &key, const QByteArray &nonce, const QByteArray &data)
{
    QByteArray result = data;
    quint64 counter = 0;
    // Each round yields 32 bytes of keystream from the nonce and the counter. For 70 bytes of
    // data, counters 0 and 1 cover 64 bytes and counter 2 the last 6.
    for (qsizetype offset = 0; offset < result.size(); ++counter) {
        char counterBytes[8];
        // A fixed byte order keeps the keystream independent of the processor.
        qToBigEndian(counter, counterBytes);
        const QByteArray block = credentialHmac(key, nonce + QByteArray(counterBytes, 8));
        for (qsizetype i = 0; i < block.size() && offset < result.size(); ++i, ++offset)
            result[offset] = char(result[offset] ^ block[i]);
    }
    return result;
}

// Compares in time independent of where the tags differ.
bool credentialTagsEqual(const QByteArray &one, const QByteArray &other)
{
    if (one.size() != other.size())
        return false;
    // Differences are accumulated without leaving the loop early; one differing bit anywhere
    // leaves the result nonzero.
    int difference = 0;
    for (qsizetype i = 0; i < one.size(); ++i)
        difference |= (one[i] ^ other[i]);
    return difference == 0;
}

} // namespace

DeviceCredentialFile::DeviceCredentialFile(QString fileName, QByteArray deviceIdentity)
    : m_fileName(std::move(fileName))
    , m_deviceIdentity(std::move(deviceIdentity))
{
}

QByteArray DeviceCredentialFile::MachineIdentity()
{
    // Empty when Qt can determine no identity, which makes usable() false.
    return QSysInfo::machineUniqueId();
}

QString DeviceCredentialFile::FileNameIn(const QString &dataFolder)
{
    // An empty folder gives an empty name, so usable() refuses it instead of a file landing in the
    // working directory.
    return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral("credentials.bin"));
}

QHash<QString, QString> DeviceCredentialFile::read() const
{
    QHash<QString, QString> secrets;
    if (!usable())
        return secrets;
    QFile file(m_fileName);
    if (!file.exists())
        return secrets;
    if (!file.open(QIODevice::ReadOnly)) {
        Log(ltExcept, QStringLiteral("The credential file %s cannot be read"), { m_fileName });
        return secrets;
    }
    const QByteArray content = file.readAll();
    const qsizetype header = kCredentialFileMagic.size() + kCredentialNonceSize + kCredentialTagSize;
    // The header is 9 + 16 + 32 = 57 bytes; checking the size first guarantees that nonce and tag
    // are cut out at full length.
    if (content.size() < header || !content.startsWith(kCredentialFileMagic)) {
        Log(ltExcept, QStringLiteral("The credential file %s is damaged and is not used"), { m_fileName });
        return secrets;
    }
    const QByteArray nonce = content.mid(kCredentialFileMagic.size(), kCredentialNonceSize);
    const QByteArray tag = content.mid(kCredentialFileMagic.size() + kCredentialNonceSize, kCredentialTagSize);
    const QByteArray cipher = content.mid(header);
    const CredentialKeys keys = credentialKeysOf(m_deviceIdentity);
    // Must join the same parts in the same order as write() does.
    const QByteArray expected = credentialHmac(keys.authentication, kCredentialFileMagic + nonce + cipher);
    // A file of another device (or a changed one) does not authenticate.
    if (!credentialTagsEqual(expected, tag)) {
        Log(ltExcept, QStringLiteral("The credential file %s was not written on this device and is not used"),
            { m_fileName });
        return secrets;
    }
    // Content that is not a JSON object yields no secrets, and a value that is not a string
    // becomes an empty text.
    const QJsonObject object = QJsonDocument::fromJson(credentialKeystreamXor(keys.encryption, nonce, cipher)).object();
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry)
        secrets.insert(entry.key(), entry.value().toString());
    return secrets;
}

bool DeviceCredentialFile::write(const QHash<QString, QString> &secrets) const
{
    if (!usable())
        return false;
    QJsonObject object;
    // Empty secrets are left out, which is how a secret gets removed; with none left the file
    // still holds an empty object.
    for (auto entry = secrets.constBegin(); entry != secrets.constEnd(); ++entry)
        if (!entry.value().isEmpty())
            object.insert(entry.key(), entry.value());
    const QByteArray plain = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray nonce(kCredentialNonceSize, Qt::Uninitialized);
    // Each write needs a fresh nonce: repeating one under the same key would repeat the keystream
    // and reveal how two contents differ.
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    const CredentialKeys keys = credentialKeysOf(m_deviceIdentity);
    const QByteArray cipher = credentialKeystreamXor(keys.encryption, nonce, plain);
    const QByteArray tag = credentialHmac(keys.authentication, kCredentialFileMagic + nonce + cipher);

    // The bytes go to a temporary file that replaces the target only on commit(), so a failure at
    // any step keeps the previous file.
    QSaveFile file(m_fileName);
    // Owner only from the start: the permissions are set before any byte is written.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(kCredentialFileMagic + nonce + tag + cipher) >= 0 && file.commit();
    if (!written)
        Log(ltExcept, QStringLiteral("The credential file %s cannot be written: %s"),
            { m_fileName, file.errorString() });
    return written;
}

} // namespace kirn
