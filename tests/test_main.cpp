// The one main of every test program: a QApplication on the offscreen platform, then GoogleTest.
#include "components/ui_font.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Test discovery runs the program outside ctest's environment, so the platform is set here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own: without a "config.xml" the program's data folder is below the documents
    // folder, and what a test writes there must never land in the user's own. A test program that
    // a test starts as its child keeps the home the test gives it.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("KIRN_TEST_HOME") && home.isValid()) {
        qputenv("KIRN_TEST_HOME", home.path().toUtf8());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    }
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(
            runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    }
    // The web engine needs shared OpenGL contexts, set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The program's text font, registered as the program does it, so that pictures do not depend
    // on the fonts this machine has.
    kirn::RegisterUiFont();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
