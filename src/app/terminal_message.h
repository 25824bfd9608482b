// A message for the person that must also reach a terminal: a start without a window, or one run
// from a script ("--quit-after-sync"), is read there, where Qt's own messages do not go.
#pragma once

#include <QString>

namespace kirn {

// Writes the text as one line to the standard error and logs it.
void SayOnTerminal(const QString &text);

} // namespace kirn
