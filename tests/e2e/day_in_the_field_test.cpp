// A day in the field, end to end: the real program on a fresh data folder against the project's
// test server on 127.0.0.1, driven through the widgets a worker touches (clicks and keys on the
// screens' controls, found by object name). Assertions read the store and the server's state. A
// picture of the window is kept after each step. Messages and questions are answered by the
// recording dialog service (a modal box would wait for a person).
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "components/list_view.h"
#include "components/list_item_object.h"
#include "field_device.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/sync_child_process.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "orm/object_graph_writer.h"
#include "screens/editors/layout_line.h"
#include "screens/inventory/more_menu_entry.h"
#include "sync/test_server_process.h"
#include "fixtures/tap.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <set>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
const QString kFirstFile = QStringLiteral("Client 1 Ltd");

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    kirn::Tap(widget);
    QCoreApplication::processEvents();
}

void type(QLineEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList rowTexts(TVOListView *list)
{
    QStringList texts;
    for (int row = 0; list && row < list->ItemCount(); ++row)
        texts << list->GetItem(row)->Text();
    return texts;
}

// Taps the named object of the list row whose text is given; its rectangle is in list coordinates.
void tapRow(TVOListView *list, const QString &text, const char *objectName)
{
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->ItemCount(); ++row) {
        if (list->GetItem(row)->Text() != text)
            continue;
        TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QString::fromLatin1(objectName));
        ASSERT_NE(object, nullptr) << objectName;
        QCoreApplication::processEvents();
        kirn::Tap(list, object->LocalRect().center().toPoint());
        QCoreApplication::processEvents();
        return;
    }
    FAIL() << "no row " << text.toStdString();
}

const QString kInspector = QStringLiteral("ivo.inspector");
const QString kInspectorPassword = QStringLiteral("Inspect/Pass=2");
const QString kFirstFileId = QStringLiteral("F0000001-0000-4000-8000-000000000001");

// The file's object graph as the program writes it for the server.
nlohmann::json fileGraph(FieldDevice &on, const QString &id)
{
    Q_UNUSED(on);
    for (TIBF_File *file : objectStore->ObjectManager()->FindAll<TIBF_File>()) {
        if (file->ID() == QUuid::fromString(id)) {
            TVeltrinJsonSerializer writer;
            return nlohmann::json::parse(writer.ToJsonUtf8(file));
        }
    }
    return nullptr;
}

// What differs between two devices holding the same file: the graph's own numbering of objects
// ("$id", "$ref" follow the order the writer meets them, which the store's load order decides), the
// time of the last save ("LastModifiedDate", stamped by every device that stores the file), and the
// history ("History": the receiving device opens a stage of its own, under its user).
nlohmann::json withoutVolatileKeys(nlohmann::json graph)
{
    static const std::set<std::string> kVolatile = { "$id", "$ref", "LastModifiedDate", "History" };
    if (graph.is_object()) {
        nlohmann::json kept = nlohmann::json::object();
        for (auto member = graph.begin(); member != graph.end(); ++member)
            if (!kVolatile.count(member.key()))
                kept[member.key()] = withoutVolatileKeys(member.value());
        return kept;
    }
    if (graph.is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json &element : graph)
            kept.push_back(withoutVolatileKeys(element));
        return kept;
    }
    return graph;
}

void typeInto(QLineEdit *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(box, text);
    QCoreApplication::processEvents();
}

void replaceText(QLineEdit *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeInto(box, text);
}

// Taps the named object of a row where the list draws it, scrolled into view first.
void tapRowAt(TVOListView *list, int row, const char *objectName)
{
    ASSERT_NE(list, nullptr);
    ASSERT_GE(row, 0);
    list->ScrollTo(row);
    list->repaint();
    QCoreApplication::processEvents();
    TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QString::fromLatin1(objectName));
    ASSERT_NE(object, nullptr) << objectName;
    const QRectF rect = list->GetItemRect(row);
    kirn::Tap(list, QPointF(rect.left() + object->LocalRect().center().x(), rect.center().y()).toPoint());
    QCoreApplication::processEvents();
}

// Whether qpdf finds the document sound.
bool passesQpdfCheck(const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    QProcess check;
    check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), file.fileName() });
    return check.waitForFinished(60000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// The report page's shown totals, by element id, as the page's text.
QJsonObject reportTotals(QWebEngineView *page)
{
    QJsonObject totals;
    bool answered = false;
    page->page()->runJavaScript(QStringLiteral("JSON.stringify(['proposalName', 'itemCost', 'installationCost', "
                                               "'additionalCosts', 'totalCost', 'incentives', 'allocationIncentive', "
                                               "'savingsPerYear', 'paybackYears', 'sir', 'npv', 'reportState']"
                                               ".reduce(function (shown, id) { var e = document.getElementById(id); "
                                               "shown[id] = e ? e.textContent : null; return shown; }, {}))"),
        [&](const QVariant &result) {
            totals = QJsonDocument::fromJson(result.toString().toUtf8()).object();
            answered = true;
        });
    FieldDevice::waitFor([&] { return answered; }, 10000);
    return totals;
}

// A number as the page shows it: "$1,234.56", "0.64 years", "1.23".
double pageNumber(QString text, bool *read)
{
    text.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QStringLiteral(" years"));
    return text.trimmed().toDouble(read);
}

// The proposal totals that tests/e2e/recompute_proposal.py works out from the stored file.
QJsonObject recomputeProposal(const QString &databaseFile, const QString &fileID)
{
    QProcess script;
    script.start(QStringLiteral("python3"), { QStringLiteral(KIRN_RECOMPUTE_PROPOSAL), databaseFile, fileID });
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        ADD_FAILURE() << script.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
}

class DayInTheFieldTest : public testing::Test {
protected:
    TViewEnum currentView() { return device.program().application().PresentationController().GetCurrentView(); }

    // Welcome: address, user and password typed, the first synchronisation, then the home list.
    void logIn(FieldDevice &on, const QString &user, const QString &password)
    {
        ASSERT_TRUE(on.waitFor([&] { return on.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }))
            << "the welcome screen did not come";
        type(on.find<TVeltrinEdit>(QStringLiteral("edtURL")), server.url());
        type(on.find<TVeltrinEdit>(QStringLiteral("edtUsername")), user);
        type(on.find<TVeltrinEdit>(QStringLiteral("edtPassword")), password);
        on.picture(QStringLiteral("1-welcome"));
        click(on.find<QWidget>(QStringLiteral("btnFinalizeAccountSetup")));
        ASSERT_TRUE(on.waitFor([&] {
            return on.program().application().PresentationController().GetCurrentView() == TViewEnum::Home;
        })) << dialogs.texts.join(QLatin1Char('\n')).toStdString() << "\n"
            << [&] {
                   auto *memo = on.find<QPlainTextEdit>(QStringLiteral("memStatus"));
                   auto *step = on.find<QLabel>(QStringLiteral("lblStep2"));
                   QString text = (memo ? memo->toPlainText() : QString()) + QLatin1Char('\n')
                       + (step ? step->text() : QString()) + QLatin1Char('\n');
                   QDirIterator logs(on.homeFolder(), { QStringLiteral("*.log") }, QDir::Files,
                       QDirIterator::Subdirectories);
                   while (logs.hasNext()) {
                       QFile log(logs.next());
                       if (log.open(QIODevice::ReadOnly))
                           text += QString::fromUtf8(log.readAll().right(6000));
                   }
                   return text.toStdString();
               }();
    }

    // Taps the button of that name and waits for the screen it opens.
    void open(const QString &button, TViewEnum view)
    {
        click(device.find<QWidget>(button));
        ASSERT_TRUE(device.waitFor([&] { return currentView() == view; }, 20000))
            << button.toStdString() << " " << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    }

    // The navigation header's back button.
    void back(TViewEnum to)
    {
        click(device.find<QWidget>(QStringLiteral("btnLeft")));
        ASSERT_TRUE(device.waitFor([&] { return currentView() == to; }, 20000))
            << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    }

    // Home's Sync, then Sync Files; waits for the run's end, reads the completion line (unless it
    // is expected to be kAnyResult) and closes the screen.
    inline static const QString kAnyResult;
    // The completion heading of the last synchronise().
    QString lastSyncHeading;
    void synchronise(FieldDevice &on, const QString &expectedResult = QStringLiteral("success"))
    {
        click(on.find<QWidget>(QStringLiteral("btnSync")));
        ASSERT_TRUE(on.waitFor([&] { return on.find<QWidget>(QStringLiteral("btnSyncFiles")) != nullptr; }, 20000));
        click(on.find<QWidget>(QStringLiteral("btnSyncFiles")));
        ASSERT_TRUE(on.waitFor([&] { return on.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr; }))
            << "the run did not end";
        auto *result = on.find<QLabel>(QStringLiteral("lblSuccess"));
        ASSERT_NE(result, nullptr);
        auto *heading = on.find<QLabel>(QStringLiteral("Label1"));
        lastSyncHeading = heading ? heading->text() : QString();
        on.picture(expectedResult == QStringLiteral("success") ? QStringLiteral("6-synchronised")
                                                               : QStringLiteral("6-synchronised-kept-unsent"));
        if (!expectedResult.isNull()) {
            EXPECT_EQ(result->text(), expectedResult) << syncLog(on).toStdString();
        }
        click(on.find<QWidget>(QStringLiteral("btnCloseThisWindow")));
        ASSERT_TRUE(on.waitFor([&] {
            return on.program().application().PresentationController().GetCurrentView() == TViewEnum::Home;
        }, 20000));
    }

