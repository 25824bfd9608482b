// The catalog download: a good archive replaces the catalog folder; an archive naming places
// outside it (made with Python's zipfile, as an attacker would), or an empty answer, leaves the
// old catalog byte for byte and writes nothing outside the data folder.
#include "rest_session.h"
#include "sync_run_fixture.h"

#include "fixtures/qt_print.h"
#include "sync/catalog_archive.h"
#include "sync/vlx_definitions.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace kirn {
namespace {

// Every file below the folder with a digest of its content.
QMap<QString, QByteArray> folderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        content.insert(
            QDir(folder).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return content;
}

// An archive written by Python's zipfile with the given entry names, each holding `size` times
// "x", compressed; its end record counts `extraEntries` more entries than it holds. A "|" in a name
// becomes a NUL byte (zipfile itself cuts a name at a NUL). With `declaredSize`, every entry
// declares that many bytes unpacked, whatever it holds.
QByteArray pythonArchive(const QStringList &names, int extraEntries = 0, int size = 1, qint64 declaredSize = -1)
{
    QProcess python;
    const QStringList arguments = QStringList { QStringLiteral("-c"),
        QStringLiteral("import io,struct,sys,zipfile\nb=io.BytesIO()\nz=zipfile.ZipFile(b,'w',zipfile.ZIP_DEFLATED)\n"
                       "for n in sys.argv[4:]: z.writestr(n,'x'*int(sys.argv[2]))\nz.close()\n"
                       "d=b.getvalue()\n"
                       "for n in sys.argv[4:]: d=d.replace(n.encode(),n.encode().replace(b'|',b'\\x00'))\n"
                       "d=bytearray(d)\ne=d.rfind(b'PK\\x05\\x06')\n"
                       "n=struct.unpack_from('<H',d,e+10)[0]+int(sys.argv[1])\nstruct.pack_into('<HH',d,e+8,n,n)\n"
                       "s=int(sys.argv[3])\n"
                       "for sig,at in ((b'PK\\x01\\x02',24),(b'PK\\x03\\x04',22)):\n"
                       " i=d.find(sig)\n"
                       " while s>=0 and i>=0: struct.pack_into('<I',d,i+at,s); i=d.find(sig,i+4)\n"
                       "sys.stdout.buffer.write(bytes(d))"),
        QString::number(extraEntries), QString::number(size), QString::number(declaredSize) }
        + names;
    python.start(QStringLiteral("python3"), arguments);
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
}

void serveArchive(TestServerProcess &server, const QByteArray &archive)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/AreaItems/AreaItemsForUserAsZIP" }, { "status", 200 },
        { "bodyBase64", archive.toBase64().toStdString() }, { "times", 1 } });
}

TEST(CatalogArchiveTest, EntryNamesThatLeaveTheFolderOrNoFileMayBearAreRefused)
{
    const QString outside = QStringLiteral("it names a place outside the catalog folder");
    const struct {
        QString name;
        QString problem; // empty: the name is unpacked
    } cases[] = {
        { QStringLiteral("Lamp.csv"), QString() },
        { QStringLiteral("sub/Lamp.csv"), QString() },
        { QStringLiteral("a..b.csv"), QString() },
        { QStringLiteral("../evil.csv"), outside },
        { QStringLiteral("sub/../../evil.csv"), outside },
        { QStringLiteral("/etc/evil.csv"), outside },
        { QStringLiteral("C:evil.csv"), outside },
        { QStringLiteral("c:/evil.csv"), outside },
        { QStringLiteral("sub\\evil.csv"), outside },
        { QStringLiteral(":evil.csv"), outside },
        { QStringLiteral(":/evil.csv"), outside },
        { QStringLiteral("sub/:x.csv"), QString() },
        { QString(), QStringLiteral("it is empty") },
        { QStringLiteral("Lamp") + QChar(0) + QStringLiteral(".csv"), QStringLiteral("it holds a control character") },
        { QStringLiteral("Lamp\n.csv"), QStringLiteral("it holds a control character") },
        { QString(255, QLatin1Char('a')), QString() },
        { QString(256, QLatin1Char('a')), QStringLiteral("it is longer than 255 characters") },
        { QString(10000, QLatin1Char('a')), QStringLiteral("it is longer than 255 characters") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ArchiveEntryNameProblem(c.name), c.problem) << c.name.left(40).toStdString();
        EXPECT_EQ(IsSafeArchiveEntryName(c.name), c.problem.isEmpty()) << c.name.left(40).toStdString();
    }
}

