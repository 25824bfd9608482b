// The claim of the data folder at the start: one program at a time, a folder that can be made
// and written, and what the person is told when the start ends before any window.
#include "app/data_folder_claim.h"
#include "fixtures/read_only_folder.h"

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
