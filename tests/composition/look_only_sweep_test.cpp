// The looking-only sweep: on a file freshly downloaded from the test server that carries a
// proposal, a drawing, documents and notes, every screen the tap sweep presents and every dialog
// their buttons open inside the window is opened and left without input. After each, the file is
// not marked changed, keeps its time stamp, and every stored column of the case's tables is byte
// for byte what it was. What it opened is listed in the test output.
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
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "sync/test_server_process.h"
#include "tap_sweep.h"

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
const QString kIsSweptFile = QStringLiteral("upper(ZAZ_File_ID) LIKE '%F0000001-0000-4000-8000-000000000001%'");
// A drawing of the lobby, as the drawings screen writes one.
const QString kDrawing
    = QStringLiteral(R"({"drawings":[{"title":"Ground floor","id":"{00000000-0000-0000-0000-00000000000D}",)"
                     R"("data":[{"pathType":"rect","pathData":"","foreGroundColor":-16777216,"backGroundColor":-1,)"
                     R"("lineThickness":0.10000000149011612,"noFill":true,)"
                     R"("boundingRectangle":[1.0,2.0,3.0,4.0,[[1.0,2.0],1.0,2.0],[[3.0,4.0],3.0,4.0]]}],)"
                     R"("areaLinks":[{"areaCompareID":"{A0000001-0000-4000-8000-000000000000}","name":"Lobby",)"
                     R"("position":[[10.5,20.0],10.5,20.0],"scale":[1.0,1.0]}],"targetSize":[800.0,600.0]}]})");

