// The looking-only sweep: on a file exactly as the test server sends it (documents, notes and
// measures; no proposal, no drawing), every screen the tap sweep presents is left by each of its
// ways out (its back arrow, its Done, OK, Cancel and Close buttons, and going home), and every
// dialog its buttons, its rows' buttons and its grids' cells open inside the window is left by each
// of its ways out (Done, OK, Cancel, Close, a tap beside it), with no input. After each look the
// file is not marked changed, every stored column of the case's tables is byte for byte what it
// was, and so is every file of the photo folder; at the end a synchronisation sends no file. What
// it opened is listed in the test output.
#include "app/controls/sub_dialog.h"
#include "app/controls/veltrin_edit.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "look_device.h"
#include "look_sweep.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "sync/test_server_process.h"
#include "tap_sweep.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace kirn {
namespace {

const QString kSweptUser = QStringLiteral("ina.installer");
const QString kSweptUserPassword = QStringLiteral("Install&Pass+1");
const QString kFileID = QStringLiteral("{F0000001-0000-4000-8000-000000000001}");

const TViewEnum kScreens[] = { TViewEnum::CaseData, TViewEnum::Home, TViewEnum::Welcome, TViewEnum::Account,
    TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes, TViewEnum::NotePhoto, TViewEnum::CaseComplete,
    TViewEnum::Synchronize, TViewEnum::OperatingSchedules, TViewEnum::NewOperatingSchedule,
    TViewEnum::ViewEditOperatingSchedule, TViewEnum::PhotoDevice, TViewEnum::NewFileWithProgram,
    TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost, TViewEnum::BuildingInfo, TViewEnum::Attachments,
    TViewEnum::PopOverrideControlEnergyReduction, TViewEnum::PopMeasureInfo, TViewEnum::ListViewDisplay,
    TViewEnum::Drawings, TViewEnum::EditProposalNew };

// The screens that reach the server: left only by going home, and no dialog of theirs is opened.
bool ReachesTheServer(TViewEnum view)
{
    return view == TViewEnum::Welcome || view == TViewEnum::Synchronize || view == TViewEnum::Account;
}

// Columns a screen works out from the file and may store: the audit steps' states, the scripts'
// shared properties and the screen configuration the scripts leave on the device. They are
// compared from the first visit of the dashboard on.
bool IsWorkedOutState(const QString &table, const QString &column)
{
    return (table == u"ZAZ_FILE" && (column == u"AUDIT_SCRIPT_DATAS" || column == u"GLOBAL_SCRIPT_PROPERTIES"))
        || (table == u"ZAZ_TO_DO" && column == u"AUDIT_STEP_STATE_DATA")
        || (table == u"VOFILE_STATE" && column == u"DYNAMIC_UICONFIGURATION");
}

class LookOnlySweepTest : public testing::Test {
protected:
    TVOApplication &app() { return device.program().application(); }
    TPresentationController &presentation() { return app().PresentationController(); }
    TViewEnum currentView() { return presentation().GetCurrentView(); }
    TViewMain &window() { return device.program().window(); }

    void tap(const QString &objectName)
    {
        QWidget *widget = nullptr;
        ASSERT_TRUE(device.waitFor([&] { return (widget = device.find<QWidget>(objectName)) != nullptr; }, 20000))
            << objectName.toStdString();
        kirn::Tap(widget);
        QCoreApplication::processEvents();
    }

