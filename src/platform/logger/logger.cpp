#include "platform/logger/logger.h"

#include <QDateTime>

#include <sys/syscall.h>
#include <unistd.h>

namespace kirn::logger {

namespace {

int indexOf(EventType type)
{
    return static_cast<int>(type);
}

quint64 currentThreadId()
{
    return static_cast<quint64>(::syscall(SYS_gettid));
}

} // namespace

QString defaultEventTypeName(EventType type)
{
    static const std::array<QString, kEventTypeCount> names = {
        QStringLiteral("HEADER"),   QStringLiteral("INFO"),    QStringLiteral("SUCCESS"),
        QStringLiteral("WARNING"),  QStringLiteral("ERROR"),   QStringLiteral("CRITICAL"),
        QStringLiteral("EXCEPT"),   QStringLiteral("DEBUG"),   QStringLiteral("TRACE"),
        QStringLiteral("DONE"),     QStringLiteral("CUSTOM1"), QStringLiteral("CUSTOM2"),
    };
    return names[indexOf(type)];
}

Output::Output()
{
    for (int i = 0; i < kEventTypeCount; ++i)
        m_names[i] = defaultEventTypeName(static_cast<EventType>(i));
}

void Output::setAccepted(EventType type, bool accepted)
{
    m_accepted[indexOf(type)] = accepted;
}

void Output::setAcceptedRange(EventType first, EventType last, bool accepted)
{
    for (int i = indexOf(first); i <= indexOf(last); ++i)
        m_accepted[i] = accepted;
}

bool Output::isAccepted(EventType type) const
{
    return m_accepted[indexOf(type)];
}

void Output::setEventTypeName(EventType type, const QString &name)
{
    m_names[indexOf(type)] = name;
}

QString Output::eventTypeName(EventType type) const
{
    return m_names[indexOf(type)];
}

Logger::Logger() = default;
Logger::~Logger() = default;

Output *Logger::addOutput(std::unique_ptr<Output> output)
{
    std::lock_guard lock(m_outputsMutex);
    m_outputs.push_back(std::move(output));
    return m_outputs.back().get();
}

void Logger::removeAllOutputs()
{
    std::lock_guard lock(m_outputsMutex);
    m_outputs.clear();
}

QString Logger::formatLine(const Output &output, EventType type, const QString &message)
{
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    line += QStringLiteral(" [") + output.eventTypeName(type) + QLatin1Char(']');
    if (output.includesThreadId())
        line += QStringLiteral(" [Thread: ") + QString::number(currentThreadId()) + QLatin1Char(']');
    line += QLatin1Char(' ') + message;
    return line;
}

void Logger::add(EventType type, const QString &message)
{
    std::lock_guard lock(m_outputsMutex);
    for (const auto &output : m_outputs) {
        if (output->isEnabled() && output->isAccepted(type))
            output->writeLine(formatLine(*output, type, message));
    }
}

} // namespace kirn::logger
