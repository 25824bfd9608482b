// Where a photo of an area item was taken: a position source of the device, started when the photo
// dialog opens and read without waiting. The program uses the platform's default source; tests
// install one of their own.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QGeoPositionInfoSource;

namespace kirn {

struct TSCLocation {
    bool isAvailable = false;
    double longitude = 0;
    double latitude = 0;
    double altitude = 0;
};

// Makes the source (none when the device has none); the source's parent is given.
using LocationSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;
// None installed: the platform's default source.
void InstallLocationSourceFactory(LocationSourceFactory factory);

class PhotoLocation : public QObject {
    Q_OBJECT
public:
    // Makes the source and starts its updates.
    explicit PhotoLocation(QObject *parent = nullptr);
    ~PhotoLocation() override;

    // The last position the source gave; not available without one.
    TSCLocation GetLocation() const;
    // Why no location can be had, or empty text.
    QString GetLocationServiceAvailability() const;

private:
    QGeoPositionInfoSource *m_source = nullptr;
};

} // namespace kirn
