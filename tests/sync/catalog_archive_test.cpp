// The catalog download: a good archive replaces the catalog folder; an archive naming places
// outside it (made with Python's zipfile, as an attacker would), or an empty answer, leaves the
// old catalog byte for byte and writes nothing outside the data folder.
#include "rest_session.h"

#include "sync/catalog_archive.h"
#include "sync/vlx_definitions.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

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

// An archive written by Python's zipfile with the given entry names, each holding "x".
QByteArray pythonArchive(const QStringList &names)
{
    QProcess python;
    const QStringList arguments = QStringList { QStringLiteral("-c"),
        QStringLiteral("import io,sys,zipfile\nb=io.BytesIO()\nz=zipfile.ZipFile(b,'w')\n"
                       "for n in sys.argv[1:]: z.writestr(n,'x')\nz.close()\nsys.stdout.buffer.write(b.getvalue())") }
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

TEST(CatalogArchiveTest, EntryNamesThatLeaveTheFolderAreRefused)
{
    const struct {
        const char *name;
        bool safe;
    } cases[] = {
        { "Lamp.csv", true },
        { "sub/Lamp.csv", true },
        { "a..b.csv", true },
        { "../evil.csv", false },
        { "sub/../../evil.csv", false },
        { "/etc/evil.csv", false },
        { "C:evil.csv", false },
        { "c:/evil.csv", false },
        { "sub\\evil.csv", false },
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSafeArchiveEntryName(QString::fromLatin1(c.name)), c.safe) << c.name;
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
    } bad[] = { { "zip slip", slip }, { "empty answer", QByteArray() }, { "not an archive", QByteArray("PK-no") } };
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

    serveArchive(rest.server, pythonArchive({ QStringLiteral("Lamp.csv"), QStringLiteral("searchIndex.csv") }));
    ASSERT_TRUE(items.AreaItemsForUserAsZIP(error)) << error.toStdString();
    EXPECT_EQ(folderContent(rest.device.CSVPath()).keys(),
        QStringList({ QStringLiteral("Lamp.csv"), QStringLiteral("searchIndex.csv") }));
}

} // namespace
} // namespace kirn
