/*
 * Drives the dialog that recommends replacements for one existing item, from its candidate list to
 * the exchanges it writes. Candidates come from the file's measures, the program's library and the
 * catalog; picks and deletions change the option list, and closing the dialog applies them through
 * the measures engine. The fixture prepares file, program and engine, and a test then usually
 * writes the catalog, opens the dialog on lampRow() and acts on its two lists, with settle()
 * letting deferred refills run. Results are read from the engine and, separately, from the
 * database with sqlite3, because a change may reach the first without the second.
 */
#include "screens/editors/sub_controller_all_items_existing_recommend.h"

#include "app/area_item_lookup.h"
#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/inventory_case.h"
#include "fixtures/log_capture.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/tap.h"
#include "model/json/measures.h"
#include "model/json/transformation.h"
#include "proposal/file_items_and_options.h"
#include "proposal/measures_engine.h"
#include "screens/editors/dialog_contrast.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kirn {
namespace {

const QString kCornID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000001}");
const QString kSensorID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000002}");
const QString kNineID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000003}");
const QString kNotLoaded = QStringLiteral("The selected item could not be loaded from the catalog.");
// The tests compare the messages whole, so the odd capital in this one has to stay as the dialog
// writes it.
const QString kNotAvailable = QStringLiteral("AreaItem lookup list is not yet available. PLease try again later.");

// A measure of the program. Besides the lamp's three options (LED 9W, LED 12W, LED Tube) and the
// office's panel: an automatic LED 9W and LED 15W, LED 12W used three times for another lamp,
// and a driver used for another item (not a lamp).
const char *const kMeasures = R"({"items":[
  {"id":"M1","title":"Lighting Upgrade","programID":"P1","automaticAreaItems":[{"jsonObject":"%LED9","unitItemCost":9},
     {"jsonObject":"%AUTO15","unitItemCost":15,"unitInstallationCost":4,"estimatedUnitLifetimeYears":11}],
   "transformations":[
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED9","unitItemCost":7,"targets":[{"areaCompareID":"%A2","count":1},{"areaCompareID":"%A3","count":1}]}},
    {"id":"X2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED12","targets":[{"areaCompareID":"%A2","count":1},{"areaCompareID":"%A3","count":1}]}},
    {"id":"X3","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%TUBE","targets":[{"areaCompareID":"%A2","count":1},{"areaCompareID":"%A3","count":1}]}},
    {"id":"X5","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HX"},
     "actionV1":{"jsonObject":"%LED12","targets":[{"areaCompareID":"%A1","count":3},{"areaCompareID":"%A2","count":5,"isDeleted":true}]}},
    {"id":"X6","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HB"},
     "actionV1":{"jsonObject":"%DRIVER","targets":[{"areaCompareID":"%A3","count":1}]}},
    {"id":"AD","operation":"add","filter":{},
     "actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A3","count":1}]}}]}]})";

// The program's library: one template whose automatic item is an LED 20W.
const char *const kLibrary = R"({"items":[{"id":"T1","title":"LED Retrofit",
  "automaticAreaItems":[{"jsonObject":"%AUTO20","unitItemCost":20,"unitInstallationCost":6}]}]})";

// The inventory case's lamp "T8 Lamp" (4 pieces in the kitchen, no count in the office) with its
// options, a program library, and a catalog of an LED 9W (also an option, so left out), an LED
// corn lamp and an occupancy sensor.
class RecommendTest : public testing::Test {
protected:
    RecommendTest()
    {
        RegisterIconFont();
        // The kitchen's 4 and the office's missing count, which is taken as 1, are the numbers
        // that come back as the targets' counts when a pick is written.
        inventory.kitchen->AreaItems().first()->SetItemCount(4);
        inventory.setMeasures(kMeasures);
        // %AUTO15 is filled in here: the measures are read back from the file, the marker is
        // replaced by the text of a lamp item, and the result is stored again.
        QString measures = inventory.file->FileMeasures().valueOrDefault();
        measures.replace(QStringLiteral("%AUTO15"), InventoryCase::itemText("LED 15W", "Lamp"));
        inventory.file->SetFileMeasures(measures);
        inventory.program->SetMeasureLibrary(
            QString::fromUtf8(kLibrary).replace(QStringLiteral("%AUTO20"), InventoryCase::itemText("LED 20W", "Lamp")));
        // Both calls follow a change of the program's library, here as in the test that later
        // empties it.
        app.SaveAnchor();
        app.InstallPrograms();
        // The engine gets the file only now that its measures are complete, with no marker left
        // for the automatic item.
        engine.SetFile(inventory.file);
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(700, 1000);
        page.show();
    }
    ~RecommendTest() override
    {
        // The dialog goes first, while the file, the engine and the options it was given still
        // exist.
        dialog.reset();
        app.SetCurrentFile(nullptr);
    }

