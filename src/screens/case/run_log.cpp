/*
 * Log text goes through AppendRunLogLine, which cleans each line and leaves the memo at its end;
 * stage text on a label takes its own path.
 */
#include "screens/case/run_log.h"

#include "screens/case/sync_stage_texts.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace kirn {

void AppendRunLogLine(QPlainTextEdit *log, const QString &labelText)
{
    log->appendPlainText(LogLineOf(labelText));
    QScrollBar *bar = log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void AppendRunStartLines(QPlainTextEdit *log, const QString &userName, const QString &serverAddress)
{
    // One reading of the clock serves both parts, so date and time cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    AppendRunLogLine(log, QStringLiteral("User: ") + userName);
    AppendRunLogLine(log, QStringLiteral("URL: ") + serverAddress);
    AppendRunLogLine(log,
        QStringLiteral("Date: ") + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(now.time(), QLocale::LongFormat));
}

void ShowStageText(QLabel *label, const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every closing line feed goes, not just one: "Done\r\n\r\n" shows as "Done". Breaks between
    // lines stay.
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    label->setText(shown);
}

} // namespace kirn
