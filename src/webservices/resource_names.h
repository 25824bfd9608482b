// Names of files that a request asks for: only a bare file name directly inside its folder is
// taken, so that no request reads or writes anything outside the photo or logo folder.
#pragma once

#include <QString>

namespace kirn {

// The decoded name less a leading "mobile://" or "portal://"; none ("") when it is not a bare
// name: a "/", "\\" or NUL, "." or "..", or an absolute path.
QString BareResourceName(const QString &decodedName);

// The full path of the regular file `name` directly inside `folder`, symbolic links resolved;
// "" when the name is not bare or no such file is there.
QString ExistingFileInFolder(const QString &folder, const QString &name);

} // namespace kirn
