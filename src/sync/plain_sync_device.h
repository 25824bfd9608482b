// A device whose answers are plain values set by its owner, for tools that talk to a server
// without a local store (kirn-rest): no file is marked, the data folder is the one given.
#pragma once

#include "sync/sync_device.h"

namespace kirn {

class PlainSyncDevice : public SyncDevice {
public:
    QString multiInstallerMode = QStringLiteral("False");
    QString multiInspectorMode = QStringLiteral("False");
    QString dataFolder;
    QString trustedCertificateFile;

    QString IsMultiInstallerMode() const override { return multiInstallerMode; }
    QString IsMultiInspectorMode() const override { return multiInspectorMode; }
    bool IsFileMarkedAsDone(const TIBF_File &) const override { return false; }
    bool IsFileMarkedAsChanged(const TIBF_File &) const override { return false; }
    void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File &) override { }
    QString ExternalSystemUserID() const override { return QString(); }
    void ExternalSystemUserIDWritten() override { }
    QString KirnDataPath() const override;
    QString CSVPath() const override;
    QString LogoPath() const override;
    QStringList ProgramLogoTexts() const override { return {}; }
    QString TrustedCertificateFile() const override { return trustedCertificateFile; }
};

} // namespace kirn
