// The folders of the local data tree. Each routine returns the full path and creates the folder,
// with missing parents, when it does not exist yet. The catalog, logo, general and HTML folders
// hang under the settings row's data root; the photo folder under the root "config.xml" names.
#pragma once

#include "helpers/config_file.h"

#include <QString>

namespace kirn {

// The data root joined with "KIRN".
QString GetKirnDataPath();
// The data root joined with "KIRN/CSV": the catalog and value-list files.
QString GetCSVPath();
QString GetLogoPath();
QString GetHTMLTempPath();
// The root that "kirndir" of "config.xml" names (the documents folder when the key is empty; none
// without a config file) joined with "KIRN" and "Photos".
QString GetPhotoPath(const ConfigFileLocations &locations = ConfigFile::defaultLocations());
// The CSV folder joined with className + ".csv".
QString GetCSVFileName(const QString &className);

} // namespace kirn
