/*
 * Passes each message to the enabled outputs that accept its type. add holds one lock over the
 * whole round, so the shared stamp, the list of outputs and the writes stay in step. composeLine
 * builds the text from a ready stamp, the output's own name for the type and, on request, the
 * thread's identifier, which is cached per thread. formatLine yields the same layout without
 * touching any logger.
 */
#include "platform/logger/logger.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kirn::logger {

namespace {

// Enumerators count up from 0, so they index the arrays of kEventTypeCount entries directly. A new
// type needs that constant and the default names extended in the same order.
int indexOf(EventType type)
{
    return static_cast<int>(type);
}

// The thread's identifier, asked of the kernel once per thread (and again in a forked child, whose
// one thread has an identifier of its own).
thread_local QString cachedThreadIdText;

const QString &currentThreadIdText()
{
    // The initialiser of this static registers the handler once per process. After a fork the
    // handler runs in the child on the thread that forked, so it empties that thread's copy and
    // the next call asks the kernel again.
    static const bool forgetsOnFork = [] {
        ::pthread_atfork(nullptr, nullptr, [] { cachedThreadIdText.clear(); });
        return true;
    }();
    Q_UNUSED(forgetsOnFork);
    if (cachedThreadIdText.isEmpty())
        cachedThreadIdText = QString::number(static_cast<quint64>(::syscall(SYS_gettid)));
    return cachedThreadIdText;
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

// Only the names are filled in: a new output is disabled and accepts no type, so it stays silent
// until both are set.
Output::Output()
{
    for (int i = 0; i < kEventTypeCount; ++i)
        m_names[i] = defaultEventTypeName(static_cast<EventType>(i));
}

void Output::setAccepted(EventType type, bool accepted)
{
    m_accepted[indexOf(type)] = accepted;
}

// Both ends are included; nothing changes when first lies after last.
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

const QString &Output::eventTypeName(EventType type) const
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

// Destroys the outputs, so pointers obtained from addOutput must not be used afterwards.
void Logger::removeAllOutputs()
{
    std::lock_guard lock(m_outputsMutex);
    m_outputs.clear();
}

QString Logger::formatLine(const Output &output, EventType type, const QString &message)
{
    char stamp[LocalTimeStamp::kLength];
    // A temporary stamp object keeps this static function off m_stamp and its lock, at the price
    // of a zone look-up on every call.
    LocalTimeStamp().writeNow(stamp);
    return composeLine(stamp, output, type, message);
}

QString Logger::composeLine(const char *stamp, const Output &output, EventType type, const QString &message)
{
    const QString &name = output.eventTypeName(type);
    QString line;
    line.reserve(LocalTimeStamp::kLength + name.size() + 32 + message.size());
    line += QLatin1StringView(stamp, LocalTimeStamp::kLength);
    line += QLatin1StringView(" [");
    line += name;
    line += QLatin1Char(']');
    if (output.includesThreadId()) {
        line += QLatin1StringView(" [Thread: ");
        line += currentThreadIdText();
        line += QLatin1Char(']');
    }
    line += QLatin1Char(' ');
    line += message;
    return line;
}

// The mutex is not recursive, so a writeLine must not log to the same logger.
void Logger::add(EventType type, const QString &message)
{
    std::lock_guard lock(m_outputsMutex);
    char stamp[LocalTimeStamp::kLength];
    // One stamp for all outputs, taken only when one of them writes; an output that names the type
    // alike and shows the thread alike gets the line already made.
    const Output *lineOwner = nullptr;
    QString line;
    for (const auto &output : m_outputs) {
        if (!output->isEnabled() || !output->isAccepted(type))
            continue;
        if (!lineOwner)
            m_stamp.writeNow(stamp);
        // Only the latest line is remembered. If outputs 1 and 2 are alike and 3 shows the thread,
        // 2 reuses the line of 1 and 3 gets a new one; a fourth like 1 has its line composed
        // again, with the same stamp.
        if (!lineOwner || lineOwner->includesThreadId() != output->includesThreadId()
            || lineOwner->eventTypeName(type) != output->eventTypeName(type)) {
            line = composeLine(stamp, *output, type, message);
            lineOwner = output.get();
        }
        output->writeLine(line);
    }
}

} // namespace kirn::logger
