// Every operation of the REST client against the test server, under every kind of answer: a good
// 200, a 200 of the wrong JSON kind or not JSON, 401, a redirect, another unexpected status, an
// injected 500 with a body, a reply broken off and one slower than the time-out. Each row checks the result, the status
// variable (left alone when no answer was evaluated) and the error text. The server issues tokens holding "+&/=", so
// every row also shows that the token travels intact in queries and in POST and PUT paths.
#include "rest_session.h"

#include "model/ibf_file.h"
#include "model/model_registration.h"
#include "sync/vlx_definitions.h"
#include "sync/vlx_files.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

namespace kirn {
namespace {

constexpr int kUntouched = -7;

struct Outcome {
    bool result = false;
    std::optional<int> status; // none: the operation has no status variable
    QString error;
};

struct Operation {
    const char *name;
    const char *method;
    const char *path;
    // What a 200 of the wrong JSON kind looks like; none: the operation reads no JSON answer.
    const char *wrongKindBody;
    // The answer's body follows the message after "Exception: ".
    bool bodyInError;
    // 401 gives the invalid-credentials text (the file uploads give an empty text).
    bool conventional401 = true;
    QString exceptionPrefix = kExceptionPrefix;
    // The status of an earlier request of the same operation stays in the variable.
    int statusBeforeFailure = kUntouched;
};

struct Harness {
    RestSession &rest;
    std::unique_ptr<TIBF_File> file;
    int photoCounter = 0;

    explicit Harness(RestSession &rest_)
        : rest(rest_)
    {
        RegisterModelClasses();
        file = std::make_unique<TIBF_File>();
        file->SetID(QUuid(QStringLiteral("{") + kSeedFile1 + QStringLiteral("}")));
        file->SetFileID(QStringLiteral("NW-1001"));
    }

