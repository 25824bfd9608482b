// The site assessment date that the server gives with each file it lists: read as UTC, unset when
// it lies before day 1000 of the date system (26 September 1902), and carried into a received file
// whose stages do not have one, so that the home screen shows it.
#pragma once

#include "helpers/date_time.h"
#include "helpers/nullable.h"

#include <QString>

namespace kirn {

class TIBF_File;

// The date of the ISO 8601 text in UTC; null when it is unset or not a date.
Nullable<DateTime> SiteAssessmentDateOf(const QString &isoText);

// Gives the file's last configuration stage the date when that stage has none (a file without
// stages gets stage 1 of its own kind); a file whose stage has a date keeps it.
void TakeSiteAssessmentDate(TIBF_File &file, const DateTime &assessmentUtc);

} // namespace kirn
