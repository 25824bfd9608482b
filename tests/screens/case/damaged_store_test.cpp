// A local store that no longer reads (cut short, or another file in its place) at the start of the
// program: the program starts all the same, says on screen that the local data could not be read,
// keeps the damaged file untouched beside a new store, and the worker starts again from the
// server. The program itself shows that it starts and ends normally; a child copy of this test
// program, built as the program's entry builds it, reads the message from the box it shows.
#include "app/program_exit.h"
#include "composition/running_program.h"
#include "fixtures/qt_print.h"
#include "helpers/log.h"
#include "load_store.h"
#include "screens/case/program_process_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

struct Damage {
    const char *name;
    std::function<QByteArray(const QByteArray &whole)> leave;
};

class DamagedStoreTest : public ProgramProcessFixture {
protected:
    // A worker's store of a few files, then damaged; returns the bytes left in its place.
    QByteArray damagedStore(const Damage &damage)
    {
        WriteLoadStore(documents(), LoadStoreShape { 20, 4, 2 });
        QFile file(databaseFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray left = damage.leave(file.readAll());
        file.close();
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();
        return left;
    }

    QStringList keptAside() const
    {
        return QDir(QFileInfo(databaseFile()).path()).entryList({ QStringLiteral("KIRN.sdb.damaged-*") }, QDir::Files);
    }

    QByteArray bytesOf(const QString &name) const
    {
        QFile file(QDir(QFileInfo(databaseFile()).path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

const Damage kDamages[] = {
    { "cut in half", [](const QByteArray &whole) { return whole.left(whole.size() / 2); } },
    { "a text file in its place", [](const QByteArray &) { return QByteArrayLiteral("Site visit notes\n"); } },
};

TEST_F(DamagedStoreTest, TheProgramStartsSaysSoAndKeepsTheDamagedFile)
{
    for (const Damage &damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const QByteArray left = damagedStore(damage);

        // The program itself: it starts, keeps the file aside, and ends when asked.
        startProgram(server.url(), {});
        QElapsedTimer timer;
        timer.start();
        while (keptAside().isEmpty() && program.state() != QProcess::NotRunning && timer.elapsed() < 120000)
            program.waitForFinished(100);
        ASSERT_EQ(keptAside().size(), 1) << "the program did not keep the store aside";
        EXPECT_EQ(bytesOf(keptAside().first()), left) << "the damaged file is kept untouched";
        EXPECT_FALSE(program.waitForFinished(1000)) << "the program ended by itself";
        program.terminate();
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringList { QStringLiteral("0") });

        // Damaged again, from a new store of its own: the message of the start.
        QDir(QFileInfo(databaseFile()).path()).removeRecursively();
        const QByteArray leftAgain = damagedStore(damage);
        startChild(server.url(), QStringLiteral("DamagedStoreChild.StartsAndSaysTheLocalDataCannotBeRead"));
        EXPECT_EQ(exitStatus(), 0);
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(bytesOf(keptAside().first()), leftAgain);
        QDir(QFileInfo(databaseFile()).path()).removeRecursively();
    }
}

// The start of DamagedStoreTest: the program as its entry builds it, with its own message boxes,
// ended once its start-up has run. The message is read from the box it shows and kept as a picture
// over the window.
TEST(DamagedStoreChild, StartsAndSaysTheLocalDataCannotBeRead)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
    InitializeLog();
    QStringList said;
    {
        RunningProgram running(0);
        TViewMain &window = running.window();
        running.application().onStarted = [&said, &window] {
            QTimer::singleShot(0, [&said, &window] {
                for (QWidget *shown : QApplication::topLevelWidgets()) {
                    auto *box = qobject_cast<QMessageBox *>(shown);
                    if (box == nullptr || !box->isVisible())
                        continue;
                    said << box->text();
                    if (box->text().contains(QStringLiteral("could not be read"))) {
                        QImage screen = window.grab().toImage();
                        QPainter painter(&screen);
                        const QPixmap picture = box->grab();
                        painter.drawPixmap(
                            (screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 3, picture);
                        painter.end();
                        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
                        screen.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/program_damaged_store_message.png"));
                    }
                    box->done(QMessageBox::Ok);
                }
                RequestProgramExit(0);
            });
        };
        window.show();
        EXPECT_EQ(QApplication::exec(), 0);
    }
    FinalizeLog();
    const QStringList damaged = said.filter(QStringLiteral("could not be read"));
    ASSERT_EQ(damaged.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    const QString text = damaged.first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The local data on this device could not be read.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(
        QDir(ProgramChildHome()).filePath(QStringLiteral("Documents/KIRN/KIRN.sdb.damaged-")))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("synchronise to bring your files from the server again")));
}

} // namespace
} // namespace kirn
