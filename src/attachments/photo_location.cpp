/*
 * Keeps a position source running for as long as the object lives: the constructor makes and
 * starts it, the destructor stops it. Both getters read the source's error and last known position
 * without waiting, so their answers can change from one call to the next.
 */
#include "attachments/photo_location.h"

#include <QGeoPositionInfoSource>

#include <cmath>

namespace kirn {

namespace {

LocationSourceFactory &installedFactory()
{
    // Built on first use, so a factory can be installed even while other statics are being
    // initialised.
    static LocationSourceFactory factory;
    return factory;
}

} // namespace

void InstallLocationSourceFactory(LocationSourceFactory factory)
{
    installedFactory() = std::move(factory);
}

PhotoLocation::PhotoLocation(QObject *parent)
    : QObject(parent)
{
    // The factory is looked up here, so installing another one later does not affect an existing
    // object. The default source is a child of this object, which deletes it.
    m_source = installedFactory() ? installedFactory()(this) : QGeoPositionInfoSource::createDefaultSource(this);
    if (m_source != nullptr)
        m_source->startUpdates();
}

PhotoLocation::~PhotoLocation()
{
    if (m_source != nullptr)
        m_source->stopUpdates();
}

TSCLocation PhotoLocation::GetLocation() const
{
    TSCLocation location;
    if (m_source == nullptr || m_source->error() != QGeoPositionInfoSource::NoError)
        return location;
    const QGeoPositionInfo info = m_source->lastKnownPosition();
    if (!info.isValid())
        return location;
    const QGeoCoordinate where = info.coordinate();
    location.isAvailable = true;
    location.latitude = where.latitude();
    location.longitude = where.longitude();
    // A position without height reports its altitude as NaN, which becomes 0.
    location.altitude = std::isnan(where.altitude()) ? 0 : where.altitude();
    return location;
}

QString PhotoLocation::GetLocationServiceAvailability() const
{
    if (m_source == nullptr)
        return QStringLiteral("Error: Location service is not available on this device");
    switch (m_source->error()) {
    case QGeoPositionInfoSource::NoError:
        break;
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("Error: Location service must be enabled for KIRN");
    default:
        return QStringLiteral("Error: Location service is not enabled");
    }
    if (!m_source->lastKnownPosition().isValid())
        return QStringLiteral("Error: Location service does not return data");
    return QString();
}

} // namespace kirn