    // Restarts the device twice as a new process of the program itself, then once more as the
    // device's own program, which synchronises its files: no start changes an item's hash or a
    // file's changed mark, no item is hashed to nothing, and the synchronisation sends no file.
    void restartTwiceAndSynchronise(FieldDevice &on)
    {
        on.stop();
        const FieldDevice::StartState before = on.startState();
        ASSERT_FALSE(before.itemHashes.isEmpty());
        ASSERT_EQ(on.itemsHashedToNothing(), 0);
        for (int restart = 1; restart <= 2; ++restart) {
            SCOPED_TRACE(restart);
            const QString failure = on.startAndEndProgramProcess();
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
            EXPECT_EQ(on.startState(), before);
            EXPECT_EQ(on.itemsHashedToNothing(), 0);
        }
        on.start();
        ASSERT_TRUE(on.waitFor(
            [&] { return on.program().application().PresentationController().GetCurrentView() == TViewEnum::Home; },
            20000));
        EXPECT_EQ(on.startState(), before);
        server.clearRequests();
        synchronise(on);
        for (const nlohmann::json &request : server.requests())
            EXPECT_NE(request.value("path", ""), "/vlx/v1/Files/PostOrPutFile") << "a file nobody changed went up";
        EXPECT_EQ(on.itemsHashedToNothing(), 0);
    }

    static TViewEnum viewOf(FieldDevice &on)
    {
        return on.program().application().PresentationController().GetCurrentView();
    }

    // Taps the named button of the device and waits for the screen it opens.
    static void openOn(FieldDevice &on, const QString &button, TViewEnum view)
    {
        click(on.find<QWidget>(button));
        ASSERT_TRUE(on.waitFor([&] { return viewOf(on) == view; }, 20000)) << button.toStdString();
    }

    // From Home, the first file's dashboard.
    static void openFirstFile(FieldDevice &on)
    {
        TVOListView *files = nullptr;
        ASSERT_TRUE(on.waitFor(
            [&] {
                files = on.find<TVOListView>(QStringLiteral("VOListView1"));
                return rowTexts(files).contains(kFirstFile);
            },
            20000));
        tapRow(files, kFirstFile, "ButtonRight");
        ASSERT_TRUE(on.waitFor([&] { return viewOf(on) == TViewEnum::CaseData; }, 20000));
    }

    // The navigation header's back button, through each of the screens given.
    static void backThrough(FieldDevice &on, std::initializer_list<TViewEnum> views)
    {
        for (const TViewEnum to : views) {
            click(on.find<QWidget>(QStringLiteral("btnLeft")));
            ASSERT_TRUE(on.waitFor([&] { return viewOf(on) == to; }, 20000));
        }
    }

    // From Home: the first file's client information, one row typed anew, and back to Home.
    static void editClientRow(FieldDevice &on, const QString &row, const QString &text)
    {
        openFirstFile(on);
        openOn(on, QStringLiteral("btnClientInfo"), TViewEnum::ClientInfo);
        auto *rowWidget = on.find<QWidget>(row);
        ASSERT_NE(rowWidget, nullptr) << row.toStdString();
        type(rowWidget->findChild<QLineEdit *>(), text);
        backThrough(on, { TViewEnum::CaseData, TViewEnum::Home });
    }

    // Starts the stopped device again and waits for Home.
    static void startAtHome(FieldDevice &on)
    {
        on.start();
        ASSERT_TRUE(on.waitFor([&] { return viewOf(on) == TViewEnum::Home; }, 20000));
    }

    // Device B changes the shared file's phone and synchronises; then device A, which holds the
    // older copy, only looks at the file (its dashboard and inventory) and is back at Home.
    void lookAtTheSharedFileAfterTheOtherDeviceEditedIt()
    {
        device.start();
        logIn(device, kInstaller, kInstallerPassword);
        device.stop();
        {
            FieldDevice other(QStringLiteral("other-device"));
            other.start();
            logIn(other, kInspector, kInspectorPassword);
            editClientRow(other, QStringLiteral("Cell phone"), QStringLiteral("555-0199"));
            synchronise(other);
            ASSERT_TRUE(server.file(kFirstFileId).contains("555-0199")) << syncLog(other).toStdString();
        }
        startAtHome(device);
        openFirstFile(device);
        openOn(device, QStringLiteral("btnInventory"), TViewEnum::ListViewDisplay);
        backThrough(device, { TViewEnum::CaseData, TViewEnum::Home });
    }

    int countUploads()
    {
        int uploads = 0;
        for (const nlohmann::json &request : server.requests())
            uploads += request.value("path", "") == "/vlx/v1/Files/PostOrPutFile" ? 1 : 0;
        return uploads;
    }

