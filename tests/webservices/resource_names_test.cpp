// Names from requests reach only plain files directly inside their folder.
#include "webservices/resource_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ResourceNamesTest, OnlyBareNamesPass)
{
    const struct {
        QString name;
        // Empty means the name is refused. QString compares null and empty as equal, so either
        // result passes.
        QString bare;
    } cases[] = {
        { QStringLiteral("a.jpg"), QStringLiteral("a.jpg") },
        { QStringLiteral("mobile://a.jpg"), QStringLiteral("a.jpg") },
        { QStringLiteral("portal://a.pdf"), QStringLiteral("a.pdf") },
        { QStringLiteral("..a.jpg"), QStringLiteral("..a.jpg") },
        { QStringLiteral("../a.jpg"), QString() },
        { QStringLiteral("mobile://../a.jpg"), QString() },
        { QStringLiteral("..\\a.jpg"), QString() },
        { QStringLiteral("/etc/passwd"), QString() },
        { QStringLiteral(".."), QString() },
        { QStringLiteral("."), QString() },
        { QStringLiteral(""), QString() },
        { QStringLiteral("mobile://"), QString() },
        { QStringLiteral("a.jpg") + QChar(0) + QStringLiteral(".txt"), QString() },
    };
    for (const auto &test : cases)
        EXPECT_EQ(BareResourceName(test.name), test.bare) << test.name.toStdString();
}

TEST(ResourceNamesTest, ExistingFileStaysInsideItsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkdir(QStringLiteral("photos"));
    QDir(root.path()).mkpath(QStringLiteral("photos/sub"));
    const QString folder = root.filePath(QStringLiteral("photos"));
    // secret.txt lies beside the folder, not in it, so it exists but must stay out of reach.
    for (const QString &path : { root.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/a.jpg") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The first argument is the target, the second the link: out.jpg leads out of the folder,
    // in.jpg stays within it.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/out.jpg")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/a.jpg"), folder + QStringLiteral("/in.jpg")));

    // The expected path is canonical because the temporary directory may itself be reached through
    // a symbolic link.
    EXPECT_EQ(
        ExistingFileInFolder(folder, QStringLiteral("a.jpg")), QDir(folder).canonicalPath() + QStringLiteral("/a.jpg"));
    EXPECT_FALSE(ExistingFileInFolder(folder, QStringLiteral("in.jpg")).isEmpty());
    // Each name fails for its own reason: a link leading outside, a directory, no such file, and a
    // path climbing to a file that does exist.
    for (const QString &refused : { QStringLiteral("out.jpg"), QStringLiteral("sub"), QStringLiteral("missing.jpg"),
             QStringLiteral("../secret.txt") })
        EXPECT_EQ(ExistingFileInFolder(folder, refused), QString()) << refused.toStdString();
}

} // namespace
} // namespace kirn