    // Writes the three records and the search index, then loads the index. The extra lamps get an
    // index line but no record, so they are listed but can only be picked after writeCatalogItem()
    // has been called for them.
    void writeCatalog(int extraLamps = 0)
    {
        writeCatalogItem(kCornID, QStringLiteral("Lamp"), QStringLiteral("LED Corn 20W"), 25, 5);
        writeCatalogItem(kSensorID, QStringLiteral("Sensor"), QStringLiteral("Occupancy sensor"), 60, 20);
        writeCatalogItem(kNineID, QStringLiteral("Lamp"), QStringLiteral("LED 9W"), 9, 2);
        QString lines = QStringLiteral("led 9w,Lamp,%1,False,LED 9W,h3,True,,True,False,False\n"
                                       "led corn 20w,Lamp,%2,False,LED Corn 20W,h1,True,,True,False,False\n"
                                       "occupancy sensor,Sensor,%3,False,Occupancy sensor,h2,True,,True,False,False\n")
                            .arg(kNineID, kCornID, kSensorID);
        // The number is padded to three digits, so n = 7 gives "Spare Lamp 007". The one argument
        // fills both places marked %2, and the names sort in the order of their numbers.
        for (int n = 0; n < extraLamps; ++n)
            lines += QStringLiteral("spare lamp,Lamp,%1,False,Spare Lamp %2,s%2,True,,True,False,False\n")
                         .arg(spareID(n))
                         .arg(n, 3, 10, QLatin1Char('0'));
        QFile index(GetCSVFileName(QStringLiteral("searchIndex")));
        // An ASSERT returns from the function it stands in, which is why this helper returns void.
        // A failure here ends writeCatalog(), but the calling test goes on.
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(lines.toUtf8());
        // The file is closed before loading, so that the lookup reads all lines and not only those
        // already flushed.
        index.close();
        loadCatalog();
    }
    void loadCatalog()
    {
        TAreaItemLookup &lookup = *app.areaItemlookup;
        lookup.Initialize();
        // Initialize() does not finish the loading by itself, so events are run until the lookup
        // says it is done, for at most 30 seconds. The check after it tells a loaded list from a
        // load that failed or ran out of time.
        RunEventsUntil([&lookup] { return !lookup.GetIsInitializing(); }, 30000);
        ASSERT_TRUE(lookup.GetIsListAvailable());
    }
    static QString spareID(int n)
    {
        // The number is written in decimal into the last twelve digits: 198 gives an ID that ends
        // in 000000000198.
        return QStringLiteral("{5BA9E000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
    }
    void writeCatalogItem(
        const QString &id, const QString &classIdentifier, const QString &name, double material, double labor)
    {
        TIBF_AreaItem catalogItem;
        catalogItem.SetName(name);
        catalogItem.SetClassIdentifier(classIdentifier);
        catalogItem.SetMaterialCost(material);
        catalogItem.SetLaborCost(labor);
        // The serialized text is Base64, and it is the decoded bytes that go into the sixth
        // column, after the ID and four filler columns.
        const QByteArray json = QByteArray::fromBase64(SerializeAreaItemToString(&catalogItem).toLatin1());
        QFile csv(QDir(GetCSVPath()).filePath(classIdentifier + QStringLiteral(".csv")));
        // There is one file per class and records are appended: the corn lamp and the LED 9W both
        // end up in Lamp.csv. Removing that file therefore takes away all lamps but leaves the
        // sensor.
        ASSERT_TRUE(csv.open(QIODevice::Append));
        csv.write("\"" + id.toUtf8() + "\",\"a\",\"b\",\"c\",\"d\",\"" + json + "\"\n");
    }

    // The all-items row of the lamp with its options, as the inventory screen makes it.
    TExistingAndRecommendedDTO lampRow(bool withOptions = true)
    {
        TExistingAndRecommendedDTO row;
        row.name = QStringLiteral("T8 Lamp");
        row.isExistingItem = true;
        row.itemHash = QStringLiteral("HL");
        // The areas and the counts are parallel lists: 4 pieces in the kitchen, 1 in the office.
        row.occurenceAreas = QStringList { InventoryAreaKey(2), InventoryAreaKey(3) };
        row.occurenceCount = { 4, 1 };
        if (withOptions) {
            // The options are collected from the engine as it stands at this call. The fixture
            // keeps them because the row holds only a plain pointer into them; another call with
            // options replaces them, and rows made earlier must then not be used.
            fileOptions = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
            for (const auto &entry : fileOptions->itemsAndOptions) {
                if (entry->areaItemHash == row.itemHash)
                    row.optionItem = entry.get();
            }
        }
        return row;
    }

    TSubViewFrmAllItemsExistingRecommend &open(const TExistingAndRecommendedDTO &row)
    {
        // Replaces an earlier dialog, so a view returned by a previous call is gone. The close
        // counter is not reset here.
        dialog = std::make_unique<TSubControllerAllItemsExistingRecommend>();
        dialog->dto.existingItem = row;
        dialog->dto.measureEngine = &engine;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    static QStringList texts(TVOListView *list)
    {
        QStringList rows;
        for (int i = 0; i < list->Items().Count(); ++i)
            rows << list->Items().GetItem(i)->Text();
        return rows;
    }
    static TVOListItemActionButton *button(TVOListView *list, int row, const char *name)
    {
        return list->Items().GetItem(row)->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }
    static TVOActionButtonInstanceData *buttonData(TVOListView *list, int row, const char *name)
    {
        return button(list, row, name)->InstanceData();
    }
    // The "Used" glyph of every row.
    static QStringList used(TVOListView *list)
    {
        QStringList counts;
        for (int i = 0; i < list->Items().Count(); ++i)
            counts << buttonData(list, i, "ButtonMiddleLeft")->ForegroundGlyph;
        return counts;
    }
    // A tap that the list reports on a row's button, then the 10 ms refill.
    void tapRow(TVOListView *list, int row, const char *name = "ButtonMiddleRight")
    {
        // Calls the list's handler directly, without a mouse event, so the row need not be in
        // view. It does not wait either: a caller that needs the refilled lists calls settle()
        // next.
        list->OnButtonClick(list, list->Items().GetItem(row), button(list, row, name));
    }
    // A tap where the list has the row's button, drawn or not.
    void tapOnScreen(TVOListView *list, int row, const char *name = "ButtonMiddleRight")
    {
        // The list is drawn at once, so that the positions read below belong to its present rows.
        list->repaint();
        const TVOListItemObject *object = button(list, row, name);
        const QRectF rect = list->GetItemRect(row);
        // The x comes from the button's place within the row and the y from the middle of the row.
        // Nothing is scrolled, so the row has to be within the visible part of the list.
        kirn::Tap(list, QPointF(rect.left() + object->LocalRect().center().x(), rect.center().y()).toPoint());
        settle();
    }
    void pick(const QString &title)
    {
        TVOListView *list = dialog->View()->lvItems;
        // The first row with the title is taken. A missing title gives -1, which the next check
        // reports by name instead of tapping a wrong row.
        const int row = int(texts(list).indexOf(title));
        ASSERT_GE(row, 0) << title.toStdString();
        tapRow(list, row);
        settle();
    }
    // Lets the dialog's deferred refills run, however slow the machine: until none of its timers waits.
    void settle()
    {
        // The short wait gives refills that are already due their turn. The loop then runs events
        // as long as a timer below the dialog is active; after ten seconds it gives up without
        // failing, and the test's own checks have to notice.
        QTest::qWait(30);
        QDeadlineTimer deadline(10000);
        const auto waiting = [this] {
            const QList<QTimer *> timers = dialog->findChildren<QTimer *>();
            return std::any_of(timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); });
        };
        while (waiting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QString sql(const QString &query)
    {
        // A separate process reads the database file, so it sees what has been committed and not
        // what the program still holds in memory. Error output is appended to the result, so that
        // a broken query shows up in the failed comparison.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { inventory.cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    // Per stored transformation: measure title, operation, filter hash, the recommended item's name,
    // unit cost and each target as area:count.
    QStringList storedTransformations()
    {
        // In SQLite, joining text with NULL gives NULL, and the whole row would then vanish as an
        // empty line. The ifnull() calls prevent that for members that may be absent, such as the
        // filter hash of "AD" or the cost of X2. Line breaks are taken out of the item's text
        // because the output is split into rows at line breaks.
        const QStringList rows = sql(
            QStringLiteral(
                "SELECT ifnull(json_extract(m.value, '$.title'), '') || '|' || json_extract(t.value, '$.operation') || "
                "'|' || ifnull(json_extract(t.value, '$.filter.filterHash'), '') "
                "|| '|' || replace(replace(json_extract(t.value, '$.actionV1.jsonObject'), char(13), ''), char(10), "
                "'') || '|' || "
                "ifnull(json_extract(t.value, '$.actionV1.unitItemCost'), '') || '|' || "
                "(SELECT group_concat(json_extract(g.value, '$.areaCompareID') || ':' || json_extract(g.value, "
                "'$.count'), ' ') "
                "FROM json_each(t.value, '$.actionV1.targets') g) "
                "FROM ZAZ_FILE, json_each(FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t"))
                                     .split('\n', Qt::SkipEmptyParts);
        QStringList readable;
        for (const QString &row : rows) {
            QStringList parts = row.split('|');
            // The fourth part is the serialized item. It is decoded and replaced by the item's
            // name, so that expected rows can be written in readable form; "?" marks a text that
            // does not decode to an area item.
            if (parts.size() > 3) {
                ObjectGraph graph = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
                                        .DeSerializeStringToAreaItem(parts[3]);
                const auto *item = dynamic_cast<const TIBF_AreaItem *>(graph.root());
                parts[3] = item ? item->Name() : QStringLiteral("?");
            }
            readable << parts.join('|');
        }
        return readable;
    }
    // The raw text serves comparisons before and after an action, where even a change of
    // formatting would count as a write.
    QString storedMeasures() { return sql(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE")); }

    RecordingDialogs dialogs;
    // The order of the members matters: app refers into inventory and composition is given app, so
    // both have to come after it. Destruction runs the other way round.
    InventoryCase inventory;
    TVOApplication &app = inventory.cases.app;
    ProgramComposition composition { app };
    TMeasuresEngine engine;
    // Owns what a row's optionItem points to.
    std::unique_ptr<TFileItemsAndOptionsForProposal> fileOptions;
    QWidget page;
    std::unique_ptr<TSubControllerAllItemsExistingRecommend> dialog;
    int closes = 0;
};

TEST_F(RecommendTest, ListsTheHeldOptionsAndEveryPassesCandidatesOnceBeforeTheCatalog)
{
    writeCatalog();
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Recommendations for\r\nT8 Lamp"));
    EXPECT_EQ(texts(view.lvOptions), QStringList({ "LED 9W", "LED 12W", "LED Tube" }));
    // Each option in both areas, one piece each.
    EXPECT_EQ(used(view.lvOptions), QStringList({ "2", "2", "2" }));
    EXPECT_TRUE(buttonData(view.lvOptions, 0, "ButtonMiddleRight")->Visible);

    // The item's own options, the collector's automatic LED 15W (its LED 9W is listed already), the
    // library's LED 20W, the panel used elsewhere; LED 12W is used 2 + 3 times (a removed area's 5
    // do not count); the driver is no lamp. Then the catalog without its LED 9W.
    EXPECT_EQ(texts(view.lvItems),
        QStringList(
            { "LED 9W", "LED 12W", "LED Tube", "LED 15W", "LED 20W", "Panel", "LED Corn 20W", "Occupancy sensor" }));
    EXPECT_EQ(used(view.lvItems), QStringList({ "2", "5", "2", "0", "0", "1", "0", "0" }));
    // Matches are tinted on even steps; the steps run on into the catalog rows.
    QList<TAlphaColor> colours;
    for (int i = 0; i < view.lvItems->Items().Count(); ++i)
        colours << view.lvItems->Items()
                       .GetItem(i)
                       ->Objects()
                       .FindObjectT<TVOListItemBackground>(QStringLiteral("Background"))
                       ->InstanceData()
                       ->Color;
    // The rows alternate between white and grey by position. Only LED 15W (position 3) and LED 20W
    // (position 4) are matches; 3 is odd and keeps the plain grey, 4 is even and gets the tint
    // 0x9BEEEEEE. The corn lamp at 6 is white again, which shows that the count does not restart
    // at the catalog.
    EXPECT_EQ(colours,
        QList<TAlphaColor>(
            { 0xFFFFFFFF, 0xFFEEEEEE, 0xFFFFFFFF, 0xFFEEEEEE, 0x9BEEEEEE, 0xFFEEEEEE, 0xFFFFFFFF, 0xFFEEEEEE }));
    // The pick button is not drawn, yet it has to answer a tap, as the test of the picks shows.
    EXPECT_FALSE(buttonData(view.lvItems, 0, "ButtonMiddleRight")->Visible);
    EXPECT_EQ(dialog->ItemClassName(), QStringLiteral("Lamp"));

    QTest::qWait(30);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/recommendations-dialog.png")));
    // With the catalog loaded the dialog has nothing to report, so no message may have appeared.
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join('|').toStdString();
}

TEST_F(RecommendTest, TheSearchFindsCandidatesByTitleAndByTheirFlags)
{
    writeCatalog();
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    // Besides titles, the search answers to words for a row's state. "used" finds the rows with a
    // count above 0, the panel among them, "same" the item's own options, and "match" the two
    // lamps that are neither. "20w" finds a library item and a catalog item in one search,
    // whatever the letter case.
    const struct {
        const char *typed;
        QStringList rows;
    } cases[] = {
        { "used", { "LED 9W", "LED 12W", "LED Tube", "Panel" } },
        { "same", { "LED 9W", "LED 12W", "LED Tube" } },
        { "match", { "LED 15W", "LED 20W" } },
        { "20w", { "LED 20W", "LED Corn 20W" } },
        { "sensor", { "Occupancy sensor" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // One dialog serves all cases, so the text of the previous case has to go first.
        view.edtSearch->clear();
        // The rows are read right after the last key, without settle(), so typing has to refill
        // the list at once.
        QTest::keyClicks(view.edtSearch, QString::fromLatin1(c.typed));
        EXPECT_EQ(texts(view.lvItems), c.rows);
    }
}

TEST_F(RecommendTest, PicksAreWrittenOnDoneAsExchangesOfTheItemInEachOfItsAreas)
{
    writeCatalog();
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    const QString before = storedMeasures();
    // The same catalog lamp is picked twice on purpose: picks are not merged, and each becomes an
    // option and an exchange of its own.
    pick(QStringLiteral("LED Corn 20W"));
    pick(QStringLiteral("LED Corn 20W"));
    // The undrawn pick button answers a real tap at its place.
    ASSERT_EQ(texts(view.lvItems).value(3), QStringLiteral("LED 15W"));
    // This tap goes by position and not by title, which is why the title at row 3 is checked
    // first.
    tapOnScreen(view.lvItems, 3);
    pick(QStringLiteral("LED 20W"));
    pick(QStringLiteral("Panel"));
    EXPECT_EQ(texts(view.lvOptions),
        QStringList(
            { "LED 9W", "LED 12W", "LED Tube", "LED Corn 20W", "LED Corn 20W", "LED 15W", "LED 20W", "Panel" }));
    // Nothing is written while the dialog is open.
    EXPECT_EQ(storedMeasures(), before);

    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // The button is off once the picks are committed, so a second tap on it cannot write them
    // again.
    EXPECT_FALSE(view.btnDone->isEnabled());
    const QString kitchen = InventoryAreaKey(2);
    const QString office = InventoryAreaKey(3);
    // Each pick takes over the item's own areas and counts from the row, so every new exchange has
    // the same targets: 4 in the kitchen and 1 in the office.
    const QString targets = QStringLiteral("%1:4 %2:1").arg(kitchen, office);
    const QStringList stored = storedTransformations();
    // The catalog's corn lamp twice and the panel in a new custom measure, the automatic LED 15W
    // in its own measure, the library's LED 20W in a copy of its template.
    const QString corn = QStringLiteral("Custom Measure|exchange|HL|LED Corn 20W|25.0|") + targets;
    // The corn lamp's 25.0 is the material cost from its catalog record; the labor cost of 5 is
    // not part of it.
    EXPECT_EQ(stored.filter(QStringLiteral("|LED Corn 20W|")), QStringList({ corn, corn }))
        << stored.join('\n').toStdString();
    EXPECT_EQ(stored.filter(QStringLiteral("|LED 15W|")),
        QStringList { QStringLiteral("Lighting Upgrade|exchange|HL|LED 15W|15.0|") + targets });
    EXPECT_EQ(stored.filter(QStringLiteral("|LED 20W|")),
        QStringList { QStringLiteral("LED Retrofit|exchange|HL|LED 20W|20.0|") + targets });
    // The second filter is needed because the file already holds a panel, in the "add"
    // transformation without a filter hash. With the two corn lamps this is the third exchange in
    // the new measure, and two targets each give the six marks read next.
    EXPECT_EQ(stored.filter(QStringLiteral("|Panel|")).filter(QStringLiteral("|HL|")),
        QStringList { QStringLiteral("Custom Measure|exchange|HL|Panel|0.0|") + targets });
    // Exchanges and targets made here are written whole, the target's mark included.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(json_type(g.value, '$.isDeleted'), ' ') FROM ZAZ_FILE, "
                                 "json_each(FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t, "
                                 "json_each(t.value, '$.actionV1.targets') g "
                                 "WHERE json_extract(m.value, '$.title') = 'Custom Measure'")),
        QStringLiteral("false false false false false false"));
    // The automatic item's lifetime goes with it.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(t.value, '$.actionV1.estimatedUnitLifetimeYears') FROM ZAZ_FILE, "
                                 "json_each(FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
                                 "WHERE json_extract(t.value, '$.actionV1.unitItemCost') = 15")),
        QStringLiteral("11.0"));
    const QString copy = QStringLiteral(KIRN_TEST_ARTEFACTS "/recommendations-done.sqlite");
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    // QFile::copy() does not overwrite, so the copy of an earlier run has to be removed first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(inventory.cases.folder.databaseFile(), copy));
}

TEST_F(RecommendTest, AnOverlayTapCommitsLikeDone)
{
    writeCatalog();
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    pick(QStringLiteral("LED Corn 20W"));
    // Picking an option the item already has revives its occurrences with the item's counts.
    pick(QStringLiteral("LED 12W"));
    // A point near the corner, so that the tap lands on the overlay and not on the dialog's box.
    kirn::Tap(dialog->Background(), QPoint(5, 5));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(view.btnDone->isEnabled());
    const QStringList stored = storedTransformations();
    // The pick from the catalog is written too, just as a tap on Done would do it.
    EXPECT_EQ(stored.filter(QStringLiteral("|LED Corn 20W|")).size(), 1) << stored.join('\n').toStdString();
    // The exchange revived is the one the document held (X2), and it had no item cost: the cost it
    // reads as is no change, so the member stays out as the document had it.
    EXPECT_EQ(stored.filter(QStringLiteral("|exchange|HL|LED 12W|")),
        QStringList { QStringLiteral("Lighting Upgrade|exchange|HL|LED 12W||%1:4 %2:1")
                          .arg(InventoryAreaKey(2), InventoryAreaKey(3)) });
    // The ID shows that X2 itself was changed and no new exchange put in its place. Its targets
    // had a count of 1 each and now read 4 and 1, while the missing cost is still missing.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(t.value, '$.id') || ':' || "
                                 "ifnull(json_type(t.value, '$.actionV1.unitItemCost'), 'absent') FROM ZAZ_FILE, "
                                 "json_each(FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
                                 "WHERE json_extract(t.value, '$.id') = 'X2'")),
        QStringLiteral("X2:absent"));
}

