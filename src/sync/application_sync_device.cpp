/*
 * Answers the synchronisation's questions about this device from the running application: its
 * settings, stored objects, data folders and configuration file. Most methods pass the call on to
 * a function or object of the application. Those that need settings go through settings() and give
 * an empty text, or do nothing, while there is no application or no user data.
 */
#include "sync/sync_device.h"

#include "app/area_stages.h"
#include "app/data_folders.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "helpers/config_file.h"
#include "helpers/ini_file.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "sync/file_base_copies.h"

namespace kirn {

namespace {

// Null until GApplication is set, so each caller tests the result before using it.
TVOSettings *settings()
{
    return GApplication ? GApplication->Settings() : nullptr;
}

class TApplicationSyncDevice final : public SyncDevice {
public:
    QString IsMultiInstallerMode() const override
    {
        return settings() ? settings()->IsMultiInstallerMode() : QString();
    }
    QString IsMultiInspectorMode() const override
    {
        return settings() ? settings()->IsMultiInspectorMode() : QString();
    }
    bool IsFileMarkedAsDone(const TIBF_File &file) const override { return kirn::IsFileMarkedAsDone(&file); }
    bool IsFileMarkedAsChanged(const TIBF_File &file) const override { return kirn::IsFileMarkedAsChanged(&file); }
    void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File &file) override
    {
        kirn::ChangeAllItemStatesFromNewlyCreatedToActive(&file);
    }
    QString ServerVersionOf(const TIBF_File &file) const override { return ServerVersionOfFile(&file); }
    void CopyGoesOut(const TIBF_File &file, const QByteArray &document) override
    {
        try {
            // The copy is stored under ID(), while the message below names the file by FileID().
            RememberCopyGoingOut(file.ID(), document);
        } catch (const std::exception &error) {
            // The upload still goes: should its answer be lost, the copy reads as another's later.
            Log(ltExcept,
                QStringLiteral("The copy of %1 going out is not kept: %2")
                    .arg(file.FileID(), QString::fromUtf8(error.what())));
        }
    }

    QString ExternalSystemUserID() const override
    {
        const TVOUserData *userData = settings() ? settings()->GetUserData() : nullptr;
        return userData ? userData->externalSystemUserID().valueOrDefault() : QString();
    }
    void ExternalSystemUserIDWritten() override
    {
        TVOUserData *userData = settings() ? settings()->GetUserData() : nullptr;
        if (!userData)
            return;
        // The flag is cleared before SaveOrUpdate so that the saved record carries the new state;
        // Flush then writes it out before this returns.
        userData->SetisExternalSystemUserIDUpdated(false);
        objectStore->ObjectManager()->SaveOrUpdate(userData);
        objectStore->ObjectManager()->Flush();
    }

    QString KirnDataPath() const override { return GetKirnDataPath(); }
    QString CSVPath() const override { return GetCSVPath(); }
    QString LogoPath() const override { return GetLogoPath(); }
    QStringList ProgramLogoTexts() const override
    {
        QStringList texts;
        // Each program adds one text, an empty one when it has no logos, so the list is as long as
        // the number of programs.
        for (const TIBF_Program *program : objectStore->ObjectManager()->FindAll<TIBF_Program>())
            texts.append(program->Logos().valueOrDefault());
        return texts;
    }

    QString TrustedCertificateFile() const override
    {
        const QString configFile = ConfigFile::locate();
        // Without a configuration file there is nothing to load, and the empty text says that no
        // certificate file is named.
        if (configFile.isEmpty())
            return QString();
        return IniFile::load(configFile).value(QStringLiteral("user"), QStringLiteral("cafile"));
    }
};

} // namespace

SyncDevice &ApplicationSyncDevice()
{
    // Created on the first call and shared by all callers, who get a reference and must not delete
    // it.
    static TApplicationSyncDevice device;
    return device;
}

} // namespace kirn
