// Collects the lines the system's log writes while a test runs.
#pragma once

#include "helpers/log.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <mutex>

namespace kirn {

class LogCapture {
public:
    LogCapture()
    {
        // The log goes below the temporary folder, named as the data root in a configuration file.
        QDir().mkpath(m_temp.filePath(QStringLiteral("docs")));
        QFile config(m_temp.filePath(QStringLiteral("docs/config.xml")));
        if (config.open(QIODevice::WriteOnly))
            config.write("[user]\nkirndir=" + m_temp.path().toUtf8() + "\n");
        config.close();
        LogSetup setup;
        setup.configLocations = { m_temp.filePath(QStringLiteral("docs")), m_temp.filePath(QStringLiteral("none")) };
        setup.debuggerSink = [this](const QString &line) {
            std::lock_guard lock(m_mutex);
            m_lines << line;
        };
        InitializeLog(setup);
    }
    ~LogCapture() { FinalizeLog(); }

    // The captured lines that contain `text`.
    QStringList linesWith(const QString &text) const
    {
        std::lock_guard lock(m_mutex);
        return m_lines.filter(text);
    }

private:
    QTemporaryDir m_temp;
    mutable std::mutex m_mutex; // guards m_lines
    QStringList m_lines;
};

} // namespace kirn