    void type(const QString &objectName, const QString &text)
    {
        auto *edit = device.find<QLineEdit>(objectName);
        ASSERT_NE(edit, nullptr) << objectName.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void waitFor(TViewEnum view)
    {
        ASSERT_TRUE(device.waitFor([&] { return currentView() == view; }, 60000))
            << ViewEnumName(view).toStdString() << " did not come; "
            << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    }

    void settle()
    {
        (void)QTest::qWaitFor([&] { return !presentation().IsTimedChangePending(); }, 20000);
        SettleTimers(20);
    }

    void openFileFromHome()
    {
        TVOListView *list = nullptr;
        ASSERT_TRUE(device.waitFor(
            [&] {
                list = device.find<TVOListView>(QStringLiteral("VOListView1"));
                return list && list->ItemCount() > 0;
            },
            20000));
        for (int row = 0; row < list->ItemCount(); ++row) {
            if (list->GetItem(row)->Text() != u"Client 1 Ltd")
                continue;
            TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QStringLiteral("ButtonRight"));
            ASSERT_NE(object, nullptr);
            // A row's buttons are placed when the list draws it; a person taps what is drawn.
            list->ScrollTo(row);
            ASSERT_TRUE(device.waitFor([&] { return !object->LocalRect().isEmpty(); }, 20000));
            kirn::Tap(list, object->LocalRect().center().toPoint());
            waitFor(TViewEnum::CaseData);
            return;
        }
        FAIL() << "no row of the first file";
    }

    // The device as a worker gets it: signed in on the welcome screen, whose first synchronisation
    // brought the files as the server holds them.
    void signIn()
    {
        device.start();
        ASSERT_TRUE(
            device.waitFor([&] { return device.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }));
        type(QStringLiteral("edtURL"), server.url());
        type(QStringLiteral("edtUsername"), kSweptUser);
        type(QStringLiteral("edtPassword"), kSweptUserPassword);
        tap(QStringLiteral("btnFinalizeAccountSetup"));
        waitFor(TViewEnum::Home);
        ASSERT_EQ(
            device.stored(QStringLiteral("SELECT ifnull(json_array_length(FILE_PROPOSALS, '$.items'), 0) || '|' || "
                                         "quote(FILE_DRAWINGS) FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE "
                                         "'%F0000001-0000-4000-8000-000000000001%'")),
            QStringLiteral("0|NULL"))
            << "the server's file has neither a proposal nor a drawing";
    }

    // Every stored column of the case's tables, by table and column: each column's rows as SQLite
    // quotes them, read through one connection with a query a table; and every file of the photo
    // folder by its content.
    QMap<QString, QString> storedState()
    {
        QMap<QString, QString> columns;
        mapper::Database store(device.databaseFile());
        QStringList tables;
        {
            mapper::Statement query(store,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                               "AND (name LIKE 'ZAZ_%' OR name = 'VOFILE_STATE') ORDER BY name"));
            while (query.step())
                tables << query.columnText(0);
        }
        static const QStringList kLibraries = { QStringLiteral("ZAZ_PROGRAM"), QStringLiteral("ZAZ_VALUE_LIST"),
            QStringLiteral("ZAZ_AREA_ITEM_CLASS"), QStringLiteral("ZAZ_MAPPING"), QStringLiteral("ZAZ_CATALOG") };
        for (const QString &table : tables) {
            if (std::any_of(
                    kLibraries.begin(), kLibraries.end(), [&](const QString &l) { return table.startsWith(l); }))
                continue;
            QStringList names;
            {
                mapper::Statement query(
                    store, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
                while (query.step())
                    names << query.columnText(0);
            }
            if (names.isEmpty())
                continue;
            QStringList quoted;
            for (const QString &name : names) {
                quoted << QStringLiteral("quote(\"%1\")").arg(name);
                columns.insert(table + QLatin1Char('.') + name, QString());
            }
            mapper::Statement rows(store,
                QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid")
                    .arg(quoted.join(QLatin1Char(',')), table));
            while (rows.step()) {
                const QString rowid = rows.columnText(0);
                for (int column = 0; column < names.size(); ++column) {
                    QString &values = columns[table + QLatin1Char('.') + names[column]];
                    if (!values.isEmpty())
                        values += QLatin1Char('\n');
                    values += rowid + QLatin1Char('=') + rows.columnText(column + 1);
                }
            }
        }
        const QString photos = QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos"));
        QDirIterator files(photos, QDir::Files);
        while (files.hasNext()) {
            QFile photo(files.next());
            photo.open(QIODevice::ReadOnly);
            columns.insert(QStringLiteral("photo folder.") + QFileInfo(photo).fileName(),
                QString::fromLatin1(QCryptographicHash::hash(photo.readAll(), QCryptographicHash::Sha256).toHex()));
        }
        return columns;
    }

