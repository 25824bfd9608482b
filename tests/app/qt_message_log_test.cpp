// Qt's own messages reach the system's log; the terminal keeps only the critical ones.
#include "app/qt_message_log.h"

#include "fixtures/log_capture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Stands in for the terminal. It is a global because a Qt message handler is a plain function
// pointer, so the recorder has no object to keep its lines in.
QStringList g_terminalLines;

void recordTerminal(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_terminalLines << message;
}

Q_LOGGING_CATEGORY(webEngineContext, "qt.webenginecontext")

TEST(QtMessageLogTest, TheWebEnginesLinesGoToTheLogAndOnlyCriticalOnesReachTheTerminal)
{
    LogCapture log;
    g_terminalLines.clear();
    // The recorder goes in first, so that it is the handler already in place when the log is
    // installed and critical messages can be passed on to it. The two come out in reverse order,
    // which gives the next test the handler it would have had.
    const QtMessageHandler before = qInstallMessageHandler(recordTerminal);
    kirn::InstallQtMessageLog();
    qCInfo(webEngineContext) << "GL Type: desktop";
    qWarning("js: Uncaught ReferenceError: kirnTotals is not defined");
    qCritical("--sync takes all, files or programs");
    kirn::RemoveQtMessageLog();
    qInstallMessageHandler(before);

    EXPECT_EQ(log.linesWith(QStringLiteral("Qt qt.webenginecontext: GL Type: desktop")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("js: Uncaught ReferenceError")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("--sync takes all")).size(), 1);
    EXPECT_EQ(g_terminalLines, QStringList({ QStringLiteral("--sync takes all, files or programs") }));
}

} // namespace
