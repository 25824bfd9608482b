/*
 * Checks how the data folder is found from two possible places of the config file. One test walks
 * through the states in order on a temporary folder, each step adding or overwriting a file, so
 * the later expectations depend on the files written before them.
 */
#include "helpers/config_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Must return void because ASSERT_TRUE returns from the function it stands in. The file is closed
// when the function ends, so the content is on disk before the next expectation reads it.
void writeFile(const QString &fileName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ConfigFileTest, DataRootFollowsTheConfigFileThatExists)
{
    QTemporaryDir temp;
    const QString documents = temp.filePath(QStringLiteral("Documents"));
    const QString fallback = temp.filePath(QStringLiteral("root/KIRN/config.xml"));
    const ConfigFileLocations locations { documents, fallback };

    EXPECT_EQ(ConfigFile::locate(locations), QString());
    // No file: the documents folder, never the folder the program was started from.
    EXPECT_EQ(ConfigFile::dataRoot(locations), documents);
    EXPECT_EQ(ConfigFile::dataFolder(locations), documents + QStringLiteral("/KIRN"));

    writeFile(fallback, "[user]\nkirndir=/data/fallback\n");
    EXPECT_EQ(ConfigFile::locate(locations), fallback);
    EXPECT_EQ(ConfigFile::dataRoot(locations), QStringLiteral("/data/fallback"));

    // The fallback file is still there, so both exist from here on and the order of preference
    // decides.
    writeFile(documents + QStringLiteral("/config.xml"), "[user]\nkirndir=/data/documents\n");
    EXPECT_EQ(ConfigFile::dataRoot(locations), QStringLiteral("/data/documents")); // documents win

    // Opening for writing empties the old file first. The empty value does not pass the choice on
    // to the fallback file, which still names /data/fallback.
    writeFile(documents + QStringLiteral("/config.xml"), "[user]\nkirndir=\n");
    EXPECT_EQ(ConfigFile::dataRoot(locations), documents); // empty: the documents folder
}

} // namespace
} // namespace kirn
