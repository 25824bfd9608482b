// The work a damaged store held for the server, whichever page of it is damaged. A small store of
// five files: Acme Bakery edited here and marked done, Birch Dental edited here and waiting for
// the person's choice (its cell phone changed on the server too), Cedar Mills answered "Keep mine"
// and not sent yet, Dahlia Farm made on this device and never sent, Elm Street Diner as
// downloaded. One page of it zeroed, its work is rescued into a new store: each file with work is
// there as it was or named, as Home names it, in what the start says, with what is lost; Elm is
// named nowhere. A run damages the root of every table, every page that is no root and a sample of
// the roots of indexes drawn from a fixed seed; KIRN_DAMAGED_PAGES=all damages every page,
// KIRN_DAMAGED_PAGES=<seed> draws another sample.
#include "app/unsent_files_rescue.h"

#include "app/file_conflict_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/damaged_pages.h"
#include "fixtures/unsent_work.h"
#include "helpers/guid_text.h"
#include "model/ibf_client_info.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace kirn {
namespace {

constexpr quint32 kSampleSeed = 90;
constexpr int kSampledRoots = 12;

struct SmallStore {
    QByteArray bytes;
    std::vector<UnsentWork> work;
    QStringList untouched;
};

QString upperKeyOf(const TIBF_File *file)
{
    return GuidToText(file->ID()).mid(1, 36).toUpper();
}

// The five files, as the screens and the synchronisation leave them; the store is written out
// compact, as a store the device has used for a while after a clean-up.
SmallStore MakeSmallStore(const QString &outside)
{
    SmallStore small;
    CaseStore cases;
    const auto commit = [&cases] {
        cases.manager().SaveOrUpdate(&cases.settings());
        cases.app.SaveAnchor();
    };
    const auto newFile = [&](const char *company, bool downloaded) {
        TIBF_File *file = cases.newFile();
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QString::fromLatin1(company));
        client->SetPhoneCell(QStringLiteral("555-0100"));
        file->SetClientInfo(client);
        cases.newItem(cases.newArea(file, QStringLiteral("Lobby"), 1), QStringLiteral("LED lamp 9W"), 4);
        cases.app.SaveAnchor();
        AddFileToFileStateList(file);
        if (downloaded) {
            KeepDownloadedBaseCopy(*file, QStringLiteral("server-copy-1"), DocumentOfFile(*file));
            SetServerVersionOfFile(file, QStringLiteral("server-copy-1"));
        }
        commit();
        return file;
    };
    TIBF_File *acme = newFile("Acme Bakery", true);
    TIBF_File *birch = newFile("Birch Dental", true);
    TIBF_File *cedar = newFile("Cedar Mills", true);
    TIBF_File *dahlia = newFile("Dahlia Farm", false);
    newFile("Elm Street Diner", true);

    EditPhoneOnDevice(cases.app, *acme, QStringLiteral("555-0101"));
    MarkFileAsDone(acme);
    EditPhoneOnDevice(cases.app, *birch, QStringLiteral("555-0202"));
    CollideOnPhone(*birch, QStringLiteral("555-0909"), false);
    EditPhoneOnDevice(cases.app, *cedar, QStringLiteral("555-0303"));
    CollideOnPhone(*cedar, QStringLiteral("555-0909"), true);
    EditPhoneOnDevice(cases.app, *dahlia, QStringLiteral("555-0404"));
    FindFileStateObjectForFile(dahlia)->SetIsNewAndLocal(true);
    commit();
    small.work
        = { { upperKeyOf(acme), QStringLiteral("Acme Bakery"), UnsentKind::Edit, QStringLiteral("555-0101"), true },
              { upperKeyOf(birch), QStringLiteral("Birch Dental"), UnsentKind::Question, QStringLiteral("555-0202") },
              { upperKeyOf(cedar), QStringLiteral("Cedar Mills"), UnsentKind::Decision, QStringLiteral("555-0303") },
              { upperKeyOf(dahlia), QStringLiteral("Dahlia Farm"), UnsentKind::MadeHere, QStringLiteral("555-0404"),
                  false, dahlia->FileID() } };
    small.untouched = { QStringLiteral("Elm Street Diner") };