    // What changed since the baseline, named by column; the baseline then follows the store, so
    // that each look is judged on its own.
    QStringList changesSinceBaseline()
    {
        const QMap<QString, QString> now = storedState();
        QStringList changes;
        QStringList keys = now.keys() + baseline.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            const QString table = key.section(QLatin1Char('.'), 0, 0);
            const QString name = key.section(QLatin1Char('.'), 1);
            if (!dashboardVisited && IsWorkedOutState(table, name))
                continue;
            if (baseline.value(key) != now.value(key))
                changes << key;
        }
        baseline = now;
        // A mark is taken back, so that the next look is judged on its own.
        if (changes.contains(QStringLiteral("VOFILE_STATE.IS_MODIFIED"))) {
            for (TIBF_File *file : objectStore->ObjectManager()->FindAll<TIBF_File>()) {
                if (TVOFileState *state = FindFileStateObjectForFile(file)) {
                    state->SetIsModified(false);
                    objectStore->ObjectManager()->SaveOrUpdate(state);
                }
            }
            objectStore->ObjectManager()->Flush();
            baseline = storedState();
        }
        return changes;
    }

    TIBF_File *sweptFile() { return objectStore->ObjectManager()->Find<TIBF_File>(QUuid::fromString(kFileID)); }

    void goHome()
    {
        presentation().ClearStack();
        presentation().PresentView(TViewEnum::Home);
        settle();
    }

    // The screen as a worker reaches it: from home, with the file open.
    bool present(TViewEnum view)
    {
        if (view != TViewEnum::Home && view != TViewEnum::Welcome)
            goHome();
        app().SetCurrentFile(sweptFile());
        try {
            presentation().PresentView(view);
        } catch (...) {
            return false;
        }
        settle();
        if (currentView() != view)
            return false;
        // A screen that opens with a dialog: it is cancelled as a worker would.
        if (TSubDialogOverlay *overlay = OpenSubDialogOverlay(window()))
            tapBeside(overlay);
        return true;
    }

    QWidget *layerOf(TViewEnum view)
    {
        return window().MainTab(view) ? window().MainTab(view) : window().PopOverTab(view);
    }

