// The command line for checking a server: the password from the environment or from standard
// input, the listing of assigned files, and a refused login reported with its text and status.
#include "test_server_process.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace kirn {
namespace {

// Runs the command line program as a child process against a test server of its own and judges it
// by exit code, standard output and standard error. Each run goes through one helper, which sets
// up the environment, feeds standard input and collects all three results. The test then covers a
// login, a listing and a refused login in turn.
struct ToolRun {
    int exitCode;
    QString output;
    QString errors;
};

ToolRun kirnRest(const QStringList &arguments, const QString &environmentPassword, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A KIRN_PASSWORD set in the shell that runs the tests would otherwise be inherited and hide
    // where the password came from. A null environmentPassword leaves it unset; an empty but
    // non-null one would set it to empty text.
    environment.remove(QStringLiteral("KIRN_PASSWORD"));
    if (!environmentPassword.isNull())
        environment.insert(QStringLiteral("KIRN_PASSWORD"), environmentPassword);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KIRN_REST_PROGRAM), arguments);
    process.write(input);
    // Ends the tool's standard input, so that a read up to the end of input returns instead of
    // waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

TEST(KirnRestTest, LogsInWithThePasswordFromEnvironmentOrInputAndListsTheFiles)
{
    TestServerProcess server;
    ASSERT_TRUE(server.isListening());
    const QStringList common { QStringLiteral("--server"), server.url(), QStringLiteral("--user"),
        QStringLiteral("ina.installer") };

    const ToolRun login = kirnRest(common + QStringList { QStringLiteral("login") }, QStringLiteral("Install&Pass+1"));
    EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
    EXPECT_EQ(login.output, QStringLiteral("Logged in as Ina Installer (u-installer-1)\n"));

    // The null QString keeps the variable unset, so the password can only come from the input
    // line.
    const ToolRun files = kirnRest(common + QStringList { QStringLiteral("files") }, QString(), "Install&Pass+1\n");
    EXPECT_EQ(files.exitCode, 0) << files.errors.toStdString();
    const QStringList lines = files.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("F0000001-0000-4000-8000-000000000001\tSiteAssessmentData")));

    const ToolRun refused = kirnRest(common + QStringList { QStringLiteral("user") }, QStringLiteral("wrong"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, QString());
    EXPECT_EQ(refused.errors, QStringLiteral("Login failed (status 401): Username or Password is invalid!\n"));
}

} // namespace
} // namespace kirn