const TViewEnum kScreens[] = { TViewEnum::CaseData, TViewEnum::Home, TViewEnum::Welcome, TViewEnum::Account,
    TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes, TViewEnum::NotePhoto, TViewEnum::CaseComplete,
    TViewEnum::Synchronize, TViewEnum::OperatingSchedules, TViewEnum::NewOperatingSchedule,
    TViewEnum::ViewEditOperatingSchedule, TViewEnum::PhotoDevice, TViewEnum::NewFileWithProgram,
    TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost, TViewEnum::BuildingInfo, TViewEnum::Attachments,
    TViewEnum::PopOverrideControlEnergyReduction, TViewEnum::PopMeasureInfo, TViewEnum::ListViewDisplay,
    TViewEnum::Drawings, TViewEnum::EditProposalNew };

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

    // The device as the sweep finds it: signed in, the first file made into a proposal on this
    // device, given a drawing, sent and downloaded again.
    void prepareFreshlyDownloadedFile()
    {
        device.start();
        ASSERT_TRUE(
            device.waitFor([&] { return device.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }));
        type(QStringLiteral("edtURL"), server.url());
        type(QStringLiteral("edtUsername"), kSweptUser);
        type(QStringLiteral("edtPassword"), kSweptUserPassword);
        tap(QStringLiteral("btnFinalizeAccountSetup"));
        waitFor(TViewEnum::Home);
        openFileFromHome();
        tap(QStringLiteral("btnProposals"));
        waitFor(TViewEnum::EditProposalNew);
        SettleTimers(100);
        presentation().ClearStack();
        presentation().PresentView(TViewEnum::Home);
        waitFor(TViewEnum::Home);
        device.stop();
        device.execute(QStringLiteral("UPDATE ZAZ_FILE SET FILE_DRAWINGS = '%1' WHERE %2").arg(kDrawing, kIsSweptFile));
        // The server's copy then holds no audit steps' states, as a file made on another device
        // and never opened on this one: the first visit below works them out.
        device.execute(QStringLiteral("UPDATE ZAZ_FILE SET AUDIT_SCRIPT_DATAS = NULL, GLOBAL_SCRIPT_PROPERTIES = NULL "
                                      "WHERE %1")
                           .arg(kIsSweptFile));
        device.execute(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1"));
        device.start();
        waitFor(TViewEnum::Home);
        tap(QStringLiteral("btnSync"));
        tap(QStringLiteral("btnSyncFiles"));
        ASSERT_TRUE(
            device.waitFor([&] { return device.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr; }));
        auto *result = device.find<QLabel>(QStringLiteral("lblSuccess"));
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->text(), QStringLiteral("success"));
        tap(QStringLiteral("btnCloseThisWindow"));
        waitFor(TViewEnum::Home);
        ASSERT_NE(device.stored(QStringLiteral("SELECT FILE_PROPOSALS FROM ZAZ_FILE WHERE %1").arg(kIsSweptFile)),
            QStringLiteral("NULL"));
        ASSERT_EQ(device.stored(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE WHERE IS_MODIFIED = 1")),
            QStringLiteral("0"));
    }

    // Every stored column of the case's tables, by table, row and column: each column's rows as
    // SQLite quotes them, read through one connection with a query a table.
    QMap<QString, QString> storedColumns()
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
                QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table));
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
        return columns;
    }

    // What changed since the baseline, named by column; the baseline then follows the store, so
    // that each screen is judged on its own.
    QStringList changesSinceBaseline()
    {
        const QMap<QString, QString> now = storedColumns();
        QStringList changes;
        for (auto column = now.begin(); column != now.end(); ++column) {
            const QString table = column.key().section(QLatin1Char('.'), 0, 0);
            const QString name = column.key().section(QLatin1Char('.'), 1);
            if (!dashboardVisited && IsWorkedOutState(table, name))
                continue;
            if (baseline.value(column.key()) != column.value())
                changes << column.key();
        }
        baseline = now;
        // A mark is taken back, so that the next screen is judged on its own.
        if (changes.contains(QStringLiteral("VOFILE_STATE.IS_MODIFIED"))) {
            for (TIBF_File *file : objectStore->ObjectManager()->FindAll<TIBF_File>()) {
                if (TVOFileState *state = FindFileStateObjectForFile(file)) {
                    state->SetIsModified(false);
                    objectStore->ObjectManager()->SaveOrUpdate(state);
                }
            }
            objectStore->ObjectManager()->Flush();
            baseline = storedColumns();
        }
        return changes;
    }

    TIBF_File *sweptFile() { return objectStore->ObjectManager()->Find<TIBF_File>(QUuid::fromString(kFileID)); }

    bool present(TViewEnum view)
    {
        if (view != TViewEnum::Home && view != TViewEnum::Welcome) {
            presentation().ClearStack();
            presentation().PresentView(TViewEnum::Home);
            (void)QTest::qWaitFor([&] { return !presentation().IsTimedChangePending(); }, 20000);
        }
        app().SetCurrentFile(sweptFile());
        try {
            presentation().PresentView(view);
        } catch (...) {
            return false;
        }
        (void)QTest::qWaitFor([&] { return !presentation().IsTimedChangePending(); }, 20000);
        SettleTimers(20);
        return currentView() == view;
    }

    void goHome()
    {
        presentation().ClearStack();
        presentation().PresentView(TViewEnum::Home);
        (void)QTest::qWaitFor([&] { return !presentation().IsTimedChangePending(); }, 20000);
        SettleTimers(20);
    }

    // Leaves the screen as a worker does who goes home; a form that keeps its screen until it is
    // filled in (a new operating schedule) is left with its Cancel, and the welcome screen takes
    // the worker home itself once its synchronisation has ended.
    void leave()
    {
        const TViewEnum shown = currentView();
        goHome();
        if (shown == TViewEnum::Welcome)
            (void)device.waitFor([&] { return currentView() == TViewEnum::Home; }, 120000);
        if (currentView() == TViewEnum::Home)
            return;
        TViewMain &window = device.program().window();
        QWidget *layer = window.MainTab(shown) ? window.MainTab(shown) : window.PopOverTab(shown);
        for (QWidget *cancel : layer ? layer->findChildren<QWidget *>(QStringLiteral("btnCancel")) : QList<QWidget *>())
            if (cancel->isVisible()) {
                kirn::Tap(cancel);
                (void)QTest::qWaitFor([&] { return !presentation().IsTimedChangePending(); }, 20000);
                break;
            }
        goHome();
        EXPECT_EQ(currentView(), TViewEnum::Home) << ViewEnumName(shown).toStdString() << " could not be left";
    }

    void check(const QString &what)
    {
        const QStringList changes = changesSinceBaseline();
        opened << what;
        if (!changes.isEmpty())
            rewritten << what + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
    }

    RecordingDialogs dialogs;
    TestServerProcess server;
    LookDevice device;
    QMap<QString, QString> baseline;
    bool dashboardVisited = false;
    QStringList opened;
    QStringList rewritten;
};

