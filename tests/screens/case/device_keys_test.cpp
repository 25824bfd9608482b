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
#include "fixtures/tap_row.h"
#include "helpers/log.h"
#include "screens/case/child_program.h"
#include "screens/case/program_process_fixture.h"
#include "screens/inventory/more_menu_entry.h"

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
    startChild(server.url(), QStringLiteral("DeviceKeysChild.PressesTheBackKeyWithADialogOpen"));
    EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
    // The note typed before the back key is Client 1 Ltd's, and only its; the one behind the
    // change of screen went with its dialog.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT f.FILE_ID || '|' || s.IS_MODIFIED FROM ZAZ_FILE f JOIN VOFILE_STATE s ON "
                                    "s.FILE_OID = f.ZAZ_File_ID WHERE f.FILE_NOTES LIKE '%Typed behind%' "
                                    "OR s.IS_MODIFIED = 1")),
        QStringList { QStringLiteral("NW-1001|1") });
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE WHERE FILE_NOTES LIKE '%Typed behind home%'")),
        QStringList { QStringLiteral("0") });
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

// The worker types a note in Item Info of Client 1 Ltd's Lamp 1 (New Note and typing, without the
// note's own Done); then the session ends (SIGTERM), or the worker closes the window. The note is
// the person's: it is stored as Done or the back key store it, and the file is marked.
TEST_F(DeviceKeysTest, ANoteBeingTypedInItemInfoIsKeptWhenTheProgramEnds)
{
    fillDevice();
    const struct {
        const char *child;
        const char *text;
    } ends[] = { { "DeviceKeysChild.TypesANoteInItemInfoAndIsTerminated", "Typed before the end of the session" },
        { "DeviceKeysChild.TypesANoteInItemInfoAndClosesTheWindow", "Typed before the window closed" } };
    for (const auto &end : ends) {
        SCOPED_TRACE(end.child);
        startChild(server.url(), QString::fromLatin1(end.child));
        EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001' AND "
                                        "AREA_ITEM_NOTES LIKE '%%1%'")
                             .arg(QString::fromLatin1(end.text))),
            QStringList { QStringLiteral("1") })
            << "the note was not stored";
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT s.IS_MODIFIED FROM VOFILE_STATE s JOIN ZAZ_FILE f ON "
                                        "s.FILE_OID = f.ZAZ_File_ID WHERE f.FILE_ID = 'NW-1001'")),
            QStringList { QStringLiteral("1") });
    }
}

// The worker types a note on Building Info of Client 1 Ltd (New Note and typing, without the note's
// own Done) and presses the back key, the note's box still with the focus: the note is kept as the
// screen's back button keeps it.
TEST_F(DeviceKeysTest, ANoteBeingTypedOnBuildingInfoIsKeptByTheBackKey)
{
    fillDevice();
    startChild(server.url(), QStringLiteral("DeviceKeysChild.TypesANoteOnBuildingInfoAndPressesTheBackKey"));
    EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_BUILDING_INFO WHERE NOTES LIKE '%Meter room behind the "
                                    "lift%'")),
        QStringList { QStringLiteral("1") })
        << "the note was not stored";
}

// The worker opens Text Notes on Client 1 Ltd and types a note; the back key leaves the dialog as
// its Done would, keeping the note, and keeps the dashboard; the next press goes home; Client 2 Ltd
// then shows no dialog of Client 1 Ltd. A dialog left open as its screen goes (the way home) is
// closed too.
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

TEST(DeviceKeysChild, TypesANoteOnBuildingInfoAndPressesTheBackKey)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DeviceKeysTest";
    ChildProgram child;
    ASSERT_TRUE(child.openFile(QStringLiteral("Client 1 Ltd")));
    ASSERT_TRUE(child.tap(QStringLiteral("btnBuildingInfo")));
    ASSERT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::BuildingInfo; }));
    child.settle();
    ASSERT_TRUE(child.tap(QStringLiteral("btnAddNote")));
    auto *memo = child.visible<QPlainTextEdit>(QStringLiteral("memNote"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("Meter room behind the lift"));
    child.pressBackKey();
    EXPECT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::CaseData; }))
        << "the back key did not leave the screen";
}