    void tapBeside(TSubDialogOverlay *overlay)
    {
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, Qt::NoModifier, overlay->mapTo(&window(), QPoint(2, 2)));
        QTest::qWait(30);
        settle();
    }

    // After a way out: home, by going there, or with the Cancel of a form that keeps its screen
    // until it is filled in (a new operating schedule); the welcome screen takes the worker home
    // itself once its synchronisation has ended.
    void endAtHome(TViewEnum shown)
    {
        if (shown == TViewEnum::Welcome)
            (void)device.waitFor([&] { return currentView() == TViewEnum::Home; }, 120000);
        if (currentView() != TViewEnum::Home)
            goHome();
        if (currentView() == TViewEnum::Home)
            return;
        QWidget *layer = layerOf(currentView());
        for (QWidget *cancel : layer ? layer->findChildren<QWidget *>(QStringLiteral("btnCancel")) : QList<QWidget *>())
            if (cancel->isVisible()) {
                kirn::Tap(cancel);
                settle();
                break;
            }
        goHome();
        EXPECT_EQ(currentView(), TViewEnum::Home) << ViewEnumName(shown).toStdString() << " could not be left";
    }

    // Leaves the screen by tapping the way out; the screen stays when the way is refused.
    void takeWayOut(TViewEnum view, const LookControl &way)
    {
        if (QWidget *layer = layerOf(view); layer && currentView() == view)
            (void)TapLookControl(window(), layer, way);
        QTest::qWait(30);
        settle();
        // A way out that stays (a question answered, a message shown) is left by going home.
        if (TSubDialogOverlay *overlay = OpenSubDialogOverlay(window()))
            tapBeside(overlay);
    }

    // The way back from the screen: its back arrow when it has one, else going home.
    void leaveScreen(TViewEnum view, const QList<LookControl> &ways)
    {
        for (const LookControl &way : ways)
            if (way.button == u"btnLeft") {
                takeWayOut(view, way);
                break;
            }
        endAtHome(view);
    }

    void check(const QString &what)
    {
        const QStringList changes = changesSinceBaseline();
        opened << what;
        if (!changes.isEmpty())
            rewritten << what + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
    }

    // Each way out of the screen, from a fresh presentation each.
    void leaveByEveryWay(TViewEnum view, const QList<LookControl> &ways)
    {
        const QString name = ViewEnumName(view);
        if (present(view)) {
            endAtHome(view);
            check(name + QStringLiteral(", left by going home"));
        }
        for (const LookControl &way : ways) {
            if (!present(view))
                break;
            takeWayOut(view, way);
            endAtHome(view);
            check(name + QStringLiteral(", left by ") + way.description);
        }
    }

    // Each dialog that the screen's controls open inside the window, left by each of its ways out.
    void openEveryDialog(TViewEnum view, const QList<LookControl> &screenWays)
    {
        const QString name = ViewEnumName(view);
        if (!present(view) || !layerOf(view))
            return;
        QList<LookControl> openers
            = LookButtons(layerOf(view), false) + LookRowButtons(layerOf(view)) + LookCells(layerOf(view));
        for (qsizetype index = 0; index < openers.size(); ++index) {
            const LookControl opener = openers.at(index);
            if (!present(view))
                break;
            changesSinceBaseline();
            const QString what = QStringLiteral("  %1 > the dialog of %2").arg(name, opener.description);
            TSubDialogOverlay *overlay = openDialog(view, opener);
            if (overlay == nullptr) {
                // A menu the tap opened: its entries that show something ("Item Info") open dialogs
                // to look at in turn; the others act.
                if (opener.menuEntry.isEmpty() && currentView() == view)
                    for (TfrmMoreMenuEntry *entry : ShownMenuEntries(layerOf(view)))
                        if (entry->lblTitle->text().endsWith(QLatin1String(" Info"))) {
                            LookControl viaMenu = opener;
                            viaMenu.menuEntry = entry->lblTitle->text();
                            viaMenu.description += QStringLiteral(", its menu's \"%1\"").arg(viaMenu.menuEntry);
                            openers << viaMenu;
                        }
                // A tap that opened no dialog acted on its own (another screen, a switch): not a look.
                endAtHome(view);
                changesSinceBaseline();
                continue;
            }
            const QList<LookControl> dialogWays = LookButtons(overlay, true);
            tapBeside(overlay);
            QString leftBy = QStringLiteral("a tap beside it");
            // A dialog that may hold work (photos, a signature) stays open on a tap beside it: it is
            // closed by its first way out, so that it opens again for the next look.
            if (QPointer<TSubDialogOverlay> still = OpenSubDialogOverlay(window()); still && !dialogWays.isEmpty()) {
                (void)TapLookControl(window(), still, dialogWays.first());
                QTest::qWait(30);
                settle();
                leftBy += QStringLiteral(", which kept it open, then ") + dialogWays.first().description;
            }
            leaveScreen(view, screenWays);
            check(what + QStringLiteral(", left by ") + leftBy);
            for (const LookControl &way : dialogWays) {
                if (!present(view) || (overlay = openDialog(view, opener)) == nullptr)
                    break;
                if (!TapLookControl(window(), overlay, way))
                    opened << what + QStringLiteral(" (%1 not reached)").arg(way.description);
                QTest::qWait(30);
                settle();
                // A way out that keeps its dialog (a message shown) is taken away, so that the sweep
                // goes on; the look is judged all the same.
                if (QPointer<TSubDialogOverlay> still = OpenSubDialogOverlay(window())) {
                    tapBeside(still);
                    if (still && still->isVisible())
                        still->hide();
                }
                leaveScreen(view, screenWays);
                check(what + QStringLiteral(", left by ") + way.description);
            }
        }
    }

    TSubDialogOverlay *openDialog(TViewEnum view, const LookControl &opener)
    {
        QTimer closer;
        CloseEveryPopupAndModalBy(closer);
        if (!TapLookControl(window(), layerOf(view), opener))
            return nullptr;
        QTest::qWait(30);
        settle();
        TSubDialogOverlay *overlay = currentView() == view ? OpenSubDialogOverlay(window()) : nullptr;
        // A dialog's ways out are enabled once it has loaded what it shows (a PDF, photos).
        if (overlay != nullptr)
            (void)QTest::qWaitFor([&] { return !LookButtons(overlay, true).isEmpty(); }, 5000);
        return overlay;
    }

    RecordingDialogs dialogs;
    TestServerProcess server;
    LookDevice device;
    QMap<QString, QString> baseline;
    bool dashboardVisited = false;
    QStringList opened;
    QStringList rewritten;
};