TEST_F(LookOnlySweepTest, LookingAtEveryScreenAndDialogLeavesTheFileAsItWas)
{
    ASSERT_TRUE(server.isListening());
    prepareFreshlyDownloadedFile();
    if (HasFatalFailure())
        return;
    baseline = storedColumns();
    ASSERT_TRUE(baseline.contains(QStringLiteral("ZAZ_FILE.FILE_DRAWINGS")));

    // The first visit of the dashboard as a worker makes it: the file's row on the home screen.
    openFileFromHome();
    if (HasFatalFailure())
        return;
    SettleTimers(100);
    leave();
    check(QStringLiteral("CaseData (first visit, from the home list)"));
    dashboardVisited = true;

    TViewMain &window = device.program().window();
    for (TViewEnum view : kScreens) {
        const QString name = ViewEnumName(view);
        if (!present(view)) {
            opened << name + QStringLiteral(" (not presented)");
            leave();
            changesSinceBaseline();
            continue;
        }
        QWidget *layer = window.MainTab(view) ? window.MainTab(view) : window.PopOverTab(view);
        if (TSubDialogOverlay *overlay = OpenSubDialogOverlay(window)) {
            // A screen that opens with a dialog: it is cancelled as a worker would.
            QTest::mouseClick(
                window.windowHandle(), Qt::LeftButton, Qt::NoModifier, overlay->mapTo(&window, QPoint(2, 2)));
            QTest::qWait(30);
        }
        leave();
        check(name);
        // The dialogs its buttons open inside the window; the screens that reach the server are
        // left alone, as the tap sweep leaves them.
        if (view == TViewEnum::Welcome || view == TViewEnum::Synchronize || view == TViewEnum::Account || !layer)
            continue;
        if (!present(view))
            continue;
        QStringList openers;
        for (QAbstractButton *button : layer->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->isEnabled() && !TapSweepLeavesAlone(button))
                openers << button->objectName();
        for (const QString &openerName : openers) {
            if (!present(view))
                break;
            QAbstractButton *button = nullptr;
            for (QAbstractButton *candidate : layer->findChildren<QAbstractButton *>(openerName))
                if (candidate->isVisible() && candidate->isEnabled())
                    button = candidate;
            if (button == nullptr || openerName.isEmpty() || OpenSubDialogOverlay(window))
                continue;
            const QString opener = TapSweepDescription(button);
            const QPoint centre = TapSweepVisibleRect(button, button->rect()).center();
            QString receiver;
            if (!TapSweepReaches(button, centre, &receiver))
                continue;
            changesSinceBaseline();
            QTimer closer;
            closer.setInterval(50);
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            });
            closer.start();
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(&window, centre));
            QTest::qWait(30);
            TSubDialogOverlay *overlay = OpenSubDialogOverlay(window);
            if (overlay == nullptr) {
                // A tap that opened no dialog acted on its own (another screen, a switch): not a look.
                closer.stop();
                leave();
                changesSinceBaseline();
                continue;
            }
            // Cancelled with a tap beside it, then the screen is left.
            QTest::mouseClick(
                window.windowHandle(), Qt::LeftButton, Qt::NoModifier, overlay->mapTo(&window, QPoint(2, 2)));
            QTest::qWait(30);
            if (QPointer<TSubDialogOverlay> still = OpenSubDialogOverlay(window))
                still->hide();
            closer.stop();
            leave();
            check(QStringLiteral("  %1 > the dialog of %2").arg(name, opener));
        }
    }

    std::cout << "The looking-only sweep opened and left:\n";
    for (const QString &line : opened)
        std::cout << "  " << line.toStdString() << "\n";
    EXPECT_TRUE(rewritten.isEmpty()) << "looking changed the file:\n  "
                                     << rewritten.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace
} // namespace kirn
