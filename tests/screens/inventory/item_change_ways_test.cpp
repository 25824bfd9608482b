// Every way an item of a file changes, by taps on the real screen, on the test server's first file
// and on variants of it (chosen ones, and generated ones from a seed): after each, every measure and
// proposal copy names its items by their current hashes and follows their counts, the proposals
// price the same items as before plus the change, and nothing else in the file changed.
//
// The generated cases run a small fixed sample; any other seed or number of cases:
//   RC_PARAMS="seed=N max_success=M" kirn_screens_inventory_test --gtest_filter='ItemChangesTest.EveryWayOnGenerated*'
#include "item_change_check.h"
#include "seed_file_variant.h"

#include "app/file_state_marks.h"
#include "fixtures/generated_cases.h"
#include "fixtures/settle_timers.h"
#include "screens/editors/sub_controller_all_items_existing_areas.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "sync/merged_copy.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest-spi.h>

using namespace kirn;

namespace {

const QString kProjectLamp = QStringLiteral("Existing Project Item - (Lamp)");

// What a way is allowed to change besides what names items by their hashes.
enum class Change {
    Count, // the lobby lamp's count grows by the way's delta
    Values, // hashed or other values of an item; counts and recommendations stay
    Removal, // the lobby lamp goes, and its recommendation in the lobby with it
    Recommendation, // the lobby lamp's recommendation is another one
    Nothing, // the way ends where it began
};

struct WayRun {
    SeedInventoryCase &s;
    const SeedVariant &variant;
};

struct Way {
    const char *name;
    Change change;
    int delta = 0;
    // The columns of items and areas that may change, in the rows of those the way changes.
    QStringList columns;
    std::function<void(WayRun &)> act;
    bool needsOfficeLamp = false;
    bool needsLobbySchedule = false;
    // The item changes in this area alone while the office keeps the old one: the recommendation
    // is split by area.
    bool splits = false;
};

TSubDialog *OpenDialog(SeedInventoryCase &s)
{
    return s.controller().OpenDialog();
}

void Released(SeedInventoryCase &s)
{
    SettleTimers(20, [&s] { return OpenDialog(s) == nullptr; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (s.frame->rectMoreMenu->isVisible())
        kirn::Tap(s.frame->rectMoreMenu, QPoint(s.frame->width() / 2, 10));
    QCoreApplication::processEvents();
}

// A dialog the add opened once its pop-up closed (Recommended Info of a recommendation the
// program's rule changed) is left by its Done.
void DoneWithOpenedDialog(SeedInventoryCase &s)
{
    SettleTimers(20);
    if (TSubDialog *dialog = OpenDialog(s)) {
        auto *done = dialog->Frame()->findChild<QAbstractButton *>(QStringLiteral("btnDone"));
        ASSERT_NE(done, nullptr);
        kirn::Tap(done);
    }
    Released(s);
}

void OpenArea(SeedInventoryCase &s, const QString &area)
{
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, area);
}

// The lobby's row of the lamp: shown as its recommendation while it has one.
int LampRow(SeedInventoryCase &s)
{
    for (int row = 0; row < s.areaList()->ItemCount(); ++row) {
        if (AddItemsCase::dataOf(s.areaList(), row, "det1") == QStringLiteral("Replaces \"Lamp 1\""))
            return row;
    }
    return AddItemsCase::rowOf(s.areaList(), kSeedLamp);
}

void TapMenuOfRow(SeedInventoryCase &s, int row, const QString &entry)
{
    ASSERT_GE(row, 0) << AddItemsCase::texts(s.areaList()).join(u'|').toStdString();
    s.tapIn(s.areaList(), row, "ButtonRight");
    s.tapMenu(entry);
}

void CountInTopRow(SeedInventoryCase &s, int count)
{
    const int row = LampRow(s);
    ASSERT_GE(row, 0) << AddItemsCase::texts(s.areaList()).join(u'|').toStdString();
    s.tapIn(s.areaList(), row, "ButtonMiddleLeft");
    s.confirmCount(QString::number(count));
}

void AddFromLowerList(SeedInventoryCase &s, const QString &name, int count)
{
    const int row = AddItemsCase::rowOf(s.searchList(), name, kProjectLamp);
    ASSERT_GE(row, 0) << AddItemsCase::texts(s.searchList()).join(u'|').toStdString();
    s.tapIn(s.searchList(), row, "ButtonMiddleRight");
    s.confirmCount(QString::number(count));
}

// Item Info of a lobby row: the value typed into the line of that property, then Done; the
// question whether the change is for all areas is answered as given.
void TypeInItemInfo(SeedInventoryCase &s, int row, const QString &property, const QString &value,
    QMessageBox::StandardButton allAreas = QMessageBox::Yes)
{
    s.dialogs.answer = allAreas;
    TapMenuOfRow(s, row, QStringLiteral("Item Info"));
    auto *dialog = qobject_cast<TSubControllerItemInfo *>(OpenDialog(s));
    ASSERT_NE(dialog, nullptr);
    SettleTimers(20);
    QWidget *line = dialog->Frame()->findChild<QWidget *>(property);
    ASSERT_NE(line, nullptr) << property.toStdString();
    if (auto *combo = line->findChild<QComboBox *>()) {
        const int index = combo->findText(value);
        ASSERT_GE(index, 0) << value.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else {
        auto *box = line->findChild<QLineEdit *>();
        ASSERT_NE(box, nullptr) << property.toStdString();
        s.replaceText(box, value);
    }
    QCoreApplication::processEvents();
    kirn::Tap(dialog->View()->btnDone);
    Released(s);
}

void Leave(SeedInventoryCase &s)
{
    Released(s);
    s.leave();
}

const QList<Way> &Ways()
{
    static const QList<Way> ways = {
        { "its count from the top row", Change::Count, 2, { QStringLiteral("ITEM_COUNT") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                CountInTopRow(run.s, run.variant.lampCount + 2);
                Leave(run.s);
            } },
        { "its count from the lower list", Change::Count, 1, { QStringLiteral("ITEM_COUNT") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                AddFromLowerList(run.s, kSeedLamp, 1);
                Leave(run.s);
            } },
        { "Used, its area, its count", Change::Count, 3, { QStringLiteral("ITEM_COUNT") },
            [](WayRun &run) {
                SeedInventoryCase &s = run.s;
                s.enter();
                const int row = int(s.rowTexts().indexOf(kSeedLamp));
                ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
                s.tapButton(row, "ButtonMiddleLeft");
                auto *areas = qobject_cast<TSubControllerAllItemsExistingAreas *>(OpenDialog(s));
                ASSERT_NE(areas, nullptr);
                TVOListView *list = areas->View()->lvAreas;
                int lobby = -1;
                for (int i = 0; i < list->ItemCount(); ++i)
                    lobby = list->GetItem(i)->Text() == kSeedLobby ? i : lobby;
                ASSERT_GE(lobby, 0);
                s.tapIn(list, lobby, "ButtonMiddleRight");
                Released(s);
                ASSERT_EQ(s.page().edtAddAdrea->text(), kSeedLobby);
                CountInTopRow(s, run.variant.lampCount + 3);
                Leave(s);
            } },
        { "its wattage in Item Info, for all areas", Change::Values, 0,
            { QStringLiteral("F1"), QStringLiteral("S100_1"), QStringLiteral("AREA_ITEM_HASH_ID") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                TypeInItemInfo(run.s, LampRow(run.s), QStringLiteral("Wattage"), QStringLiteral("60"));
                Leave(run.s);
            } },
        { "its wattage in Item Info, for this area only", Change::Values, 0,
            { QStringLiteral("F1"), QStringLiteral("S100_1"), QStringLiteral("AREA_ITEM_HASH_ID"),
                QStringLiteral("NAME") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                TypeInItemInfo(run.s, LampRow(run.s), QStringLiteral("Wattage"), QStringLiteral("75"), QMessageBox::No);
                Leave(run.s);
            },
            true, false, true },
        { "a recommendation chosen in place of its own", Change::Recommendation, 0, {},
            [](WayRun &run) {
                SeedInventoryCase &s = run.s;
                OpenArea(s, kSeedLobby);
                s.tapIn(s.areaList(), LampRow(s), "ButtonMiddleRight");
                const int row = AddItemsCase::rowOf(s.searchList(), QStringLiteral("Lamp model 2"));
                ASSERT_GE(row, 0) << AddItemsCase::texts(s.searchList()).join(u'|').toStdString();
                s.tapIn(s.searchList(), row, "ButtonMiddleRight");
                s.confirmCount(QString::number(run.variant.lampCount));
                DoneWithOpenedDialog(s);
                EXPECT_EQ(AddItemsCase::texts(s.areaList()).value(LampRow(s)), QStringLiteral("Lamp model 2"));
                Leave(s);
            } },
        { "its recommendation replaced and chosen again", Change::Recommendation, 0, {},
            [](WayRun &run) {
                SeedInventoryCase &s = run.s;
                OpenArea(s, kSeedLobby);
                for (const QString &chosen : { QStringLiteral("Lamp model 2"), kSeedLed }) {
                    const int lamp = AddItemsCase::rowOf(
                        s.areaList(), chosen == kSeedLed ? QStringLiteral("Lamp model 2") : kSeedLed);
                    ASSERT_GE(lamp, 0) << AddItemsCase::texts(s.areaList()).join(u'|').toStdString();
                    s.tapIn(s.areaList(), lamp, "ButtonMiddleRight");
                    const int row = AddItemsCase::rowOf(s.searchList(), chosen);
                    ASSERT_GE(row, 0) << AddItemsCase::texts(s.searchList()).join(u'|').toStdString();
                    s.tapIn(s.searchList(), row, "ButtonMiddleRight");
                    s.confirmCount(QString::number(run.variant.lampCount));
                    DoneWithOpenedDialog(s);
                }
                Leave(s);
            } },
        { "Remove", Change::Removal, 0, { QStringLiteral("HISTORY") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                TapMenuOfRow(run.s, LampRow(run.s), QStringLiteral("Remove"));
                Leave(run.s);
            } },
        // The program's rule gives a lamp added to an area its type: added again, it is another
        // item than the one removed, and the retrofit stays out of the lobby.
        { "Remove, and the lamp added again from the lower list", Change::Removal, 0, { QStringLiteral("HISTORY") },
            [](WayRun &run) {
                OpenArea(run.s, kSeedLobby);
                TapMenuOfRow(run.s, LampRow(run.s), QStringLiteral("Remove"));
                Released(run.s);
                AddFromLowerList(run.s, kSeedLamp, run.variant.lampCount);
                Leave(run.s);
            },
            true },
        { "Area Info's schedule applied to all items", Change::Values, 0,
            { QStringLiteral("OPERATING_SCHEDULE"), QStringLiteral("DEFAULT_OPERATING_SCHEDULE") },
            [](WayRun &run) {
                SeedInventoryCase &s = run.s;
                OpenArea(s, kSeedLobby);
                s.dialogs.answer = QMessageBox::Yes;
                s.tap(s.page().btnAddAreaMore);
                auto *info = qobject_cast<TSubControllerLVAreaInfo *>(OpenDialog(s));
                ASSERT_NE(info, nullptr);
                SettleTimers(20);
                s.replaceText(info->View()->edtHoursPerYear, QStringLiteral("2500"));
                kirn::Tap(info->View()->btnDone);
                Released(s);
                EXPECT_TRUE(s.dialogs.texts.join(u'|').contains(QStringLiteral("apply this change to all items")));
                Leave(s);
            },
            false, true },
        { "Change Operating Schedule", Change::Values, 0, { QStringLiteral("OPERATING_SCHEDULE") },
            [](WayRun &run) {
                SeedInventoryCase &s = run.s;
                OpenArea(s, kSeedLobby);
                TapMenuOfRow(s, LampRow(s), QStringLiteral("Change Operating Schedule"));
                auto *schedule = qobject_cast<TSubControllerOperatingSchedule *>(OpenDialog(s));
                ASSERT_NE(schedule, nullptr);
                SettleTimers(20);
                s.replaceText(schedule->View()->edtHoursPerYear, QStringLiteral("2000"));
                kirn::Tap(schedule->View()->btnDone);
                EXPECT_EQ(s.item(kSeedLobby, kSeedLamp)->Operating_Schedule(), Nullable<double>(2000.0));
                Leave(s);
            } },
    };
    return ways;
}

// The cells (table.column, row) that differ between two readings.
QStringList ChangedCells(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList cells;
    for (const QString &column : ChangedStoredColumns(before, after)) {
        QMap<QString, QString> was;
        for (const QString &line : before.value(column).split(QLatin1Char('\n')))
            was.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QMap<QString, QString> now;
        for (const QString &line : after.value(column).split(QLatin1Char('\n')))
            now.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QStringList rows = was.keys() + now.keys();
        rows.removeDuplicates();
        for (const QString &row : rows) {
            if (was.value(row) != now.value(row) || was.contains(row) != now.contains(row))
                cells << column + QLatin1Char('#') + row;
        }
    }
    return cells;
}

// Time stamps, histories and the device's marks change with every commit; the documents that name
// items by their hashes are compared on their own.
bool IsCommitStamp(const QString &cell)
{
    static const QStringList stamps = { QStringLiteral("LAST_MODIFIED_DATE"), QStringLiteral("HISTORY"),
        QStringLiteral("CONFIGURATION"), QStringLiteral("FILE_STATE") };
    const QString column = cell.section(QLatin1Char('#'), 0, 0);
    const QString table = column.section(QLatin1Char('.'), 0, 0);
    const QString name = column.section(QLatin1Char('.'), 1);
    if (table == QLatin1String("VOFILE_STATE"))
        return true;
    if (table == QLatin1String("ZAZ_FILE"))
        return stamps.contains(name) || name == QLatin1String("FILE_MEASURES")
            || name == QLatin1String("FILE_PROPOSALS") || name == QLatin1String("AREA_ITEM_NOTES");
    return table == QLatin1String("ZAZ_AREA") && stamps.contains(name);
}

const StoredItem *ItemWithKey(const StoredCase &stored, const QString &key)
{
    for (const StoredItem &item : stored.items) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

// The measures as the engine writes them with the hashes and counts that name items taken out:
// what is left must not change unless the way changes recommendations.
QJsonArray WithoutItemLinks(QJsonArray measures)
{
    for (qsizetype m = 0; m < measures.size(); ++m) {
        QJsonObject measure = measures[m].toObject();
        QJsonArray transformations = measure[QStringLiteral("transformations")].toArray();
        for (qsizetype t = 0; t < transformations.size(); ++t) {
            QJsonObject transformation = transformations[t].toObject();
            QJsonObject filter = transformation[QStringLiteral("filter")].toObject();
            filter.remove(QStringLiteral("filterHash"));
            transformation[QStringLiteral("filter")] = filter;
            QJsonObject action = transformation[QStringLiteral("actionV1")].toObject();
            QJsonArray targets = action[QStringLiteral("targets")].toArray();
            for (qsizetype g = 0; g < targets.size(); ++g) {
                QJsonObject target = targets[g].toObject();
                target.remove(QStringLiteral("count"));
                targets[g] = target;
            }
            action[QStringLiteral("targets")] = targets;
            // The recommended item as the engine writes it again: its own values stay, while what
            // the device stamps (time, hash, the text's form) and the lamp type the seed's rule
            // fills on every lamp it meets may be written anew.
            QJsonObject recommended = QJsonDocument::fromJson(
                QByteArray::fromBase64(action[QStringLiteral("jsonObject")].toString().toLatin1()))
                                          .object();
            for (const char *stamped : { "$selfcontained", "LastModifiedDate", "AreaItemHashID", "S100_1" })
                recommended.remove(QLatin1String(stamped));
            action[QStringLiteral("jsonObject")] = QString::fromUtf8(QJsonDocument(recommended).toJson());
            transformation[QStringLiteral("actionV1")] = action;
            transformations[t] = transformation;
        }
        measure[QStringLiteral("transformations")] = transformations;
        measures[m] = measure;
    }
    return measures;
}

double UnitPrice(const PricedRow &row)
{
    return row.count == 0 ? 0 : row.totalPrice / double(row.count);
}

// A proposal's rows by what they install, however the items are grouped into rows.
QMap<QString, PricedRow> ByName(const QList<PricedRow> &rows)
{
    QMap<QString, PricedRow> named;
    for (const PricedRow &row : rows) {
        PricedRow &sum = named[row.name];
        sum.name = row.name;
        sum.count += row.count;
        sum.totalPrice += row.totalPrice;
    }
    return named;
}

// The checks every way must pass, given what was stored before it.
void ExpectOnlyTheChange(const Way &way, const StoredCase &before, const StoredCase &after)
{
    ExpectEveryLinkNamesAnItem(after, way.name);
    const StoredItem *lampBefore = VisibleItem(before, kSeedLobby, kSeedLamp);
    ASSERT_NE(lampBefore, nullptr);

    // Counts: a link that counted as many as its item counts as many as the item now.
    for (const HashLink &was : before.links) {
        if (was.deleted || was.count < 0)
            continue;
        const auto item = std::find_if(before.items.begin(), before.items.end(), [&](const StoredItem &candidate) {
            return candidate.visible && candidate.hash == was.hash
                && item_check::areaCompareEquals(candidate.areaID, was.areaID) && candidate.count == was.count;
        });
        if (item == before.items.end())
            continue;
        const StoredItem *itemNow = ItemWithKey(after, item->key);
        if (!itemNow || !itemNow->visible)
            continue;
        for (const HashLink &now : after.links) {
            if (now.deleted || !item_check::areaCompareEquals(now.areaID, was.areaID) || now.hash != itemNow->hash
                || now.count < 0)
                continue;
            EXPECT_EQ(now.count, itemNow->count) << way.name << ": " << now.where.toStdString();
        }
    }

    // The rows of items and areas: only the columns of the way; a row added is a new item.
    QStringList unexpected;
    for (const QString &cell : ChangedCells(before.columns, after.columns)) {
        if (IsCommitStamp(cell))
            continue;
        const QString column = cell.section(QLatin1Char('#'), 0, 0);
        const QString name = column.section(QLatin1Char('.'), 1);
        if (column.startsWith(QLatin1String("ZAZ_AREA_ITEM.")) || column.startsWith(QLatin1String("ZAZ_AREA."))) {
            if (way.columns.contains(name) || name == QLatin1String("LAST_MODIFIED_DATE"))
                continue;
            if (column.startsWith(QLatin1String("ZAZ_AREA_ITEM.")) && name == QLatin1String("HISTORY"))
                continue;
            const bool added = !before.columns.value(column).contains(
                                   QLatin1Char('\n') + cell.section(QLatin1Char('#'), 1) + QLatin1Char('='))
                && !before.columns.value(column).startsWith(cell.section(QLatin1Char('#'), 1) + QLatin1Char('='));
            if (added && way.change == Change::Removal)
                continue;
        }
        unexpected << cell;
    }
    EXPECT_EQ(unexpected, QStringList()) << way.name;

    // Measures and proposals: nothing but the links to items, unless the way chooses or removes
    // recommendations or splits one by area.
    if ((way.change == Change::Count || way.change == Change::Values) && !way.splits) {
        // Compared as text, so that a failure shows what differs.
        const auto text = [](const QJsonArray &measures) {
            return QJsonDocument(WithoutItemLinks(measures)).toJson(QJsonDocument::Indented).toStdString();
        };
        EXPECT_EQ(text(after.measures), text(before.measures)) << way.name;
        EXPECT_EQ(after.proposals, before.proposals) << way.name;
    }
    // The notes of an item stay with it.
    const QJsonArray notes = after.notes[QStringLiteral("textNotes")].toArray();
    EXPECT_EQ(notes.size(), before.notes[QStringLiteral("textNotes")].toArray().size()) << way.name;
    for (const QJsonValue &note : before.notes[QStringLiteral("textNotes")].toArray()) {
        if (note[QStringLiteral("hash")].toString() != lampBefore->hash)
            continue;
        const StoredItem *lampNow = ItemWithKey(after, lampBefore->key);
        if (!lampNow || !lampNow->visible || way.splits)
            continue;
        const bool kept = std::any_of(notes.begin(), notes.end(), [&](const QJsonValue &now) {
            return now[QStringLiteral("text")] == note[QStringLiteral("text")]
                && now[QStringLiteral("hash")].toString() == lampNow->hash;
        });
        EXPECT_TRUE(kept) << way.name << ": the lamp's note names " << lampNow->hash.toStdString();
    }

    // Prices: the same items, each at its price, and the change.
    for (auto proposal = before.prices.begin(); proposal != before.prices.end(); ++proposal) {
        SCOPED_TRACE(proposal.key().toStdString());
        const QMap<QString, PricedRow> was = ByName(proposal.value());
        const QMap<QString, PricedRow> now = ByName(after.prices.value(proposal.key()));
        if (way.change == Change::Recommendation) {
            // Another recommendation, as many items.
            qint64 wasCount = 0;
            qint64 nowCount = 0;
            for (const PricedRow &row : was)
                wasCount += row.count;
            for (const PricedRow &row : now)
                nowCount += row.count;
            EXPECT_EQ(nowCount, wasCount) << way.name;
            continue;
        }
        QMap<QString, PricedRow> expected = was;
        if (expected.contains(kSeedLed)) {
            PricedRow &led = expected[kSeedLed];
            const double unit = UnitPrice(led);
            if (way.change == Change::Count)
                led.count += way.delta;
            if (way.change == Change::Removal)
                led.count -= lampBefore->count;
            led.totalPrice = unit * double(led.count);
            if (led.count == 0)
                expected.remove(kSeedLed);
        }
        EXPECT_EQ(now.keys(), expected.keys()) << way.name;
        for (const PricedRow &row : expected) {
            EXPECT_EQ(now.value(row.name).count, row.count) << way.name << ": " << row.name.toStdString();
            EXPECT_NEAR(now.value(row.name).totalPrice, row.totalPrice, 1e-6)
                << way.name << ": " << row.name.toStdString();
        }
    }
}

bool Applies(const Way &way, const SeedVariant &variant)
{
    return (!way.needsOfficeLamp || variant.lampInOffice) && (!way.needsLobbySchedule || variant.lobbySchedule);
}

// One way on one file: the file as a device holds it after its synchronisation, the way, the checks.
void RunWay(const Way &way, const SeedVariant &variant)
{
    SCOPED_TRACE(std::string(way.name) + " on the seed's first file with " + variant.describe());
    SeedInventoryCase s(SeedFileVariant(variant));
    ASSERT_NE(s.file, nullptr);
    s.app.SaveAnchor();
    const StoredCase before = ReadStoredCase(s.inventory, s.file);
    ExpectEveryLinkNamesAnItem(before, "as the file came");
    WayRun run { s, variant };
    way.act(run);
    s.app.SaveAnchor();
    const StoredCase after = ReadStoredCase(s.inventory, s.file);
    ExpectOnlyTheChange(way, before, after);
    EXPECT_TRUE(IsFileMarkedAsChanged(s.file)) << way.name;
}

// The seed's file as it comes, and with everything a server may send with it.
const SeedVariant kAsSent {};
const SeedVariant kEverything { 3, true, 2, true, true, true, true };

// Each way on the seed's file as it comes and on the variant with everything (where the way applies).
TEST(ItemChangeWaysTest, EveryWayKeepsTheLinksOfEveryMeasureAndChangesNothingElse)
{
    for (const Way &way : Ways()) {
        for (const SeedVariant &variant : { kAsSent, kEverything }) {
            if (Applies(way, variant))
                RunWay(way, variant);
        }
    }
}

// The lobby lamp's wattage typed on another device (which moved the retrofit to the lamp's new hash)
// and the fixture counted again there, one more lamp here: the merged copy holds both edits, its
// measures and their copies name the lamp by the hash its merged values give, counted as here, and
// the proposal prices three LED lamps at the prices typed in it. No question is asked.
TEST(ItemChangesTest, TwoDevicesEditsMergedKeepTheLinksOfEveryMeasure)
{
    SeedVariant variant;
    variant.typedProposal = true;
    variant.notes = true;
    const QByteArray base = SeedFileVariant(variant);
    SeedInventoryCase s(base);
    ASSERT_NE(s.file, nullptr);
    const StoredCase before = ReadStoredCase(s.inventory, s.file);
    const StoredItem *lamp = VisibleItem(before, kSeedLobby, kSeedLamp);
    ASSERT_NE(lamp, nullptr);

    // The other device's copy, as the server holds it after its upload.
    TIBF_AreaItem typed;
    typed.SetName(kSeedLamp);
    typed.SetClassIdentifier(QStringLiteral("Lamp"));
    typed.SetF(1, 60.0);
    s.app.UpdateHash(&typed, true, false);
    const QString typedHash = typed.AreaItemHashID();
    ASSERT_NE(typedHash, lamp->hash);
    QByteArray theirs = base;
    {
        QJsonObject file = QJsonDocument::fromJson(base).object();
        QJsonArray areas = file[QStringLiteral("Areas")].toArray();
        QJsonObject lobby = areas[0].toObject();
        QJsonArray items = lobby[QStringLiteral("AreaItems")].toArray();
        QJsonObject lampObject = items[0].toObject();
        lampObject[QStringLiteral("F1")] = 60.0;
        lampObject[QStringLiteral("AreaItemHashID")] = typedHash;
        items[0] = lampObject;
        QJsonObject fixture = items[1].toObject();
        fixture[QStringLiteral("ItemCount")] = 5;
        items[1] = fixture;
        lobby[QStringLiteral("AreaItems")] = items;
        areas[0] = lobby;
        file[QStringLiteral("Areas")] = areas;
        QString measures
            = QString::fromUtf8(QJsonDocument(SentDocumentOf(file[QStringLiteral("FileMeasures")])).toJson());
        measures.replace(lamp->hash, typedHash);
        file[QStringLiteral("FileMeasures")] = SentDocument(QJsonDocument::fromJson(measures.toUtf8()).object());
        QString notes = file[QStringLiteral("AreaItemNotes")].toString();
        file[QStringLiteral("AreaItemNotes")] = notes.replace(lamp->hash, typedHash);
        theirs = QJsonDocument(file).toJson(QJsonDocument::Compact);
    }

    OpenArea(s, kSeedLobby);
    CountInTopRow(s, 3);
    Leave(s);
    const QUuid fileID = s.file->ID();
    const FileMerge merge = MergeWithServerCopy(*s.file, base, theirs, CollisionSide::Mine);
    EXPECT_TRUE(merge.colliding.empty()) << merge.colliding.front().object.toStdString() << " "
                                         << merge.colliding.front().field.toStdString();
    s.file = StoreMergedCopy(fileID, QByteArray::fromStdString(merge.result.document), theirs, QStringLiteral("v2"));
    ASSERT_NE(s.file, nullptr);
    s.app.SaveAnchor();

    const StoredCase after = ReadStoredCase(s.inventory, s.file);
    ExpectEveryLinkNamesAnItem(after, "after the merge");
    const StoredItem *merged = VisibleItem(after, kSeedLobby, kSeedLamp);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->count, 3);
    EXPECT_EQ(merged->hash, typedHash);
    EXPECT_EQ(VisibleItem(after, kSeedLobby, kSeedFixture)->count, 5);
    int links = 0;
    for (const HashLink &link : after.links) {
        if (link.hash == typedHash && !link.deleted) {
            EXPECT_EQ(link.count, 3) << link.where.toStdString();
            ++links;
        }
    }
    EXPECT_EQ(links, 2) << "the retrofit and its copy";
    const QJsonArray notes = after.notes[QStringLiteral("textNotes")].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][QStringLiteral("hash")].toString(), typedHash);
    const QList<PricedRow> was = before.prices.value(QStringLiteral("Proposal 1"));
    const QList<PricedRow> now = after.prices.value(QStringLiteral("Proposal 1"));
    ASSERT_EQ(was.size(), 1);
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0].name, kSeedLed);
    EXPECT_EQ(now[0].count, 3);
    EXPECT_NEAR(now[0].totalPrice, UnitPrice(was[0]) * 3, 1e-6);
}

