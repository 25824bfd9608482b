// A case file as a newer server sends it (tests/server/round_trip), read into the local store and
// written back by the object-graph writer from a store opened anew: without a change it is the
// same text, byte for byte (members the model does not know on every kind of object, members it
// knows left out, the server's order, null in a text member, a number in a text member, integers
// in number members, an identifier in lower case, Base64 text in one line); with a change only the
// changed members differ. A file in the writer's own form leaves nothing to keep beside it.
#include "orm/members_as_read.h"

#include "orm/case_file_fixture.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "fixtures/download_lookup.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_utility.h"
#include "model/model_registration.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/table_schema.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

const QUuid kRoundTripFile { QStringLiteral("{F0000009-0000-4000-8000-000000000009}") };

QByteArray roundTripFile()
{
    QFile file(QStringLiteral(KIRN_ROUND_TRIP_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

class MembersAsReadTest : public testing::Test {
protected:
    MembersAsReadTest() { RegisterModelClasses(); }

    // The document read into the store as the download reads it, then saved with the file.
    static void download(StoreFolder &folder, const QByteArray &document)
    {
        TLocalDatabase store(folder.setup);
        TVeltrinJsonDeserializer reader;
        FindObjectsAsTheDownloadDoes(reader, *store.ObjectManager());
        const std::optional<JsonValue> json = ParseJson(document);
        ASSERT_TRUE(json);
        auto *file = reader.FromJson(*json, TIBF_File::staticClassInfo());
        ASSERT_TRUE(file);
        store.ObjectManager()->SaveOrUpdate(file);
        store.ObjectManager()->Flush();
    }

    // The file's document as a store opened anew writes it, after the change.
    static QByteArray writtenBack(StoreFolder &folder, const std::function<void(TIBF_File &)> &change = {})
    {
        TLocalDatabase store(folder.setup);
        auto *file = store.ObjectManager()->Find<TIBF_File>(kRoundTripFile);
        if (!file)
            return QByteArray();
        if (change) {
            change(*file);
            store.ObjectManager()->SaveOrUpdate(file);
            store.ObjectManager()->Flush();
        }
        const std::string text = TVeltrinJsonSerializer().ToJsonUtf8(file);
        return QByteArray(text.data(), qsizetype(text.size()));
    }
};

TIBF_Area *areaNamed(TIBF_File &file, const QString &name)
{
    for (TIBF_Area *area : file.Areas())
        if (area->Name() == name)
            return area;
    return nullptr;
}

TEST_F(MembersAsReadTest, AServerFileReadIntoTheStoreIsWrittenBackByteForByte)
{
    const QByteArray sent = roundTripFile();
    ASSERT_FALSE(sent.isEmpty());
    StoreFolder folder;
    download(folder, sent);
    EXPECT_EQ(writtenBack(folder), sent);
}

// Each change goes back in the form this system writes it, in its place; a member the text did
// not carry goes at the end of its object; everything else stays as the server sent it.
TEST_F(MembersAsReadTest, OnlyTheMembersAPersonChangedGoBackChanged)
{
    struct Replacement {
        const char *from;
        const char *to;
    };
    struct Case {
        const char *name;
        std::function<void(TIBF_File &)> change;
        std::vector<Replacement> replacements;
    };
    const Case cases[] = {
        { "a null text set", [](TIBF_File &f) { areaNamed(f, QStringLiteral("Lobby"))->SetDescription(QStringLiteral("East")); },
            { { R"("Description":null)", R"("Description":"East")" } } },
        { "a number in a text member set", [](TIBF_File &f) { areaNamed(f, QStringLiteral("Lobby"))->SetAreaStatus(QStringLiteral("8")); },
            { { R"("AreaStatus":7)", R"("AreaStatus":"8")" } } },
        { "an integer in a number member set",
            [](TIBF_File &f) { areaNamed(f, QStringLiteral("Lobby"))->SetWidth(20.5); },
            { { R"("Width":20)", R"("Width":20.5)" } } },
        { "values set to what they hold",
            [](TIBF_File &f) {
                TIBF_Area *lobby = areaNamed(f, QStringLiteral("Lobby"));
                lobby->SetDescription(QString());
                lobby->SetAreaStatus(QStringLiteral("7"));
                lobby->SetWidth(20.0);
                lobby->SetAreaCount(-2);
                f.ClientInfo()->SetPhoneCell(QStringLiteral("5550100"));
            },
            {} },
        { "a member the server left out",
            [](TIBF_File &f) { areaNamed(f, QStringLiteral("Lobby"))->SetLocation(QStringLiteral("North")); },
            { { R"(},{"$typename":"ZAZ_Area","$id")", R"(,"Location":"North"},{"$typename":"ZAZ_Area","$id")" } } },
        { "a text, a count and a utility's price",
            [](TIBF_File &f) {
                f.ClientInfo()->SetPhoneCell(QStringLiteral("555-0101"));
                areaNamed(f, QStringLiteral("Lobby"))->AreaItems().at(0)->SetItemCount(3);
                f.Utilities().at(1)->SetUnitCost(0.2);
            },
            { { R"("PhoneCell":5550100)", R"("PhoneCell":"555-0101")" },
                { R"("ItemCount":2,"MaterialCost")", R"("ItemCount":3,"MaterialCost")" },
                { R"("UnitCost":0.19)", R"("UnitCost":0.2)" } } },
    };
    const QByteArray sent = roundTripFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        download(folder, sent);
        QByteArray expected = sent;
        for (const Replacement &replacement : c.replacements) {
            ASSERT_EQ(expected.count(replacement.from), 1) << replacement.from;
            expected.replace(replacement.from, replacement.to);
        }
        EXPECT_EQ(writtenBack(folder, c.change), expected);
    }
}

// A store written before the record was kept has no column for it: the next start adds the column
// to every table that needs it and keeps every row; the file is then written as the writer writes
// objects without a record, and a new download keeps its record again.
TEST_F(MembersAsReadTest, AStoreWrittenWithoutTheRecordColumnGainsItAndKeepsItsRows)
{
    const QByteArray sent = roundTripFile();
    StoreFolder folder;
    download(folder, sent);
    qsizetype areaCount = 0;
    {
        TLocalDatabase store(folder.setup);
        areaCount = store.ObjectManager()->Find<TIBF_File>(kRoundTripFile)->Areas().count();
    }
    ASSERT_GT(areaCount, 0);
    const auto tables = [&folder]() {
        mapper::Database database(folder.databaseFile());
        mapper::Statement query(database,
            QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                           "WHERE m.type = 'table' AND c.name = 'MEMBERS_AS_READ' ORDER BY m.name"));
        QStringList names;
        while (query.step())
            names << query.columnText(0);
        return names;
    };
    const QStringList before = tables();
    ASSERT_TRUE(before.contains(QStringLiteral("ZAZ_FILE")));
    ASSERT_TRUE(before.contains(QStringLiteral("ZAZ_UTILITY")));
    {
        mapper::Database database(folder.databaseFile());
        for (const QString &table : before)
            database.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN MEMBERS_AS_READ").arg(mapper::quoteName(table)));
    }
    ASSERT_EQ(tables(), QStringList());

    const QByteArray written = writtenBack(folder);
    EXPECT_EQ(tables(), before);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_NE(written, sent);
    {
        TLocalDatabase store(folder.setup);
        auto *file = store.ObjectManager()->Find<TIBF_File>(kRoundTripFile);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->MembersAsRead(), QByteArray());
        EXPECT_EQ(file->Utilities().count(), 2);
        EXPECT_EQ(file->Areas().count(), areaCount);
    }
    download(folder, sent);
    EXPECT_EQ(writtenBack(folder), sent);
}

// The system's own documents, and files made on this device, carry no record: the store holds no
// more for them than before.
TEST_F(MembersAsReadTest, AFileInTheWritersOwnFormLeavesNoRecord)
{
    TestObjects objects;
    TIBF_File *source = BuildCaseFile(objects);
    const std::string written = TVeltrinJsonSerializer().ToJsonUtf8(source);
    TestObjects read;
    TVeltrinJsonDeserializer reader;
    reader.SetOnFindObject(
        [&read](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &id) { return read.makeWithKey(c, id); });
    ASSERT_TRUE(reader.FromJson(*ParseJson(written), TIBF_File::staticClassInfo()));
    ASSERT_GT(reader.entities().size(), 10u);
    for (const TBOBaseObject *entity : reader.entities()) {
        // The program appears as its identity alone: a record says that the rest was left out.
        if (entity->GetClassInfo().name() == QLatin1String("TIBF_Program"))
            continue;
        EXPECT_EQ(entity->MembersAsRead(), QByteArray()) << entity->GetClassInfo().name().toStdString();
    }
}

} // namespace
} // namespace kirn
