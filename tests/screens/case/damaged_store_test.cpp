// A local store that no longer reads (cut short, emptied, a page of zeros in a table or an index,
// or another file in its place) at the start of the program: the program starts all the same, says on screen that the
// local data could not be read, keeps the damaged file untouched beside a new store, and the worker starts again from
// the server. The program itself shows that it starts and ends normally; a child copy of this test program, built as
// the program's entry builds it, reads the message from the box it shows.
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "composition/running_program.h"
#include "fixtures/damaged_pages.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "fixtures/sync_child_process.h"
#include "fixtures/unsent_work.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "load_store.h"
#include "model/local_database.h"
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
#include <optional>

namespace kirn {
namespace {

struct Damage {
    const char *name;
    // What is left of the store, from its name (to find its pages) and its whole bytes.
    std::function<QByteArray(const QString &fileName, const QByteArray &whole)> leave;
    // The message of the start is read from its box too (it is one for every damage).
    bool messageRead = false;
};

class DamagedStoreTest : public ProgramProcessFixture {
protected:
    // A worker's store of a few files, then damaged; returns the bytes left in its place.
    QByteArray damagedStore(const Damage &damage)
    {
        WriteLoadStore(documents(), LoadStoreShape { 20, 4, 2 });
        QFile file(databaseFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        const QByteArray left = damage.leave(databaseFile(), whole);
        EXPECT_NE(left, whole);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();
        return left;
    }

    QStringList keptAside() const
    {
        return QDir(QFileInfo(databaseFile()).path()).entryList({ QStringLiteral("KIRN.sdb.damaged-*") }, QDir::Files);
    }

    // The logs of the starts on this store, joined.
    QString logs() const
    {
        QString text;
        const QDir folder(QDir(QFileInfo(databaseFile()).path()).filePath(QStringLiteral("Logs")));
        for (const QString &name : folder.entryList({ QStringLiteral("*.log") }, QDir::Files)) {
            QFile log(folder.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
    }

    // The work of `work` put on the store the program left, in this process, as the screens and a
    // refused upload leave it.
    void putUnsentWork(const std::vector<UnsentWork> &work)
    {
        StoreFolder folder(documents());
        TLocalDatabase store(folder.setup);
        objectStore = &store;
        {
            TVOApplication app;
            app.StartupObject().CheckSettings();
            app.StartupObject().CheckAnchorObject();
            for (const UnsentWork &unsent : work) {
                TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(TextToGuid(unsent.key));
                ASSERT_TRUE(file && file->ClientInfo()) << unsent.name.toStdString();
                EditPhoneOnDevice(app, *file, unsent.phone);
                if (unsent.kind == UnsentKind::Question || unsent.kind == UnsentKind::Decision)
                    CollideOnPhone(*file, QStringLiteral("555-0909"), unsent.kind == UnsentKind::Decision);
            }
        }
        objectStore = nullptr;
    }

    QByteArray bytesOf(const QString &name) const
    {
        QFile file(QDir(QFileInfo(databaseFile()).path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A page of zeros where the table or index of that name has its root.
Damage zeroedPageOf(const char *name, const char *table = nullptr, bool messageRead = false)
{
    return { name,
        [table, name](const QString &fileName, const QByteArray &whole) {
            const QString object = table ? FirstIndexOf(fileName, QString::fromLatin1(table))
                                         : QString::fromLatin1(name).section(QLatin1Char(' '), -1);
            return WithPageZeroed(whole, RootPageOf(fileName, object));
        },
        messageRead };
}

const Damage kDamages[] = {
    { "cut in half", [](const QString &, const QByteArray &whole) { return whole.left(whole.size() / 2); }, true },
    { "a text file in its place",
        [](const QString &, const QByteArray &) { return QByteArrayLiteral("Site visit notes\n"); }, true },
    { "no byte left", [](const QString &, const QByteArray &) { return QByteArray(); }, true },
    zeroedPageOf("the page of VOSETTINGS", nullptr, true),
    zeroedPageOf("the page of ZAZ_FILE"),
    zeroedPageOf("the page of ZAZ_AREA_ITEM"),
    zeroedPageOf("an index page of the area items", "ZAZ_AREA_ITEM"),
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
        // The log says what found the damage: the start, not the program while it worked.
        EXPECT_TRUE(logs().contains(QStringLiteral("DB cannot be read: "))) << logs().toStdString();
        EXPECT_FALSE(logs().contains(QStringLiteral("damage was met while the program worked")))
            << logs().toStdString();

        // Damaged again, from a new store of its own: the message of the start.
        QDir(QFileInfo(databaseFile()).path()).removeRecursively();
        if (!damage.messageRead)
            continue;
        const QByteArray leftAgain = damagedStore(damage);
        startChild(server.url(), QStringLiteral("DamagedStoreChild.StartsAndSaysTheLocalDataCannotBeRead"));
        EXPECT_EQ(exitStatus(), 0);
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(bytesOf(keptAside().first()), leftAgain);
        QDir(QFileInfo(databaseFile()).path()).removeRecursively();
    }
}

// A worker's edit of Client 1 Ltd (its cell phone), stored and marked but not sent, then damage:
// where only an index page is damaged, the file still reads, comes into the new store marked as it
// was, and the next synchronisation sends the edit; where a page of the table of the area items is
// gone, the file cannot be read whole, and the message names it as only in the kept copy.
TEST_F(DamagedStoreTest, TheUnsentChangesOfADamagedStoreComeIntoTheNewOneOrAreNamed)
{
    const QString fileKey = QStringLiteral("F0000001-0000-4000-8000-000000000001");
    const auto ofTheFile = [&fileKey](const char *column) {
        return QStringLiteral("upper(%1) LIKE '%%2%'").arg(QLatin1String(column), fileKey);
    };
    const QString client = QStringLiteral("FROM ZAZ_CLIENT_INFO c JOIN ZAZ_FILE f ON f.ZAZ_File_ClientInfo_ID = "
                                          "c.ZAZ_ClientInfo_ID WHERE ")
        + ofTheFile("f.ZAZ_File_ID");
    const QString phone = QStringLiteral("SELECT c.PHONE_CELL ") + client;
    const QString marked
        = QStringLiteral("SELECT COALESCE(IS_MODIFIED, 0) FROM VOFILE_STATE WHERE ") + ofTheFile("FILE_OID");
    const struct {
        const char *name;
        Damage damage;
        const char *child;
        bool kept;
    } cases[] = {
        { "an index page of the area items", zeroedPageOf("index", "ZAZ_AREA_ITEM"),
            "DamagedStoreChild.SaysTheUnsentChangesAreKept", true },
        { "the page of the area items", zeroedPageOf("the page of ZAZ_AREA_ITEM"),
            "DamagedStoreChild.SaysTheUnsentChangesAreOnlyInTheKeptCopy", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(databaseFile()).path()).removeRecursively();
        startProgram(
            server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
        ASSERT_EQ(exitStatus(), 0);
        rowsOf(QStringLiteral("UPDATE ZAZ_CLIENT_INFO SET PHONE_CELL = '555-0199' WHERE ZAZ_ClientInfo_ID = "
                              "(SELECT c.ZAZ_ClientInfo_ID ")
            + client + QLatin1Char(')'));
        rowsOf(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1 WHERE ") + ofTheFile("FILE_OID"));
        ASSERT_EQ(rowsOf(phone), QStringList { QStringLiteral("555-0199") });
        QFile file(databaseFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        const QByteArray left = c.damage.leave(databaseFile(), whole);
        ASSERT_NE(left, whole);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();

        startChild(server.url(), QString::fromLatin1(c.child));
        EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(bytesOf(keptAside().first()), left) << "the kept copy is untouched";
        EXPECT_EQ(QDir(QFileInfo(databaseFile()).path()).entryList({ QStringLiteral("rescue-*") }), QStringList());
        if (!c.kept) {
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringList { QStringLiteral("0") });
            continue;
        }
        EXPECT_EQ(rowsOf(marked), QStringList { QStringLiteral("1") });
        EXPECT_EQ(rowsOf(phone), QStringList { QStringLiteral("555-0199") });
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });

        // The next synchronisation of the new store sends the edit.
        startProgram(
            server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
        EXPECT_EQ(exitStatus(), 0) << lastSyncLog().toStdString();
        EXPECT_TRUE(server.file(fileKey).contains("555-0199")) << server.file(fileKey).left(2000).toStdString();
        EXPECT_EQ(rowsOf(marked), QStringList { QStringLiteral("0") });
    }
}

// A worker's device with work not sent: Client 1 Ltd edited here, Client 2 Ltd held back by a
// question (its cell phone changed here and on the server), Client 4 Ltd answered "Keep mine" and
// not sent yet. The program closed, and the root page of one table zeroed: the files' marks, the
// settings row, the base copies, the client records. The start brings each file into the new store
// as it was (marked, with its edit, question or decision), or names it as Home does, with what is
// lost; the parent judges what the child's start said together with the new store.
TEST_F(DamagedStoreTest, TheUnsentWorkOfADamagedStoreIsKeptOrNamedWhicheverTableIsDamaged)
{
    const std::vector<UnsentWork> work = {
        { QStringLiteral("F0000004-0000-4000-8000-000000000004"), QStringLiteral("Client 4 Ltd"), UnsentKind::Edit,
            QStringLiteral("555-0404") },
        { QStringLiteral("F0000001-0000-4000-8000-000000000001"), QStringLiteral("Client 1 Ltd"), UnsentKind::Question,
            QStringLiteral("555-0101") },
        { QStringLiteral("F0000002-0000-4000-8000-000000000002"), QStringLiteral("Client 2 Ltd"), UnsentKind::Decision,
            QStringLiteral("555-0202") },
    };
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_EQ(exitStatus(), 0);
    // The installer's third file has no site assessment date: a device that takes every file
    // brings it too.
    rowsOf(QStringLiteral("UPDATE VOSETTINGS SET SITE_ASSESSMENT_DAYS_FROM_NOW = 0"));
    ASSERT_TRUE(RunSyncStages(
        documents(), TSyncRunKind::Files, QStringLiteral("ina.installer"), QStringLiteral("Install&Pass+1")));
    putUnsentWork(work);
    if (HasFatalFailure())
        return;
    QFile file(databaseFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString dataFolder = QFileInfo(databaseFile()).path();
    const QString said = QDir(documents()).filePath(QStringLiteral("said.txt"));
    for (const char *table : { "VOFILE_STATE", "VOSETTINGS", "VOFILE_BASE_COPY", "ZAZ_CLIENT_INFO" }) {
        SCOPED_TRACE(table);
        QDir(dataFolder).removeRecursively();
        QDir().mkpath(dataFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole);
        file.close();
        const QByteArray left = WithPageZeroed(whole, RootPageOf(databaseFile(), QString::fromLatin1(table)));
        ASSERT_NE(left, whole);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();

        QFile::remove(said);
        startChild(server.url(), QStringLiteral("DamagedStoreChild.SaysWhatBecameOfTheUnsentWork"));
        EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(bytesOf(keptAside().first()), left) << "the kept copy is untouched";
        QFile text(said);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        ExpectKeptOrNamed(databaseFile(), QDir(dataFolder).filePath(keptAside().first()),
            QString::fromUtf8(text.readAll()), work, {});
    }
}

TEST_F(DamagedStoreTest, ASynchronisationStartedFromAScriptOnADamagedStoreEndsWithAFailure)
{
    // An index page SQLite reads only when a statement uses the index.
    const QByteArray left = damagedStore(zeroedPageOf("an index page of the files", "ZAZ_FILE"));
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    EXPECT_EQ(exitStatus(), 1) << "the worker's data did not come through the run";
    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_EQ(bytesOf(keptAside().first()), left);
}

TEST_F(DamagedStoreTest, DamageFoundAfterTheOpeningIsSetAsideAndTheStartGoesOnWithANewStore)
{
    WriteLoadStore(documents(), LoadStoreShape { 20, 4, 2 });
    startChild(server.url(), QStringLiteral("DamagedStoreChild.DamageFoundAfterTheOpeningIsSaid"));
    EXPECT_EQ(exitStatus(), 0);
    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM VOSETTINGS")), QStringList { QStringLiteral("1") });
}

TEST_F(DamagedStoreTest, AStartThatCannotWriteTheStoreIsSaidAndEndsWithAFailure)
{
    // A settings row that an older version left without its identifier: the start must store one.
    WriteLoadStore(documents(), LoadStoreShape { 2, 2, 1 });
    rowsOf(QStringLiteral("UPDATE VOSETTINGS SET APP_ID = NULL"));
    const QStringList before = rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE"));
    startChild(server.url(), QStringLiteral("DamagedStoreChild.AStartThatCannotBeMadeIsSaidAndEndsTheProgram"));
    EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
    EXPECT_TRUE(keptAside().isEmpty()) << "a store that is whole stays where it is";
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), before);
}

// The program as its entry builds it, with its own message boxes, run until its start-up has
// presented the first screen or said that it cannot start (beforeShow runs once it is built).
// Returns the texts of the boxes shown, which are closed, and the program's exit status; the box
// whose text holds `kept` is kept as a picture over the window.
struct StartSeen {
    QStringList said;
    std::optional<TViewEnum> firstScreen;
    int exitStatus = -1;
};

StartSeen RunStartAndReadBoxes(
    const std::function<void(RunningProgram &)> &beforeShow, const QString &kept, const QString &pictureName)
{
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
    InitializeLog();
    StartSeen seen;
    {
        RunningProgram running(0);
        if (beforeShow)
            beforeShow(running);
        TViewMain &window = running.window();
        TPresentationController &presentation = running.application().PresentationController();
        // Closing a box may end the program itself (a start that could not be made does).
        const auto readBoxes = [&seen, &window, kept, pictureName] {
            for (QWidget *shown : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(shown);
                if (box == nullptr || !box->isVisible())
                    continue;
                seen.said << box->text();
                if (box->text().contains(kept)) {
                    QImage screen = window.grab().toImage();
                    QPainter painter(&screen);
                    const QPixmap picture = box->grab();
                    painter.drawPixmap(
                        (screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 3, picture);
                    painter.end();
                    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
                    screen.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + pictureName + QStringLiteral(".png"));
                }
                box->done(QMessageBox::Ok);
            }
        };
        running.application().onStarted = [&seen, &presentation, readBoxes] {
            seen.firstScreen = presentation.GetCurrentView();
            QTimer::singleShot(0, [readBoxes] {
                readBoxes();
                RequestProgramExit(0);
            });
        };
        running.application().onStartFailed = [readBoxes] { QTimer::singleShot(0, readBoxes); };
        // A start that never comes to an end must not keep the parent waiting.
        QTimer::singleShot(90000, [] { RequestProgramExit(3); });
        window.show();
        seen.exitStatus = QApplication::exec();
    }
    FinalizeLog();
    return seen;
}

void ExpectDamagedStoreMessage(const QStringList &said)
{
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

// The start of DamagedStoreTest. The message is read from the box it shows and kept as a picture
// over the window.
TEST(DamagedStoreChild, StartsAndSaysTheLocalDataCannotBeRead)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const StartSeen seen = RunStartAndReadBoxes(
        {}, QStringLiteral("could not be read"), QStringLiteral("program_damaged_store_message"));
    EXPECT_EQ(seen.exitStatus, 0);
    ExpectDamagedStoreMessage(seen.said);
}

// The starts of TheUnsentChangesOfADamagedStoreComeIntoTheNewOneOrAreNamed: the message names the
// file whose changes were not sent, and says where they are.
TEST(DamagedStoreChild, SaysTheUnsentChangesAreKept)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const StartSeen seen = RunStartAndReadBoxes(
        {}, QStringLiteral("could not be read"), QStringLiteral("program_damaged_store_unsent_kept_message"));
    EXPECT_EQ(seen.exitStatus, 0);
    ExpectDamagedStoreMessage(seen.said);
    EXPECT_TRUE(seen.said.join(QString()).endsWith(
        QStringLiteral(" The changes to Client 1 Ltd that were not sent to the server yet were brought into the new "
                       "local data and are sent at the next synchronisation.")))
        << seen.said.join(QLatin1Char('\n')).toStdString();
}

TEST(DamagedStoreChild, SaysTheUnsentChangesAreOnlyInTheKeptCopy)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const StartSeen seen = RunStartAndReadBoxes(
        {}, QStringLiteral("could not be read"), QStringLiteral("program_damaged_store_unsent_left_message"));
    EXPECT_EQ(seen.exitStatus, 0);
    ExpectDamagedStoreMessage(seen.said);
    EXPECT_TRUE(seen.said.join(QString()).endsWith(
        QStringLiteral(" The changes to Client 1 Ltd were never sent to the server and could not be brought into the "
                       "new local data: they are only in the kept copy. Please tell your support before you work on "
                       "them again.")))
        << seen.said.join(QLatin1Char('\n')).toStdString();
}

// The starts of TheUnsentWorkOfADamagedStoreIsKeptOrNamedWhicheverTableIsDamaged: the message of
// the damaged store goes to the parent, which judges it together with the new store.
TEST(DamagedStoreChild, SaysWhatBecameOfTheUnsentWork)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const StartSeen seen = RunStartAndReadBoxes(
        {}, QStringLiteral("could not be read"), QStringLiteral("program_damaged_store_unsent_work_message"));
    EXPECT_EQ(seen.exitStatus, 0);
    ExpectDamagedStoreMessage(seen.said);
    QFile said(QDir(ProgramChildHome()).filePath(QStringLiteral("Documents/said.txt")));
    ASSERT_TRUE(said.open(QIODevice::WriteOnly));
    said.write(seen.said.filter(QStringLiteral("could not be read")).join(QLatin1Char('\n')).toUtf8());
}

// The store reads at the opening and its settings page is zeroed before the start reads it, as
// damage that the opening's check passes over shows only when a statement meets it.
TEST(DamagedStoreChild, DamageFoundAfterTheOpeningIsSaid)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const QString store = QDir(ProgramChildHome()).filePath(QStringLiteral("Documents/KIRN/KIRN.sdb"));
    const StartSeen seen = RunStartAndReadBoxes(
        [&store](RunningProgram &) {
            ASSERT_TRUE(ZeroPageOfOpenStore(store, RootPageOf(store, QStringLiteral("VOSETTINGS"))));
        },
        QStringLiteral("could not be read"), QStringLiteral("program_damaged_after_opening_message"));
    EXPECT_EQ(seen.exitStatus, 0);
    ExpectDamagedStoreMessage(seen.said);
    EXPECT_EQ(seen.said.filter(QStringLiteral("SQLite")), QStringList()) << "no raw error reaches the worker";
    EXPECT_EQ(seen.firstScreen, TViewEnum::Welcome);
}

// The store cannot be written once it is open (as a storage gone read-only leaves it) and the
// start must write: no screen is presented, the person is told in plain words, and the program
// ends with a failure once the message is closed.
TEST(DamagedStoreChild, AStartThatCannotBeMadeIsSaidAndEndsTheProgram)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DamagedStoreTest";
    const StartSeen seen = RunStartAndReadBoxes(
        [](RunningProgram &) { objectStore->SQLiteAdapter().execute(QStringLiteral("PRAGMA query_only = ON")); },
        QStringLiteral("cannot start"), QStringLiteral("program_start_cannot_be_made_message"));
    EXPECT_EQ(seen.exitStatus, 1);
    EXPECT_EQ(seen.firstScreen, std::nullopt);
    const QString expected = QStringLiteral("KIRN cannot start: the local data could not be read (its data folder is "
                                            "%1). Please tell your support.")
                                 .arg(QDir(ProgramChildHome()).filePath(QStringLiteral("Documents/KIRN")));
    EXPECT_EQ(seen.said, QStringList { expected });
}

} // namespace
} // namespace kirn