    // The last run's log, as the settings row keeps it.
    static QString syncLog(FieldDevice &on) { return on.stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")); }

    nlohmann::json fileOnServer(const QString &id)
    {
        const nlohmann::json state = server.state();
        for (const nlohmann::json &file : state["files"])
            if (QString::fromStdString(file.value("id", "")) == id)
                return file;
        return nlohmann::json::object();
    }

    // SQLite finds no damage and no broken reference in the device's store.
    static void expectSoundStore(FieldDevice &on)
    {
        EXPECT_EQ(on.stored(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(on.stored(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")), QStringLiteral("0"));
    }

    // Every file of the server once, none of them kept aside by the failed-file resource.
    void expectOneCopyPerFileOnTheServer()
    {
        const nlohmann::json files = server.state()["files"];
        std::set<std::string> ids;
        for (const nlohmann::json &file : files) {
            const std::string id = file.value("id", "");
            EXPECT_TRUE(ids.insert(id).second) << id << " is held twice";
            EXPECT_EQ(file.value("failedUploads", -1), 0) << id;
        }
        EXPECT_EQ(ids.size(), 4u) << "the seed's four files";
    }

    // From the dashboard: a text note typed into the file's notes dialog, with no note chosen, and
    // Done.
    static void addTextNote(FieldDevice &on, const QString &text)
    {
        click(on.find<QWidget>(QStringLiteral("btnNotesAndMeasures")));
        auto *grid = on.find<QTableWidget>(QStringLiteral("sgNotes"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
        auto *memo = on.find<QPlainTextEdit>(QStringLiteral("Memo1"));
        ASSERT_NE(memo, nullptr);
        kirn::Tap(memo, QPoint(20, 10));
        QTest::keyClicks(memo, text);
        grid->setFocus();
        QCoreApplication::processEvents();
        on.picture(QStringLiteral("9-note"));
        click(on.find<QWidget>(QStringLiteral("btnDone")));
        ASSERT_TRUE(on.waitFor([&] { return on.find<QPlainTextEdit>(QStringLiteral("Memo1")) == nullptr; }, 20000));
    }

    // From the dashboard: the stored note of that row gets a new text, and Done.
    static void editTextNote(FieldDevice &on, int row, const QString &text)
    {
        click(on.find<QWidget>(QStringLiteral("btnNotesAndMeasures")));
        auto *grid = on.find<QTableWidget>(QStringLiteral("sgNotes"));
        ASSERT_NE(grid, nullptr);
        kirn::Tap(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
        QCoreApplication::processEvents();
        auto *memo = on.find<QPlainTextEdit>(QStringLiteral("Memo1"));
        ASSERT_NE(memo, nullptr);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, text);
        grid->setFocus();
        QCoreApplication::processEvents();
        click(on.find<QWidget>(QStringLiteral("btnDone")));
        ASSERT_TRUE(on.waitFor([&] { return on.find<QPlainTextEdit>(QStringLiteral("Memo1")) == nullptr; }, 20000));
    }

    // From the dashboard: a new drawing with one stroke of the pen.
    static void addDrawing(FieldDevice &on, int height)
    {
        openOn(on, QStringLiteral("btnOrphanChecklist"), TViewEnum::Drawings);
        auto *canvas = on.find<QWidget>(QStringLiteral("fDrawBox"));
        ASSERT_NE(canvas, nullptr);
        click(on.find<QWidget>(QStringLiteral("pPen")));
        kirn::Drag(canvas, { QPoint(60, height), QPoint(240, height), QPoint(420, height) });
        on.picture(QStringLiteral("9-drawing"));
        backThrough(on, { TViewEnum::CaseData });
    }

    // From the dashboard: the area's add-items view in the inventory, its item rows listed.
    static TVOListView *openAreaItems(FieldDevice &on, const QString &area)
    {
        openOn(on, QStringLiteral("btnInventory"), TViewEnum::ListViewDisplay);
        click(on.find<QWidget>(QStringLiteral("swAllShowArea")));
        auto *inventory = on.find<TVOListView>(QStringLiteral("lvAllItems"));
        EXPECT_TRUE(on.waitFor([&] { return rowTexts(inventory).contains(area); }, 20000));
        tapRowAt(inventory, rowTexts(inventory).indexOf(area), "ButtonMiddleLeft");
        TVOListView *items = nullptr;
        EXPECT_TRUE(on.waitFor(
            [&] {
                items = on.find<TVOListView>(QStringLiteral("lvAddItemsInArea"));
                return items != nullptr && !rowTexts(items).isEmpty();
            },
            20000));
        return items;
    }

    // Back from the add-items view to the dashboard (the inventory writes its measures on leaving).
    static void leaveAreaItems(FieldDevice &on)
    {
        click(on.find<QWidget>(QStringLiteral("btnAddItemsBack")));
        backThrough(on, { TViewEnum::CaseData });
    }

    // From the dashboard: one more of the area's item, with the row's count button.
    static void countOneMore(FieldDevice &on, const QString &area, const QString &item)
    {
        TVOListView *items = openAreaItems(on, area);
        ASSERT_NE(items, nullptr);
        ASSERT_TRUE(rowTexts(items).contains(item)) << rowTexts(items).join(QLatin1Char(',')).toStdString();
        tapRowAt(items, rowTexts(items).indexOf(item), "ButtonMiddleLeft");
        auto *count = on.find<QWidget>(QStringLiteral("frmItemCount"));
        ASSERT_NE(count, nullptr);
        click(count->findChild<QWidget *>(QStringLiteral("VeltrinButton2")));
        click(count->findChild<QWidget *>(QStringLiteral("btnDone")));
        QTest::qWait(40);
        leaveAreaItems(on);
    }

    // From the dashboard: the area's item removed through its row menu, the question answered Ok.
    void removeItem(FieldDevice &on, const QString &area, const QString &item)
    {
        TVOListView *items = openAreaItems(on, area);
        ASSERT_NE(items, nullptr);
        tapRowAt(items, rowTexts(items).indexOf(item), "ButtonRight");
        TfrmMoreMenuEntry *remove = nullptr;
        for (TfrmMoreMenuEntry *entry : on.window().findChildren<TfrmMoreMenuEntry *>())
            if (entry->isVisible() && entry->lblTitle->text() == QLatin1String("Remove"))
                remove = entry;
        ASSERT_NE(remove, nullptr);
        dialogs.answer = QMessageBox::Ok;
        click(remove);
        dialogs.answer = QMessageBox::Cancel;
        ASSERT_TRUE(on.waitFor([&] { return !rowTexts(items).contains(item); }, 20000));
        leaveAreaItems(on);
    }

    // From the dashboard: the first proposal's prices raised by a margin on its costs.
    void applyMargin(FieldDevice &on, const QString &percent)
    {
        openOn(on, QStringLiteral("btnProposals"), TViewEnum::EditProposalNew);
        auto *items = on.find<QTableView>(QStringLiteral("sgProposedItems"));
        ASSERT_TRUE(on.waitFor([&] { return items && items->model()->rowCount() > 0; }, 20000));
        click(on.find<QWidget>(QStringLiteral("btnEditPrice")));
        type(on.find<QLineEdit>(QStringLiteral("edtMargin")), percent);
        dialogs.answer = QMessageBox::Yes;
        click(on.find<QWidget>(QStringLiteral("btnApplyMargin")));
        dialogs.answer = QMessageBox::Cancel;
        on.picture(QStringLiteral("9-margin"));
        backThrough(on, { TViewEnum::CaseData });
    }

    RecordingDialogs dialogs;
    TestServerProcess server;
    FieldDevice device { QStringLiteral("first-device") };
};

TEST_F(DayInTheFieldTest, AssessPriceDocumentAndHandInAFile)
{
    ASSERT_TRUE(server.isListening());
    device.start();

    // 1. First synchronisation; the home list shows the installer's files. Restarted, the device
    // finds its files as it left them and has nothing to send.
    logIn(device, kInstaller, kInstallerPassword);
    restartTwiceAndSynchronise(device);
    TVOListView *homeList = nullptr;
    ASSERT_TRUE(device.waitFor([&] {
        homeList = device.find<TVOListView>(QStringLiteral("VOListView1"));
        return rowTexts(homeList).contains(kFirstFile);
    }, 20000)) << rowTexts(homeList).join(QLatin1Char(',')).toStdString();
    device.picture(QStringLiteral("1-home"));

    // 2. The file's dashboard.
    tapRow(homeList, kFirstFile, "ButtonRight");
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::CaseData; }));
    device.picture(QStringLiteral("2-dashboard"));

    // Client information: a new cell phone number.
    open(QStringLiteral("btnClientInfo"), TViewEnum::ClientInfo);
    auto *phoneRow = device.find<QWidget>(QStringLiteral("Cell phone"));
    ASSERT_NE(phoneRow, nullptr);
    type(phoneRow->findChild<QLineEdit *>(), QStringLiteral("555-0142"));
    device.picture(QStringLiteral("2-client-info"));
    back(TViewEnum::CaseData);
    EXPECT_EQ(device.stored(QStringLiteral("SELECT PHONE_CELL FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 1 Ltd'")),
        QStringLiteral("555-0142"));

    // Building information: a utility with its yearly bill.
    const int utilities = device.stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_UTILITY")).toInt();
    open(QStringLiteral("btnBuildingInfo"), TViewEnum::BuildingInfo);
    click(device.find<QWidget>(QStringLiteral("btnAddUtility")));
    auto *vendor = device.find<QComboBox>(QStringLiteral("cbVendor"));
    ASSERT_NE(vendor, nullptr);
    ASSERT_GT(vendor->count(), 0);
    vendor->setCurrentIndex(0);
    type(device.find<QLineEdit>(QStringLiteral("EdtAnnualCost")), QStringLiteral("1260"));
    type(device.find<QLineEdit>(QStringLiteral("EdtUnitCost")), QStringLiteral("0.21"));
    device.picture(QStringLiteral("2-utility"));
    click(device.find<QWidget>(QStringLiteral("btnDone")));
    back(TViewEnum::CaseData);
    EXPECT_EQ(device.stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_UTILITY")).toInt(), utilities + 1);
    EXPECT_EQ(device.stored(QStringLiteral("SELECT USAGE FROM ZAZ_UTILITY WHERE COST = 1260")), QStringLiteral("6000.0"));

    // An operating schedule.
    open(QStringLiteral("btnOperatingSchedules"), TViewEnum::OperatingSchedules);
    click(device.find<QWidget>(QStringLiteral("btnAdd")));
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::NewOperatingSchedule; }));
    type(device.find<QLineEdit>(QStringLiteral("edtScheduleName")), QStringLiteral("Shop hours"));
    type(device.find<QLineEdit>(QStringLiteral("edtHoursPerYear")), QStringLiteral("2600"));
    device.picture(QStringLiteral("2-schedule"));
    click(device.find<QWidget>(QStringLiteral("btnContinue")));
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::OperatingSchedules; }));
    back(TViewEnum::CaseData);
    EXPECT_EQ(device.stored(QStringLiteral("SELECT HOURS_PER_YEAR FROM ZAZ_OPERATING_SCHEDULE WHERE NAME = 'Shop hours'")),
        QStringLiteral("2600.0"));

    // 3. Inventory: a new area with three catalog items found by typing.
    open(QStringLiteral("btnInventory"), TViewEnum::ListViewDisplay);
    click(device.find<QWidget>(QStringLiteral("swAllShowArea")));
    auto *inventory = device.find<TVOListView>(QStringLiteral("lvAllItems"));
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(inventory).contains(QStringLiteral("Lobby")); }, 20000))
        << rowTexts(inventory).join(QLatin1Char(',')).toStdString();
    device.picture(QStringLiteral("3-inventory"));
    tapRowAt(inventory, rowTexts(inventory).indexOf(QStringLiteral("Lobby")), "ButtonMiddleLeft");
    ASSERT_TRUE(device.waitFor([&] { return device.find<QLineEdit>(QStringLiteral("edtAddAdrea")) != nullptr; }, 20000));

    // One more lamp in the lobby from each list: the lower list's "Lamp 1" says that its count was
    // updated, the top row's count button counts one more. The lamp keeps its values and its hash,
    // and the lobby keeps "LED lamp 9W" in its place.
    const QString lobbyLamp = QStringLiteral("SELECT ITEM_COUNT || '|' || COALESCE(S100_1, '-') || '|' || "
                                             "AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM WHERE NAME = 'Lamp 1'");
    const QString lampAsSent = device.stored(lobbyLamp);
    ASSERT_TRUE(lampAsSent.startsWith(QStringLiteral("2|-|"))) << lampAsSent.toStdString();
    const QString lampHash = lampAsSent.section(QLatin1Char('|'), 2);
    const QString replacement = QStringLiteral("LED lamp 9W");
    auto *lobbyItems = device.find<TVOListView>(QStringLiteral("lvAddItemsInArea"));
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(lobbyItems).contains(replacement); }, 20000))
        << rowTexts(lobbyItems).join(QLatin1Char(',')).toStdString();
    auto *lowerList = device.find<TVOListView>(QStringLiteral("lvAddItemsSearch"));
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(lowerList).contains(QStringLiteral("Lamp 1")); }, 20000))
        << rowTexts(lowerList).join(QLatin1Char(',')).toStdString();
    dialogs.texts.clear();
    tapRowAt(lowerList, rowTexts(lowerList).indexOf(QStringLiteral("Lamp 1")), "ButtonMiddleRight");
    auto *lobbyCount = device.find<QWidget>(QStringLiteral("frmItemCount"));
    ASSERT_NE(lobbyCount, nullptr);
    click(lobbyCount->findChild<QWidget *>(QStringLiteral("btnDone")));
    ASSERT_TRUE(device.waitFor([&] { return device.find<QWidget>(QStringLiteral("frmItemCount")) == nullptr; }, 5000));
    EXPECT_EQ(dialogs.texts,
        QStringList {
            QStringLiteral("The same specific item already exists in this Area.\r\nThe count was updated.") });
    EXPECT_EQ(device.stored(lobbyLamp), QStringLiteral("3|-|") + lampHash);
    ASSERT_TRUE(rowTexts(lobbyItems).contains(replacement))
        << rowTexts(lobbyItems).join(QLatin1Char(',')).toStdString();
    tapRowAt(lobbyItems, rowTexts(lobbyItems).indexOf(replacement), "ButtonMiddleLeft");
    lobbyCount = device.find<QWidget>(QStringLiteral("frmItemCount"));
    ASSERT_NE(lobbyCount, nullptr);
    click(lobbyCount->findChild<QWidget *>(QStringLiteral("VeltrinButton2")));
    click(lobbyCount->findChild<QWidget *>(QStringLiteral("btnDone")));
    QTest::qWait(40);
    device.picture(QStringLiteral("3-lobby-counted"));
    replaceText(device.find<QLineEdit>(QStringLiteral("edtAddAdrea")), QStringLiteral("Garage"));
    for (const QString &name :
        { QStringLiteral("Lamp model 1"), QStringLiteral("Fixture model 2"), QStringLiteral("Lamp generic") }) {
        SCOPED_TRACE(name.toStdString());
        auto *search = device.find<QLineEdit>(QStringLiteral("edtAddSearchCatalog"));
        replaceText(search, name.section(QLatin1Char(' '), 0, 0).toLower());
        auto *results = device.find<TVOListView>(QStringLiteral("lvAddItemsSearch"));
        ASSERT_TRUE(device.waitFor([&] { return rowTexts(results).contains(name); }, 20000))
            << rowTexts(results).join(QLatin1Char(',')).toStdString();
        device.picture(QStringLiteral("3-search"));
        tapRowAt(results, rowTexts(results).indexOf(name), "ButtonMiddleRight");
        auto *count = device.find<QWidget>(QStringLiteral("frmItemCount"));
        ASSERT_NE(count, nullptr) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
        click(count->findChild<QWidget *>(QStringLiteral("btnDone")));
        QTest::qWait(40);
    }
    // The generic lamp opens its item information at once, named after its area. The program wants a
    // wattage above 0: a typed 0 leaves the line marked, and a tap on the mark says why; 60 is taken.
    QWidget *wattageRow = nullptr;
    ASSERT_TRUE(device.waitFor([&] { return (wattageRow = device.find<QWidget>(QStringLiteral("Wattage"))) != nullptr; }, 20000))
        << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    auto *wattage = wattageRow->findChild<QLineEdit *>();
    auto *wattageMark = wattageRow->findChild<ValidationFrame *>();
    ASSERT_NE(wattageMark, nullptr);
    replaceText(wattage, QStringLiteral("0"));
    QTest::keyClick(wattage, Qt::Key_Tab);
    ASSERT_TRUE(device.waitFor([&] { return wattageMark->isVisible(); }, 5000));
    const qsizetype shownBefore = dialogs.texts.size();
    // The mark frames the whole line; the editor covers its right part, so the tap lands on the name.
    Tap(wattageMark, QPoint(30, wattageMark->height() / 2));
    EXPECT_EQ(dialogs.texts.mid(shownBefore),
        QStringList({ QStringLiteral("Wattage is required\n\rFailed: Wattage > \"0\"") }));
    device.picture(QStringLiteral("3-validation"));
    replaceText(wattage, QStringLiteral("60"));
    QTest::keyClick(wattage, Qt::Key_Tab);
    EXPECT_TRUE(device.waitFor([&] { return !wattageMark->isVisible(); }, 5000));
    device.picture(QStringLiteral("3-item-info"));
    click(device.find<QWidget>(QStringLiteral("btnDone")));
    const QString garageItems = QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON "
                                               "i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID WHERE a.NAME = 'Garage'");
    EXPECT_TRUE(device.waitFor([&] { return device.stored(garageItems) == QStringLiteral("3"); }, 20000))
        << device.stored(garageItems).toStdString() << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(device.waitFor([&] { return device.find<QWidget>(QStringLiteral("Wattage")) == nullptr; }, 20000));
    device.picture(QStringLiteral("3-added"));

    // A count changed with the row's count button: one more lamp.
    auto *areaItems = device.find<TVOListView>(QStringLiteral("lvAddItemsInArea"));
    tapRowAt(areaItems, rowTexts(areaItems).indexOf(QStringLiteral("Lamp model 1")), "ButtonMiddleLeft");
    auto *count = device.find<QWidget>(QStringLiteral("frmItemCount"));
    ASSERT_NE(count, nullptr);
    click(count->findChild<QWidget *>(QStringLiteral("VeltrinButton2")));
    device.picture(QStringLiteral("3-count"));
    click(count->findChild<QWidget *>(QStringLiteral("btnDone")));
    QTest::qWait(40);
    device.picture(QStringLiteral("3-counted"));

    click(device.find<QWidget>(QStringLiteral("btnAddItemsBack")));

    // A replacement from a measure: the program's LED retrofit offers its 9 W LED lamp (the catalog's
    // Lamp model 1) for a lamp above 20 W, first among the recommendations of the existing item.
    click(device.find<QWidget>(QStringLiteral("swAllShowArea")));
    const QString genericLamp = QStringLiteral("Lamp generic in Garage");
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(inventory).contains(genericLamp); }, 20000))
        << rowTexts(inventory).join(QLatin1Char(',')).toStdString();
    tapRowAt(inventory, rowTexts(inventory).indexOf(genericLamp), "ButtonRight");
    TVOListView *candidates = nullptr;
    ASSERT_TRUE(device.waitFor([&] {
        candidates = device.find<TVOListView>(QStringLiteral("lvItems"));
        return !rowTexts(candidates).isEmpty();
    }, 20000)) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(rowTexts(candidates).value(0), QStringLiteral("Lamp model 1"))
        << rowTexts(candidates).join(QLatin1Char(',')).toStdString();
    tapRowAt(candidates, 0, "ButtonMiddleRight");
    auto *chosen = device.find<TVOListView>(QStringLiteral("lvOptions"));
    ASSERT_TRUE(
        device.waitFor([&] { return rowTexts(chosen) == QStringList({ QStringLiteral("Lamp model 1") }); }, 5000))
        << rowTexts(chosen).join(QLatin1Char(',')).toStdString();
    device.picture(QStringLiteral("3-recommendation"));
    auto *recommendations = device.find<QWidget>(QStringLiteral("TSubViewFrmAllItemsExistingRecommend"));
    ASSERT_NE(recommendations, nullptr);
    click(recommendations->findChild<QWidget *>(QStringLiteral("btnDone")));
    ASSERT_TRUE(device.waitFor(
        [&] { return device.find<QWidget>(QStringLiteral("TSubViewFrmAllItemsExistingRecommend")) == nullptr; }, 5000))
        << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    // With the recommendations shown, the LED lamp stands twice: as an existing item of the garage and
    // as the generic lamp's replacement.
    click(device.find<QWidget>(QStringLiteral("swAllShowRecommended")));
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(inventory).count(QStringLiteral("Lamp model 1")) == 2; }, 5000))
        << rowTexts(inventory).join(QLatin1Char(',')).toStdString();
    device.picture(QStringLiteral("3-recommended"));
    // The file's measures hold a copy of the LED retrofit whose exchange replaces the generic lamp in
    // the garage by the LED lamp, at the measure's cost.
    const QString exchanges = QStringLiteral(
        "FROM ZAZ_FILE f, json_each(f.FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
        "WHERE f.FILE_ID = 'NW-1001' AND json_extract(m.value, '$.templateMeasureID') = "
        "'{D0000000-0000-4000-8000-000000000000}'");
    EXPECT_EQ(device.stored(QStringLiteral(
                  "SELECT group_concat(json_extract(m.value, '$.uniqueMeasureCode') || '|' || "
                  "json_extract(t.value, '$.operation') || '|' || (json_extract(t.value, '$.filter.filterHash') = "
                  "(SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM WHERE NAME = 'Lamp generic in Garage')) || '|' || "
                  "json_extract(t.value, '$.actionV1.targets[0].count') || '|' || "
                  "json_extract(t.value, '$.actionV1.unitItemCost') || '|' || (SELECT a.NAME FROM ZAZ_AREA a WHERE "
                  "upper(trim(a.COMPARE_ID, '{}')) = upper(trim(json_extract(t.value, "
                  "'$.actionV1.targets[0].areaCompareID'), '{}')))) ")
                  + exchanges),
        QStringLiteral("LR-1|exchange|1|1|20.0|Garage"));
    const QString recommendedText
        = device.stored(QStringLiteral("SELECT json_extract(t.value, '$.actionV1.jsonObject') ") + exchanges);
    const nlohmann::json recommended
        = nlohmann::json::parse(QByteArray::fromBase64(recommendedText.toLatin1()).toStdString(), nullptr, false);
    EXPECT_EQ(recommended.value("Name", ""), "Lamp model 1") << recommended.dump();
    EXPECT_EQ(recommended.value("F1", 0.0), 9.0) << recommended.dump();

    back(TViewEnum::CaseData);
    EXPECT_EQ(device.stored(lobbyLamp), QStringLiteral("4|-|") + lampHash);
    EXPECT_EQ(device.stored(QStringLiteral("SELECT ITEM_COUNT FROM ZAZ_AREA_ITEM WHERE NAME = 'Lamp model 1'")),
        QStringLiteral("2"));
    EXPECT_EQ(device.stored(QStringLiteral("SELECT group_concat(NAME || '|' || COALESCE(F1, '-') || '|' || "
                                           "COALESCE(S100_1, '-')) FROM ZAZ_AREA_ITEM WHERE NAME LIKE 'Lamp generic%'")),
        QStringLiteral("Lamp generic in Garage|60.0|LED"));

    // 4. The proposal screen with its report page: the file's LED retrofit priced from the
    // allocation, with its incentive; the page's totals against a recomputation from the stored file.
    open(QStringLiteral("btnProposals"), TViewEnum::EditProposalNew);
    auto *items = device.find<QTableView>(QStringLiteral("sgProposedItems"));
    ASSERT_TRUE(device.waitFor([&] { return items && items->model()->rowCount() > 0; }, 20000));
    // The lobby's four lamps are replaced at the retrofit's prices and costs per lamp.
    QStringList proposedRows;
    for (int row = 0; row < items->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < items->model()->columnCount(); ++column)
            cells << items->model()->index(row, column).data().toString().trimmed();
        proposedRows << cells.join(QLatin1Char('|'));
    }
    EXPECT_TRUE(proposedRows.contains(QStringLiteral("LED lamp 9W|4|$11.00|$7.00|$0.00|$18.00|$9.00|$4.00|$13.00")))
        << proposedRows.join(QLatin1Char('\n')).toStdString();
    click(device.find<QWidget>(QStringLiteral("btnEditPrice")));
    auto *allocation = device.find<QComboBox>(QStringLiteral("cbFundingSource"));
    ASSERT_NE(allocation, nullptr);
    allocation->setFocus();
    QTest::keyClick(allocation, Qt::Key_Down);
    ASSERT_EQ(allocation->currentText(), QStringLiteral("Northwind Power rebate"));
    // The server's funding-source records carry no default incentive: the installer types it.
    auto *incentive = device.find<QLineEdit>(QStringLiteral("edtFundingSourceIncentivePercentage"));
    ASSERT_NE(incentive, nullptr);
    EXPECT_EQ(incentive->text(), QStringLiteral("0"));
    type(incentive, QStringLiteral("10"));
    click(device.find<QWidget>(QStringLiteral("btnApplyFundingSourceIncentivePercentage")));
    device.picture(QStringLiteral("4-proposal"));
    auto *tabs = device.find<QTabWidget>(QStringLiteral("tcProposalView"));
    ASSERT_NE(tabs, nullptr);
    kirn::Tap(tabs->tabBar(), tabs->tabBar()->tabRect(2).center());
    QWebEngineView *report = nullptr;
    QJsonObject shown;
    ASSERT_TRUE(device.waitFor(
        [&] {
            report = device.find<QWebEngineView>(QStringLiteral("webCostAndSavings"));
            shown = report ? reportTotals(report) : QJsonObject();
            return shown.value(QStringLiteral("reportState")).toString() == u"loaded"
                && shown.value(QStringLiteral("allocationIncentive")).toString() != u"$0.00";
        },
        60000))
        << QJsonDocument(shown).toJson().toStdString() << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    // The page's next frame reaches the widget a moment after its script has filled it.
    QTest::qWait(1000);
    device.picture(QStringLiteral("4-report"));
    back(TViewEnum::CaseData);
    const QJsonObject recomputed = recomputeProposal(device.databaseFile(), QStringLiteral("NW-1001"));
    ASSERT_FALSE(recomputed.isEmpty());
    EXPECT_EQ(shown.value(QStringLiteral("proposalName")).toString(),
        recomputed.value(QStringLiteral("proposalName")).toString());
    for (const char *total : { "itemCost", "installationCost", "additionalCosts", "totalCost", "incentives",
             "allocationIncentive", "savingsPerYear", "npv", "paybackYears", "sir" }) {
        SCOPED_TRACE(total);
        const QString name = QString::fromLatin1(total);
        bool read = false;
        const double onPage = pageNumber(shown.value(name).toString(), &read);
        ASSERT_TRUE(read) << shown.value(name).toString().toStdString();
        // Money to the cent; payback and ratio as the page rounds them, to two places.
        EXPECT_LT(std::abs(onPage - recomputed.value(name).toDouble()), 0.005)
            << onPage << " against " << recomputed.value(name).toDouble();
    }
    EXPECT_GT(recomputed.value(QStringLiteral("savingsPerYear")).toDouble(), 0);

    // 5. A text note, a photo and a drawing.
    click(device.find<QWidget>(QStringLiteral("btnNotesAndMeasures")));
    auto *notesGrid = device.find<QTableWidget>(QStringLiteral("sgNotes"));
    ASSERT_NE(notesGrid, nullptr);
    kirn::Tap(notesGrid->viewport(), notesGrid->visualRect(notesGrid->model()->index(0, 0)).center());
    QTest::qWait(20);
    auto *memo = device.find<QPlainTextEdit>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("Meter in the basement"));
    notesGrid->setFocus();
    QCoreApplication::processEvents();
    device.picture(QStringLiteral("5-text-note"));
    click(device.find<QWidget>(QStringLiteral("btnDone")));
    const QString lastTextNote = QStringLiteral(
        "SELECT json_extract(FILE_NOTES, '$.textNotes[#-1].text') FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'");
    EXPECT_TRUE(device.waitFor(
        [&] { return device.stored(lastTextNote) == QStringLiteral("Meter in the basement"); }, 20000))
        << device.stored(lastTextNote).toStdString();
    // The note's dialog closes after its Done.
    ASSERT_TRUE(device.waitFor([&] { return device.find<QPlainTextEdit>(QStringLiteral("Memo1")) == nullptr; }, 20000));

    click(device.find<QWidget>(QStringLiteral("btnPhotoNotes")));
    ASSERT_NE(device.find<QWidget>(QStringLiteral("btnTakePhoto")), nullptr);
    click(device.find<QWidget>(QStringLiteral("btnTakePhoto")));
    QTest::qWait(20);
    click(device.find<QWidget>(QStringLiteral("btnTakePhoto")));
    QTest::qWait(20);
    device.picture(QStringLiteral("5-photo"));
    click(device.find<QWidget>(QStringLiteral("btnDone")));
    const QString lastPhoto = QStringLiteral(
        "SELECT json_extract(FILE_NOTES, '$.photoNotes[#-1].photoPath') FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'");
    (void)device.waitFor([&] { return device.stored(lastPhoto).startsWith(QStringLiteral("mobile://")); }, 20000);
    ASSERT_TRUE(device.waitFor([&] { return device.find<QWidget>(QStringLiteral("btnTakePhoto")) == nullptr; }, 20000));
    const QString photoReference = device.stored(lastPhoto);
    ASSERT_TRUE(photoReference.startsWith(QStringLiteral("mobile://"))) << photoReference.toStdString();
    const QString photoName = photoReference.mid(9);
    QFile photoFile(QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos/") + photoName));
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly)) << photoFile.fileName().toStdString();
    const QByteArray photoBytes = photoFile.readAll();

    open(QStringLiteral("btnOrphanChecklist"), TViewEnum::Drawings);
    auto *canvas = device.find<QWidget>(QStringLiteral("fDrawBox"));
    ASSERT_NE(canvas, nullptr);
    click(device.find<QWidget>(QStringLiteral("pLinkArea")));
    kirn::Tap(canvas, QPoint(160, 140));
    auto *areaName = device.find<QLineEdit>(QStringLiteral("edtFilter"));
    ASSERT_NE(areaName, nullptr);
    QTest::keyClicks(areaName, QStringLiteral("Lobby"));
    click(device.find<QWidget>(QStringLiteral("btnOkArea")));
    click(device.find<QWidget>(QStringLiteral("pPen")));
    kirn::Drag(canvas, { QPoint(60, 300), QPoint(240, 300), QPoint(420, 300) });
    device.picture(QStringLiteral("5-drawing"));
    back(TViewEnum::CaseData);
    const QString drawings = device.stored(QStringLiteral("SELECT FILE_DRAWINGS FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'"));
    EXPECT_TRUE(drawings.contains(QStringLiteral("Lobby"))) << drawings.toStdString();

    // The service agreement: its signature box filled with two lines, then Done.
    open(QStringLiteral("btnDocuments"), TViewEnum::Attachments);
    auto *documents = device.find<TVOListView>(QStringLiteral("VOListView1"));
    ASSERT_TRUE(device.waitFor([&] { return rowTexts(documents).contains(QStringLiteral("Service agreement")); }, 20000))
        << rowTexts(documents).join(QLatin1Char(',')).toStdString();
    tapRowAt(documents, rowTexts(documents).indexOf(QStringLiteral("Service agreement")), "ButtonMiddleRight");
    QWidget *page = nullptr;
    ASSERT_TRUE(device.waitFor([&] { return (page = device.find<QWidget>(QStringLiteral("FPdfView"))) != nullptr; }, 20000))
        << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    // The page is shown whole across the view: a letter page is 612 points wide and 792 high.
    const double scale = page->width() / 612.0;
    kirn::Tap(page, QPointF(150 * scale, (792 - 650) * scale).toPoint());
    auto *signature = device.find<QPlainTextEdit>(QStringLiteral("memTextEditor"));
    ASSERT_NE(signature, nullptr);
    QTest::keyClicks(signature, QStringLiteral("Ina Installer"));
    QTest::keyClick(signature, Qt::Key_Return);
    QTest::keyClicks(signature, QStringLiteral("Salem"));
    click(device.find<QWidget>(QStringLiteral("btnCommitSignature")));
    device.picture(QStringLiteral("5-agreement"));
    click(device.find<QWidget>(QStringLiteral("btnDone")));
    QTest::qWait(40);
    back(TViewEnum::CaseData);
    // The form stays as it came; the document names the file drawn from it with the signature.
    const QString signedReference = device.stored(QStringLiteral(
        "SELECT json_extract(d.value, '$.pages[0]') || '|' || json_extract(d.value, '$.originalPage') FROM ZAZ_FILE "
        "f, json_each(f.SIGNABLE_DOCUMENTS, '$.documents') d WHERE f.FILE_ID = 'NW-1001' AND json_extract(d.value, "
        "'$.name') = 'Service agreement'"));
    EXPECT_TRUE(signedReference.startsWith(QStringLiteral("mobile://file1_agreement-")))
        << signedReference.toStdString();
    EXPECT_TRUE(signedReference.endsWith(QStringLiteral("|portal://file1_agreement.pdf")))
        << signedReference.toStdString();
    const QString signedName = signedReference.section(QLatin1Char('|'), 0, 0).mid(9);
    QFile agreement(QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos/") + signedName));
    ASSERT_TRUE(agreement.open(QIODevice::ReadOnly));
    EXPECT_TRUE(passesQpdfCheck(agreement.readAll()));

    // 6a. Back home and synchronise the files: two server errors on the way are retried. The post of
    // the file is tried again after a new login; a file refused twice in a row would be kept aside by
    // the server's failed-file resource instead, so the second error falls on a photo, whose stage
    // the run retries after a new login.
    back(TViewEnum::Home);
    server.addFault(
        { { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 500 }, { "times", 1 } });
    server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/Photos/Photo" }, { "status", 500 }, { "times", 1 } });
    synchronise(device);
    int serverErrors = 0;
    for (const nlohmann::json &request : server.requests())
        serverErrors += request.value("status", 0) == 500;
    EXPECT_EQ(serverErrors, 2) << "both errors were met on the way";
    EXPECT_EQ(fileOnServer(kFirstFileId).value("uploads", 0), 1) << syncLog(device).toStdString();
    EXPECT_EQ(fileOnServer(kFirstFileId).value("failedUploads", -1), 0);
    EXPECT_TRUE(server.file(kFirstFileId).contains("555-0142")) << "the server holds the file without its edits";
    expectOneCopyPerFileOnTheServer();
    const nlohmann::json handedIn = fileGraph(device, kFirstFileId);
    EXPECT_EQ(server.photo(photoName), photoBytes) << "the photo did not reach the server unchanged";
    // The signed file reached the server beside the unsigned form: a sound PDF, the device's bytes.
    const QByteArray agreementOnServer = server.photo(signedName);
    EXPECT_TRUE(passesQpdfCheck(agreementOnServer));
    QFile unsignedAgreement(QStringLiteral(KIRN_TEST_SERVER_SEED "/photos/file1_agreement.pdf"));
    ASSERT_TRUE(unsignedAgreement.open(QIODevice::ReadOnly));
    EXPECT_EQ(server.photo(QStringLiteral("file1_agreement.pdf")), unsignedAgreement.readAll())
        << "the form as it came stays";
    ASSERT_TRUE(agreement.seek(0));
    EXPECT_EQ(agreementOnServer, agreement.readAll()) << "the signed form did not reach the server unchanged";

    // 7. The second user's device receives the file as the first device sent it.
    device.stop();
    {
        FieldDevice second(QStringLiteral("second-device"));
        second.start();
        logIn(second, kInspector, kInspectorPassword);
        ASSERT_TRUE(second.waitFor([&] {
            return rowTexts(second.find<TVOListView>(QStringLiteral("VOListView1"))).contains(kFirstFile);
        }, 20000));
        second.picture(QStringLiteral("7-home"));
        const nlohmann::json differences
            = nlohmann::json::diff(withoutVolatileKeys(handedIn), withoutVolatileKeys(fileGraph(second, kFirstFileId)));
        EXPECT_TRUE(differences.empty()) << differences.dump(1);
        EXPECT_EQ(second.stored(QStringLiteral("SELECT PHONE_CELL FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 1 Ltd'")),
            QStringLiteral("555-0142"));
    }

    // 6b. Back on the first device: the file is marked done and handed in; it leaves the device.
    device.start();
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::Home; }, 20000));
    ASSERT_TRUE(device.waitFor([&] {
        return rowTexts(device.find<TVOListView>(QStringLiteral("VOListView1"))).contains(kFirstFile);
    }, 20000));
    tapRow(device.find<TVOListView>(QStringLiteral("VOListView1")), kFirstFile, "ButtonRight");
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::CaseData; }));
    open(QStringLiteral("btnCaseComplete"), TViewEnum::CaseComplete);
    device.picture(QStringLiteral("6-complete"));
    click(device.find<QWidget>(QStringLiteral("btnContinue")));
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::CaseData; }, 20000));
    EXPECT_EQ(device.stored(QStringLiteral("SELECT SUM(MARKED_AS_DONE) FROM VOFILE_STATE")), QStringLiteral("1"));
    back(TViewEnum::Home);
    server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 500 }, { "times", 1 } });
    synchronise(device);
    EXPECT_TRUE(fileOnServer(kFirstFileId).value("closed", false)) << syncLog(device).toStdString();
    EXPECT_EQ(device.stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'")),
        QStringLiteral("0"));
    EXPECT_FALSE(rowTexts(device.find<TVOListView>(QStringLiteral("VOListView1"))).contains(kFirstFile));
    device.picture(QStringLiteral("6-home"));

    // 8. The second file gets a new cell phone number, then the device dies (kill -9) in the middle of
    // its upload: the run, a child process on the device's folders, is killed while the server holds
    // back the answer to the file's post. Started again, the device synchronises once more: nothing
    // is lost and the server keeps one copy of each file.
    const QString secondFileId = QStringLiteral("F0000002-0000-4000-8000-000000000002");
    const QString secondPhone = QStringLiteral("SELECT PHONE_CELL FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 2 Ltd'");
    // A file fetched anew has no state row until it is opened: unchanged.
    const QString secondFileChanged
        = QStringLiteral("SELECT COALESCE(MAX(s.IS_MODIFIED), 0) FROM ZAZ_FILE f LEFT JOIN VOFILE_STATE s ON "
                         "s.FILE_OID = f.ZAZ_File_ID WHERE f.FILE_ID = 'NW-1002'");
    tapRow(device.find<TVOListView>(QStringLiteral("VOListView1")), QStringLiteral("Client 2 Ltd"), "ButtonRight");
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::CaseData; }));
    open(QStringLiteral("btnClientInfo"), TViewEnum::ClientInfo);
    auto *secondPhoneRow = device.find<QWidget>(QStringLiteral("Cell phone"));
    ASSERT_NE(secondPhoneRow, nullptr);
    type(secondPhoneRow->findChild<QLineEdit *>(), QStringLiteral("555-0177"));
    back(TViewEnum::CaseData);
    back(TViewEnum::Home);
    ASSERT_EQ(device.stored(secondPhone), QStringLiteral("555-0177"));
    ASSERT_EQ(device.stored(secondFileChanged), QStringLiteral("1"));

    const int secondUploadsBefore = fileOnServer(secondFileId).value("uploads", 0);
    device.stop();
    server.addFault(
        { { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "delayMs", 600000 }, { "times", 1 } });
    {
        SyncChildProcess run;
        ASSERT_TRUE(run.start(QStringLiteral("DayInTheFieldChild.SynchroniseUntilKilled"), device.documentsFolder()));
        ASSERT_TRUE(run.waitUntilHeld(server, "POST", "/vlx/v1/Files/PostOrPutFile"))
            << "the run never posted the file; the server's last requests: " << [&] {
                   const nlohmann::json requests = server.requests();
                   std::string lines;
                   for (std::size_t i = requests.size() > 12 ? requests.size() - 12 : 0; i < requests.size(); ++i)
                       lines += requests[i].dump() + "\n";
                   return lines;
               }();
        EXPECT_TRUE(run.kill());
    }
    // The server takes the held post all the same, as a server does whose client went away.
    server.clearFaults();
    expectSoundStore(device);
    EXPECT_EQ(device.stored(secondPhone), QStringLiteral("555-0177"));
    EXPECT_EQ(device.stored(secondFileChanged), QStringLiteral("1")) << "the device had no answer for the file";

    device.start();
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::Home; }, 20000));
    synchronise(device);
    device.picture(QStringLiteral("8-after-kill"));
    expectSoundStore(device);
    EXPECT_TRUE(server.file(secondFileId).contains("555-0177")) << syncLog(device).toStdString();
    EXPECT_EQ(device.stored(secondPhone), QStringLiteral("555-0177")) << "the file came back with its edit";
    EXPECT_EQ(device.stored(secondFileChanged), QStringLiteral("0"));
    expectOneCopyPerFileOnTheServer();
    // The run after the start posted the file once more; the post the kill cut off counts too when
    // its body had reached the server before the kill, which the machine's speed decides.
    const int secondUploads = fileOnServer(secondFileId).value("uploads", 0);
    EXPECT_GE(secondUploads, secondUploadsBefore + 1);
    EXPECT_LE(secondUploads, secondUploadsBefore + 2);
}

