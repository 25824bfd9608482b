// What the REST client and the logo cache read of the device, and what they write back: the
// multi-user mode texts, the done and changed marks of files, the copies of files about to go out,
// the user's external-system account, the data folders, the stored programs' logo lists and the
// extra trusted certificates.
// The program reads all of it from the application object; tests and command-line tools fill
// their own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kirn {

class TIBF_File;

class SyncDevice {
public:
    virtual ~SyncDevice() = default;

    // The settings' texts "true" or "false" (compared with "false" exactly).
    virtual QString IsMultiInstallerMode() const = 0;
    virtual QString IsMultiInspectorMode() const = 0;
    virtual bool IsFileMarkedAsDone(const TIBF_File &file) const = 0;
    virtual bool IsFileMarkedAsChanged(const TIBF_File &file) const = 0;
    // Areas and items of the file newly created on the device become active before an upload.
    virtual void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File &file) = 0;
    // The server's version of the copy this device last downloaded of the file: its upload may
    // replace only that version. Empty: the server named none, and the upload is unconditional.
    virtual QString ServerVersionOf(const TIBF_File &) const { return QString(); }
    // The upload of `document` as the file is about to go out: the device keeps a mark of it, so
    // that it knows that copy again on the server should the answer be lost.
    virtual void CopyGoesOut(const TIBF_File &, const QByteArray &) { }

    // The user's account name in the external system; empty when unset.
    virtual QString ExternalSystemUserID() const = 0;
    // The server took the profile: the device-side change is written back and cleared for good.
    virtual void ExternalSystemUserIDWritten() = 0;

    // "KIRN" in the data root, and its catalog and logo folders; each created when missing.
    virtual QString KirnDataPath() const = 0;
    virtual QString CSVPath() const = 0;
    virtual QString LogoPath() const = 0;
    // The "Logos" texts of every stored program, in the order the store returns them.
    virtual QStringList ProgramLogoTexts() const = 0;

    // A PEM file of certificates trusted besides the system's; empty for none.
    virtual QString TrustedCertificateFile() const = 0;
};

// The device as the running program sees it: settings row, file states and folders of the
// application object, programs of the local store, "cafile" of "config.xml".
SyncDevice &ApplicationSyncDevice();

} // namespace kirn
