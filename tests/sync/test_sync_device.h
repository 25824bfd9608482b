// A device for the REST client's tests: every answer is a plain member the test sets, the data
// folders lie in a temporary folder.
#pragma once

#include "sync/sync_device.h"

#include <QDir>
#include <QTemporaryDir>

namespace kirn {

// Answers the synchronisation code from public members, so a test changes an answer by assigning
// to it, also between two calls. The file arguments are ignored: one flag or version holds for
// whichever file is asked about. The two overrides that report an event do nothing but count their
// calls. The path overrides go through ensured, which creates the folder below root at the moment
// it is asked for.
class TestSyncDevice : public SyncDevice {
public:
    QString multiInstallerMode = QStringLiteral("False");
    QString multiInspectorMode = QStringLiteral("False");
    bool markedAsDone = false;
    bool markedAsChanged = true;
    int itemStateChanges = 0;
    QString externalSystemUserID;
    int externalSystemUserIDWrites = 0;
    QStringList programLogoTexts;
    QString trustedCertificateFile;
    QString serverVersion; // of every file
    QTemporaryDir root;

    QString IsMultiInstallerMode() const override { return multiInstallerMode; }
    QString IsMultiInspectorMode() const override { return multiInspectorMode; }
    bool IsFileMarkedAsDone(const TIBF_File &) const override { return markedAsDone; }
    bool IsFileMarkedAsChanged(const TIBF_File &) const override { return markedAsChanged; }
    void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File &) override { ++itemStateChanges; }
    QString ServerVersionOf(const TIBF_File &) const override { return serverVersion; }
    QString ExternalSystemUserID() const override { return externalSystemUserID; }
    void ExternalSystemUserIDWritten() override { ++externalSystemUserIDWrites; }
    QString KirnDataPath() const override { return ensured(QStringLiteral("KIRN")); }
    QString CSVPath() const override { return ensured(QStringLiteral("KIRN/CSV")); }
    QString LogoPath() const override { return ensured(QStringLiteral("KIRN/LOGOS")); }
    QStringList ProgramLogoTexts() const override { return programLogoTexts; }
    QString TrustedCertificateFile() const override { return trustedCertificateFile; }

private:
    QString ensured(const QString &relative) const
    {
        const QString path = QDir(root.path()).filePath(relative);
        // mkpath creates missing parents too and accepts a folder that already exists, so CSVPath
        // works before KirnDataPath was ever asked, and repeated calls return the same path.
        QDir().mkpath(path);
        return path;
    }
};

} // namespace kirn
