/*
 * Brings the settings row and the anchor into memory and picks the first screen from them.
 * StartWorkingAction drives it: without a row it hands over to InitializeSettings, which fills one
 * from the configuration file; with one it applies the command line's server address and then
 * tests credentials, first synchronisation and anchor in turn. The two object pointers are shared
 * state that the other methods fill, replace or drop, while the objects belong to the object
 * manager. Changes meant to last go through commit.
 */
#include "app/startup_object.h"

#include "app/duplicate_file_states.h"
#include "app/vo_application.h"
#include "helpers/guid_text.h"
#include "helpers/ini_file.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "orm/object_cloner.h"
#include "platform/mapper/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kirn {

namespace {

const QString kInstallationFailed = QStringLiteral("Installation Failed: Cannot find KIRN config.xml file");
const qint32 kDefaultKirnVersion = 1442;

// Flushes at once, so the change does not wait for some later save.
void commit(TBOBaseObject *object)
{
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(object);
    manager->Flush();
}

} // namespace

TStartupObject::TStartupObject()
    : rebuildClassMappings([] { RebuildClassMappings(); })
{
}

void TStartupObject::StartWorkingAction()
{
    // The first CheckSettings also fills settingsObject, which the rest of this method
    // dereferences. A loaded row without an AppID gets a fresh one, committed here; a newly
    // created row gets its own in InitializeSettings.
    if (CheckSettings() && settingsObject->AppID().isNull()) {
        settingsObject->SetAppID(GuidToText(NewGuid()));
        commit(settingsObject);
    }
    // InitializeSettings applies the server address and presents the welcome screen itself, so
    // going on from here would present a screen twice.
    if (!CheckSettings()) {
        InitializeSettings();
        return;
    }
    MergeDuplicateFileStates(*settingsObject);
    ApplyServerUrlOverride();
    // The order matters: CheckAnchorObject comes last because it loads the whole graph, and the
    // short circuit spares a device bound for the welcome screen that work. GetSyncState needs no
    // null check, as CheckSettings has filled it in.
    if (settingsObject->IsUserAndPasswordCorrect() && settingsObject->GetSyncState()->IsFirstSyncDone()
        && CheckAnchorObject()) {
        if (rebuildClassMappings)
            rebuildClassMappings();
        GApplication->RehashFiles();
        Log(ltInfo, QStringLiteral("Start-up: home screen"));
        if (presentScreen)
            presentScreen(TStartupScreen::Home);
        return;
    }
    Log(ltInfo, QStringLiteral("Start-up: welcome screen"));
    if (presentScreen)
        presentScreen(TStartupScreen::Welcome);
}

void TStartupObject::ApplyServerUrlOverride()
{
    if (serverUrlOverride.isEmpty() || !settingsObject)
        return;
    // Logged before the comparison, so a start that has nothing to change still shows which
    // address was given.
    Log(ltInfo, QStringLiteral("Server address from the command line: ") + serverUrlOverride);
    // The address feeds what the configuration file's address feeds.
    if (settingsObject->PortalURL() == serverUrlOverride && settingsObject->DefaultURL() == serverUrlOverride)
        return;
    // Both addresses are set together, as InitializeSettings does from the configuration file; the
    // test above skips the commit only when both match already.
    settingsObject->SetDefaultURL(serverUrlOverride);
    settingsObject->SetPortalURL(serverUrlOverride);
    commit(settingsObject);
}

bool TStartupObject::CheckSettings()
{
    // A row already held is kept without asking the store again; ReloadSettings is the way to
    // force a new lookup.
    if (!settingsObject)
        settingsObject = objectStore->ObjectManager()->FindFirst<TVOSettings>();
    if (!settingsObject)
        return false;
    if (!settingsObject->GetSyncState())
        settingsObject->SetSyncState(new TVOSyncState);
    if (!settingsObject->GetUserData())
        settingsObject->SetUserData(new TVOUserData);
    return true;
}

bool TStartupObject::CheckAnchorObject()
{
    // Unlike CheckSettings, this asks the object manager on each call, so an anchorObject left
    // from before is replaced.
    anchorObject = objectStore->ObjectManager()->FindFirst<TIBF_UserExtension>();
    if (!anchorObject) {
        anchorObject = new TIBF_UserExtension;
        commit(anchorObject);
    }
    // The graph comes in thousands of small queries: one read batch for them all.
    mapper::ReadBatch batch(objectStore->SQLiteAdapter());
    // The constructor does the loading, so the otherwise unused loader must be created while the
    // batch is open.
    TObjectLoader loader(anchorObject);
    batch.end();
    return true;
}

