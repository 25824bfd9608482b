// The system's log: one plain-text file per start in "KIRN/Logs" below the data root, plus the
// debugger output. Every subsystem logs through the two Log routines with a category of its own.
#pragma once

#include "helpers/config_file.h"
#include "platform/logger/debugger_output.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace kirn {

enum TLogType {
    ltScriptInfo,
    ltScriptError,
    ltScriptLog,
    ltScriptState,
    ltScriptCode,
    ltInfo,
    ltExcept,
};

// Safe from any thread; each call writes whole lines. Before the log is set up nothing is written.
void Log(TLogType logType, const QString &message);
void Log(TLogType logType, const QString &format, const QVariantList &arguments);

// What the log set-up reads from its surroundings; tests replace the parts they need to.
struct LogSetup {
    ConfigFileLocations configLocations = ConfigFile::defaultLocations();
    QDateTime startTime = QDateTime::currentDateTime();
    logger::DebuggerOutput::Sink debuggerSink; // empty: standard error when watched
};

// "yymmdd_hhnnss.log" of the given local time.
QString LogFileNameFor(const QDateTime &startTime);

// Sets the log up once at program start and returns the log file's path. A second call starts a
// new file (tests do so).
QString InitializeLog(const LogSetup &setup = {});
// Empty while the log file of this start is written; else a sentence for the person saying that
// the log folder cannot be written (the program runs on without a log file).
QString LogFileProblem();
// Closes the log file; later Log calls write nothing.
void FinalizeLog();

} // namespace kirn
