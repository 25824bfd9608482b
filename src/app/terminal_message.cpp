/*
 * Logs a message, then prints it in the local encoding and flushes the stream.
 */
#include "app/terminal_message.h"

#include "helpers/log.h"

#include <cstdio>

namespace kirn {

void SayOnTerminal(const QString &text)
{
    Log(ltInfo, QStringLiteral("Said: ") + text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace kirn