TEST_F(RecommendTest, DeletingAPickLeavesNoTraceAndDeletingAHeldOptionRemovesItsOccurrencesInTheEngine)
{
    writeCatalog();
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    pick(QStringLiteral("LED Corn 20W"));
    ASSERT_EQ(texts(view.lvOptions).size(), 4);
    // The pick was added at the end, so it is row 3, after the three options the item already had.
    tapRow(view.lvOptions, 3);
    settle();
    tapOnScreen(view.lvOptions, 1);
    // Only the Delete button acts.
    tapRow(view.lvOptions, 0, "ButtonMiddleLeft");
    settle();
    EXPECT_EQ(texts(view.lvOptions), QStringList({ "LED 9W", "LED Tube" }));
    // Taken after both deletions and before Done, so the later comparison shows that Done itself
    // writes nothing here.
    const QString before = storedMeasures();
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // The engine only: LED 12W no longer occurs in either area, nothing was committed.
    for (const char *id : { "X1", "X2" }) {
        const TransformationV1 *transformation
            = engine.GetTransformation(QStringLiteral("M1"), QString::fromLatin1(id));
        // Both targets are still there after the deletion. They are only marked: those of X2 as
        // deleted, those of X1, an option that was kept, not.
        ASSERT_EQ(transformation->actionV1->targets.count(), 2);
        for (const auto &target : transformation->actionV1->targets)
            EXPECT_EQ(target->isDeleted, QLatin1String(id) == QLatin1String("X2")) << id;
    }
    // The six transformations of the measure all remain. X2 keeps its place although its targets
    // are marked as deleted.
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("M1"))->transformations.count(), 6);
    EXPECT_EQ(storedMeasures(), before);
    EXPECT_TRUE(storedTransformations().filter(QStringLiteral("LED Corn")).isEmpty());
}

