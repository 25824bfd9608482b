// What the server sends comes back as it was. The program itself downloads a file that carries
// what a newer server or another device may send (tests/server/round_trip: members this version
// does not know on every kind of object and inside every document kept in a column, two utilities
// of one fuel type, null in a text member, a number in a text member, integers in number members,
// an item whose hash is out of date); the file is marked changed, as any edit marks it; a later
// start on the same store (this test program, a new process) uploads it. The server's copy is
// compared with what the server sent, value by value and form by form, documents in columns and
// Base64 columns read as the JSON they hold: only what the program works out itself may differ,
// and the test lists it.
#include "fixtures/qt_print.h"
#include "fixtures/sync_child_process.h"
#include "screens/case/program_process_fixture.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using Json = nlohmann::json;

const QString kRoundTripUser = QStringLiteral("ina.installer");
const QString kRoundTripPassword = QStringLiteral("Install&Pass+1");
const QString kRoundTripFileID = QStringLiteral("F0000009-0000-4000-8000-000000000009");

QByteArray roundTripFileText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The project's seed whose only file, the installer's, is the round-trip file: the other tests of
// the seed see the seed as it is. Made once per test program.
QString RoundTripSeed()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        const QDir seed(QStringLiteral(KIRN_TEST_SERVER_SEED));
        const QDir made(folder.path());
        for (const QString &entry : seed.entryList(QDir::Files))
            QFile::copy(seed.filePath(entry), made.filePath(entry));
        for (const QString &sub : { QStringLiteral("programs"), QStringLiteral("photos") }) {
            made.mkpath(sub);
            for (const QString &entry : QDir(seed.filePath(sub)).entryList(QDir::Files))
                QFile::copy(seed.filePath(sub + QLatin1Char('/') + entry), made.filePath(sub + QLatin1Char('/') + entry));
        }
        made.mkpath(QStringLiteral("files"));
        const QDir roundTrip(QStringLiteral(KIRN_ROUND_TRIP_FOLDER));
        return QFile::remove(made.filePath(QStringLiteral("files.json")))
            && QFile::copy(roundTrip.filePath(QStringLiteral("files.json")), made.filePath(QStringLiteral("files.json")))
            && QFile::copy(roundTrip.filePath(QStringLiteral("round_trip_file.json")),
                made.filePath(QStringLiteral("files/round_trip_file.json")));
    }();
    return made ? folder.path() : QString();
}

// A text or Base64 text that holds a JSON document, as the document; none for any other text.
std::optional<Json> documentInColumn(const Json &value, bool base64)
{
    if (!value.is_string())
        return std::nullopt;
    QByteArray text = QByteArray::fromStdString(value.get<std::string>());
    if (base64)
        text = QByteArray::fromBase64(text.replace("\r\n", ""));
    Json document = Json::parse(text.toStdString(), nullptr, false);
    if (document.is_discarded() || !(document.is_object() || document.is_array()))
        return std::nullopt;
    return document;
}

QString jsonKindOf(const Json &value)
{
    if (value.is_number_float())
        return QStringLiteral("real");
    if (value.is_number())
        return QStringLiteral("integer");
    return QString::fromLatin1(value.type_name());
}

QString jsonShortText(const Json &value)
{
    return QString::fromStdString(value.dump()).left(80);
}

// Every difference between what was sent and what came back: "path: sent -> back". Objects by key,
// arrays element by element, values by kind and value; a document in a column is compared as the
// JSON it holds (its path goes on after ">").
void compareSentAndBack(const QString &path, const Json &sent, const Json &back, QStringList &differences)
{
    static const QStringList base64Members = { QStringLiteral("FileMeasures"), QStringLiteral("FileProposals") };
    if (sent.is_string() && back.is_string() && sent != back) {
        const bool base64 = base64Members.contains(path.section(QLatin1Char('/'), -1));
        const std::optional<Json> sentDocument = documentInColumn(sent, base64);
        const std::optional<Json> backDocument = documentInColumn(back, base64);
        if (sentDocument && backDocument) {
            compareSentAndBack(path + QLatin1Char('>'), *sentDocument, *backDocument, differences);
            return;
        }
    }
    if (sent.is_object() && back.is_object()) {
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            const QString member = path + QLatin1Char('/') + QString::fromStdString(it.key());
            if (!back.contains(it.key()))
                differences << member + QStringLiteral(": ") + jsonShortText(it.value()) + QStringLiteral(" -> (none)");
            else
                compareSentAndBack(member, it.value(), back.at(it.key()), differences);
        }
        for (auto it = back.begin(); it != back.end(); ++it) {
            if (!sent.contains(it.key()))
                differences << path + QLatin1Char('/') + QString::fromStdString(it.key()) + QStringLiteral(": (none) -> ")
                        + jsonShortText(it.value());
        }
        return;
    }
    if (sent.is_array() && back.is_array()) {
        for (size_t i = 0; i < std::max(sent.size(), back.size()); ++i) {
            const QString element = path + QStringLiteral("[%1]").arg(i);
            if (i >= back.size())
                differences << element + QStringLiteral(": ") + jsonShortText(sent[i]) + QStringLiteral(" -> (none)");
            else if (i >= sent.size())
                differences << element + QStringLiteral(": (none) -> ") + jsonShortText(back[i]);
            else
                compareSentAndBack(element, sent[i], back[i], differences);
        }
        return;
    }
    if (jsonKindOf(sent) != jsonKindOf(back) || sent != back)
        differences << path + QStringLiteral(": ") + jsonShortText(sent) + QStringLiteral(" -> ") + jsonShortText(back);
}

