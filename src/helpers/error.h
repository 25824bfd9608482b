// The one exception type of the system: every error carries the system's own message text.
#pragma once

#include <QString>

#include <stdexcept>

namespace kirn {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kirn
