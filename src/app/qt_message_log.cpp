/*
 * Puts a handler of its own in Qt's message hook and remembers the one it replaced, both to pass
 * serious messages on and to restore it on removal.
 */
#include "app/qt_message_log.h"

#include "helpers/log.h"

#include <QtGlobal>

namespace kirn {

namespace {

QtMessageHandler g_terminalQtMessageHandler = nullptr;
bool g_qtMessageLogInstalled = false;

void qtMessageToLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = context.category ? QString::fromLatin1(context.category) : QString();
    const bool serious = type == QtCriticalMsg || type == QtFatalMsg;
    Log(type == QtDebugMsg || type == QtInfoMsg ? ltInfo : ltExcept,
        category.isEmpty() || category == QLatin1String("default")
            ? QStringLiteral("Qt: ") + message
            : QStringLiteral("Qt %1: %2").arg(category, message));
    if (serious && g_terminalQtMessageHandler)
        g_terminalQtMessageHandler(type, context, message);
}

} // namespace

void InstallQtMessageLog()
{
    // A second installation would get qtMessageToLog back as the previous handler, and a critical
    // message would then call itself without end.
    if (g_qtMessageLogInstalled)
        return;
    g_terminalQtMessageHandler = qInstallMessageHandler(qtMessageToLog);
    g_qtMessageLogInstalled = true;
}

void RemoveQtMessageLog()
{
    if (!g_qtMessageLogInstalled)
        return;
    // Restored before the pointer is cleared, since the pointer is what is handed back to Qt.
    qInstallMessageHandler(g_terminalQtMessageHandler);
    g_terminalQtMessageHandler = nullptr;
    g_qtMessageLogInstalled = false;
}

} // namespace kirn
