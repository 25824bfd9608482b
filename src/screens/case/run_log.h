// The plain-text log of a synchronisation run that the welcome and synchronisation screens keep:
// one line per event (a label's CR LF pairs taken out), the memo scrolled to its end, and the
// three lines that open every attempt.
#pragma once

#include <QString>

class QLabel;
class QPlainTextEdit;

namespace kirn {

// Appends the label text as one line and scrolls to the end.
void AppendRunLogLine(QPlainTextEdit *log, const QString &labelText);
// "User: ", "URL: " and "Date: " with the local date and time in the short date and long time
// formats of the system.
void AppendRunStartLines(QPlainTextEdit *log, const QString &userName, const QString &serverAddress);
// Shows a stage text on a label: its lines, without the closing line break.
void ShowStageText(QLabel *label, const QString &text);

} // namespace kirn
