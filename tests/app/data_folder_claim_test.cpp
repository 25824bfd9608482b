// The claim of the data folder at the start: one program at a time, a folder that can be made
// and written, and what the person is told when the start ends before any window.
#include "app/data_folder_claim.h"
#include "fixtures/read_only_folder.h"
#include "fixtures/small_storage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(DataFolderClaimTest, OneClaimAtATimeAndTheNextOnceTheFirstIsGone)
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Documents/KIRN"));
    auto first = std::make_unique<DataFolderClaim>(data);
    ASSERT_TRUE(first->IsHeld()) << first->Problem().toStdString();
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(QFile::permissions(QDir(data).filePath(DataFolderClaim::LockFileName()))
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());

    DataFolderClaim second(data);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Problem(),
        QStringLiteral("KIRN is already open on this device with the data folder %1. Go on in the KIRN that is "
                       "open, or close it before you start KIRN again.")
            .arg(data));

    first.reset();
    DataFolderClaim third(data);
    EXPECT_TRUE(third.IsHeld()) << third.Problem().toStdString();
    // The write check leaves nothing behind but the lock file.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList { DataFolderClaim::LockFileName() });
}

TEST(DataFolderClaimTest, AFolderThatCannotBeMadeOrWrittenIsNamed)
{
    QTemporaryDir temp;
    // A file where a folder of the path should be: no one can make the folder, root neither.
    QFile blocker(temp.filePath(QStringLiteral("home")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unmakeable = temp.filePath(QStringLiteral("home/Documents/KIRN"));
    DataFolderClaim made(unmakeable);
    EXPECT_FALSE(made.IsHeld());
    EXPECT_TRUE(made.Problem().startsWith(
        QStringLiteral("KIRN cannot start: it cannot create its data folder %1,").arg(unmakeable)))
        << made.Problem().toStdString();

    ReadOnlyFolder readOnly(temp.filePath(QStringLiteral("data")));
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "no read-only folder can be made here";
    DataFolderClaim written(readOnly.path());
    EXPECT_FALSE(written.IsHeld());
    EXPECT_TRUE(written.Problem().startsWith(QStringLiteral("KIRN cannot start: its data folder %1, where it keeps "
                                                            "the files, photos and settings of this device, cannot "
                                                            "be written.")
                                                 .arg(readOnly.path())))
        << written.Problem().toStdString();
}

// A path SQLite could not open, or not with its journal, ends the start before anything is made;
// one at the limit is taken.
TEST(DataFolderClaimTest, ADataFolderPathTooLongIsNamedBeforeAnythingIsMade)
{
    QTemporaryDir temp;
    const QString base = QDir(temp.path()).absolutePath();
    // Folder names of 60 characters, then one that brings the whole path to the length wanted.
    const auto pathOfLength = [&base](qsizetype length) {
        QString path = base;
        while (path.size() + 61 < length)
            path += QLatin1Char('/') + QString(60, QLatin1Char('d'));
        return path + QLatin1Char('/') + QString(length - path.size() - 1, QLatin1Char('k'));
    };
    const QString atLimit = pathOfLength(DataFolderClaim::kMaxPathLength);
    ASSERT_EQ(atLimit.size(), DataFolderClaim::kMaxPathLength);
    DataFolderClaim taken(atLimit);
    EXPECT_TRUE(taken.IsHeld()) << taken.Problem().toStdString();

    for (const qsizetype length : { DataFolderClaim::kMaxPathLength + 1, qsizetype(520), qsizetype(700) }) {
        SCOPED_TRACE(length);
        const QString tooLong = pathOfLength(length);
        ASSERT_EQ(tooLong.size(), length);
        DataFolderClaim refused(tooLong);
        EXPECT_FALSE(refused.IsHeld());
        EXPECT_EQ(refused.Problem(),
            QStringLiteral("KIRN cannot start: the path of its data folder is too long (%1 characters, at most 400 can "
                           "be used): %2. Name a shorter folder as \"kirndir\" in config.xml, then start KIRN again.")
                .arg(length)
                .arg(tooLong));
        EXPECT_FALSE(QFileInfo::exists(tooLong)) << "nothing is made";
    }
}

// A storage without room left: the start says that it is full, not only that the folder cannot be
// written.
TEST(DataFolderClaimTest, AFullStorageIsSaidAsFull)
{
    QTemporaryDir temp;
    SmallStorage storage(temp.filePath(QStringLiteral("Documents")), 64 * 1024);
    if (!storage.isMounted())
        GTEST_SKIP() << "no storage of its own can be made here";
    const QString data = QDir(storage.path()).filePath(QStringLiteral("KIRN"));
    ASSERT_TRUE(QDir().mkpath(data));
    storage.fill();
    DataFolderClaim claim(data);
    EXPECT_FALSE(claim.IsHeld());
    EXPECT_EQ(claim.Problem(),
        QStringLiteral("KIRN cannot start: the storage of this device is full, so its data folder %1, where it keeps "
                       "the files, photos and settings of this device, cannot be written. Free some space on the "
                       "device, then start KIRN again.")
            .arg(data));
}

TEST(DataFolderClaimTest, ARefusedStartIsSaidInABoxThatWaitsForThePerson)
{
    const QString problem = QStringLiteral("KIRN is already open on this device with the data folder "
                                           "/home/ina/Documents/KIRN. Go on in the KIRN that is open, or close it "
                                           "before you start KIRN again.");
    QString shown;
    QTimer::singleShot(100, [&shown] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            shown = box->text();
            QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
            box->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/start_refused_box.png"));
            box->done(QMessageBox::Ok);
        }
    });
    SayStartRefused(problem, true);
    EXPECT_EQ(shown, problem);

    // Unwatched (a script's run): no box that nobody would close.
    bool boxShown = false;
    QTimer::singleShot(100, [&boxShown] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                boxShown = true;
                box->done(QMessageBox::Ok);
            }
    });
    SayStartRefused(problem, false);
    QCoreApplication::processEvents();
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(300);
    while (wait.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(boxShown);
}

} // namespace
} // namespace kirn