TEST_F(LookOnlySweepTest, LookingAtEveryScreenAndDialogLeftByEveryWayOutLeavesTheFileAsItWas)
{
    ASSERT_TRUE(server.isListening());
    signIn();
    if (HasFatalFailure())
        return;
    baseline = storedState();
    ASSERT_TRUE(baseline.contains(QStringLiteral("ZAZ_FILE.FILE_DRAWINGS")));
    server.clearRequests();

    // The first visit of the dashboard as a worker makes it: the file's row on the home screen.
    openFileFromHome();
    if (HasFatalFailure())
        return;
    SettleTimers(100);
    endAtHome(TViewEnum::CaseData);
    check(QStringLiteral("CaseData (first visit, from the home list)"));
    dashboardVisited = true;

    for (TViewEnum view : kScreens) {
        if (ReachesTheServer(view)) {
            leaveByEveryWay(view, {});
            continue;
        }
        if (!present(view)) {
            opened << ViewEnumName(view) + QStringLiteral(" (not presented)");
            endAtHome(view);
            changesSinceBaseline();
            continue;
        }
        const QList<LookControl> ways = LookButtons(layerOf(view), true);
        endAtHome(view);
        check(ViewEnumName(view) + QStringLiteral(", first visit, left by going home"));
        leaveByEveryWay(view, ways);
        openEveryDialog(view, ways);
    }

    std::cout << "The looking-only sweep opened and left:\n";
    for (const QString &line : opened)
        std::cout << "  " << line.toStdString() << "\n";
    EXPECT_TRUE(rewritten.isEmpty()) << "looking changed the file:\n  "
                                     << rewritten.join(QStringLiteral("\n  ")).toStdString();

    // A synchronisation after all that looking sends no file and asks nothing.
    goHome();
    dialogs.texts.clear();
    tap(QStringLiteral("btnSync"));
    tap(QStringLiteral("btnSyncFiles"));
    ASSERT_TRUE(device.waitFor([&] { return device.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr; }))
        << "the run did not end";
    auto *result = device.find<QLabel>(QStringLiteral("lblSuccess"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("success"));
    QStringList uploads;
    for (const nlohmann::json &request : server.requests()) {
        const QString path = QString::fromStdString(request.value("path", std::string()));
        if (path.contains(QLatin1String("Files/PostOrPutFile")) || path.contains(QLatin1String("Files/PutFailedFile")))
            uploads << path;
    }
    EXPECT_TRUE(uploads.isEmpty()) << uploads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kirn