class ServerRoundTripTest : public ProgramProcessFixture {
protected:
    ServerRoundTripTest()
        : ProgramProcessFixture({ QStringLiteral("--seed"), RoundTripSeed() })
    {
    }
};

TEST_F(ServerRoundTripTest, WhatTheServerSentComesBackAsItWasButForWhatTheProgramWorksOut)
{
    const QByteArray sentText = roundTripFileText(QStringLiteral(KIRN_ROUND_TRIP_FOLDER) + QStringLiteral("/round_trip_file.json"));
    const Json sent = Json::parse(sentText.toStdString(), nullptr, false);
    ASSERT_TRUE(sent.is_object());
    ASSERT_TRUE(server.isListening());

    // The first start: Sync All brings the file.
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_EQ(exitStatus(), 0);
    ASSERT_EQ(rowsOf(QStringLiteral("SELECT FILE_ID FROM ZAZ_FILE")), QStringList { QStringLiteral("RT-1001") });
    // Two meters of electricity are two utilities.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT NAME || '|' || FUEL_TYPE FROM ZAZ_UTILITY ORDER BY NAME")),
        QStringList({ QStringLiteral("Main meter Co|Electricity"), QStringLiteral("Second meter Co|electricity") }));
    {
        mapper::Database store(databaseFile());
        store.execute(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1"));
    }

    // A later start on the same store sends it.
    server.clearRequests();
    ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::Files, kRoundTripUser, kRoundTripPassword));
    int uploads = 0;
    for (const Json &request : server.requests())
        uploads += request.value("path", "") == "/vlx/v1/Files/PostOrPutFile" ? 1 : 0;
    ASSERT_EQ(uploads, 1);
    const Json back = Json::parse(server.file(kRoundTripFileID).toStdString(), nullptr, false);
    ASSERT_TRUE(back.is_object());

    QStringList differences;
    compareSentAndBack(QStringLiteral("File"), sent, back, differences);
    // What the program works out: the hashes of the items whose hashes were out of date, and where
    // they are named (notes, measure filters); the times of the changes; the stages the rehash
    // stamped; the results of the file's proposals, worked out before every upload.
    static const QRegularExpression workedOut(QStringLiteral(
        R"(^File(/Areas\[\d+\](/AreaItems\[\d+\])?)?/LastModifiedDate: )"
        R"(|^File/Areas\[\d+\]/AreaItems\[\d+\]/AreaItemHashID: )"
        R"(|^File/AreaItemNotes>/(photoNotes|textNotes)\[\d+\]/hash: )"
        R"(|^File/FileMeasures>/items\[\d+\]/transformations\[\d+\]/filter/filterHash: )"
        R"(|^File(/Areas\[\d+\](/AreaItems\[\d+\])?)?/History>/stages\[\d+\]/(lastChanged|userID|fullName): )"
        R"(|^File/ProposalResults: )"));
    QStringList unexpected;
    QStringList expectedWorkedOut;
    for (const QString &difference : std::as_const(differences))
        (workedOut.match(difference).hasMatch() ? expectedWorkedOut : unexpected) << difference;
    EXPECT_EQ(unexpected, QStringList()) << "worked out: " << expectedWorkedOut.join(QLatin1Char('\n')).toStdString();
    // The download's rehash did work out the item's hash: the documents that name it were written
    // again, not passed through.
    const std::string workedOutText = expectedWorkedOut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(expectedWorkedOut.filter(QStringLiteral("AreaItemNotes>")).size(), 2) << workedOutText;
    EXPECT_EQ(expectedWorkedOut.filter(QStringLiteral("/AreaItemHashID")).size(), 2) << workedOutText;
}

} // namespace
} // namespace kirn
