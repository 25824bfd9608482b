// Where the start-up configuration "config.xml" is and the data root it names. The logger reads it
// on its own because it starts before the local store exists.
#pragma once

#include <QString>

namespace kirn {

struct ConfigFileLocations {
    QString documentsFolder; // the user's documents folder
    QString fallbackFile; // "KIRN/config.xml" under the file-system root
};

class ConfigFile {
public:
    static ConfigFileLocations defaultLocations();

    // The config file in the documents folder when it exists, else the fallback when it exists,
    // else empty.
    static QString locate(const ConfigFileLocations &locations = defaultLocations());

    // "kirndir" of section "user"; empty or missing gives the documents folder, and so does no
    // config file at all: the data never follows the folder the program was started from. A
    // relative "kirndir" ("data") lies in the folder that holds the config file.
    static QString dataRoot(const ConfigFileLocations &locations = defaultLocations());
    // A data root as "kirndir" names it, relative ones taken from the folder that holds the config
    // file (the documents folder without one); empty stays empty.
    static QString absoluteRoot(const QString &root, const ConfigFileLocations &locations = defaultLocations());
    // The data folder: the data root joined with "KIRN".
    static QString dataFolder(const ConfigFileLocations &locations = defaultLocations());
};

} // namespace kirn