// Generated files and ways from a seed: a fixed sample here, any seed by RC_PARAMS.
TEST(ItemChangesTest, EveryWayOnGeneratedVariantsOfTheSeedsFile)
{
    CheckGenerated(3, 88, [] {
        // Drawn evenly, whatever size the case has reached.
        const auto evenly
            = [](int from, int to) { return *rc::gen::resize(rc::kNominalSize, rc::gen::inRange(from, to)); };
        SeedVariant variant;
        variant.lampCount = evenly(1, 6);
        variant.lampInOffice = *rc::gen::arbitrary<bool>();
        variant.officeLampCount = evenly(1, 4);
        variant.notes = *rc::gen::arbitrary<bool>();
        variant.lobbySchedule = *rc::gen::arbitrary<bool>();
        variant.typedProposal = *rc::gen::arbitrary<bool>();
        variant.emptyProposal = *rc::gen::arbitrary<bool>();
        const int way = evenly(0, int(Ways().size()));
        RC_PRE(Applies(Ways().at(way), variant));
        RC_TAG(Ways().at(way).name);
        // The checks report to GoogleTest; here their failures become the case's.
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            RunWay(Ways().at(way), variant);
        }
        std::string messages;
        for (int i = 0; i < failures.size(); ++i) {
            if (failures.GetTestPartResult(i).failed())
                messages += failures.GetTestPartResult(i).message() + std::string("\n");
        }
        if (!messages.empty())
            RC_FAIL(messages);
    });
}

} // namespace
