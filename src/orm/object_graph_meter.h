// Timing of the object-graph reader under the measurement name "JsonDeserializer". The program's
// performance meter belongs to the application, which sits above this library, so the program
// installs a meter here at start; until then reads are not timed.
#pragma once

#include <QString>

namespace kirn {

class ObjectGraphMeter {
public:
    virtual ~ObjectGraphMeter() = default;
    virtual void Start(const QString &name) = 0;
    virtual void Stop(const QString &name) = 0;
};

// Installing none stops the timing; the caller keeps the meter alive while it is installed.
void InstallObjectGraphMeter(ObjectGraphMeter *meter);

// Starts a measurement of the installed meter and stops it on every way out of the scope.
class ObjectGraphMeasurement {
public:
    explicit ObjectGraphMeasurement(const QString &name);
    ~ObjectGraphMeasurement();
    ObjectGraphMeasurement(const ObjectGraphMeasurement &) = delete;
    ObjectGraphMeasurement &operator=(const ObjectGraphMeasurement &) = delete;

private:
    ObjectGraphMeter *m_meter;
    QString m_name;
};

} // namespace kirn