TEST_F(DayInTheFieldTest, AnUntouchedDeviceRestartedAndSynchronisedKeepsAnotherDevicesEdit)
{
    ASSERT_TRUE(server.isListening());
    const QString phone = QStringLiteral("SELECT PHONE_CELL FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 1 Ltd'");
    // Device A receives the shared file and is put away.
    device.start();
    logIn(device, kInstaller, kInstallerPassword);
    device.stop();

    // Device B changes the file's client and synchronises.
    {
        FieldDevice editing(QStringLiteral("editing-device"));
        const auto viewOf = [&] { return editing.program().application().PresentationController().GetCurrentView(); };
        editing.start();
        logIn(editing, kInspector, kInspectorPassword);
        TVOListView *files = nullptr;
        ASSERT_TRUE(editing.waitFor([&] {
            files = editing.find<TVOListView>(QStringLiteral("VOListView1"));
            return rowTexts(files).contains(kFirstFile);
        }, 20000));
        tapRow(files, kFirstFile, "ButtonRight");
        ASSERT_TRUE(editing.waitFor([&] { return viewOf() == TViewEnum::CaseData; }));
        click(editing.find<QWidget>(QStringLiteral("btnClientInfo")));
        ASSERT_TRUE(editing.waitFor([&] { return viewOf() == TViewEnum::ClientInfo; }, 20000));
        auto *phoneRow = editing.find<QWidget>(QStringLiteral("Cell phone"));
        ASSERT_NE(phoneRow, nullptr);
        type(phoneRow->findChild<QLineEdit *>(), QStringLiteral("555-0199"));
        for (const TViewEnum to : { TViewEnum::CaseData, TViewEnum::Home }) {
            click(editing.find<QWidget>(QStringLiteral("btnLeft")));
            ASSERT_TRUE(editing.waitFor([&] { return viewOf() == to; }, 20000));
        }
        synchronise(editing);
        ASSERT_TRUE(server.file(kFirstFileId).contains("555-0199")) << syncLog(editing).toStdString();
    }

    // Device A, untouched, is restarted and synchronises: the other device's edit stays on the
    // server and comes to device A.
    restartTwiceAndSynchronise(device);
    EXPECT_TRUE(server.file(kFirstFileId).contains("555-0199")) << "device A's copy replaced device B's edit";
    EXPECT_EQ(device.stored(phone), QStringLiteral("555-0199"));
}

