// Decides once per start what the device already knows: loads (or on the very first start
// creates, from "config.xml") the single settings row and the anchor object of the local store,
// and chooses the first screen. Everyone reads the settings row through it.
#pragma once

#include "helpers/config_file.h"

#include <QString>

#include <functional>

namespace kirn {

class TIBF_UserExtension;
class TVOSettings;

// The screens a start can lead to.
enum class TStartupScreen { Welcome, Home };

// What "config.xml" gives a new settings row.
struct TStartupConfig {
    QString url;
    QString user;
    QString pwd;
    QString company;
    bool vkmode = false;
    QString kirndir;
    qint32 kirnversion = 0;
    QString isMultiInspectorMode;
    QString isMultiInstallerMode;
};

class TStartupObject {
public:
    TStartupObject();
    TStartupObject(const TStartupObject &) = delete;
    TStartupObject &operator=(const TStartupObject &) = delete;

    TVOSettings *Settings() const { return settingsObject; }

    // Loads or creates the settings row; for a confirmed user whose first synchronisation is done
    // it rebuilds the class mappings, rehashes every file and presents the home screen, otherwise
    // the welcome screen.
    void StartWorkingAction();
    // A settings row is present (loaded now or earlier); a row without synchronisation state or
    // user profile gets an empty one (not saved).
    bool CheckSettings();
    // Loads the anchor object, creating and committing one when the store has none, and loads its
    // whole graph. Always true.
    bool CheckAnchorObject();
    // Creates and commits the settings row from "config.xml" and presents the welcome screen; false
    // when something failed on the way (it is logged, and the welcome screen still comes).
    bool InitializeSettings();
    // Reads "config.xml" from the documents folder, else from the fallback place; false when
    // neither exists or reading failed.
    bool TryReadConfigFile(TStartupConfig &config);
    // Takes the settings row anew from the store (neither completed nor created).
    void ReloadSettings();
    // Stores serverUrlOverride as PortalURL of the settings row (when both exist) and commits it.
    void ApplyServerUrlOverride();
    // Forgets the settings row and the anchor so that the next start loads them anew.
    void ClearForAccountChange();

    // The single settings row; none until it was found or made. Belongs to the object manager.
    TVOSettings *settingsObject = nullptr;
    // The anchor of the locally stored object graph; none until it was found or made. Belongs to
    // the object manager.
    TIBF_UserExtension *anchorObject = nullptr;

    // The server address given on the command line ("--server-url"); when set, every start stores
    // it as the settings row's PortalURL and logs it.
    QString serverUrlOverride;
    // Where "config.xml" is looked for; tests point it elsewhere.
    ConfigFileLocations configLocations = ConfigFile::defaultLocations();
    // A synchronisation asked for on the command line follows this start: the welcome screen starts
    // no run of its own, which would keep the synchronisation screen from opening.
    bool syncRequestedAtStart = false;
    // Presents the first screen; set by the application object.
    std::function<void(TStartupScreen)> presentScreen;
    // Rebuilds the value-list and item class mappings from the store, before the start's rehash:
    // items hashed without their mappings would all get the digest of nothing. Tests may count it.
    std::function<void()> rebuildClassMappings;
};

} // namespace kirn