TEST_F(RecommendTest, AHeldOptionWithoutOccurrencesGoesWithItsEmptiedMeasure)
{
    // A measure of its own holding only the option, which occurs nowhere any more.
    Measure &own = engine.GetMeasures()->items.appendNew();
    // The measure exists in the engine only. Its single transformation has an action without
    // targets, so nothing else would keep the measure once the option is deleted.
    own.id = QStringLiteral("M2");
    TransformationV1 &option = own.transformations.appendNew();
    option.id = QStringLiteral("Y1");
    option.operation = QStringLiteral("exchange");
    option.actionV1 = std::make_unique<TransformationActionV1>();

    // The options are put together by hand here and do not come from lampRow(), since this one has
    // to point at a transformation without targets.
    TFileItemWithOptions options;
    options.areaItemTitle = QStringLiteral("T8 Lamp");
    options.areaItemHash = QStringLiteral("HL");
    options.similarityGroup = std::make_unique<TOptionalFileReplacementSimilarityGroup>();
    options.similarityGroup->items.push_back(std::make_unique<TOptionalFileReplacementSimilarityItem>());
    options.similarityGroup->items.back()->title = QStringLiteral("LED Strip");
    for (int n : { 2, 3 }) {
        auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
        instance->areaID = InventoryAreaKey(n);
        auto item = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
        item->areaID = InventoryAreaKey(n);
        // The measure and transformation IDs tie the listed option to what is to be removed from
        // the engine.
        item->responsibleMeasureID = QStringLiteral("M2");
        item->transformationID = QStringLiteral("Y1");
        instance->items.push_back(std::move(item));
        options.similarityInstances.push_back(std::move(instance));
    }
    TExistingAndRecommendedDTO row = lampRow(false);
    row.optionItem = &options;
    TSubViewFrmAllItemsExistingRecommend &view = open(row);
    ASSERT_EQ(texts(view.lvOptions), QStringList({ "LED Strip" }));
    tapRow(view.lvOptions, 0);
    settle();
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // Removing Y1 left M2 with no content, so the measure went too. M1, which the option did not
    // name, keeps its transformations.
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("M2")), nullptr);
    EXPECT_NE(engine.GetTransformation(QStringLiteral("M1"), QStringLiteral("X1")), nullptr);
}

