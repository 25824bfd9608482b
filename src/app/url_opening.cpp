#include "app/url_opening.h"

#include "helpers/log.h"

#include <QDesktopServices>

namespace kirn {

namespace {

const QByteArray kMapSearch = QByteArrayLiteral("https://maps.google.com/maps?q=");

void openAddress(const QUrl &address)
{
    if (!QDesktopServices::openUrl(address))
        Log(ltInfo, QStringLiteral("OpenURL: the desktop did not open %s"), { address.toDisplayString() });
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
    return QUrl::fromEncoded(kMapSearch + encoded.join('+'), QUrl::StrictMode);
}

void OpenGeoCode(const QString &streetAddress1, const QString &city, const QString &zipCode, const QString &state)
{
    openAddress(GeoCodeUrl(streetAddress1, city, zipCode, state));
}

} // namespace kirn
