// An item keeps its values and its measures whatever way it changes. On the test server's first
// file (the lobby's "Lamp 1", which the "LED retrofit" replaces) and on variants of it: one more
// lamp from either list changes the count alone, the recommendation and the proposal's price follow
// it; a look aligns nothing, not even a proposal the server sent without measures.
#include "item_change_check.h"
#include "seed_file_variant.h"

#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "fixtures/settle_timers.h"
#include "screens/editors/sub_controller_item_info.h"

using namespace kirn;

namespace {

const QString kCountUpdated
    = QStringLiteral("The same specific item already exists in this Area.\r\nThe count was updated.");

// The proposal the proposal screen makes on its first visit, stored: the collector and its copy.
void MakeFirstProposal(SeedInventoryCase &s)
{
    TMeasuresEngine engine;
    engine.SetFile(s.file);
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    engine.UseAllFirstOptionsInProposal(id);
    engine.UpdateFile();
    s.app.SaveAnchor();
    FindFileStateObjectForFile(s.file)->SetIsModified(false);
    s.app.SaveAnchor();
}

StoredCase Read(SeedInventoryCase &s)
{
    s.app.SaveAnchor();
    return ReadStoredCase(s.inventory, s.file);
}

QList<HashLink> LinksTo(const StoredCase &stored, const QString &hash)
{
    QList<HashLink> links;
    for (const HashLink &link : stored.links) {
        if (link.hash == hash && !link.deleted)
            links << link;
    }
    return links;
}

// The rows of the Lobby on the add-items page and the lower list's row of the file's lamp.
void OpenLobby(SeedInventoryCase &s)
{
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, kSeedLobby);
    ASSERT_EQ(AddItemsCase::texts(s.areaList()), (QStringList { kSeedLed, QStringLiteral("Fixture 2") }));
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 0, "det1"), QStringLiteral("Replaces \"Lamp 1\""));
}

void OneMoreLamp(bool topRow)
{
    SeedInventoryCase s(SeedText(QStringLiteral("files/file1.json")));
    ASSERT_NE(s.file, nullptr);
    MakeFirstProposal(s);
    const StoredCase before = Read(s);
    const StoredItem *lamp = VisibleItem(before, kSeedLobby, kSeedLamp);
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->count, 2);
    ASSERT_EQ(LinksTo(before, lamp->hash).size(), 2) << "the collector and its copy";
    ASSERT_EQ(before.prices.value(QStringLiteral("Proposal 1")).size(), 1);

    OpenLobby(s);
    if (topRow) {
        s.tapIn(s.areaList(), 0, "ButtonMiddleLeft");
        s.confirmCount(QStringLiteral("3"));
        EXPECT_EQ(s.dialogs.texts, QStringList());
    } else {
        const int row
            = AddItemsCase::rowOf(s.searchList(), kSeedLamp, QStringLiteral("Existing Project Item - (Lamp)"));
        ASSERT_GE(row, 0) << AddItemsCase::texts(s.searchList()).join(u'|').toStdString();
        s.tapIn(s.searchList(), row, "ButtonMiddleRight");
        s.confirmCount(QStringLiteral("1"));
        EXPECT_EQ(s.dialogs.texts, QStringList { kCountUpdated });
    }
    EXPECT_EQ(AddItemsCase::texts(s.areaList()), (QStringList { kSeedLed, QStringLiteral("Fixture 2") }));
    EXPECT_EQ(AddItemsCase::dataOf(s.areaList(), 0, "det1"), QStringLiteral("Replaces \"Lamp 1\""));
    EXPECT_EQ(AddItemsCase::buttonOf(s.areaList(), 0, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("3"));
    s.leave();

    const StoredCase after = Read(s);
    const StoredItem *counted = VisibleItem(after, kSeedLobby, kSeedLamp);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->count, 3);
    EXPECT_EQ(counted->hash, lamp->hash);
    EXPECT_EQ(after.columns.value(QStringLiteral("ZAZ_AREA_ITEM.S100_1")),
        before.columns.value(QStringLiteral("ZAZ_AREA_ITEM.S100_1")))
        << "the lamp's values stay as they were";
    ExpectEveryLinkNamesAnItem(after, "after one more lamp");
    const QList<HashLink> links = LinksTo(after, lamp->hash);
    ASSERT_EQ(links.size(), 2);
    for (const HashLink &link : links)
        EXPECT_EQ(link.count, 3) << link.where.toStdString();
    const QList<PricedRow> was = before.prices.value(QStringLiteral("Proposal 1"));
    const QList<PricedRow> now = after.prices.value(QStringLiteral("Proposal 1"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now.first().name, kSeedLed);
    EXPECT_EQ(now.first().count, 3);
    EXPECT_DOUBLE_EQ(now.first().totalPrice, was.first().totalPrice * 3 / 2);
    EXPECT_TRUE(IsFileMarkedAsChanged(s.file));
}