    Outcome run(const QString &name)
    {
        TVLXToken &s = *rest.session;
        Outcome out;
        int status = kUntouched;
        QString error = QStringLiteral("stale");
        const auto withStatus = [&](bool result) {
            out = { result, status, error };
            return out;
        };
        const auto withoutStatus = [&](bool result) {
            out = { result, std::nullopt, error };
            return out;
        };
        if (name == "GetUser")
            return withStatus(s.GetUser(status, error));
        if (name == "UpdateUser")
            return withStatus(s.UpdateUser(status, error));
        if (name == "GetValueListTypes")
            return withStatus(TVLXValueListTypes(s).GetValueListTypes(status, error));
        if (name == "GetAreaItemTypes")
            return withStatus(TVLXAreaItemTypes(s).GetAreaItemTypes(status, error));
        if (name == "GetAllValueListItems")
            return withStatus(TVLXValueListItems(s).GetAllValueListItems(QStringLiteral("VL_Wattage"), status, error));
        if (name == "AreaItemsForUserAsZIP")
            return withoutStatus(TVLXAreaItems(s).AreaItemsForUserAsZIP(error));
        if (name == "GetAreaItemListHash") {
            QString hash;
            return withoutStatus(TVLXAreaItems(s).GetAreaItemListHash(QStringLiteral("Lamp"), hash, error));
        }
        if (name == "GetAreaItemsCounts")
            return withoutStatus(TVLXAreaItems(s).GetAreaItemsCounts(error));
        if (name == "GetAreaItemsSearchAndPage") {
            int count = 0;
            return withoutStatus(
                TVLXAreaItems(s).GetAreaItemsSearchAndPage(QStringLiteral("Lamp"), 0, 2, count, error));
        }
        if (name == "GetAllPrograms")
            return withStatus(TVLXPrograms(s).GetAllPrograms(status, error));
        if (name == "GetAssignedPrograms")
            return withStatus(TVLXPrograms(s).GetAssignedPrograms(status, error));
        if (name == "GetProgram")
            return withStatus(TVLXPrograms(s).GetProgram(kLightingProgram, status, error));
        if (name == "GetProgramCompressed")
            return withStatus(TVLXPrograms(s).GetProgramCompressed(kLightingProgram, status, error));
        if (name == "GetAssignedFiles")
            return withStatus(TVLXFiles(s).GetAssignedFiles(true, status, error));
        if (name == "GetFile")
            return withStatus(TVLXFiles(s).GetFile(kSeedFile1, QStringLiteral("SiteAssessmentData"), status, error));
        if (name == "PostOrPutFile") {
            QString fileID;
            return withStatus(TVLXFiles(s).PostOrPutFile(*file, status, error, fileID));
        }
        if (name == "PutFailedFile") {
            QString fileID;
            return withStatus(TVLXFiles(s).PutFailedFile(*file, status, error, fileID));
        }
        if (name == "GetPhoto") {
            QByteArray bytes;
            return withoutStatus(TVLXPhotos(s).GetPhoto(QStringLiteral("portal://file1_nameplate.png"), error, bytes));
        }
        if (name == "PutPhoto") {
            const QString photoName = QStringLiteral("new_photo_%1.png").arg(++photoCounter);
            return withoutStatus(TVLXPhotos(s).PutPhoto(photoName, error, QByteArray("\x89PNG-bytes")));
        }
        if (name == "PutPhotoZip") {
            const QString zipPath = QDir(rest.device.root.path()).filePath(QStringLiteral("photos.zip"));
            QFile zip(zipPath);
            zip.open(QIODevice::WriteOnly);
            zip.write("PK\x05\x06 not much of an archive");
            zip.close();
            return withoutStatus(TVLXPhotos(s).PutPhotoZip(zipPath, error));
        }
        if (name == "PutActivity")
            return withoutStatus(
                TVLXFileActivities(s).PutActivity(kSeedFile1, QStringLiteral("SiteAssessmentData"), 0, error));
        if (name == "PutEmail") {
            TVLXModel_Email email;
            email.sendTo = QStringLiteral("client@example.org");
            email.subject = QStringLiteral("Your proposal");
            email.AddAttachment(
                QStringLiteral("application/pdf"), QStringLiteral("Proposal.pdf"), QStringLiteral("JVBERi0="));
            return withoutStatus(TVLXEmails(s).PutEmail(email, error));
        }
        ADD_FAILURE() << "no such operation " << name.toStdString();
        return out;
    }
};

const Operation kOperations[] = {
    { "GetUser", "GET", "/vlx/v1/Users/User", "[]", false },
    { "UpdateUser", "POST", "/vlx/v1/Users/User", nullptr, false, true, kExceptionPrefix, 200 },
    { "GetValueListTypes", "GET", "/vlx/v1/ValueListTypes", "{}", true },
    { "GetAreaItemTypes", "GET", "/vlx/v1/AreaItemTypes/MappingGroups", "{}", true },
    { "GetAllValueListItems", "GET", "/vlx/v1/ValueListItems", "{}", true },
    { "AreaItemsForUserAsZIP", "GET", "/vlx/v1/AreaItems/AreaItemsForUserAsZIP", nullptr, true },
    { "GetAreaItemListHash", "GET", "/vlx/v1/AreaItems/ListHash", "[]", true },
    { "GetAreaItemsCounts", "GET", "/vlx/v1/AreaItems/AllAreaItemCounts", "{}", true },
    { "GetAreaItemsSearchAndPage", "GET", "/vlx/v1/AreaItems/AreaItemSearchAndPage", "[]", true },
    { "GetAllPrograms", "GET", "/vlx/v1/Programs", "{}", false },
    { "GetAssignedPrograms", "GET", "/vlx/v1/Programs/AssignedPrograms", "{}", true },
    { "GetProgram", "GET", "/vlx/v1/Programs/Program", "[]", false },
    { "GetProgramCompressed", "GET", "/vlx/v1/Programs/ProgramCompressed", "[]", false },
    { "GetAssignedFiles", "GET", "/vlx/v1/Files/AssignedFiles", "{}", false },
    { "GetFile", "GET", "/vlx/v1/Files/File", "[]", false },
    { "PostOrPutFile", "POST", "/vlx/v1/Files/PostOrPutFile", nullptr, false, false,
        QStringLiteral("REST Exception: ") },
    { "PutFailedFile", "PUT", "/vlx/v1/Files/PutFailedFile", nullptr, true, false },
    { "GetPhoto", "GET", "/vlx/v1/Photos/Photo", "[]", true },
    { "PutPhoto", "PUT", "/vlx/v1/Photos/Photo", nullptr, true },
    { "PutPhotoZip", "PUT", "/vlx/v1/Photos/PhotoZip", nullptr, true },
    { "PutActivity", "PUT", "/vlx/v1/FileActivities/Activity", nullptr, true },
    { "PutEmail", "PUT", "/vlx/v1/Email", nullptr, true },
};

std::string describe(const Operation &operation, const Outcome &outcome)
{
    return std::string(operation.name) + ": result " + (outcome.result ? "true" : "false") + ", status "
        + (outcome.status ? std::to_string(*outcome.status) : "-") + ", error \"" + outcome.error.toStdString() + "\"";
}

void expectStatus(const Outcome &outcome, int expected, const Operation &operation)
{
    if (outcome.status) {
        EXPECT_EQ(*outcome.status, expected) << describe(operation, outcome);
    }
}

TEST(VlxOperationsTest, EveryOperationSucceedsOnAGoodAnswerAndTheTokenWithAmpersandPlusSlashAndEqualsArrives)
{
    RestSession rest;
    ASSERT_TRUE(rest.server.isListening());
    rest.login();
    ASSERT_TRUE(rest.session->Token().contains(QLatin1Char('+')) && rest.session->Token().contains(QLatin1Char('&')));
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        const Outcome outcome = harness.run(QString::fromLatin1(operation.name));
        EXPECT_TRUE(outcome.result) << describe(operation, outcome);
        expectStatus(outcome, 200, operation);
        EXPECT_EQ(outcome.error, QString()) << describe(operation, outcome);
    }
    for (const nlohmann::json &request : rest.server.requests()) {
        EXPECT_EQ(request["status"], 200) << request.dump();
        if (request["hasToken"] == true) {
            EXPECT_EQ(request["tokenValid"], true) << request.dump();
        }
    }
}

TEST(VlxOperationsTest, AGoodStatusWithAnAnswerOfTheWrongKindIsAFailureThatSaysWhatIsWrong)
{
    RestSession rest;
    rest.login();
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        if (!operation.wrongKindBody)
            continue;
        // A list was asked for where the wrong kind is an object.
        const bool list = QByteArray(operation.wrongKindBody) == "{}";
        // The download names a file that does not read, and why, itself.
        const bool namedByTheDownload = QByteArray(operation.name) == "GetFile";
        const struct {
            const char *body;
            QString error;
        } answers[] = {
            { operation.wrongKindBody,
                list ? QStringLiteral("The server's answer is not the list the program asked for")
                     : QStringLiteral("The server's answer is not the record the program asked for") },
            { "", QStringLiteral("The server's answer could not be read: it is empty or not JSON") },
            { "<html>Maintenance</html>",
                QStringLiteral("The server's answer could not be read: it is empty or not JSON") },
        };
        for (const auto &answer : answers) {
            rest.server.addFault({ { "method", operation.method }, { "path", operation.path }, { "status", 200 },
                { "body", answer.body }, { "times", 1 } });
            const Outcome outcome = harness.run(QString::fromLatin1(operation.name));
            EXPECT_FALSE(outcome.result) << describe(operation, outcome);
            expectStatus(outcome, 200, operation);
            EXPECT_EQ(outcome.error, namedByTheDownload ? QString() : answer.error) << describe(operation, outcome);
        }
    }
}

