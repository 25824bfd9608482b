/*
 * Turns text or address fields into a QUrl and gives it to the desktop's handler, logging a
 * refusal. Both openers share one helper, but only the map search reports its failure to the
 * person and the caller.
 */
#include "app/url_opening.h"

#include "app/dialog_service.h"
#include "helpers/log.h"

#include <QDesktopServices>

namespace kirn {

namespace {

const QByteArray kMapSearch = QByteArrayLiteral("https://maps.google.com/maps?q=");

bool openAddress(const QUrl &address)
{
    if (QDesktopServices::openUrl(address))
        return true;
    Log(ltInfo, QStringLiteral("OpenURL: the desktop did not open %s"), { address.toDisplayString() });
    return false;
}

} // namespace

bool OpenURL(const QString &url, bool flag)
{
    Q_UNUSED(flag);
    openAddress(QUrl::fromUserInput(url));
    return true;
}

QUrl GeoCodeUrl(const QString &streetAddress1, const QString &city, const QString &zipCode, const QString &state)
{
    QByteArrayList encoded;
    for (const QString &field : { streetAddress1, city, zipCode, state })
        encoded.append(QUrl::toPercentEncoding(field));
    // A plus typed in a field is %2B by now, so bare ones only join: "1 A St", "Rome", "", "NY"
    // end as 1%20A%20St+Rome++NY. An empty field keeps its place.
    return QUrl::fromEncoded(kMapSearch + encoded.join('+'), QUrl::StrictMode);
}

bool OpenGeoCode(const QString &streetAddress1, const QString &city, const QString &zipCode, const QString &state)
{
    if (openAddress(GeoCodeUrl(streetAddress1, city, zipCode, state)))
        return true;
    GDialogService().ShowMessage(kNoBrowserForDirections);
    return false;
}

} // namespace kirn
