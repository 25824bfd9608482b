// The folders of the data tree and the nullable number texts.
#include "app/data_folders.h"
#include "app/nullable_double_text.h"
#include "fixtures/case_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kirn;

TEST(DataFoldersTest, SettingsFoldersAreMadeUnderTheSettingsDataRoot)
{
    CaseStore cases;
    QTemporaryDir root;
    cases.settings().SetKIRNDir(root.path());
    // Pairs each getter with the folder it must return, relative to the root.
    const std::pair<QString (*)(), const char *> table[] = {
        { GetKirnDataPath, "KIRN" },
        { GetCSVPath, "KIRN/CSV" },
        { GetLogoPath, "KIRN/LOGOS" },
        { GetHTMLTempPath, "KIRN/HTMLTemp" },
    };
    for (const auto &[folder, relative] : table) {
        const QString expected = root.path() + QLatin1Char('/') + QString::fromLatin1(relative);
        EXPECT_EQ(folder(), expected);
        // The root starts as an empty temporary folder, so this shows that the folder is made and
        // not just named.
        EXPECT_TRUE(QFileInfo(expected).isDir()) << relative;
    }
    EXPECT_EQ(GetCSVFileName(QStringLiteral("Lighting")), root.path() + QStringLiteral("/KIRN/CSV/Lighting.csv"));
}

TEST(DataFoldersTest, PhotoFolderFollowsTheConfigFile)
{
    QTemporaryDir documents;
    QTemporaryDir elsewhere;
    struct Case {
        const char *what;
        QString config; // empty: no config file
        QString expected;
    };
    // The config is ini text with a [user] section, although the file is called config.xml. An
    // empty kirndir counts as not given, and the documents folder is used.
    const Case table[] = {
        { "kirndir given", QStringLiteral("[user]\nkirndir=") + elsewhere.path() + QLatin1Char('\n'),
            elsewhere.path() + QStringLiteral("/KIRN/Photos") },
        { "kirndir empty", QStringLiteral("[user]\nkirndir=\n"), documents.path() + QStringLiteral("/KIRN/Photos") },
        { "no config file", QString(), documents.path() + QStringLiteral("/KIRN/Photos") },
    };
    // An empty working directory: a photo path taken relative to it would leave a KIRN folder
    // here, which the last check looks for.
    QTemporaryDir startedFrom;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(startedFrom.path()); // never where the photos go
    for (const Case &test : table) {
        QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        // Removed in every round, otherwise the case without a config file would still find the
        // one written before it.
        config.remove();
        if (!test.config.isEmpty()) {
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(test.config.toUtf8());
            config.close();
        }
        const QString path = GetPhotoPath({ documents.path(), QString() });
        EXPECT_EQ(path, test.expected) << test.what;
        EXPECT_TRUE(QFileInfo(path).isDir()) << test.what;
    }
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFileInfo::exists(startedFrom.filePath(QStringLiteral("KIRN"))));
}

TEST(DataFoldersTest, AReferenceNamesABareFileInThePhotoFolderOrNothing)
{
    // Used as text to build the expected paths; the test makes no photo files. What is left after
    // the prefixes are removed must be a plain file name: a slash, a backslash, a drive colon, "."
    // or ".." gives an empty result.
    const QString folder = QStringLiteral("/data/KIRN/Photos");
    const std::pair<const char *, QString> table[] = {
        { "mobile://0A1B.jpg", folder + QStringLiteral("/0A1B.jpg") },
        { "portal://site 1.png", folder + QStringLiteral("/site 1.png") },
        { "plain.jpg", folder + QStringLiteral("/plain.jpg") },
        // Every prefix goes, wherever it stands.
        { "mobile://portal://x.jpg", folder + QStringLiteral("/x.jpg") },
        { "", QString() },
        { "mobile://", QString() },
        { "portal://..", QString() },
        { "mobile://.", QString() },
        { "mobile://../secret.db", QString() },
        { "portal://sub/x.jpg", QString() },
        { "mobile://..\\x.jpg", QString() },
        { "/etc/passwd", QString() },
        { "C:x.jpg", QString() },
    };
    for (const auto &[reference, expected] : table)
        EXPECT_EQ(PhotoFileForReference(QString::fromLatin1(reference), folder), expected) << reference;
    // Put together from pieces because the C strings of the table would end at the NUL character.
    EXPECT_EQ(
        PhotoFileForReference(QStringLiteral("mobile://a") + QChar(0) + QStringLiteral("b.jpg"), folder), QString());
}

TEST(NullableDoubleTextTest, ConvertsWithThePointOnly)
{
    // A text that is not a number gives a null value, not 0, and a comma is not taken as the
    // decimal sign.
    const std::pair<const char *, Nullable<double>> table[] = {
        { "1.5", 1.5 },
        { "1,5", {} },
        { "", {} },
        { "abc", {} },
        { "-0.25", -0.25 },
    };
    for (const auto &[text, expected] : table)
        EXPECT_EQ(StringToNullableDouble(QString::fromLatin1(text)), expected) << text;
    EXPECT_EQ(NullableDoubleToString({}), QString());
    EXPECT_EQ(NullableDoubleToString(2.5), QStringLiteral("2.5"));
    // The text keeps 15 significant digits, so a value such as 1/3 does not read back as exactly
    // the same double.
    EXPECT_EQ(NullableDoubleToString(1.0 / 3.0), QStringLiteral("0.333333333333333"));
}
