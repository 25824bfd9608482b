#include "orm/object_graph_meter.h"

#include <atomic>

namespace kirn {

namespace {
// Set at start on the main thread, read by readers on the synchronisation thread too.
std::atomic<ObjectGraphMeter *> installedMeter { nullptr };
} // namespace

void InstallObjectGraphMeter(ObjectGraphMeter *meter)
{
    installedMeter.store(meter);
}

ObjectGraphMeasurement::ObjectGraphMeasurement(const QString &name)
    : m_meter(installedMeter.load())
    , m_name(name)
{
    if (m_meter)
        m_meter->Start(m_name);
}

ObjectGraphMeasurement::~ObjectGraphMeasurement()
{
    if (m_meter)
        m_meter->Stop(m_name);
}

} // namespace kirn
