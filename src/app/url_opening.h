// Hands an address to the desktop, and opens an address in a map search.
#pragma once

#include <QString>
#include <QUrl>

namespace kirn {

// Asks the desktop to open the address; always true, as callers expect (the flag is not used).
bool OpenURL(const QString &url, bool flag = false);

// The map-search address for a street address, city, zip code and state: every field is
// percent-encoded, so that no field can change the address around it; the fields are joined by "+".
QUrl GeoCodeUrl(const QString &streetAddress1, const QString &city, const QString &zipCode, const QString &state);
// Opens the map search; when the desktop opens nothing (no web browser), the person is told so on
// screen and the result is false.
bool OpenGeoCode(const QString &streetAddress1, const QString &city, const QString &zipCode, const QString &state);

inline const QString kNoBrowserForDirections
    = QStringLiteral("Directions cannot be shown: this device has no web browser that opens the map.");

} // namespace kirn
