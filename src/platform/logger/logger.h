// A small thread-safe logger: event types, named outputs that each accept a set of types, whole
// lines with a time stamp, the type's name and the writing thread's identifier.
#pragma once

#include "platform/logger/local_time_stamp.h"

#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace kirn::logger {

enum class EventType {
    etHeader,
    etInfo,
    etSuccess,
    etWarning,
    etError,
    etCritical,
    etException,
    etDebug,
    etTrace,
    etDone,
    etCustom1,
    etCustom2,
};

constexpr int kEventTypeCount = 12;

// The logger's own name of an event type ("INFO", "EXCEPT", …).
QString defaultEventTypeName(EventType type);

// One destination of log lines. An output writes only the event types it accepts, under the names
// it has been given for them (else the logger's own names).
class Output {
public:
    Output();
    virtual ~Output() = default;

    void setAccepted(EventType type, bool accepted);
    void setAcceptedRange(EventType first, EventType last, bool accepted);
    bool isAccepted(EventType type) const;
    void setEventTypeName(EventType type, const QString &name);
    const QString &eventTypeName(EventType type) const;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setIncludeThreadId(bool include) { m_includeThreadId = include; }
    bool includesThreadId() const { return m_includeThreadId; }

    // Called with the logger's lock held, so an output never sees two lines at once.
    virtual void writeLine(const QString &line) = 0;

private:
    std::array<bool, kEventTypeCount> m_accepted{};
    std::array<QString, kEventTypeCount> m_names;
    bool m_enabled = false;
    bool m_includeThreadId = false;
};

class Logger {
public:
    Logger();
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // The logger owns its outputs; the returned pointer stays valid while the logger lives.
    Output *addOutput(std::unique_ptr<Output> output);
    void add(EventType type, const QString &message);
    void removeAllOutputs();

    // The line an output receives, without line end.
    static QString formatLine(const Output &output, EventType type, const QString &message);

private:
    static QString composeLine(const char *stamp, const Output &output, EventType type, const QString &message);

    std::mutex m_outputsMutex; // guards m_outputs and m_stamp, and serialises every write
    std::vector<std::unique_ptr<Output>> m_outputs;
    LocalTimeStamp m_stamp;
};

} // namespace kirn::logger
