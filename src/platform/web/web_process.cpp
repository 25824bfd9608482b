/*
 * Sets process-wide Qt options, one of them chosen by the effective user.
 */
#include "platform/web/web_process.h"

#include <QCoreApplication>

#include <unistd.h>

namespace kirn::web {

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

void PrepareWebProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A value already in the environment is kept, whatever it is.
    if (RunsAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace kirn::web