// A redirect is never followed (the token would travel with it): the call fails at once, says
// that it was redirected and to which host, and names neither the user nor the password that the
// target address may carry; sending it again cannot help. Another unexpected status says what
// the server answered.
TEST(VlxOperationsTest, ARedirectAndAnUnexpectedStatusSayWhatTheServerAnswered)
{
    RestSession rest;
    rest.login();
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        rest.server.addFault({ { "method", operation.method }, { "path", operation.path }, { "status", 307 },
            { "headers", { { "Location", "https://ina:Secret9@elsewhere.example:8443/vlx/v1/x?accessToken=T0k3n" } } },
            { "times", 1 } });
        const Outcome redirected = harness.run(QString::fromLatin1(operation.name));
        EXPECT_FALSE(redirected.result) << describe(operation, redirected);
        expectStatus(redirected, operation.statusBeforeFailure, operation);
        EXPECT_EQ(redirected.error,
            operation.exceptionPrefix
                + QStringLiteral("The server redirected the request (HTTP/1.1 307 Temporary Redirect) to "
                                 "elsewhere.example; the program does not follow redirects: check the server "
                                 "address"))
            << describe(operation, redirected);
        EXPECT_TRUE(rest.session->LastRequestFailedForGood()) << describe(operation, redirected);

        if (!operation.conventional401)
            continue; // the uploads keep their own texts
        rest.server.addFault(
            { { "method", operation.method }, { "path", operation.path }, { "status", 403 }, { "times", 1 } });
        const Outcome refused = harness.run(QString::fromLatin1(operation.name));
        EXPECT_FALSE(refused.result) << describe(operation, refused);
        expectStatus(refused, 403, operation);
        EXPECT_EQ(refused.error, QStringLiteral("The server answered HTTP/1.1 403 Forbidden"))
            << describe(operation, refused);
        EXPECT_FALSE(rest.session->LastRequestFailedForGood()) << describe(operation, refused);
    }
}