TEST_F(RecommendTest, APickWhoseSourceIsGoneByDoneWritesNothing)
{
    writeCatalog();
    // Each case takes away the place a pick came from: the automatic item of the measure, the
    // template in the library, the record in the catalog. The order matters, because neither the
    // library nor Lamp.csv is put back; each later case relies on a source that the earlier ones
    // left alone.
    const struct {
        const char *title;
        std::function<void()> remove;
    } cases[] = {
        { "LED 15W", [this] { engine.GetMeasure(QStringLiteral("M1"))->automaticAreaItems.clear(); } },
        { "LED 20W",
            [this] {
                inventory.program->SetMeasureLibrary(QStringLiteral(R"({"items":[]})"));
                app.SaveAnchor();
                app.InstallPrograms();
            } },
        { "LED Corn 20W", [] { QFile::remove(QDir(GetCSVPath()).filePath(QStringLiteral("Lamp.csv"))); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        LogCapture log;
        // Gives the engine the file's stored measures again and so brings back the automatic items
        // that the first case cleared.
        engine.SetFile(inventory.file);
        closes = 0;
        const QString before = storedMeasures();
        // The number of measures is compared as well, so that no empty new measure is left in the
        // engine for a pick that could not be carried out.
        const int measures = int(engine.GetMeasures()->items.count());
        open(lampRow());
        pick(QString::fromLatin1(c.title));
        // The source goes only after the pick has been accepted, so it is Done that has to find it
        // missing.
        c.remove();
        kirn::Tap(dialog->View()->btnDone);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(storedMeasures(), before);
        EXPECT_EQ(engine.GetMeasures()->items.count(), measures);
        // Only the case with the catalog lamp also checks that the log names the pick that was
        // dropped, exactly once.
        if (QLatin1String(c.title) == QLatin1String("LED Corn 20W")) {
            EXPECT_EQ(log.linesWith(QStringLiteral("\"LED Corn 20W\" is not recommended")).size(), 1);
        }
    }
}

TEST_F(RecommendTest, ACatalogRowThatDoesNotLoadIsNotPicked)
{
    writeCatalog();
    // The index is already loaded, so the sensor is still listed; only its record can no longer be
    // read. Unlike the test above, the record is missing before the pick, and the pick itself is
    // refused with a message.
    QFile::remove(QDir(GetCSVPath()).filePath(QStringLiteral("Sensor.csv")));
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    pick(QStringLiteral("Occupancy sensor"));
    EXPECT_EQ(dialogs.texts, QStringList { kNotLoaded });
    EXPECT_EQ(texts(view.lvOptions), QStringList({ "LED 9W", "LED 12W", "LED Tube" }));
}

TEST_F(RecommendTest, WhileTheCatalogLoadsTheMeasureCandidatesAreListedAndThatIsSaidOnce)
{
    // No catalog loaded yet.
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    // Opening the dialog and each of the three keys fill the list, but the message may appear only
    // once for all of them.
    QTest::keyClicks(view.edtSearch, QStringLiteral("led"));
    EXPECT_EQ(dialogs.texts, QStringList { kNotAvailable });
    // The panel is missing because it does not contain "led", and there are no catalog rows yet.
    EXPECT_EQ(texts(view.lvItems), QStringList({ "LED 9W", "LED 12W", "LED Tube", "LED 15W", "LED 20W" }));
    // A candidate from a measure does not need the catalog, so it can be picked meanwhile and
    // brings no second message.
    pick(QStringLiteral("LED 15W"));
    EXPECT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(texts(view.lvOptions).last(), QStringLiteral("LED 15W"));
}

TEST_F(RecommendTest, ARowWithoutOptionsOrWithAnItemNotInTheFile)
{
    writeCatalog();
    {
        // Without options: nothing chosen yet, the row's name in the title.
        TExistingAndRecommendedDTO row = lampRow(false);
        TSubViewFrmAllItemsExistingRecommend &view = open(row);
        EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Recommendations for\r\nT8 Lamp"));
        EXPECT_EQ(view.lvOptions->Items().Count(), 0);
        // The candidates are gathered from the file's measures by the item's hash, so the item's
        // own recommendations are listed even though the row brought no options.
        EXPECT_EQ(texts(view.lvItems).mid(0, 3), QStringList({ "LED 9W", "LED 12W", "LED Tube" }));
    }
    {
        // An item the file does not hold: only its own recommendations are candidates.
        TExistingAndRecommendedDTO row = lampRow(false);
        row.name = QStringLiteral("Gone Lamp");
        // HX is the hash in the filter of X5, but no item of the file has it. Without the item
        // there is no class to match by, which is why the class name is empty and the automatic
        // LED 15W is not offered.
        row.itemHash = QStringLiteral("HX");
        TSubViewFrmAllItemsExistingRecommend &view = open(row);
        EXPECT_EQ(dialog->ItemClassName(), QString());
        EXPECT_EQ(texts(view.lvItems).first(), QStringLiteral("LED 12W"));
        // The 3 is X5's one live target; its other target, with 5 pieces, is marked as deleted.
        // The 2 pieces that replace the T8 Lamp are not counted here, unlike in the 5 of the first
        // test.
        EXPECT_EQ(used(view.lvItems).first(), QStringLiteral("3"));
        EXPECT_FALSE(texts(view.lvItems).contains(QStringLiteral("LED 15W")));
    }
}

TEST_F(RecommendTest, OfMoreThan201CatalogRowsTheFirst201AreListedAndAPickTakesTheOneAtItsPosition)
{
    writeCatalog(250);
    // Of the 250 spare lamps only this one gets a record, so a pick that took a neighbouring row
    // could not load its item. The record is added after the index was loaded and is read at the
    // pick.
    writeCatalogItem(spareID(198), QStringLiteral("Lamp"), QStringLiteral("Spare Lamp 198"), 3, 1);
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    QTest::keyClicks(view.edtSearch, QStringLiteral("spare"));
    ASSERT_EQ(view.lvItems->Items().Count(), 201);
    // The numbers start at 000, so the 201st row is number 200.
    EXPECT_EQ(texts(view.lvItems).last(), QStringLiteral("Spare Lamp 200"));
    pick(QStringLiteral("Spare Lamp 198"));
    EXPECT_EQ(texts(view.lvOptions).last(), QStringLiteral("Spare Lamp 198"));
    // The costs 3 and 1 stand only in the record written above, so they show that the right one
    // was read.
    EXPECT_EQ(dialog->RecommendedItems().back()->UnitCost, 3.0);
    EXPECT_EQ(dialog->RecommendedItems().back()->InstallationCost, 1.0);
}

// On a tablet, on a grey row as on a white one, the "Used" circle stands out from the row.
TEST_F(RecommendTest, OnATabletTheUsedCircleShowsOnGreyRows)
{
    writeCatalog();
    // The page takes its tablet size before the dialog is opened on it.
    page.resize(768, 1024);
    TSubViewFrmAllItemsExistingRecommend &view = open(lampRow());
    QTest::qWait(30);
    TVOListView &list = *view.lvItems;
    // Row 0 is white and row 1 is grey, and both are held to the same limit.
    for (int i : { 0, 1 }) {
        SCOPED_TRACE(i);
        EXPECT_GT(GlyphStep(list, list.Items().GetItem(i), "ButtonMiddleLeft", true), 100);
    }
    EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("recommendations-dialog")));
}

} // namespace
} // namespace kirn