// Device A only looks at the shared file after device B changed it on the server, and
// synchronises: the run is a plain one, whatever A's looking left marked B's edit is not replaced
// on the server (checked apart from the run's outcome), nothing goes up, and B's edit comes to A.
// One setting of the two devices shows all of it.
TEST_F(DayInTheFieldTest, LookingAtAFileOnOneDeviceSendsNothingAndBringsTheOtherDevicesEdit)
{
    ASSERT_TRUE(server.isListening());
    const QString phone = QStringLiteral("SELECT PHONE_CELL FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 1 Ltd'");
    lookAtTheSharedFileAfterTheOtherDeviceEditedIt();
    const QByteArray serverBefore = server.file(kFirstFileId);
    ASSERT_TRUE(serverBefore.contains("555-0199"));
    server.clearRequests();
    synchronise(device);
    EXPECT_EQ(server.file(kFirstFileId), serverBefore) << "device A's copy replaced device B's edit";
    EXPECT_EQ(device.stored(phone), QStringLiteral("555-0199"));
    EXPECT_EQ(countUploads(), 0) << "a file nobody changed went up";
}

// Both devices edit the shared file, B first, then A, whose copy is older. In different fields (B
// the zip code, A the phone) A's synchronisation merges the two and sends them without a question,
// and both edits end on both devices and on the server. In the same field (the phone) A's
// synchronisation holds the file back, sends nothing over B's value and asks with both values, also
// after a start of the program itself. "Keep mine" sends A's value with B's other edits, and B is
// told at its next synchronisation which of its values was replaced; "Take the server's" takes B's
// value and still sends A's other edits. Each choice ends with both devices holding the same copy.
TEST_F(DayInTheFieldTest, EditsOnBothDevicesAreMergedAndOnlyACollidingValueIsAskedWithBothValues)
{
    ASSERT_TRUE(server.isListening());
    const QString kFileName = QStringLiteral("Client 1 Ltd (NW-1001)");
    const QString kMerged = QStringLiteral("One file changed here and on the server was merged and sent");
    const QString kAskedAgain
        = kFileName + QStringLiteral(": it stays here, not sent; the next synchronisation asks again");
    const QString clientRow = QStringLiteral("SELECT PHONE_CELL || '/' || ZIP || '/' || CITY FROM ZAZ_CLIENT_INFO "
                                             "WHERE COMPANY = 'Client 1 Ltd'");
    const QString marks
        = QStringLiteral("SELECT COALESCE(IS_MODIFIED, 0) || '/' || COALESCE(IS_CHANGED_ON_BOTH_SIDES, 0) "
                         "FROM VOFILE_STATE WHERE upper(FILE_OID) LIKE '%F0000001%'");
    FieldDevice other(QStringLiteral("other-device"));
    other.start();
    logIn(other, kInspector, kInspectorPassword);
    other.stop();
    device.start();
    logIn(device, kInstaller, kInstallerPassword);
    device.stop();

    // B edits and synchronises; then A edits and synchronises, expecting its completion line.
    const auto editOnBoth = [&](const QString &otherRow, const QString &otherValue, const QString &deviceRow,
                                const QString &deviceValue, const QString &expected) {
        startAtHome(other);
        editClientRow(other, otherRow, otherValue);
        synchronise(other);
        other.stop();
        ASSERT_TRUE(server.file(kFirstFileId).contains(otherValue.toUtf8()));
        startAtHome(device);
        editClientRow(device, deviceRow, deviceValue);
        dialogs.texts.clear();
        synchronise(device, expected);
    };
    // B synchronises and both devices hold the row; nothing waits on A.
    const auto expectBothHold = [&](const QString &row, const QString &otherExpected = QStringLiteral("success")) {
        device.stop();
        startAtHome(other);
        synchronise(other, otherExpected);
        other.stop();
        EXPECT_EQ(other.stored(clientRow), row);
        EXPECT_EQ(device.stored(clientRow), row);
        EXPECT_EQ(device.stored(marks), QStringLiteral("0/0"));
        EXPECT_NE(server.file(kFirstFileId).indexOf(row.section(QLatin1Char('/'), 0, 0).toUtf8()), -1);
        EXPECT_NE(server.file(kFirstFileId).indexOf(row.section(QLatin1Char('/'), 1, 1).toUtf8()), -1);
    };

    // Different fields: merged and sent without a question.
    editOnBoth(QStringLiteral("Zip"), QStringLiteral("01971"), QStringLiteral("Cell phone"), QStringLiteral("555-0101"),
        kMerged);
    EXPECT_EQ(lastSyncHeading, QStringLiteral("Sync Complete"));
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(syncLog(device).contains(
        QStringLiteral("Client 1 Ltd: changed on this device and on the server; merged, no value collided")))
        << syncLog(device).toStdString();
    expectBothHold(QStringLiteral("555-0101/01971/Salem"));

    // The same field: held back and asked with both values; the question is left for later (the
    // dialog's default), and the mark outlives a start of the program itself.
    editOnBoth(QStringLiteral("Cell phone"), QStringLiteral("555-0202"), QStringLiteral("Cell phone"),
        QStringLiteral("555-0111"), kAskedAgain);
    const QByteArray serverBefore = server.file(kFirstFileId);
    EXPECT_EQ(lastSyncHeading, QStringLiteral("Sync Complete, one file held back"));
    const QString log = syncLog(device);
    EXPECT_TRUE(log.contains(QStringLiteral("Uploading Files: 0 sent, 1 held back, not sent"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Uploading Files finished"))) << log.toStdString();
    EXPECT_TRUE(dialogs.texts.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Client Info \"Client 1 Ltd\", Cell phone: this device 555-0111; the "
                                             "server 555-0202")))
        << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    device.stop();
    EXPECT_EQ(device.stored(clientRow), QStringLiteral("555-0111/01971/Salem")) << "A's value is kept";
    EXPECT_EQ(device.stored(marks), QStringLiteral("1/1"));
    const QString failure = device.startAndEndProgramProcess();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(device.stored(marks), QStringLiteral("1/1"));
    EXPECT_EQ(server.file(kFirstFileId), serverBefore) << "A's value replaced B's unasked";

    // Keep mine: asked again at the next run, which sends nothing; the run after the choice sends
    // A's value over the copy the person saw, with B's other edits; B is told.
    startAtHome(device);
    editClientRow(device, QStringLiteral("City"), QStringLiteral("Lynn"));
    dialogs.answer = QMessageBox::Save;
    synchronise(
        device, kFileName + QStringLiteral(": this device's values are kept; sent at the next synchronisation"));
    EXPECT_EQ(server.file(kFirstFileId), serverBefore);
    dialogs.answer = QMessageBox::Ok;
    synchronise(device);
    EXPECT_TRUE(server.file(kFirstFileId).contains("555-0111"));
    expectBothHold(QStringLiteral("555-0111/01971/Lynn"),
        QStringLiteral("One change this device had sent was undone by another device's choice (the log names it)"));
    EXPECT_TRUE(syncLog(other).contains(QStringLiteral(
        "Client 1 Ltd: Cell phone of Client Info \"Client 1 Ltd\": this device's value 555-0202 was replaced by "
        "555-0111, as Ina Installer on another device chose")))
        << syncLog(other).toStdString();

    // Take the server's: B's value comes, A's other edit (the city) still goes up.
    startAtHome(other);
    editClientRow(other, QStringLiteral("Cell phone"), QStringLiteral("555-0203"));
    synchronise(other);
    other.stop();
    startAtHome(device);
    editClientRow(device, QStringLiteral("Cell phone"), QStringLiteral("555-0112"));
    editClientRow(device, QStringLiteral("City"), QStringLiteral("Peabody"));
    dialogs.answer = QMessageBox::Discard;
    synchronise(device,
        kFileName
            + QStringLiteral(": the server's values are taken at the next synchronisation, which sends this "
                             "device's other changes"));
    dialogs.answer = QMessageBox::Ok;
    synchronise(device);
    expectBothHold(QStringLiteral("555-0203/01971/Peabody"));
}

// Two workers on one file, each on a device of their own, work on the lists the file keeps as one
// text each. B adds a note and a drawing and puts a 15 % margin on Proposal 1, A adds a note and a
// drawing and counts one more lamp in the lobby: A's synchronisation merges all of it without a
// question, the proposal is priced for the merged count at B's prices, and both devices and the
// server hold it all. Then B edits the server's note (it has no identifier), draws on the first
// drawing and removes an item while A edits that note its own way, draws on the same drawing, adds a
// note and changes that item: the two shapes merge, and the note and the removal against the change
// are asked, each once, in words; A keeps its values, the item comes back on B, and B is told that
// its removal was undone.
TEST_F(DayInTheFieldTest, ListsKeptAsOneTextAreMergedItemByItemAndOnlyARemovalAgainstAChangeIsAsked)
{
    ASSERT_TRUE(server.isListening());
    const QString kFileName = QStringLiteral("Client 1 Ltd (NW-1001)");
    const QString kMerged = QStringLiteral("One file changed here and on the server was merged and sent");
    const QString notes = QStringLiteral("SELECT group_concat(json_extract(n.value, '$.text'), '|') FROM ZAZ_FILE f, "
                                         "json_each(f.FILE_NOTES, '$.textNotes') n WHERE f.FILE_ID = 'NW-1001'");
    const QString drawings = QStringLiteral(
        "SELECT json_array_length(FILE_DRAWINGS, '$.drawings') FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'");
    const QString firstDrawingShapes = QStringLiteral(
        "SELECT json_array_length(FILE_DRAWINGS, '$.drawings[0].data') FROM ZAZ_FILE WHERE FILE_ID = 'NW-1001'");
    const QString lampCount = QStringLiteral("SELECT ITEM_COUNT FROM ZAZ_AREA_ITEM WHERE NAME = 'Lamp 1'");
    // Proposal 1's copy of the LED retrofit: the lobby's count and the lamp's price.
    const QString proposalCopy = QStringLiteral(
        "SELECT json_extract(t.value, '$.actionV1.targets[0].count') || '|' || json_extract(t.value, "
        "'$.actionV1.unitItemPrice') FROM ZAZ_FILE f, json_each(f.FILE_MEASURES, '$.items') m, json_each(m.value, "
        "'$.transformations') t WHERE f.FILE_ID = 'NW-1001' AND json_extract(m.value, '$.usage') = 'Proposal'");
    const QString storedItemCost = QStringLiteral("SELECT json_extract(PROPOSAL_RESULTS, "
                                                  "'$.items[0].fileProjection.totalItemCost.totalCost') FROM ZAZ_FILE "
                                                  "WHERE FILE_ID = 'NW-1001'");
    const QString fixture = QStringLiteral("SELECT ITEM_COUNT || '|' || (COALESCE(HISTORY, '') LIKE '%iosDeleted%') "
                                           "FROM ZAZ_AREA_ITEM WHERE NAME = 'Fixture 2'");
    const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/=]{40,}"));
    // Every question and every line the run says of the file, in words.
    const auto expectWords = [&](const QStringList &texts) {
        for (const QString &text : texts) {
            EXPECT_FALSE(text.contains(QLatin1Char('{')) || text.contains(QLatin1Char('['))) << text.toStdString();
            EXPECT_FALSE(base64Run.match(text).hasMatch()) << text.toStdString();
        }
    };
    const auto fileLines
        = [](const QString &log) { return log.split(QLatin1Char('\n')).filter(QStringLiteral("Client 1 Ltd")); };
    FieldDevice other(QStringLiteral("other-device"));
    other.start();
    logIn(other, kInspector, kInspectorPassword);
    other.stop();
    device.start();
    logIn(device, kInstaller, kInstallerPassword);
    device.stop();

    // B: a note, a drawing and a 15 % margin, sent.
    startAtHome(other);
    openFirstFile(other);
    addTextNote(other, QStringLiteral("A note from Ivo"));
    addDrawing(other, 200);
    applyMargin(other, QStringLiteral("15"));
    backThrough(other, { TViewEnum::Home });
    synchronise(other);
    other.stop();
    ASSERT_EQ(other.stored(proposalCopy), QStringLiteral("2|10.35")) << "the margin on the lamp's cost of 9";

    // A: a note, a drawing and one more lamp in the lobby; merged and sent without a question.
    startAtHome(device);
    openFirstFile(device);
    addTextNote(device, QStringLiteral("A note from Ina"));
    addDrawing(device, 320);
    // The lobby's lamp shows as the LED lamp that replaces it; its count is the lamp's.
    countOneMore(device, QStringLiteral("Lobby"), QStringLiteral("LED lamp 9W"));
    backThrough(device, { TViewEnum::Home });
    dialogs.texts.clear();
    synchronise(device, kMerged);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    expectWords(fileLines(syncLog(device)));
    device.stop();
    startAtHome(other);
    synchronise(other);
    other.stop();
    for (FieldDevice *on : { &device, &other }) {
        SCOPED_TRACE(on == &device ? "A" : "B");
        const QStringList stored = on->stored(notes).split(QLatin1Char('|'));
        for (const char *text : { "Customer asks for a quote before June", "A note from Ivo", "A note from Ina" })
            EXPECT_TRUE(stored.contains(QLatin1String(text))) << stored.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(on->stored(drawings), QStringLiteral("2"));
        EXPECT_EQ(on->stored(lampCount), QStringLiteral("3"));
        // The proposal priced for the merged count at B's prices, and its stored results worked out
        // from them.
        EXPECT_EQ(on->stored(proposalCopy), QStringLiteral("3|10.35"));
        const QJsonObject recomputed = recomputeProposal(on->databaseFile(), QStringLiteral("NW-1001"));
        EXPECT_NEAR(recomputed.value(QStringLiteral("itemCost")).toDouble(), 31.05, 0.005);
        EXPECT_NEAR(on->stored(storedItemCost).toDouble(), 31.05, 0.005);
    }
    for (const char *text : { "A note from Ivo", "A note from Ina" })
        EXPECT_TRUE(server.file(kFirstFileId).contains(text));

    // B edits the server's note, draws on the first drawing and removes Fixture 2; A edits that
    // note its own way, draws on the same drawing, adds a note and counts one more Fixture 2.
    const QString shapesBefore = device.stored(firstDrawingShapes);
    startAtHome(other);
    openFirstFile(other);
    editTextNote(other, 0, QStringLiteral("Customer asks for a quote before July"));
    addDrawing(other, 260);
    removeItem(other, QStringLiteral("Lobby"), QStringLiteral("Fixture 2"));
    backThrough(other, { TViewEnum::Home });
    synchronise(other);
    other.stop();
    startAtHome(device);
    openFirstFile(device);
    editTextNote(device, 0, QStringLiteral("Customer asks for a quote before August"));
    addDrawing(device, 380);
    addTextNote(device, QStringLiteral("Meter in the basement"));
    countOneMore(device, QStringLiteral("Lobby"), QStringLiteral("Fixture 2"));
    backThrough(device, { TViewEnum::Home });
    dialogs.texts.clear();
    synchronise(device, kFileName + QStringLiteral(": it stays here, not sent; the next synchronisation asks again"));
    ASSERT_EQ(dialogs.texts.size(), 1);
    const QString question = dialogs.texts.first();
    EXPECT_TRUE(question.contains(QStringLiteral("Item \"Fixture 2\" in Lobby: this device (changed); the server "
                                                 "(removed)")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral(
        "Note \"Customer asks for a quote…\", text: this device Customer asks for a quote before August; the "
        "server Customer asks for a quote before July")))
        << question.toStdString();
    EXPECT_EQ(question.count(QStringLiteral("\n- ")), 2)
        << "one line for each thing both changed: " << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("Drawing"))) << "the shapes merge: " << question.toStdString();
    expectWords(dialogs.texts);
    expectWords(fileLines(syncLog(device)));

    // Keep mine: the next synchronisation sends the item as A changed it, with B's note edit; B is
    // told that its removal was undone.
    dialogs.answer = QMessageBox::Save;
    synchronise(
        device, kFileName + QStringLiteral(": this device's values are kept; sent at the next synchronisation"));
    dialogs.answer = QMessageBox::Ok;
    synchronise(device);
    device.stop();
    startAtHome(other);
    synchronise(other,
        QStringLiteral("One change this device had sent was undone by another device's choice (the log names it)"));
    EXPECT_TRUE(syncLog(other).contains(QStringLiteral("Client 1 Ltd: Item \"Fixture 2\" in Lobby, which this device "
                                                       "removed, was kept, as Ina Installer on another device chose")))
        << syncLog(other).toStdString();
    expectWords(fileLines(syncLog(other)));
    other.stop();
    for (FieldDevice *on : { &device, &other }) {
        SCOPED_TRACE(on == &device ? "A" : "B");
        EXPECT_EQ(on->stored(fixture), QStringLiteral("4|0"));
        const QStringList stored = on->stored(notes).split(QLatin1Char('|'));
        for (const char *text : { "Customer asks for a quote before August", "A note from Ivo", "A note from Ina",
                 "Meter in the basement" })
            EXPECT_TRUE(stored.contains(QLatin1String(text))) << stored.join(QLatin1Char(',')).toStdString();
        for (const char *text : { "Customer asks for a quote before June", "Customer asks for a quote before July" })
            EXPECT_FALSE(stored.contains(QLatin1String(text))) << stored.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(on->stored(firstDrawingShapes).toInt(), shapesBefore.toInt() + 2) << "both workers' shapes";
    }
}

// The device's synchronisation that step 8 kills: the file stages of the Sync screen on the device's
// folders, in a child copy of this test program.
TEST(DayInTheFieldChild, SynchroniseUntilKilled)
{
    const QString documents = SyncChildProcess::documentsOfChild();
    if (documents.isEmpty())
        GTEST_SKIP() << "runs only as the child of DayInTheFieldTest";
    // The store is named by the program's name, which the device takes as the program does.
    RunSyncStages(documents, TSyncRunKind::Files, kInstaller, kInstallerPassword, QStringLiteral("KIRN"));
    ADD_FAILURE() << "the run ended before it was killed";
}

} // namespace
} // namespace kirn