TEST(VlxOperationsTest, AnInvalidTokenIsAnsweredWith401AndTheCredentialsText)
{
    RestSession rest;
    rest.login();
    ASSERT_TRUE(rest.session->DeleteToken());
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        const Outcome outcome = harness.run(QString::fromLatin1(operation.name));
        EXPECT_FALSE(outcome.result) << describe(operation, outcome);
        expectStatus(outcome, 401, operation);
        EXPECT_EQ(outcome.error, operation.conventional401 ? kInvalidCredentialsText : QString())
            << describe(operation, outcome);
    }
}

TEST(VlxOperationsTest, AServerErrorLeavesTheStatusAloneAndReportsTheStatusLineAndWhereMarkedTheBody)
{
    RestSession rest;
    rest.login();
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        rest.server.addFault({ { "method", operation.method }, { "path", operation.path }, { "status", 500 },
            { "body", "server says no" }, { "times", 1 } });
        const Outcome outcome = harness.run(QString::fromLatin1(operation.name));
        EXPECT_FALSE(outcome.result) << describe(operation, outcome);
        expectStatus(outcome, operation.statusBeforeFailure, operation);
        EXPECT_EQ(outcome.error,
            operation.exceptionPrefix + QStringLiteral("HTTP/1.1 500 Internal Server Error")
                + (operation.bodyInError ? QStringLiteral("server says no") : QString()))
            << describe(operation, outcome);
    }
}

TEST(VlxOperationsTest, ABrokenOffOrLateReplyIsAClientFailure)
{
    RestSession rest;
    rest.login();
    rest.session->ClientSettings().connectTimeoutMs = 1000;
    rest.session->ClientSettings().readTimeoutMs = 1000;
    Harness harness(rest);
    for (const Operation &operation : kOperations) {
        for (const bool late : { false, true }) {
            nlohmann::json fault = { { "method", operation.method }, { "path", operation.path }, { "times", 1 } };
            if (late)
                fault["delayMs"] = 3000; // well past the 1 s time-out, even on a loaded machine
            else
                fault.update({ { "status", 200 }, { "cutAfter", 10 }, { "body", std::string(200, '[') } });
            rest.server.addFault(fault);
            SCOPED_TRACE(late ? "late answer" : "answer broken off");
            const Outcome outcome = harness.run(QString::fromLatin1(operation.name));
            EXPECT_FALSE(outcome.result) << describe(operation, outcome);
            expectStatus(outcome, operation.statusBeforeFailure, operation);
            EXPECT_TRUE(outcome.error.startsWith(operation.exceptionPrefix)) << describe(operation, outcome);
            EXPECT_GT(outcome.error.size(), operation.exceptionPrefix.size()) << describe(operation, outcome);
            if (late) {
                EXPECT_EQ(
                    outcome.error, operation.exceptionPrefix + QStringLiteral("The server did not answer in time"))
                    << describe(operation, outcome);
            }
        }
    }
}

} // namespace
} // namespace kirn
