// Checks of written documents and store files through the command-line tools jq and sqlite3.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>

#include <string>

namespace kirn {

// The tool's output without the final line break; "failed: " and its error output when it fails.
inline QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError();
    return process.readAllStandardOutput().trimmed();
}

// Writes the text into a file of the folder and gives its path.
inline QString WriteTextFile(const QString &folder, const QString &name, const std::string &text)
{
    QFile file(QDir(folder).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), qint64(text.size()));
    return file.fileName();
}

} // namespace kirn
