/*
 * Sends the system's log messages, sorted by category, through one shared logger to a file and a
 * debugger output. InitializeLog builds both outputs, sets their filters and names and hands them
 * to the logger; Log then adds messages, and FinalizeLog removes the outputs. Script categories
 * borrow event types under other names, so eventTypeOf and nameScriptTypes must change together.
 */
#include "helpers/log.h"

#include "helpers/format.h"
#include "helpers/private_folder.h"
#include "platform/logger/file_output.h"
#include "platform/logger/logger.h"

#include <QDir>

namespace kirn {

namespace {

using logger::EventType;

// Built on first use, so Log has a logger to call even before InitializeLog has run.
logger::Logger &theLogger()
{
    static logger::Logger instance;
    return instance;
}

EventType eventTypeOf(TLogType logType)
{
    // The borrowed type says nothing about severity: ltScriptLog travels as etError and is shown
    // as "SCRIPT LOG". A value outside the enumeration falls through to etInfo.
    switch (logType) {
    case ltScriptInfo:
        return EventType::etSuccess;
    case ltScriptError:
        return EventType::etWarning;
    case ltScriptLog:
        return EventType::etError;
    case ltScriptState:
        return EventType::etCritical;
    case ltScriptCode:
        return EventType::etTrace;
    case ltInfo:
        return EventType::etInfo;
    case ltExcept:
        return EventType::etException;
    }
    return EventType::etInfo;
}

// The five script categories replace the logger's names of the types they use, on both outputs.
void nameScriptTypes(logger::Output &output)
{
    output.setEventTypeName(EventType::etSuccess, QStringLiteral("SCRIPT INFO"));
    output.setEventTypeName(EventType::etWarning, QStringLiteral("SCRIPT ERROR"));
    output.setEventTypeName(EventType::etError, QStringLiteral("SCRIPT LOG"));
    output.setEventTypeName(EventType::etCritical, QStringLiteral("SCRIPT STATE"));
    output.setEventTypeName(EventType::etTrace, QStringLiteral("SCRIPT CODE"));
}

// Holds the outcome of the last InitializeLog for LogFileProblem to return.
QString &logFileProblem()
{
    static QString problem;
    return problem;
}

} // namespace

void Log(TLogType logType, const QString &message)
{
    theLogger().add(eventTypeOf(logType), message);
}

void Log(TLogType logType, const QString &format, const QVariantList &arguments)
{
    // The text is formatted before the logger sees it, so the cost arises even when no output
    // takes the line.
    Log(logType, Format(format, arguments));
}

QString LogFileNameFor(const QDateTime &startTime)
{
    // A start at 14:07:09 gives a name ending in "_140709.log". Names sort by start time, and two
    // starts within the same second share one name.
    return startTime.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".log");
}

QString InitializeLog(const LogSetup &setup)
{
    logger::Logger &log = theLogger();
    // Without this, a second call would leave the earlier outputs attached and lines would go to
    // the old file as well.
    log.removeAllOutputs();

    // The debugger output never shows debug and script-code (trace) lines.
    auto debugger = std::make_unique<logger::DebuggerOutput>(setup.debuggerSink);
    // The range comes first and the two exclusions after it, so that the range cannot switch them
    // back on.
    debugger->setAcceptedRange(EventType::etHeader, EventType::etCustom2, true);
    debugger->setAccepted(EventType::etDebug, false);
    debugger->setAccepted(EventType::etTrace, false);
    debugger->setIncludeThreadId(true);
    nameScriptTypes(*debugger);
    // Unwatched, it stays off rather than format every line only to drop it.
    debugger->setEnabled(debugger->hasSink());

    const QString dataFolder = ConfigFile::dataFolder(setup.configLocations);
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("Logs"));
    // MakePrivateFolder creates missing parents but restricts just the folder it is given, so the
    // data folder needs a call of its own.
    MakePrivateFolder(dataFolder);
    MakePrivateFolder(folder);
    const QString fileName = QDir(folder).filePath(LogFileNameFor(setup.startTime));

    // The file takes every type from header to done, script code included; never rotated.
    auto file = std::make_unique<logger::FileOutput>(fileName);
    file->setAcceptedRange(EventType::etHeader, EventType::etDone, true);
    file->setIncludeThreadId(true);
    nameScriptTypes(*file);
    file->setEnabled(true);
    // Assigned on every call, so a successful start clears the message of an earlier failed one.
    logFileProblem() = file->isOpen()
        ? QString()
        : QStringLiteral("The log folder %1 cannot be written, so this session keeps no log. Please tell your support.")
              .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));

    // Ownership passes to the logger here; file and debugger are null afterwards, so anything
    // asked of them must come before.
    log.addOutput(std::move(file));
    log.addOutput(std::move(debugger));
    return fileName;
}

QString LogFileProblem()
{
    return logFileProblem();
}

void FinalizeLog()
{
    // The logger itself lives on, so InitializeLog can attach new outputs later.
    theLogger().removeAllOutputs();
}

} // namespace kirn
