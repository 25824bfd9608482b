// kirn-rest: checks an organisation's server by hand with the system's own REST client.
//
//   kirn-rest --server URL --user NAME [--cafile PEM] login | user | files | file ID
//
// The password comes from the environment variable KIRN_PASSWORD or, without it, from the first
// line of standard input; never from an argument, so it shows in no process list. Neither the
// password nor the token is printed.
#include "model/json/json_marshaller.h"
#include "model/model_registration.h"
#include "sync/plain_sync_device.h"
#include "sync/vlx_files.h"
#include "sync/vlx_token.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// One stream for the whole run, made on first use, so that everything printed passes through the
// same buffer in order.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns the exit code 1, so that a caller can report and set its result in one statement. Wrong
// usage ends with 2 instead.
int fail(const QString &what, int status, const QString &error)
{
    err() << what << " failed (status " << status << "): " << error << Qt::endl;
    return 1;
}

QString readPassword()
{
    // A variable that is set but empty still counts: the password is then empty and standard input
    // is not read.
    if (qEnvironmentVariableIsSet("KIRN_PASSWORD"))
        return qEnvironmentVariable("KIRN_PASSWORD");
    QTextStream in(stdin);
    return in.readLine();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks a server with the system's REST client."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server address"), QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name"), QStringLiteral("NAME"));
    const QCommandLineOption cafile(
        QStringLiteral("cafile"), QStringLiteral("PEM file of extra trusted certificates"), QStringLiteral("PEM"));
    parser.addOptions({ server, user, cafile });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("login, user, files or file ID"));
    // Prints the help or an option error and ends the program itself, so the code below runs only
    // with options that parsed.
    parser.process(application);
    const QStringList command = parser.positionalArguments();
    const QStringList known { QStringLiteral("login"), QStringLiteral("user"), QStringLiteral("files"),
        QStringLiteral("file") };
    // "file" needs exactly one identifier after it, because command.at(1) is read further down
    // without another check.
    if (!parser.isSet(server) || !parser.isSet(user) || command.isEmpty() || !known.contains(command.first())
        || (command.first() == QLatin1String("file") && command.size() != 2)) {
        err() << parser.helpText();
        return 2;
    }

    kirn::RegisterModelClasses();
    // Declared before the session, which gets a pointer to it, so that it is destroyed after the
    // session.
    kirn::PlainSyncDevice device;
    // Without --cafile this is an empty text, which stands for no extra certificates.
    device.trustedCertificateFile = parser.value(cafile);
    kirn::TVLXToken session(parser.value(server), &device);
    int status = 0;
    QString error;
    // A failed login returns at once; the DeleteToken at the end is for a session that has logged
    // in.
    if (!session.GetToken(parser.value(user), readPassword(), status, error))
        return fail(QStringLiteral("Login"), status, error);

    // From here on a failure is kept in the result instead of returned, so that control still
    // reaches DeleteToken.
    int result = 0;
    const QString what = command.first();
    if (what == QLatin1String("login")) {
        out() << "Logged in as " << session.FullName() << " (" << session.UserOID() << ")" << Qt::endl;
    } else if (what == QLatin1String("user")) {
        if (session.GetUser(status, error)) {
            // The session's own copy of the external system's password is overwritten before the
            // whole user is printed. An empty one stays empty, so the output still tells whether
            // one is set.
            session.User()->ExternalSystemUserPWD
                = session.User()->ExternalSystemUserPWD.isEmpty() ? QString() : QStringLiteral("(hidden)");
            out() << kirn::ObjectToJsonString(*session.User()) << Qt::endl;
        } else {
            result = fail(QStringLiteral("User"), status, error);
        }
    } else if (what == QLatin1String("files")) {
        kirn::TVLXFiles files(session);
        if (files.GetAssignedFiles(false, status, error)) {
            for (const auto &descriptor : files.fileDescriptors) {
                // The file and client records may be null. An empty text takes the place of each
                // value then, so every row keeps its five columns: identifier, type, state,
                // assessment date and company.
                const kirn::TVLXModel_FileInfo *info = descriptor->fileInfo.get();
                out() << descriptor->id << '\t' << (info ? info->fileType : QString()) << '\t'
                      << (info ? info->fileState : QString()) << '\t' << (info ? info->SiteAssessmentDate : QString())
                      << '\t' << (descriptor->clientInfo ? descriptor->clientInfo->company : QString()) << Qt::endl;
            }
        } else {
            result = fail(QStringLiteral("Files"), status, error);
        }
    } else {
        kirn::TVLXFiles files(session);
        // The list of files is read only after success, since first() needs a list that is not
        // empty. The document is printed as it was received, decoded as UTF-8.
        if (files.GetFile(command.at(1), QString(), status, error))
            out() << QString::fromUtf8(files.files.first()) << Qt::endl;
        else
            result = fail(QStringLiteral("File"), status, error);
    }
    // Runs whether the command succeeded or failed; the exit code stays that of the command.
    session.DeleteToken();
    return result;
}
