// What a worker's device does to the program beside the taps: its back key while a dialog is open,
// and the termination signal that a logout of the session or a shutdown sends. The program fills
// its store from the test server first; then a child copy of this test program, built as the
// program's entry builds it, is driven through its window, and the store is looked at afterwards.
#include "app/controls/sub_dialog.h"
#include "app/presentation_controller.h"
#include "app/signal_quit.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "composition/running_program.h"
#include "fixtures/tap.h"
#include "helpers/log.h"
#include "screens/case/child_program.h"
#include "screens/case/program_process_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace kirn {
namespace {

const QString kClient1Phone = QStringLiteral("SELECT c.PHONE_CELL FROM ZAZ_CLIENT_INFO c JOIN ZAZ_FILE f ON "
                                             "f.ZAZ_File_ClientInfo_ID = c.ZAZ_ClientInfo_ID WHERE "
                                             "upper(f.ZAZ_File_ID) LIKE '%F0000001%'");

class DeviceKeysTest : public ProgramProcessFixture {
protected:
    // The worker's device after its first synchronisation: the next start shows Home.
    void fillDevice()
    {
        startProgram(
            server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
        ASSERT_EQ(exitStatus(), 0);
    }
};

TEST_F(DeviceKeysTest, TheBackKeyClosesAnOpenDialogFirstAndNoDialogOutlivesItsFile)
{
    fillDevice();
    const QString notes = QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE WHERE FILE_NOTES LIKE '%Typed behind%'");
    const QString marked = QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE WHERE IS_MODIFIED = 1");
    const QStringList before = rowsOf(marked);
    startChild(server.url(), QStringLiteral("DeviceKeysChild.PressesTheBackKeyWithADialogOpen"));
    EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
    EXPECT_EQ(rowsOf(notes), QStringList { QStringLiteral("0") }) << "no note reached a file";
    EXPECT_EQ(rowsOf(marked), before) << "no file was marked";
}

TEST_F(DeviceKeysTest, TheTerminationSignalLeavesTheScreenAsClosingTheWindowDoes)
{
    fillDevice();
    ASSERT_NE(rowsOf(kClient1Phone), QStringList { QStringLiteral("555-0142") });
    startChild(server.url(), QStringLiteral("DeviceKeysChild.TypesACellPhoneAndIsTerminated"));
    EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
    EXPECT_EQ(rowsOf(kClient1Phone), QStringList { QStringLiteral("555-0142") }) << "the typed number is kept";
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE WHERE upper(FILE_OID) LIKE '%F0000001%'")),
        QStringList { QStringLiteral("1") });
}

// The worker opens Text Notes on Client 1 Ltd and types a note; the back key closes the dialog as
// its Cancel would and keeps the dashboard; the next press goes home; Client 2 Ltd then shows no
// dialog of Client 1 Ltd. A dialog left open as its screen goes (the way home) is closed too.
TEST(DeviceKeysChild, PressesTheBackKeyWithADialogOpen)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DeviceKeysTest";
    ChildProgram child;
    ASSERT_TRUE(child.openFile(QStringLiteral("Client 1 Ltd")));
    ASSERT_TRUE(child.tap(QStringLiteral("btnNotesAndMeasures")));
    ASSERT_TRUE(child.waitFor([&] { return !child.openDialogs().isEmpty(); })) << "Text Notes did not open";
    auto *memo = child.visible<QPlainTextEdit>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    kirn::Tap(memo);
    QTest::keyClicks(memo, QStringLiteral("Typed behind the back key"));

    child.pressBackKey();
    EXPECT_TRUE(child.openDialogs().isEmpty()) << "the back key left the dialog open";
    EXPECT_EQ(child.currentView(), TViewEnum::CaseData) << "the back key went past the open dialog";
    child.pressBackKey();
    EXPECT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::Home; }));

    ASSERT_TRUE(child.openFile(QStringLiteral("Client 2 Ltd")));
    child.settle();
    EXPECT_TRUE(child.openDialogs().isEmpty());
    for (QLabel *label : child.window().findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text().contains(QStringLiteral("Client 1 Ltd")))
            << label->text().toStdString();

    // Going home with a dialog open: the dialog does not wait on the screen left behind.
    ASSERT_TRUE(child.tap(QStringLiteral("btnNotesAndMeasures")));
    ASSERT_TRUE(child.waitFor([&] { return !child.openDialogs().isEmpty(); }));
    QTest::keyClicks(child.visible<QPlainTextEdit>(QStringLiteral("Memo1")), QStringLiteral("Typed behind home"));
    ASSERT_TRUE(child.presentation().Home());
    EXPECT_TRUE(child.waitFor([&] { return child.openDialogs().isEmpty(); }, 5000)) << "the dialog outlived its file";
}

// The worker types a cell phone number on Client Info, which stores what it shows when it is
// left; then the session ends (SIGTERM) before the worker leaves the screen.
TEST(DeviceKeysChild, TypesACellPhoneAndIsTerminated)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DeviceKeysTest";
    // As the program's entry installs them.
    InstallQuitOnTerminationSignals();
    ChildProgram child;
    child.program().EndOnTerminationSignals();
    ASSERT_TRUE(child.openFile(QStringLiteral("Client 1 Ltd")));
    ASSERT_TRUE(child.tap(QStringLiteral("btnClientInfo")));
    ASSERT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::ClientInfo; }));
    QLineEdit *phone = nullptr;
    ASSERT_TRUE(child.waitFor([&] {
        QWidget *row = child.visible<QWidget>(QStringLiteral("Cell phone"));
        phone = row ? row->findChild<QLineEdit *>() : nullptr;
        return phone != nullptr && phone->isVisible();
    })) << "no cell phone line";
    kirn::Tap(phone);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("555-0142"));

    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(child.waitFor([&] { return !child.window().isVisible(); }, 20000)) << "the window stayed";
    EXPECT_NE(child.currentView(), TViewEnum::ClientInfo) << "the screen was not left";
}

} // namespace
} // namespace kirn
