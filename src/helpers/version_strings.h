// The version and build texts shown on the splash and in the build labels, and a tolerant
// comparison of two numbers.
#pragma once

#include <QString>

namespace kirn {

// The build number of the running program as decimal text.
QString GetVersionString();
// "Build: " and the last "."-separated part of the version text ("Undetermined" when there is none).
QString GetBuildString();
QString BuildStringOf(const QString &versionText);
// value2 - epsilon <= value1 <= value2 + epsilon, bounds included; false when a value is not a number.
bool IsEqual(double value1, double value2, double epsilon);

} // namespace kirn