    const QString compact = QDir(outside).filePath(QStringLiteral("small.sdb"));
    cases.store.SQLiteAdapter().execute(QStringLiteral("VACUUM INTO '%1'").arg(compact));
    QFile file(compact);
    if (file.open(QIODevice::ReadOnly))
        small.bytes = file.readAll();
    return small;
}

// Every page; or the first page, the root page of every table, every page that is no root (the
// rest of a table, the long values that go on in a page of their own), and a sample of the roots
// of indexes drawn from the seed.
std::vector<qint64> PagesToDamage(const QString &storeFile, qint64 pageCount, std::string &chosen)
{
    const QByteArray asked = qgetenv("KIRN_DAMAGED_PAGES");
    std::set<qint64> pages;
    if (asked == "all") {
        chosen = "every page";
        for (qint64 page = 1; page <= pageCount; ++page)
            pages.insert(page);
        return { pages.begin(), pages.end() };
    }
    std::set<qint64> roots;
    pages.insert(1);
    {
        mapper::Database database(storeFile);
        mapper::Statement objects(
            database, QStringLiteral("SELECT name, type, rootpage FROM sqlite_schema WHERE rootpage > 0"));
        while (objects.step()) {
            roots.insert(objects.columnInt64(2));
            if (objects.columnText(1) == QStringLiteral("table"))
                pages.insert(objects.columnInt64(2));
        }
    }
    for (qint64 page = 2; page <= pageCount; ++page)
        if (!roots.count(page))
            pages.insert(page);
    const quint32 seed = asked.isEmpty() ? kSampleSeed : asked.toUInt();
    chosen = "the first page, the roots of the tables, the pages that are no root, and index roots drawn from seed "
        + std::to_string(seed) + " (KIRN_DAMAGED_PAGES=" + std::to_string(seed) + " draws them again)";
    QRandomGenerator random(seed);
    std::vector<qint64> others;
    for (const qint64 root : roots)
        if (!pages.count(root))
            others.push_back(root);
    for (int i = 0; i < kSampledRoots && !others.empty(); ++i)
        pages.insert(others[random.bounded(quint32(others.size()))]);
    return { pages.begin(), pages.end() };
}

TEST(UnsentFilesRescueTest, WhicheverPageIsDamagedEveryUnsentWorkIsKeptOrNamed)
{
    QTemporaryDir outside;
    const SmallStore small = MakeSmallStore(outside.path());
    ASSERT_FALSE(small.bytes.isEmpty());
    const QString storeFile = QDir(outside.path()).filePath(QStringLiteral("small.sdb"));
    const StorePage first = RootPageOf(storeFile, QStringLiteral("VOFILE_STATE"));
    ASSERT_GT(first.size, 0);
    std::string chosen;
    const std::vector<qint64> pages = PagesToDamage(storeFile, small.bytes.size() / first.size, chosen);
    SCOPED_TRACE(chosen);
    for (const qint64 page : pages) {
        SCOPED_TRACE("page " + std::to_string(page));
        CaseStore fresh;
        const QString copy = QDir(fresh.folder.dataFolder()).filePath(QStringLiteral("KIRN.sdb.damaged-260304_050607"));
        QFile damaged(copy);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(WithPageZeroed(small.bytes, { page, first.size }));
        damaged.close();
        const QString said = RescuedUnsentFilesText(RescueUnsentFiles(copy));
        ExpectKeptOrNamed(fresh.folder.databaseFile(), copy, said, small.work, small.untouched);
        EXPECT_EQ(QDir(fresh.folder.dataFolder()).entryList({ QStringLiteral("rescue-*") }), QStringList());
    }
}

} // namespace
} // namespace kirn
