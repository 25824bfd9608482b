// The folders of the local data tree. Each routine returns the full path and creates the folder,
// with missing parents, when it does not exist yet. The catalog, logo, general and HTML folders
// hang under the settings row's data root; the photo folder under the root "config.xml" names
// (the documents folder without one).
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
// The root that "kirndir" of "config.xml" names (the documents folder when the key is empty or
// there is no config file) joined with "KIRN" and "Photos".
QString GetPhotoPath(const ConfigFileLocations &locations = ConfigFile::defaultLocations());
// The CSV folder joined with className + ".csv".
QString GetCSVFileName(const QString &className);

// The file a photo or document reference names: every "mobile://" and then every "portal://" is
// removed and the rest taken as a file name in the photo folder. Empty when the rest is not a bare
// file name (empty, "." or "..", a path, a NUL character), so that no reference reaches outside
// the folder; callers treat it as a missing file. Whether the file exists is the caller's question.
QString PhotoFileForReference(const QString &reference, const QString &photoFolder = GetPhotoPath());

} // namespace kirn
