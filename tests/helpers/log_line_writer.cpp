// Writes one log line and kills itself with SIGKILL the moment after, so no exit handler, flush or
// destructor runs: log_writer <documents folder> <message>. The folder holds the config.xml that
// places the log.
#include "helpers/log.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    kirn::LogSetup setup;
    setup.configLocations = {arguments[1], arguments[1] + QStringLiteral("/no-such-root/KIRN/config.xml")};
    setup.debuggerSink = [](const QString &) {};
    kirn::InitializeLog(setup);
    kirn::Log(kirn::ltInfo, arguments[2]);
    ::kill(::getpid(), SIGKILL);
    return 3;
}