bool TStartupObject::InitializeSettings()
{
    bool initialized = false;
    try {
        settingsObject = new TVOSettings;
        settingsObject->SetIsPicklistLibraryDownloadCompleted(false);
        settingsObject->SetIsLODownloadCompleted(false);
        settingsObject->SetIsAnchorDownloadCompleted(false);
        settingsObject->SetUpdateLibraryRequested(false);
        settingsObject->SetCurrentPicklistLibraryClass(QString());
        settingsObject->SetAppID(GuidToText(NewGuid()));
        // Keeps the following starts on the welcome screen until the credentials have been
        // accepted, whatever the configuration file supplied.
        settingsObject->SetIsUserAndPasswordCorrect(false);
        settingsObject->SetSyncState(new TVOSyncState);
        settingsObject->SetUserData(new TVOUserData);

        TStartupConfig config;
        if (TryReadConfigFile(config)) {
            settingsObject->SetDefaultURL(config.url);
            settingsObject->SetPortalURL(config.url);
            settingsObject->SetUsername(config.user);
            settingsObject->SetPassword(config.pwd);
            settingsObject->SetCompany(config.company);
            settingsObject->SetKIRNVersion(config.kirnversion);
            settingsObject->SetIsVKAutoShowModeEnabledOnWindows(config.vkmode);
            settingsObject->SetKIRNDir(config.kirndir);
            settingsObject->SetIsMultiInspectorMode(config.isMultiInspectorMode);
            settingsObject->SetIsMultiInstallerMode(config.isMultiInstallerMode);
        } else {
            // Without a readable configuration the row is still created, with the failure text as
            // its company and the searched folder in its PortalURL. A server address from the
            // command line then overwrites that PortalURL.
            settingsObject->SetCompany(kInstallationFailed);
            settingsObject->SetPortalURL(QStringLiteral("default KIRN location: ") + configLocations.documentsFolder);
            settingsObject->SetKIRNDir(configLocations.documentsFolder);
        }
        commit(settingsObject);
        // Before the welcome screen reads the address.
        ApplyServerUrlOverride();
        initialized = true;
    } catch (const std::exception &error) {
        // Without a word the main window would stay on the tab it was made with.
        Log(ltExcept, QStringLiteral("TStartupObject.InitializeSettings failed: %s"),
            { QString::fromUtf8(error.what()) });
    }
    Log(ltInfo, QStringLiteral("Start-up: welcome screen"));
    // Stands after the catch so that success and failure both reach a screen.
    if (presentScreen)
        presentScreen(TStartupScreen::Welcome);
    return initialized;
}

bool TStartupObject::TryReadConfigFile(TStartupConfig &config)
{
    // Clears whatever the caller passed in, so a missing file leaves plain defaults.
    config = TStartupConfig();
    try {
        Log(ltInfo, QStringLiteral("Appname: ") + QCoreApplication::applicationName());
        const QString documentsConfig = QDir(configLocations.documentsFolder).filePath(QStringLiteral("config.xml"));
        Log(ltInfo, QStringLiteral("Config file: ") + documentsConfig);
        QString fileName = documentsConfig;
        // With an empty folder the path would be the bare file name, looked up in the working
        // directory; the first test prevents that.
        if (configLocations.documentsFolder.isEmpty() || !QFileInfo::exists(fileName))
            fileName = configLocations.fallbackFile;
        if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
            Log(ltInfo, QStringLiteral("Config file does not exist!"));
            return false;
        }
        // Despite its .xml name the file is read as an ini file with the sections "user" and
        // "options".
        const IniFile ini = IniFile::load(fileName);
        const QString user = QStringLiteral("user");
        const QString options = QStringLiteral("options");
        config.url = ini.value(user, QStringLiteral("url"));
        config.user = ini.value(user, QStringLiteral("name"));
        config.pwd = ini.value(user, QStringLiteral("pwd"));
        config.company = ini.value(user, QStringLiteral("company"));
        config.kirndir = ini.value(user, QStringLiteral("kirndir"));
        bool ok = false;
        const qint64 version = TextToInt(ini.value(user, QStringLiteral("kirnversion")), &ok);
        // The cast back catches numbers beyond 32 bits: 4294967298 would become 2, which differs,
        // so the default 1442 is taken, as it is for text that is no number.
        config.kirnversion = ok && version == qint32(version) ? qint32(version) : kDefaultKirnVersion;
        const qint64 vkmode = TextToInt(ini.value(user, QStringLiteral("windowsvkmode")), &ok);
        // Any number but 0 switches the mode on; text that is no number leaves it off.
        config.vkmode = ok && vkmode != 0;
        config.isMultiInspectorMode = ini.value(options, QStringLiteral("isMultiInspectorMode"));
        config.isMultiInstallerMode = ini.value(options, QStringLiteral("isMultiInstallerMode"));
        if (config.kirndir.isEmpty())
            config.kirndir = configLocations.documentsFolder;
        // Runs after the fallback above, so a configured folder and the default one are both made
        // absolute in the same way.
        config.kirndir = ConfigFile::absoluteRoot(config.kirndir, configLocations);
        if (config.isMultiInspectorMode.isEmpty())
            config.isMultiInspectorMode = QStringLiteral("False");
        if (config.isMultiInstallerMode.isEmpty())
            config.isMultiInstallerMode = QStringLiteral("False");
        // Never the password.
        Log(ltInfo, QStringLiteral("url: ") + config.url);
        Log(ltInfo, QStringLiteral("user: ") + config.user);
        return true;
    } catch (const std::exception &) {
        // The configuration may be half filled here; InitializeSettings uses none of it after
        // false.
        return false;
    }
}

void TStartupObject::ReloadSettings()
{
    // Needed once the object manager has been cleared, since the old pointer belonged to it. The
    // result may be null, and its synchronisation state may be missing until CheckSettings runs.
    settingsObject = objectStore->ObjectManager()->FindFirst<TVOSettings>();
}

void TStartupObject::ClearForAccountChange()
{
    // Nothing is deleted, as the object manager owns both objects. The null pointer makes the next
    // CheckSettings ask the store.
    settingsObject = nullptr;
    anchorObject = nullptr;
}

} // namespace kirn