// The proposal screen's first proposal holds a copy of the "LED retrofit": one more lamp from
// either list makes the lamp 3, and the measure and its copy 3, under the lamp's hash; the Lobby
// keeps its recommendation, the lamp its values, and the proposal prices three LED lamps.
TEST(ItemChangesTest, OneMoreLampFromEitherListChangesTheCountAloneAndTheRecommendationAndPriceFollow)
{
    for (const bool topRow : { true, false }) {
        SCOPED_TRACE(topRow ? "the top row" : "the lower list");
        OneMoreLamp(topRow);
    }
}

// A file the server sends with a proposal that names no measure: every look at its inventory, by
// every way out, leaves it as it came, the proposal without measures, the file unmarked.
TEST(ItemChangesTest, ALookAtTheInventoryAlignsNothingNotEvenAProposalWithoutMeasures)
{
    SeedInventoryCase s(SeedFileWith({ { QStringLiteral("FileProposals"),
        SentDocument({ { QStringLiteral("items"),
            QJsonArray { SeedProposal(QStringLiteral("{F5000000-0000-4000-8000-000000000002}"),
                QStringLiteral("Proposal 1"), QJsonArray()) } } }) } }));
    ASSERT_NE(s.file, nullptr);
    const QMap<QString, QString> before = StoredCaseColumns(s.inventory.cases.folder.databaseFile());
    ASSERT_TRUE(before.value(QStringLiteral("ZAZ_FILE.FILE_PROPOSALS")).contains(QStringLiteral("\"measureIDs\"")));
    const auto settle = [&s] { SettleTimers(20, [&s] { return !s.presentation.IsTimedChangePending(); }); };
    const auto itemInfoDone = [&s] {
        const int row = int(s.rowTexts().indexOf(kSeedLamp));
        ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
        s.tapButton(row, "ButtonMiddleRight");
        s.tapMenu(QStringLiteral("Item Info"));
        auto *dialog = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
        ASSERT_NE(dialog, nullptr);
        SettleTimers(20);
        kirn::Tap(dialog->View()->btnDone);
        SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
    };
    const auto addItemsPageBack = [&s] {
        s.controller().DoAllItemAdd();
        s.typeInto(s.page().edtAddAdrea, kSeedLobby);
        ASSERT_EQ(AddItemsCase::texts(s.areaList()).value(0), kSeedLed);
        s.tap(s.page().btnAddItemsBack);
    };
    const struct {
        const char *look;
        std::function<void()> inside;
        bool home;
    } looks[] = {
        { "Items, back", [] {}, false },
        { "Items, Home", [] {}, true },
        { "Item Info, Done, back", itemInfoDone, false },
        { "the add-items page, its back, back", addItemsPageBack, false },
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.look);
        s.enter();
        look.inside();
        if (look.home)
            ASSERT_TRUE(s.presentation.Home());
        else
            s.tap(s.frame->NavigationHeader1->btnLeft);
        settle();
        s.app.SaveAnchor();
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(s.inventory.cases.folder.databaseFile())), QString());
        EXPECT_FALSE(IsFileMarkedAsChanged(s.file));
    }
}

} // namespace