// The archive's refusal says what is wrong with the entry's name, and the old catalog stays.
TEST(CatalogArchiveTest, ARefusedEntryNameIsNamedWithWhatIsWrongWithIt)
{
    RestSession rest;
    rest.login();
    TVLXAreaItems items(*rest.session);
    QString error;
    ASSERT_TRUE(items.AreaItemsForUserAsZIP(error)) << error.toStdString();
    const QMap<QString, QByteArray> catalog = folderContent(rest.device.CSVPath());
    const struct {
        QString name;
        QString error;
    } cases[] = {
        { QStringLiteral("Lamp|.csv"),
            QStringLiteral("The catalog archive names an entry whose name is not acceptable (it holds a control "
                           "character): Lamp\\x00.csv") },
        { QString(10000, QLatin1Char('a')),
            QStringLiteral("The catalog archive names an entry whose name is not acceptable (it is longer than 255 "
                           "characters): ")
                + QString(80, QLatin1Char('a')) + QStringLiteral("… (10000 characters)") },
        { QStringLiteral("../evil.csv"),
            QStringLiteral("The catalog archive names an entry whose name is not acceptable (it names a place outside "
                           "the catalog folder): ../evil.csv") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.left(40).toStdString());
        serveArchive(rest.server, pythonArchive({ QStringLiteral("Lamp.csv"), c.name }));
        EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
        EXPECT_TRUE(items.archiveRefused);
        EXPECT_EQ(error, c.error) << error.toStdString();
        EXPECT_EQ(folderContent(rest.device.CSVPath()), catalog);
    }
}