// The lists the window shows, each with its rows, for a failure's message.
std::string ListsShown(ChildProgram &child)
{
    QStringList lists;
    // The list class has no meta-object of its own: a QObject cast would take any widget for one.
    for (QWidget *widget : child.window().findChildren<QWidget *>()) {
        auto *list = dynamic_cast<TVOCustomListView *>(widget);
        if (list == nullptr || !list->isVisible())
            continue;
        QStringList rows;
        for (int row = 0; row < list->ItemCount(); ++row)
            rows << list->GetItem(row)->Text();
        lists << list->objectName() + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    return lists.join(QLatin1Char('\n')).toStdString();
}

// Client 1 Ltd, the inventory, the Lobby's items, the menu of Lamp 1 ("LED lamp 9W replaces Lamp
// 1"), Item Info: New Note, and the text typed into the note.
void TypeANoteInItemInfo(ChildProgram &child, const QString &text)
{
    ASSERT_TRUE(child.openFile(QStringLiteral("Client 1 Ltd")));
    ASSERT_TRUE(child.tap(QStringLiteral("btnInventory")));
    ASSERT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::ListViewDisplay; }));
    child.settle();
    ASSERT_TRUE(child.tap(QStringLiteral("swAllShowArea")));
    TVOListView *areas = nullptr;
    ASSERT_TRUE(child.waitFor([&] {
        areas = child.visible<TVOListView>(QStringLiteral("lvAllItems"));
        return areas && child.rowOf(areas, QStringLiteral("Lobby")) >= 0;
    })) << ListsShown(child);
    TapRowObject(areas, child.rowOf(areas, QStringLiteral("Lobby")), QStringLiteral("ButtonMiddleLeft"));
    TVOListView *items = nullptr;
    ASSERT_TRUE(child.waitFor([&] {
        items = child.visible<TVOListView>(QStringLiteral("lvAddItemsInArea"));
        return items && child.rowOf(items, QStringLiteral("LED lamp 9W")) >= 0;
    })) << ListsShown(child);
    // Lamp 1's row, which shows the lamp that replaces it.
    TapRowObject(items, child.rowOf(items, QStringLiteral("LED lamp 9W")), QStringLiteral("ButtonRight"));
    TfrmMoreMenuEntry *itemInfo = nullptr;
    ASSERT_TRUE(child.waitFor([&] {
        for (TfrmMoreMenuEntry *entry : child.window().findChildren<TfrmMoreMenuEntry *>())
            if (entry->isVisible() && entry->lblTitle->text() == QLatin1String("Item Info"))
                itemInfo = entry;
        return itemInfo != nullptr;
    }));
    Tap(itemInfo);
    ASSERT_TRUE(child.waitFor([&] { return child.visible<QWidget>(QStringLiteral("memNote")) != nullptr; }))
        << "Item Info did not open";
    child.settle();
    ASSERT_TRUE(child.tap(QStringLiteral("btnAddNote")));
    auto *memo = child.visible<QPlainTextEdit>(QStringLiteral("memNote"));
    ASSERT_NE(memo, nullptr);
    ASSERT_FALSE(memo->isReadOnly());
    memo->selectAll();
    QTest::keyClicks(memo, text);
}

TEST(DeviceKeysChild, TypesANoteInItemInfoAndIsTerminated)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DeviceKeysTest";
    // As the program's entry installs them.
    InstallQuitOnTerminationSignals();
    ChildProgram child;
    child.program().EndOnTerminationSignals();
    TypeANoteInItemInfo(child, QStringLiteral("Typed before the end of the session"));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(child.waitFor([&] { return !child.window().isVisible(); }, 20000)) << "the window stayed";
}

TEST(DeviceKeysChild, TypesANoteInItemInfoAndClosesTheWindow)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DeviceKeysTest";
    ChildProgram child;
    TypeANoteInItemInfo(child, QStringLiteral("Typed before the window closed"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(child.window().close());
}

} // namespace
} // namespace kirn
