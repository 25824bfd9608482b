// The secrets of a device without a reachable system credential store: one file of the data folder,
// readable only by the user (0600) and encrypted with a key of this device, so that a copy of the
// data folder taken elsewhere does not give the password away and nothing is kept in the clear.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kirn {

class DeviceCredentialFile {
public:
    // deviceIdentity is what the key is derived from (by default the machine's unique identity);
    // an empty one means no key of this device exists and nothing is kept.
    explicit DeviceCredentialFile(QString fileName, QByteArray deviceIdentity = MachineIdentity());

    // The secrets of the file; none when it is missing, damaged or written on another device.
    QHash<QString, QString> read() const;
    // Replaces the file in one step; false (logged) when it cannot be written.
    bool write(const QHash<QString, QString> &secrets) const;

    bool usable() const { return !m_fileName.isEmpty() && !m_deviceIdentity.isEmpty(); }
    const QString &fileName() const { return m_fileName; }

    static QByteArray MachineIdentity();
    // The file's name in a data folder.
    static QString FileNameIn(const QString &dataFolder);

private:
    QString m_fileName;
    QByteArray m_deviceIdentity;
};

} // namespace kirn
