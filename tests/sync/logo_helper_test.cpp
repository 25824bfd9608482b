// The logo cache on a real logo folder: the index made when missing, programs merged in order,
// missing files reported, names compared exactly, and names that are not plain file names or
// lists that are not JSON kept out without stopping anything. The index is checked with jq.
#include "test_sync_device.h"

#include "fixtures/log_capture.h"
#include "sync/logo_helper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace kirn {
namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// jq's compact answer to the filter on the index.
QString jq(const QString &filter, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("jq"), { QStringLiteral("-c"), filter, file });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString logos(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QString text = QStringLiteral("{\"items\":[");
    bool first = true;
    for (const auto &[utility, file] : items) {
        text += QStringLiteral("%1{\"utilityName\":\"%2\",\"logoFilename\":\"%3\"}")
                    .arg(first ? QString() : QStringLiteral(","), QString::fromLatin1(utility),
                        QString::fromLatin1(file));
        first = false;
    }
    return text + QStringLiteral("]}");
}

TEST(LogoHelperTest, WithoutAnIndexInitializeWritesAnEmptyOne)
{
    TestSyncDevice device;
    TLogoHelper helper(&device);
    helper.Initialize();
    EXPECT_TRUE(helper.associations().isEmpty());
    QFile index(helper.IndexFileName());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), QByteArray(R"({"items":[]})"));
}

TEST(LogoHelperTest, ProgramsMergeInOrderMissingFilesAreReportedAndNamesCompareExactly)
{
    TestSyncDevice device;
    const QString folder = device.LogoPath();
    writeFile(QDir(folder).filePath(QStringLiteral("north.png")), "NORTH");
    writeFile(QDir(folder).filePath(QStringLiteral("north2.png")), "NORTH2");
    device.programLogoTexts = {
        logos({ { "Northwind", "north.png" }, { "Bay Gas", "bay.png" } }),
        QString(),
        logos({ { "Northwind", "north2.png" } }),
    };
    TLogoHelper helper(&device);
    helper.Initialize();
    EXPECT_EQ(helper.IntegrateProgramAndFileLogos(), QStringList({ QStringLiteral("bay.png") }));
    EXPECT_EQ(helper.GetLogoData(QStringLiteral("Northwind")), QByteArray("NORTH2"));
    EXPECT_TRUE(helper.GetLogoData(QStringLiteral("northwind")).isEmpty());
    EXPECT_EQ(jq(QStringLiteral("[.items[] | [.utilityName, .logoFilename]]"), helper.IndexFileName()),
        QStringLiteral(R"([["Bay Gas","bay.png"],["Northwind","north2.png"]])"));

    // The missing file stays in the index but not in the map of the next start.
    TLogoHelper next(&device);
    next.Initialize();
    EXPECT_EQ(next.associations().keys(), QStringList({ QStringLiteral("Northwind") }));
    EXPECT_TRUE(next.GetLogoData(QStringLiteral("Bay Gas")).isEmpty());
    EXPECT_EQ(jq(QStringLiteral("[.items[].utilityName]"), next.IndexFileName()),
        QStringLiteral(R"(["Bay Gas","Northwind"])"));
    EXPECT_FALSE(next.GetLogoBitmap(QStringLiteral("Bay Gas")));
}

TEST(LogoHelperTest, NamesOutsideTheFolderAndListsThatAreNotJsonAreLoggedAndLeftOut)
{
    LogCapture log;
    TestSyncDevice device;
    writeFile(QDir(device.KirnDataPath()).filePath(QStringLiteral("x.png")), "OUTSIDE");
    device.programLogoTexts = {
        logos({ { "Escape", "../x.png" }, { "Absolute", "/etc/passwd" }, { "Good", "good.png" } }),
        QStringLiteral("not json"),
    };
    TLogoHelper helper(&device);
    helper.Initialize();
    EXPECT_EQ(helper.IntegrateProgramAndFileLogos(), QStringList({ QStringLiteral("good.png") }));
    EXPECT_TRUE(helper.GetLogoData(QStringLiteral("Escape")).isEmpty());
    EXPECT_EQ(jq(QStringLiteral("[.items[].logoFilename]"), helper.IndexFileName()), QStringLiteral(R"(["good.png"])"));
    EXPECT_EQ(log.linesWith(QStringLiteral("../x.png")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("stored program 2")).size(), 1);

    // An index that is not JSON gives an empty map.
    writeFile(helper.IndexFileName(), "{\"items\":[");
    TLogoHelper broken(&device);
    EXPECT_NO_THROW(broken.Initialize());
    EXPECT_TRUE(broken.associations().isEmpty());
}

} // namespace
} // namespace kirn