TEST(CatalogArchiveTest, TheSeedArchiveReplacesTheCatalogAndBadArchivesLeaveItAsItWas)
{
    RestSession rest;
    rest.login();
    QFile stale(QDir(rest.device.CSVPath()).filePath(QStringLiteral("Stale.csv")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();

    TVLXAreaItems items(*rest.session);
    QString error;
    ASSERT_TRUE(items.AreaItemsForUserAsZIP(error)) << error.toStdString();
    const QMap<QString, QByteArray> catalog = folderContent(rest.device.CSVPath());
    EXPECT_EQ(catalog.keys(),
        QStringList({ QStringLiteral("Fixture.csv"), QStringLiteral("Heater.csv"), QStringLiteral("Lamp.csv"),
            QStringLiteral("OccupancySensor.csv"), QStringLiteral("searchIndex.csv") }));
    EXPECT_TRUE(QFile::exists(QDir(rest.device.KirnDataPath()).filePath(QStringLiteral("csv.zip"))));

    const QMap<QString, QByteArray> before = folderContent(rest.device.root.path());
    const QByteArray slip = pythonArchive({ QStringLiteral("Lamp.csv"), QStringLiteral("../../evil.csv") });
    ASSERT_FALSE(slip.isEmpty());
    const struct {
        const char *what;
        QByteArray archive;
    } bad[] = {
        { "zip slip", slip },
        // The end record counts one entry more than the archive holds: its list of names is empty,
        // while the entries are still there to be unpacked one by one.
        { "zip slip behind a lying end record",
            pythonArchive({ QStringLiteral("Lamp.csv"), QStringLiteral("../../escape_count.csv") }, 1) },
        // A name beginning with ":" is a resource path to QDir and would land in the current folder.
        { "resource path", pythonArchive({ QStringLiteral(":kirn_escape_colon.csv") }) },
        { "file where a folder is needed",
            pythonArchive({ QStringLiteral("Lamp.csv"), QStringLiteral("Lamp.csv/x.csv") }) },
        { "folder where a file is needed",
            pythonArchive({ QStringLiteral("Lamp.csv/x.csv"), QStringLiteral("Lamp.csv") }) },
        { "empty answer", QByteArray() },
        { "not an archive", QByteArray("PK-no") },
    };
    for (const auto &c : bad) {
        serveArchive(rest.server, c.archive);
        error.clear();
        EXPECT_FALSE(items.AreaItemsForUserAsZIP(error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(folderContent(rest.device.CSVPath()), catalog) << c.what;
        QMap<QString, QByteArray> after = folderContent(rest.device.root.path());
        after.remove(QStringLiteral("KIRN/csv.zip"));
        QMap<QString, QByteArray> expected = before;
        expected.remove(QStringLiteral("KIRN/csv.zip"));
        EXPECT_EQ(after, expected) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QDir(rest.device.root.path()).filePath(QStringLiteral("evil.csv"))));
    EXPECT_FALSE(QFile::exists(QDir(rest.device.root.path()).filePath(QStringLiteral("../evil.csv"))));
    EXPECT_FALSE(QFile::exists(QDir(rest.device.root.path()).filePath(QStringLiteral("escape_count.csv"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral(":kirn_escape_colon.csv"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("kirn_escape_colon.csv"))));

    serveArchive(rest.server, pythonArchive({ QStringLiteral("Lamp.csv"), QStringLiteral("searchIndex.csv") }));
    ASSERT_TRUE(items.AreaItemsForUserAsZIP(error)) << error.toStdString();
    EXPECT_EQ(folderContent(rest.device.CSVPath()).keys(),
        QStringList({ QStringLiteral("Lamp.csv"), QStringLiteral("searchIndex.csv") }));
}

// The entries are counted as they are unpacked, whatever sizes the archive declares: beyond the
// limit for the whole archive it is refused with its reason and the old catalog stays.
TEST(CatalogArchiveTest, AnArchiveUnpackingBeyondItsLimitIsRefusedAndKeepsTheOldCatalog)
{
    const struct {
        QStringList names;
        int size;
        bool accepted;
        qint64 declared = -1; // what each entry says it holds; -1: its true size
    } cases[] = {
        { { QStringLiteral("Lamp.csv") }, 4096, true },
        { { QStringLiteral("Lamp.csv") }, 4097, false },
        { { QStringLiteral("Lamp.csv"), QStringLiteral("Heater.csv") }, 2048, true },
        { { QStringLiteral("Lamp.csv"), QStringLiteral("Heater.csv") }, 2049, false },
        { { QStringLiteral("Lamp.csv") }, 1 << 24, false },
        // A small entry that declares more is refused before anything is unpacked (a large one that
        // declares less is damaged to the archive's own checks).
        { { QStringLiteral("Lamp.csv") }, 10, false, 1 << 30 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.names.join(QLatin1Char(',')).toStdString() << " " << c.size);
        QTemporaryDir data;
        const QString catalog = QDir(data.path()).filePath(QStringLiteral("CSV"));
        ASSERT_TRUE(QDir().mkpath(catalog));
        QFile old(QDir(catalog).filePath(QStringLiteral("Old.csv")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const QMap<QString, QByteArray> before = folderContent(catalog);

        const QByteArray archive = pythonArchive(c.names, 0, c.size, c.declared);
        ASSERT_FALSE(archive.isEmpty());
        QString error;
        EXPECT_EQ(ReplaceCatalogFromArchive(archive, data.path(), catalog, error, 4096), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(folderContent(catalog).size(), c.names.size());
            EXPECT_EQ(QFileInfo(QDir(catalog).filePath(c.names.first())).size(), c.size);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("The catalog archive unpacks to more than 4096 bytes")))
                << error.toStdString();
            EXPECT_EQ(folderContent(catalog), before);
        }
        // Only the catalog, its archive and nothing left over beside them.
        EXPECT_EQ(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({ QStringLiteral("CSV"), QStringLiteral("csv.zip") }));
    }
}

// The same archive again would be refused again: the catalog stage is not retried for it, and a
// bomb that declares its size writes nothing before it is refused.
class CatalogStageTest : public SyncRunFixture { };

TEST_F(CatalogStageTest, ARefusedArchiveIsNotFetchedAgain)
{
    const struct {
        const char *name;
        QByteArray archive;
        QString said;
    } cases[] = {
        { "a place outside the folder", pythonArchive({ QStringLiteral("../evil.csv") }),
            QStringLiteral("The catalog archive names an entry whose name is not acceptable (it names a place outside "
                           "the catalog folder): ../evil.csv") },
        { "a bomb", pythonArchive({ QStringLiteral("Lamp.csv") }, 0, 1, qint64(3) << 30),
            QStringLiteral("The catalog archive unpacks to more than 536870912 bytes (its entries declare "
                           "3221225472)") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearRequests();
        serveArchive(server, c.archive);
        auto run = makeRun({ TVLXSyncStage::vlxssConnect, TVLXSyncStage::vlxssGetAreaItems });
        runToEnd(*run);
        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->errorString, c.said);
        EXPECT_EQ(countRequests("GET", "/vlx/v1/AreaItems/AreaItemsForUserAsZIP"), 1);
        EXPECT_EQ(events.filter(QStringLiteral("Security Manager")).size(), 0);
        EXPECT_EQ(events.filter(QStringLiteral("progress vlxssGetAreaItems ") + c.said).size(), 1)
            << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.documentsFolder()).filePath(QStringLiteral("KIRN/CSV.incoming"))));
    }
}

} // namespace
} // namespace kirn
