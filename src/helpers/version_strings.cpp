/*
 * Makes the version and build texts from kBuildNumber and compares doubles within a tolerance.
 * BuildStringOf accepts a bare build number as well as a dotted version.
 */
#include "helpers/version_strings.h"

#include "helpers/kirn_version.h"

#include <cmath>

namespace kirn {

QString GetVersionString()
{
    return QString::number(kBuildNumber);
}

QString GetBuildString()
{
    return BuildStringOf(GetVersionString());
}

QString BuildStringOf(const QString &versionText)
{
    // Empty parts are dropped, so "1.2.345." still gives "Build: 345", while "" and "." leave no
    // part.
    const QStringList parts = versionText.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("Build: Undetermined");
    return QStringLiteral("Build: ") + parts.last();
}

bool IsEqual(double value1, double value2, double epsilon)
{
    if (std::isnan(value1) || std::isnan(value2) || std::isnan(epsilon))
        return false;
    return value2 - epsilon <= value1 && value1 <= value2 + epsilon;
}

} // namespace kirn
