/*
 * Exercises the item info dialog from its opening to what Done leaves in the database: the form,
 * the notes, the questions about like items, and the recommended and additional measures. Notes
 * and measures refer to an item by a hash of its content, so an edit gives the item a new hash and
 * both must follow it; many checks here turn on that. The fixture saves two equal items in two
 * areas and keeps their common hash in originalHash. open() finds the item by this hash or takes
 * it from an engine entry, and the sql() helpers read the stored result.
 */
#include "screens/editors/sub_controller_item_info.h"

#include "app/area_item_lookup.h"
#include "app/case_finders.h"
#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/data_folders.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/run_events_until.h"
#include "fixtures/tap.h"
#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "model/json/area_item_note_helper.h"
#include "orm/area_item_text.h"
#include "proposal/items_and_options.h"
#include "proposal/measures_engine.h"
#include "screens/editors/editor_case.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>

namespace kirn {
namespace {

// These two IDs are set as the areas' compare IDs below, which is how the dialog's area list and
// the targets of the measures name an area.
const QString kWarehouseID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");
const QString kOfficeID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000002}");
const QString kTubeID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000001}");
const QString kSensorID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000002}");
const QString kDaylightID = QStringLiteral("{0C0FFEE0-0000-4000-8000-000000000003}");
const QString kDuplicate
    = QStringLiteral("An item with the same name already exists in the area.\r\nPlease change the name of this item.");

// The lighting item "LED high bay" of EditorCase in "Warehouse", a like item (same content, same
// hash) in "Office", and a catalog of one LED tube and two sensors, of which only the occupancy
// sensor is offered under every funding source.
class ItemInfoTest : public EditorCase {
protected:
    ItemInfoTest()
    {
        area->SetCompareID(QUuid(kWarehouseID));
        office = cases.newArea(file, QStringLiteral("Office"));
        office->SetCompareID(QUuid(kOfficeID));
        item->SetMustBeChanged(true);
        // Every field set here has to equal the one of EditorCase's item, or the two hashes differ
        // and the tests about other areas lose their like item. The area is not part of that
        // comparison.
        like = cases.newItem(office, QStringLiteral("LED high bay"));
        like->SetClassIdentifier(QStringLiteral("LED"));
        like->SetS100(1, QStringLiteral("T8 tube"));
        like->SetF(1, 32.0);
        like->SetS100(2, QStringLiteral("Recessed"));
        like->SetOperating_Schedule(8736.0);
        like->SetMustBeChanged(true);
        // Both hashes are computed after the last field is set. originalHash is read only then,
        // and the save comes last so that the database starts out with matching hashes.
        cases.app.UpdateHash(item, true, false);
        cases.app.UpdateHash(like, true, false);
        originalHash = item->AreaItemHashID();
        cases.app.SaveAnchor();

        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(760, 1000);
        page.show();
    }
    // Takes the dialog down while the items, the file and the page it works with still exist.
    ~ItemInfoTest() override { dialog.reset(); }

    // With an entry given, the hash stays empty and the dialog takes the item from the entry. The
    // close counter is not reset, so tests that open in a loop set it to 0 themselves.
    TSubViewFrmItemInfo &open(const QStringList &areaIDs, TMeasuresEngine *engine = nullptr,
        const TAreaItemWithOptions *withOptions = nullptr)
    {
        dialog = std::make_unique<TSubControllerItemInfo>();
        dialog->dto.areaItemHash = withOptions ? QString() : originalHash;
        dialog->dto.areaIDs = areaIDs;
        dialog->dto.measureEngine = engine;
        dialog->dto.aiWithOptions = withOptions;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    // One column's values through the sqlite3 tool, one per line.
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    // Lists the items of all areas without any filter, one hash per item, so two like items give
    // the same hash twice.
    QStringList storedHashes()
    {
        return sql(QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM")).split('\n');
    }
    QStringList noteHashes()
    {
        // Skipping empty parts matters when there are no notes: splitting an empty output would
        // otherwise give a list with one empty string.
        return sql(QStringLiteral("SELECT json_extract(value, '$.hash') FROM ZAZ_FILE, "
                                  "json_each(AREA_ITEM_NOTES, '$.textNotes')"))
            .split('\n', Qt::SkipEmptyParts);
    }
    QStringList filterHashes()
    {
        // json_tree walks the measures to any depth, so a filter is found wherever it sits in a
        // transformation.
        return sql(QStringLiteral("SELECT value FROM ZAZ_FILE, json_tree(FILE_MEASURES) WHERE key = 'filterHash'"))
            .split('\n', Qt::SkipEmptyParts);
    }
    // Every stored note and every hash filter names an item that is stored.
    void expectNothingPointsNowhere()
    {
        // Meant to be called after Done. A note or filter left behind with the old hash fails
        // here, unless another stored item still has that hash, as the like item does when it was
        // not changed along.
        const QStringList items = storedHashes();
        for (const QString &hash : noteHashes())
            EXPECT_TRUE(items.contains(hash)) << "note of " << hash.toStdString();
        for (const QString &hash : filterHashes())
            EXPECT_TRUE(items.contains(hash)) << "filter of " << hash.toStdString();
    }

    void addNote(const QString &hash, const QString &text, const DateTime &when)
    {
        TAreaItemNoteHelper helper;
        helper.FromJson(file->AreaItemNotes().valueOrDefault());
        helper.AddTextNote(hash, text);
        // The note just added is the last one. Its time is replaced by a fixed one, so that the
        // order by time does not depend on how fast the test runs. The file is changed in memory
        // only.
        helper.GetTextNotes().last()->lastChangedDateTime = when;
        file->SetAreaItemNotes(helper.ToJson());
    }

    // The catalog: searchIndex.csv and one CSV file per class with the items' object-graph JSON.
    void writeCatalog()
    {
        // The sensor class gets its "Lamp" property here, and the mappings are rebuilt only after
        // the module is stored. The steps below add the class and a permission for that property
        // to the program before it becomes the current one.
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "Sensor", QStringLiteral("ZAZ_AreaItem"), { { "S100_1", "Lamp", "string", "", false, {}, {}, "Lamp" } },
                false, "Lamp" } });
        RebuildClassMappings(cases.manager());
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Sensor"]})"));
        QString permissions = program->ModulePermissions();
        // Inserts the new entry at the front of the existing list. If the searched text were
        // absent, replace() would change nothing and the sensor's property would stay without a
        // permission.
        permissions.replace(QStringLiteral(R"("areaItemProperties":[)"),
            QStringLiteral(R"("areaItemProperties":[{"typeName":"Sensor","propertyName":"Lamp"},)"));
        program->SetModulePermissions(permissions);
        cases.app.permissions->SetPermissionsForProgram(program);
        cases.app.SetCurrentProgram(program);
        // The last two numbers are material and labor cost. The 25 of the LED tube turns up again
        // as the unit cost 25.0 in the test of a stored exchange.
        writeCatalogItem(kTubeID, QStringLiteral("LED"), QStringLiteral("LED tube 12W"), 25, 5);
        writeCatalogItem(kSensorID, QStringLiteral("Sensor"), QStringLiteral("Occupancy sensor"), 60, 20);
        writeCatalogItem(kDaylightID, QStringLiteral("Sensor"), QStringLiteral("Daylight sensor"), 80, 20);
        QFile index(GetCSVFileName(QStringLiteral("searchIndex")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // One line per item. The daylight sensor differs from the others in the ninth field, False
        // instead of True, and it is the one that disappears once a funding source is selected.
        index.write(QStringLiteral("led tube,LED,%1,False,LED tube 12W,h1,True,,True,False,False\n"
                                   "occupancy sensor,Sensor,%2,False,Occupancy sensor,h2,True,,True,False,False\n"
                                   "daylight sensor,Sensor,%3,False,Daylight sensor,h3,True,,False,False,False\n")
                        .arg(kTubeID, kSensorID, kDaylightID)
                        .toUtf8());
        // Closing flushes the index to disk, which has to happen before the lookup reads it.
        index.close();
        TAreaItemLookup &lookup = *cases.app.areaItemlookup;
        lookup.Initialize();
        // The lookup is still busy after Initialize() returns, so events are run until it reports
        // the end, for at most 30 seconds. A failed ASSERT below ends only this helper, not the
        // test that called it.
        RunEventsUntil([&lookup] { return !lookup.GetIsInitializing(); }, 30000);
        ASSERT_TRUE(lookup.GetIsListAvailable());
        ASSERT_EQ(lookup.UnfilteredItems().size(), 3u);
    }
    void writeCatalogItem(
        const QString &id, const QString &classIdentifier, const QString &name, double material, double labor)
    {
        TIBF_AreaItem catalogItem;
        catalogItem.SetName(name);
        catalogItem.SetClassIdentifier(classIdentifier);
        catalogItem.SetMaterialCost(material);
        catalogItem.SetLaborCost(labor);
        catalogItem.SetMustBeChanged(true);
        // The serialized text is base64, while the catalog's CSV file takes the JSON inside it.
        const QByteArray json = QByteArray::fromBase64(SerializeAreaItemToString(&catalogItem).toLatin1());
        QFile csv(QDir(GetCSVPath()).filePath(classIdentifier + QStringLiteral(".csv")));
        // Append and not truncate: both sensors go into Sensor.csv, and the second would otherwise
        // erase the first.
        ASSERT_TRUE(csv.open(QIODevice::Append));
        csv.write("\"" + id.toUtf8() + "\",\"a\",\"b\",\"c\",\"d\",\"" + json + "\"\n");
    }

    // The engine's entry of the edited item among the Warehouse's items with their options.
    const TAreaItemWithOptions *optionsOfItem(TMeasuresEngine &engine)
    {
        // The member owns the collected entries, so the returned pointer is valid until the next
        // call. Entries are matched by the item's address and not by its hash. Without a match the
        // result is null, and open() would fall back to searching by hash.
        itemsAndOptions = engine.CollectItemsAndReplacementOptionsForArea(kWarehouseID, false, QString(), QString());
        for (const auto &entry : itemsAndOptions->itemsAndOptions) {
            if (entry->areaItem == item)
                return entry.get();
        }
        return nullptr;
    }
    static QString itemText(const QString &name, const QString &classIdentifier)
    {
        TIBF_AreaItem recommended;
        recommended.SetName(name);
        recommended.SetClassIdentifier(classIdentifier);
        recommended.SetMustBeChanged(true);
        return SerializeAreaItemToString(&recommended);
    }

    TSubControllerRecommendationObject *existing() { return dialog->ExistingItem(); }
    QString headerOf(TSubControllerRecommendationObject *object)
    {
        return object->headerControl->findChild<QLabel *>(QStringLiteral("headerText"))->text();
    }
    static TVOListItemActionButton *button(TVOListViewItem *row, const char *name)
    {
        return row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }
    // Calls the list's click handler directly, without a mouse position. "ButtonMiddleRight" is
    // the row's Recommend button; the row must exist, so the list has to be filled before.
    void pick(int rowIndex)
    {
        TVOListView &list = *dialog->View()->lvItems;
        TVOListViewItem *row = list.Items().GetItem(rowIndex);
        list.OnButtonClick(&list, row, button(row, "ButtonMiddleRight"));
    }

    TIBF_Area *office = nullptr;
    TIBF_AreaItem *like = nullptr;
    QString originalHash;
    QWidget page;
    // Declared above dialog and therefore destroyed after it, because the dialog is given a
    // pointer to one of these entries.
    std::unique_ptr<TAreaItemsAndOptions> itemsAndOptions;
    std::unique_ptr<TSubControllerItemInfo> dialog;
    int closes = 0;
};

TEST_F(ItemInfoTest, ShowsTheItemUnderItsHeaderWithItsNotesNewestFirst)
{
    // The older note is added first, so that the expected order, newest first, cannot come from
    // mere insertion order.
    addNote(originalHash, QStringLiteral("Ballast replaced in 2019"), DateTime::fromParts(2024, 3, 1, 9, 15));
    addNote(originalHash, QStringLiteral("Lens cracked"), DateTime::fromParts(2024, 5, 2, 14, 40));
    TSubViewFrmItemInfo &view = open({ kWarehouseID });

    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Item info for LED high bay"));
    EXPECT_EQ(headerOf(existing()), QStringLiteral("Existing Item: LED high bay"));
    EXPECT_EQ(view.lblExplanation->text(),
        QStringLiteral("This is a generic item and MUST be changed. It also must have a unique name."));
    EXPECT_EQ(view.cbInventory->itemText(0), QStringLiteral("Lamp"));
    const QStringList memo = view.notesPanel->memNote->toPlainText().split('\n');
    ASSERT_EQ(memo.size(), 4);
    EXPECT_TRUE(memo[0].endsWith(QStringLiteral(" by Ada Inspector:")));
    EXPECT_EQ(memo[1], QStringLiteral("Lens cracked"));
    EXPECT_EQ(memo[3], QStringLiteral("Ballast replaced in 2019"));
    EXPECT_TRUE(view.notesPanel->memNote->isReadOnly());
    // The like item has the same hash but lies in Office, which was not passed, so it is not among
    // the affected items.
    EXPECT_EQ(dialog->AffectedItems(), QList<TIBF_AreaItem *> { item });
    EXPECT_TRUE(dialog->Background()->isVisible());
}

TEST_F(ItemInfoTest, ExplanationAndEditingFollowTheItemAndTheConfiguration)
{
    // A null mustBeChanged counts like false. The two settings are independent: isReadOnly alone
    // disables the form, while the text depends on the item and on the area name configuration.
    // This local array hides the fixture's case store of the same name.
    const struct {
        Nullable<bool> mustBeChanged;
        bool areaNameDisabled;
        bool readOnly;
        QString text;
        bool layoutEnabled;
    } cases[] = {
        { true, false, false, "This is a generic item and MUST be changed. It also must have a unique name.", true },
        { true, true, false, "", true },
        { false, false, false, "This Item is specific and cannot be edited (read-only)", true },
        { {}, false, true, "This Item is specific and cannot be edited (read-only)", false },
        { true, false, true, "This is a generic item and MUST be changed. It also must have a unique name.", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.readOnly ? " read-only" : ""));
        item->SetMustBeChanged(c.mustBeChanged);
        // An empty configuration is set for the other rows, so that the flag of the second row
        // does not carry over to the third.
        FindFileStateObjectForFile(file)->SetDynamicUIConfiguration(
            c.areaNameDisabled ? QStringLiteral(R"({"isAddAreaNameToAreaItemNameDisabled":true})") : QString());
        // Built by hand because open() has no parameter for isReadOnly.
        dialog = std::make_unique<TSubControllerItemInfo>();
        dialog->dto.areaItemHash = originalHash;
        dialog->dto.areaIDs = { kWarehouseID };
        dialog->dto.isReadOnly = c.readOnly;
        dialog->Present(&page);
        EXPECT_EQ(dialog->View()->lblExplanation->text(), c.text);
        EXPECT_EQ(existing()->layoutGeneratedContent->isEnabled(), c.layoutEnabled);
    }
}

TEST_F(ItemInfoTest, AnItemThatIsNotFoundRaisesBeforeAnythingIsShown)
{
    const struct {
        const char *what;
        QString hash;
        QStringList areaIDs;
    } cases[] = {
        { "unknown hash", QStringLiteral("no such hash"), { kWarehouseID } },
        { "no areas", QString(), {} },
        { "unknown area", QString(), { QStringLiteral("{00000000-0000-4000-8000-00000000DEAD}") } },
        { "item not in the first area", QString(), { kOfficeID.toLower(), kWarehouseID } },
    };
    // The like item in Office has the same hash; it is found there, so move it away for the last case.
    like->SetArea(nullptr);
    // Both ends of the relation are cut here and joined again after the loop, since the like item
    // has to be back in its area before the fixture is torn down.
    office->AreaItems().remove(like);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialog = std::make_unique<TSubControllerItemInfo>();
        // An empty hash in the table stands for originalHash. In the last row the item is in the
        // second area listed, yet it must not be found: only the first area is searched for the
        // item to show.
        dialog->dto.areaItemHash = c.hash.isEmpty() ? originalHash : c.hash;
        dialog->dto.areaIDs = c.areaIDs;
        QString raised;
        try {
            dialog->Present(&page);
        } catch (const Error &error) {
            // If nothing is raised the text stays empty and the comparison below fails, so a
            // missing exception cannot pass unnoticed.
            raised = error.message();
        }
        EXPECT_EQ(raised, QStringLiteral("Item info: item not found"));
        // The search comes before any widget is made, so a failed opening leaves neither a
        // background in the dialog nor a child on the page.
        EXPECT_EQ(dialog->Background(), nullptr);
        EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("background")), nullptr);
    }
    office->AreaItems().append(like);
    like->SetArea(office);
}

TEST_F(ItemInfoTest, AreaIDsOfAnotherLetterCaseFindTheItemAndSkipMissingAreas)
{
    // The first ID is in lower case, the second belongs to no area and the third to Office. The
    // unknown one is passed over, and the affected items come out in the order of the areas given.
    open({ kWarehouseID.toLower(), QStringLiteral("{00000000-0000-4000-8000-00000000DEAD}"), kOfficeID });
    EXPECT_EQ(dialog->AreaItemObject(), item);
    EXPECT_EQ(dialog->AffectedItems(), (QList<TIBF_AreaItem *> { item, like }));
}

TEST_F(ItemInfoTest, ANoteWrittenInPlaceIsAddedAndOneStillBeingTypedSurvivesDone)
{
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    TNotesPanel &notes = *view.notesPanel;
    kirn::Tap(notes.btnAddNote);
    EXPECT_EQ(notes.btnAddNote->text(), QStringLiteral("Done"));
    EXPECT_FALSE(notes.memNote->isReadOnly());
    // The placeholder is selected, so the first key typed replaces it and no part of "New Note"
    // ends up in the stored text.
    EXPECT_EQ(notes.memNote->textCursor().selectedText(), QStringLiteral("New Note"));
    // There is no finished note yet whose text could be saved.
    EXPECT_FALSE(notes.btnSaveLastNote->isEnabled());
    QTest::keyClicks(notes.memNote, QStringLiteral("Lamp is warm"));
    kirn::Tap(notes.btnAddNote);
    EXPECT_TRUE(notes.memNote->isReadOnly());
    EXPECT_EQ(notes.memNote->toPlainText().split('\n').value(1), QStringLiteral("Lamp is warm"));

    // This note is never confirmed with a second tap; Done has to collect it. Both notes are
    // stored under the original hash because the item itself did not change.
    kirn::Tap(notes.btnAddNote);
    QTest::keyClicks(notes.memNote, QStringLiteral("Ballast hums"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.text') || '|' || json_extract(value, '$.userName') "
                                 "FROM ZAZ_FILE, json_each(AREA_ITEM_NOTES, '$.textNotes')")),
        QStringLiteral("Lamp is warm|Ada Inspector\nBallast hums|Ada Inspector"));
    EXPECT_EQ(noteHashes(), QStringList(2, originalHash));
}

TEST_F(ItemInfoTest, SavedNotesAreSearchedUsedAndDeletedForGood)
{
    // The class is written "led" here and "LED" on the item, so the match must ignore letter case.
    // The sensor's note belongs to another class and is not offered, which leaves three rows.
    cases.settings().SetLocalNotes(QStringLiteral(
        R"({"items":[{"classIdentifier":"led","notes":[{"id":"{A}","text":"Lamp is warm"},{"id":"{B}","text":"Lamp is cold"},)"
        R"({"id":"{C}","text":"Warm white light"}]},{"classIdentifier":"Sensor","notes":[{"id":"{D}","text":"Lamp is warm too"}]}]})"));
    cases.app.SaveAnchor();
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    TNotesPanel &notes = *view.notesPanel;
    kirn::Tap(notes.btnAddSavedNote);
    ASSERT_TRUE(notes.rectSavedNotes->isVisible());
    EXPECT_EQ(notes.sgNotes->rowCount(), 3);
    // Each word is searched for on its own and in any order. "Lamp is cold" lacks "warm" and "Warm
    // white light" lacks "lamp", so one row is left.
    QTest::keyClicks(notes.edtSearchSavedNotes, QStringLiteral("warm lamp"));
    ASSERT_EQ(notes.sgNotes->rowCount(), 1);
    EXPECT_EQ(notes.sgNotes->item(0, 0)->text(), QStringLiteral("Lamp is warm"));

    // Delete "Lamp is warm" after the question, then take "Warm white light" as a note.
    dialogs.answer = QMessageBox::Yes;
    // A click in column 1 deletes the row's note after a question, and one in column 2 further
    // down takes its text as a new note.
    emit notes.sgNotes->cellClicked(0, 1);
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Do you want to delete the selected note?"));
    // The search is still in force and its only match was just deleted. Once the field is cleared,
    // the two remaining notes come back.
    EXPECT_EQ(notes.sgNotes->rowCount(), 0);
    notes.edtSearchSavedNotes->clear();
    ASSERT_EQ(notes.sgNotes->rowCount(), 2);
    emit notes.sgNotes->cellClicked(1, 2);
    EXPECT_FALSE(notes.rectSavedNotes->isVisible());
    EXPECT_EQ(notes.memNote->toPlainText().split('\n').value(1), QStringLiteral("Warm white light"));

    kirn::Tap(view.btnDone);
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.text') FROM VOSETTINGS, "
                                 "json_each(LOCAL_NOTES, '$.items[0].notes')")),
        QStringLiteral("Lamp is cold\nWarm white light"));
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.text') FROM ZAZ_FILE, "
                                 "json_each(AREA_ITEM_NOTES, '$.textNotes')")),
        QStringLiteral("Warm white light"));

    // Reopened: the deleted text stays gone; Save Last Note stores the newest note's text at once.
    TSubViewFrmItemInfo &again = open({ kWarehouseID });
    kirn::Tap(again.notesPanel->btnAddNote);
    QTest::keyClicks(again.notesPanel->memNote, QStringLiteral("Diffuser yellowed"));
    kirn::Tap(again.notesPanel->btnAddNote);
    kirn::Tap(again.notesPanel->btnSaveLastNote);
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(value, '$.text') FROM VOSETTINGS, "
                                 "json_each(LOCAL_NOTES, '$.items[0].notes')")),
        QStringLiteral("Lamp is cold\nWarm white light\nDiffuser yellowed"));
}

TEST_F(ItemInfoTest, UnreadableNotesAreShownAsNoneAndLeftByteForByte)
{
    file->SetAreaItemNotes(QStringLiteral("{\"textNotes\":[{\"hash\":"));
    cases.app.SaveAnchor();
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    // The single message is about the unreadable notes, and no new note can be started, because
    // saving it would have to replace a text that could not be parsed.
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_FALSE(view.notesPanel->btnAddNote->isEnabled());
    // A real change of the item, so that Done has something to write and a new hash to carry over;
    // the broken notes must come through even that unaltered.
    item->SetF(1, 40.0);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT AREA_ITEM_NOTES FROM ZAZ_FILE")), QStringLiteral("{\"textNotes\":[{\"hash\":"));
}

TEST_F(ItemInfoTest, AVisibleTwinOfTheSameNameStopsEveryChangingAction)
{
    // Same name and area but other watts, so the hash differs from the item's and only the name
    // collides.
    TIBF_AreaItem *twin = cases.newItem(area, QStringLiteral("LED high bay"));
    twin->SetClassIdentifier(QStringLiteral("LED"));
    twin->SetF(1, 50.0);
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    // A value typed makes Done a change too.
    QWidget *line = existing()->layoutGeneratedContent->findChild<QWidget *>(QStringLiteral("Watts"));
    ASSERT_NE(line, nullptr);
    auto *watts = line->findChild<QLineEdit *>();
    ASSERT_NE(watts, nullptr);
    kirn::Tap(watts);
    // The whole value is selected so that the typed 60 replaces the old number instead of being
    // added to its digits.
    watts->selectAll();
    QTest::keyClicks(watts, QStringLiteral("60"));
    // Both buttons are cast to the common base class because the braces need one element type.
    for (QAbstractButton *button :
        { static_cast<QAbstractButton *>(view.notesPanel->btnAddNote), static_cast<QAbstractButton *>(view.btnDone) }) {
        dialogs.texts.clear();
        kirn::Tap(button);
        EXPECT_EQ(dialogs.texts, QStringList { kDuplicate }) << button->objectName().toStdString();
    }
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(view.notesPanel->IsWriting());

    // A deleted twin does not count.
    SetObjectState(twin, JSONModel_AreaItemObjectState::iosDeleted);
    dialogs.texts.clear();
    kirn::Tap(view.btnDone);
    // Only the absence of the duplicate message is checked, since the question about the like item
    // in Office may still be asked.
    EXPECT_FALSE(dialogs.texts.contains(kDuplicate)) << dialogs.texts.join(u'|').toStdString();
    EXPECT_EQ(closes, 1);
}

TEST_F(ItemInfoTest, DoneWithoutAChangeAsksNothingAndCommits)
{
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    // The point lies in the corner of the background, beside the form. A tap there closes the
    // dialog in the same way as Done.
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(item->AreaItemHashID(), originalHash);
    // A second tap after closing does nothing.
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 1);
}

// Looking only: Done on an item whose close rule sets what the item holds already, or another
// value, stamps nothing, writes no history and marks nothing, on an item that must be changed and
// on a read-only one: without a change of the person's, a rule's value is shown, not stored.
TEST_F(ItemInfoTest, DoneOnAnItemOnlyLookedAtStampsNothingAndMarksNothing)
{
    // The rows pair a rule whose result equals the stored "T8 tube" with one that differs, each
    // for an item that must be changed and for a read-only one.
    const struct {
        const char *ruleResult;
        bool mustBeChanged;
    } looks[] = { { "T8 tube", true }, { "T8 tube", false }, { "LED tube", false }, { "LED tube", true } };
    for (const auto &c : looks) {
        SCOPED_TRACE(c.ruleResult);
        item->SetMustBeChanged(c.mustBeChanged);
        item->SetSExpressions(1,
            QStringLiteral(R"({"evaluateOnItemInfoClose":true,"evaluateOnFTSiteAssessmentData":true,)"
                           R"("isStoreResultInItem":true,"_scriptExpressions":[{"version":"1",)"
                           R"("resultStoragePropertyName":"Lamp","script":"function Calculate(changedProperty): )"
                           R"(Variant;\nbegin\n  Result := '%1';\nend;"}]})")
                .arg(QString::fromLatin1(c.ruleResult)));
        TVOFileState *state = FindFileStateObjectForFile(file);
        // The mark is cleared and saved before the stamps are read, so that everything compared
        // afterwards was caused by the dialog.
        state->SetIsModified(false);
        cases.app.SaveAnchor();
        const QString stampsBefore = sql(QStringLiteral("SELECT LAST_MODIFIED_DATE || HISTORY FROM ZAZ_FILE"));
        const QString itemBefore = sql(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_AREA_ITEM"));
        closes = 0;

        TSubViewFrmItemInfo &view = open({ kWarehouseID });
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(item->S100(1).valueOrDefault(), QStringLiteral("T8 tube"));
        EXPECT_FALSE(state->IsModified().valueOrDefault());
        EXPECT_EQ(sql(QStringLiteral("SELECT LAST_MODIFIED_DATE || HISTORY FROM ZAZ_FILE")), stampsBefore);
        EXPECT_EQ(sql(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_AREA_ITEM")), itemBefore);
        // Takes the dialog down before the next round changes the item underneath it.
        dialog.reset();
    }
}

// The program's rule fills the mounting in whenever a field changes and when the dialog closes, so
// the form shows "pendant" from its opening whatever the item holds. Once the person changed
// something, what the form shows on leaving is stored, the value the rule filled included; a value
// the person picks counts even where the form showed it already; a look stores nothing.
TEST_F(ItemInfoTest, WhatARuleFilledIsStoredWithThePersonsEditAndAPickOfTheShownValueCounts)
{
    // Not a like item any more: no question about the other areas.
    like->SetF(1, 33.0);
    // With 33 watts and a new hash this item no longer equals the edited one, which holds 32.
    cases.app.UpdateHash(like, true, false);
    item->SetSExpressions(1,
        QStringLiteral(R"({"evaluateOnItemInfoPropertyChange":true,"evaluateOnItemInfoClose":true,)"
                       R"("evaluateOnFTSiteAssessmentData":true,"isStoreResultInItem":true,"_scriptExpressions":[)"
                       R"({"version":"1","resultStoragePropertyName":"Mounting","script":"function )"
                       R"(Calculate(changedProperty): Variant;\nbegin\n  Result := 'pendant';\nend;"}]})"));
    // Each row gives the mounting stored beforehand, what the person does, how the dialog is left,
    // and then the expected mounting and watts together with the file's mark.
    const struct {
        const char *what;
        Nullable<QString> stored;
        bool typeWatts;
        bool pickShown;
        bool tapBeside;
        const char *storedAfter;
        bool marked;
    } edits[] = {
        { "none stored, watts typed, Done", {}, true, false, false, "'pendant'|60.0", true },
        { "Recessed stored, watts typed, Done", QStringLiteral("Recessed"), true, false, false, "'pendant'|60.0",
            true },
        { "none stored, watts typed and the shown mounting picked, a tap beside", {}, true, true, true,
            "'pendant'|60.0", true },
        { "none stored, only the shown mounting picked, Done", {}, false, true, false, "'pendant'|32.0", true },
        { "Recessed stored, nothing typed, Done", QStringLiteral("Recessed"), false, false, false, "'Recessed'|32.0",
            false },
    };
    for (const auto &c : edits) {
        SCOPED_TRACE(c.what);
        // The round before may have stored "pendant" and 60 watts, so both fields are set back.
        // The hash changes with them, and open() searches by originalHash, so it has to be read
        // again.
        item->SetS100(2, c.stored);
        item->SetF(1, 32.0);
        cases.app.UpdateHash(item, true, false);
        originalHash = item->AreaItemHashID();
        cases.app.SaveAnchor();
        // The first save takes in the values set back above; only then is the mark cleared and
        // saved, so that a 1 found at the end comes from this round's edit.
        FindFileStateObjectForFile(file)->SetIsModified(false);
        cases.app.SaveAnchor();
        closes = 0;

        TSubViewFrmItemInfo &view = open({ kWarehouseID });
        auto *mounting = existing()->layoutGeneratedContent->findChild<QWidget *>(QStringLiteral("Mounting"));
        ASSERT_NE(mounting, nullptr);
        auto *box = mounting->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QStringLiteral("pendant")) << "shown on opening";
        if (c.typeWatts) {
            auto *watts = existing()
                              ->layoutGeneratedContent->findChild<QWidget *>(QStringLiteral("Watts"))
                              ->findChild<QLineEdit *>();
            ASSERT_NE(watts, nullptr);
            kirn::Tap(watts);
            watts->selectAll();
            QTest::keyClicks(watts, QStringLiteral("60"));
        }
        if (c.pickShown)
            ChooseEntry(box, box->findText(QStringLiteral("pendant")));
        // The form applies changes after a delay. Waiting three times that long lets the rule run
        // and refill the mounting before the dialog is left.
        QTest::qWait(3 * TLayoutStrategyOneColumn::kDeferredUpdateMs);
        if (c.tapBeside)
            kirn::Tap(dialog->Background(), QPoint(2, 2));
        else
            kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        // quote() puts text in quotation marks and prints NULL as a bare word, so a missing
        // mounting cannot be mistaken for an empty one. The area is part of the condition because
        // the item in Office has the same name.
        EXPECT_EQ(sql(QStringLiteral("SELECT quote(S100_2) || '|' || F1 FROM ZAZ_AREA_ITEM WHERE NAME = 'LED high bay' "
                                     "AND ZAZ_AreaItem_Area_ID = (SELECT ZAZ_Area_ID FROM ZAZ_AREA WHERE NAME = "
                                     "'Warehouse')")),
            QString::fromLatin1(c.storedAfter));
        EXPECT_EQ(sql(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QString::fromLatin1(c.marked ? "1" : "0"));
        dialog.reset();
    }
}

// Notes that read "null", in any letter case, are a server's way of saying none: the dialog shows
// none, and Done with nothing typed leaves the text as the server wrote it and marks nothing.
TEST_F(ItemInfoTest, NotesThatReadNullStayAsTheServerWroteThem)
{
    for (const char *text : { "null", "Null", "NULL" }) {
        SCOPED_TRACE(text);
        file->SetAreaItemNotes(QString::fromLatin1(text));
        FindFileStateObjectForFile(file)->SetIsModified(false);
        cases.app.SaveAnchor();
        closes = 0;
        TSubViewFrmItemInfo &view = open({ kWarehouseID });
        EXPECT_EQ(view.notesPanel->memNote->toPlainText(), QString());
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        // Saved again after closing, so that notes rewritten only in memory would also reach the
        // database and be noticed.
        cases.app.SaveAnchor();
        EXPECT_EQ(sql(QStringLiteral("SELECT AREA_ITEM_NOTES FROM ZAZ_FILE")), QString::fromLatin1(text));
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        dialog.reset();
    }
}

// How the edit reaches the like item, the notes and the measures of the old hash.
struct HashCase {
    const char *what;
    bool withOptions;
    QStringList areaIDs;
    QMessageBox::StandardButton answer;
    // Whether the question about all areas is expected to appear.
    bool asked;
    // The item's name after Done. Where the answer is No, the area's name is added, which keeps
    // the changed item apart from those of the old name.
    QString editedName;
    // True if the like item in Office takes over the edit, and with it the new hash and the same
    // name.
    bool likeFollows;
};

class ItemInfoHashTest : public ItemInfoTest, public testing::WithParamInterface<HashCase> { };

TEST_P(ItemInfoHashTest, NotesAndMeasuresFollowTheHashThatIsStored)
{
    const HashCase &c = GetParam();
    addNote(originalHash, QStringLiteral("Lens cracked"), DateTime::fromParts(2024, 5, 2, 14, 40));
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure &measure = engine.GetMeasures()->items.appendNew();
    measure.id = QStringLiteral("{M1}");
    const QString transformation
        = engine.AppendExchangeItem(originalHash, SerializeAreaItemToString(item), QStringLiteral("{M1}"));
    // The one exchange has targets in both areas. If only the Warehouse item changes, the measure
    // has to serve the new hash there and may still serve the old one in Office.
    engine.AppendAreaTargetCount(transformation, QStringLiteral("{M1}"), kWarehouseID, 1);
    engine.AppendAreaTargetCount(transformation, QStringLiteral("{M1}"), kOfficeID, 1);
    engine.UpdateFile();
    cases.app.SaveAnchor();

    dialogs.answer = c.answer;
    TSubViewFrmItemInfo &view = open(c.areaIDs, &engine, c.withOptions ? optionsOfItem(engine) : nullptr);
    if (c.withOptions) {
        ASSERT_NE(dialog->ReplacementItem(), nullptr);
    }
    // Set on the item directly and not typed, so its hash is still the old one until Done computes
    // it anew.
    item->SetF(1, 40.0);
    kirn::Tap(view.btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts.contains(QStringLiteral("Do you want to make this change in all areas?")), c.asked);
    EXPECT_EQ(item->Name(), c.editedName);
    EXPECT_NE(item->AreaItemHashID(), originalHash);
    // The edit brings 40 watts; an item that does not follow keeps its 32.
    EXPECT_EQ(like->F(1).valueOrDefault(), c.likeFollows ? 40.0 : 32.0);
    EXPECT_EQ(like->AreaItemHashID() == item->AreaItemHashID(), c.likeFollows);
    // Selects by the new hash. If the like item follows, two rows with the same name are expected,
    // otherwise one.
    EXPECT_EQ(sql(QStringLiteral("SELECT NAME FROM ZAZ_AREA_ITEM WHERE AREA_ITEM_HASH_ID = '%1' ORDER BY NAME")
                      .arg(item->AreaItemHashID())),
        c.likeFollows ? c.editedName + '\n' + c.editedName : c.editedName);
    // The note moves to the new hash in every case, also when the item in Office still has the old
    // one.
    EXPECT_EQ(noteHashes(), QStringList { item->AreaItemHashID() });
    expectNothingPointsNowhere();
}

// In the second row the person declines, so the Warehouse item becomes "LED high bay in Warehouse"
// while Office stays as it was. In the third row Office was passed as well, so No still changes
// both. The tests are named by index because a test name may not contain the spaces and commas of
// the what text.
INSTANTIATE_TEST_SUITE_P(Cases, ItemInfoHashTest,
    testing::Values(HashCase { "like item outside, Yes", false, { kWarehouseID }, QMessageBox::Yes, true,
                        QStringLiteral("LED high bay"), true },
        HashCase { "like item outside, No", false, { kWarehouseID }, QMessageBox::No, true,
            QStringLiteral("LED high bay in Warehouse"), false },
        HashCase { "like item inside, No", false, { kWarehouseID, kOfficeID }, QMessageBox::No, true,
            QStringLiteral("LED high bay in Warehouse"), true },
        // Given with its options, the item has no affected items: No changes it alone.
        HashCase {
            "options, Yes", true, { kWarehouseID }, QMessageBox::Yes, true, QStringLiteral("LED high bay"), true },
        HashCase { "options, like item inside, No", true, { kWarehouseID, kOfficeID }, QMessageBox::No, true,
            QStringLiteral("LED high bay in Warehouse"), false }),
    [](const testing::TestParamInfo<HashCase> &info) { return std::string("Case") + std::to_string(info.index); });

TEST_F(ItemInfoTest, GivenWithItsOptionsTheReplacementAndAdditionalMeasuresGetEditorsInOrder)
{
    // The pictures saved by this test need the icon font for the glyphs on the buttons.
    RegisterIconFont();
    addNote(originalHash, QStringLiteral("Lens cracked"), DateTime::fromParts(2024, 5, 2, 14, 40));
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure &measure = engine.GetMeasures()->items.appendNew();
    measure.id = QStringLiteral("{M1}");
    const QString exchange
        = engine.AppendExchangeItem(originalHash, itemText("LED tube 12W", "LED"), QStringLiteral("{M1}"));
    engine.AppendAreaTargetCount(exchange, QStringLiteral("{M1}"), kWarehouseID, 1);
    // An exchange becomes the replacement, whereas items associated with the existing one become
    // additional measures and are shown in the order in which they were appended.
    for (const char *name : { "Occupancy sensor", "Daylight sensor" }) {
        const QString associated = engine.AppendAssociateItemToExistingItem(
            originalHash, itemText(QString::fromUtf8(name), "Sensor"), QStringLiteral("{M1}"));
        engine.AppendAreaTargetCount(associated, QStringLiteral("{M1}"), kWarehouseID, 1);
    }
    // An unreadable recommended item gets no editor.
    const QString broken
        = engine.AppendAssociateItemToExistingItem(originalHash, QStringLiteral("not an item"), QStringLiteral("{M1}"));
    engine.AppendAreaTargetCount(broken, QStringLiteral("{M1}"), kWarehouseID, 1);

    page.resize(760, 1400);
    TSubViewFrmItemInfo &view = open({ kWarehouseID }, &engine, optionsOfItem(engine));
    ASSERT_NE(dialog->ReplacementItem(), nullptr);
    // Three items were associated, but the unreadable one is left out, so two remain.
    ASSERT_EQ(dialog->AssociatedItems().size(), 2u);
    // The headers from top to bottom as the scroll box shows them.
    view.scrollContent->layout()->activate();
    // findChildren() follows the object tree and not the screen. The labels are therefore sorted
    // by their height within the scroll content, which is valid only because the layout was
    // activated just before.
    QList<QLabel *> labels = view.scrollContent->findChildren<QLabel *>(QStringLiteral("headerText"));
    std::sort(labels.begin(), labels.end(), [&view](QLabel *a, QLabel *b) {
        return a->mapTo(view.scrollContent, QPoint()).y() < b->mapTo(view.scrollContent, QPoint()).y();
    });
    QStringList headers;
    for (QLabel *label : labels)
        headers << label->text();
    EXPECT_EQ(headers,
        QStringList({ "Existing Item: LED high bay", "Recommended Measure: LED tube 12W",
            "Additonal Measure: Occupancy sensor", "Additonal Measure: Daylight sensor" }));
    QTest::qWait(30);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/item-info-with-options.png")));

    // Done writes the edited recommended item back into its transformation.
    static_cast<TIBF_AreaItem *>(dialog->AssociatedItems()[0]->areaItem)->SetMaterialCost(75.0);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // The transformation is looked up by its ID. The recommended item had no cost before, so the
    // 75.0 can come only from the edit made in the dialog.
    const QString stored
        = sql(QStringLiteral("SELECT json_extract(t.value, '$.actionV1.unitItemCost') FROM ZAZ_FILE, "
                             "json_each(FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
                             "WHERE json_extract(t.value, '$.id') = '%1'")
                  .arg(dialog->AssociatedItems()[0]->transFormationID));
    EXPECT_EQ(stored, QStringLiteral("75.0"));
}

TEST_F(ItemInfoTest, ANameGivenAfterTheDuplicateMessageIsTheOneCommitted)
{
    TIBF_AreaItem *twin = cases.newItem(area, QStringLiteral("LED high bay"));
    twin->SetClassIdentifier(QStringLiteral("LED"));
    twin->SetF(1, 50.0);
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    item->SetF(1, 40.0);
    // Refused because of the twin, and the dialog stays open with the edit of the watts still in
    // the item.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 0);
    item->SetName(QStringLiteral("LED high bay east"));
    dialogs.answer = QMessageBox::No;
    // The answer No adds the area's name to the new name, which gives "LED high bay east in
    // Warehouse". The stored hash must be the one computed after this renaming.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(item->Name(), QStringLiteral("LED high bay east in Warehouse"));
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM WHERE NAME = 'LED high bay east in Warehouse'")),
        item->AreaItemHashID());
    expectNothingPointsNowhere();
}

TEST_F(ItemInfoTest, RecommendWithOneCandidateStoresAnExchangeOfTheItemsCount)
{
    writeCatalog();
    // A count of 0 or none at all would recommend nothing, so both are stored as 1; 12 is kept as
    // it is.
    const struct {
        Nullable<qint32> itemCount;
        QString storedCount;
    } counts[] = { { 0, "1" }, { 12, "12" }, { {}, "1" } };
    for (const auto &c : counts) {
        SCOPED_TRACE(c.storedCount.toStdString());
        // Clears the exchange of the previous round, so that the query at the end prints a single
        // line.
        file->SetFileMeasures(Nullable<QString>());
        item->SetItemCount(c.itemCount);
        // The like item gets the same count, and both hashes are computed again, so the two remain
        // alike in every round.
        like->SetItemCount(c.itemCount);
        cases.app.UpdateHash(item, true, false);
        cases.app.UpdateHash(like, true, false);
        originalHash = item->AreaItemHashID();
        cases.app.SaveAnchor();
        closes = 0;
        // No engine from the opener: the dialog binds its own and writes it back.
        TSubViewFrmItemInfo &view = open({ kWarehouseID });
        // The catalog has a single LED item, so it is taken at once and no list is shown.
        kirn::Tap(view.btnRecommend);
        ASSERT_NE(dialog->ReplacementItem(), nullptr) << dialogs.texts.join('|').toStdString();
        EXPECT_EQ(headerOf(dialog->ReplacementItem()), QStringLiteral("Recommended Measure: LED tube 12W"));
        // Once the item is to be replaced, its own form can no longer be edited.
        EXPECT_FALSE(existing()->layoutGeneratedContent->isEnabled());
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        // The filter holds the existing item's hash. The unit cost is the material cost 25.0
        // alone, without the labor cost of 5, and the measure is one the dialog made itself,
        // titled "Custom Measure".
        EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(t.value, '$.operation') || '|' || "
                                     "json_extract(t.value, '$.filter.filterHash') || '|' || "
                                     "json_extract(t.value, '$.actionV1.targets[0].count') || '|' || "
                                     "json_extract(t.value, '$.actionV1.unitItemCost') || '|' || "
                                     "json_extract(m.value, '$.title') "
                                     "FROM ZAZ_FILE, json_each(FILE_MEASURES, '$.items') m, "
                                     "json_each(m.value, '$.transformations') t")),
            QStringLiteral("exchange|%1|%2|25.0|Custom Measure").arg(originalHash, c.storedCount));
    }
}

// A value typed in the dialog counts at once: Recommend right after it, without Done first, offers
// the candidates and the item holds what was typed.
TEST_F(ItemInfoTest, RecommendRightAfterTypingAValueOffersTheCandidates)
{
    writeCatalog();
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    QWidget *line = existing()->layoutGeneratedContent->findChild<QWidget *>(QStringLiteral("Watts"));
    ASSERT_NE(line, nullptr);
    auto *watts = line->findChild<QLineEdit *>();
    ASSERT_NE(watts, nullptr);
    kirn::Tap(watts);
    watts->selectAll();
    QTest::keyClicks(watts, QStringLiteral("60"));
    // Tapped with the cursor still in the field, so the typed 60 has to be taken over before the
    // candidates are looked up.
    kirn::Tap(view.btnRecommend);
    EXPECT_EQ(item->F(1), Nullable<double>(60.0));
    ASSERT_NE(dialog->ReplacementItem(), nullptr) << dialogs.texts.join('|').toStdString();
    EXPECT_EQ(headerOf(dialog->ReplacementItem()), QStringLiteral("Recommended Measure: LED tube 12W"));
}

TEST_F(ItemInfoTest, AdditionalMeasuresAreAssociatedOnceEachAndShownBelowTheReplacement)
{
    writeCatalog();
    RegisterIconFont();
    addNote(originalHash, QStringLiteral("Lens cracked"), DateTime::fromParts(2024, 5, 2, 14, 40));
    addNote(originalHash, QStringLiteral("Sensor wanted by the tenant"), DateTime::fromParts(2024, 6, 3, 8, 5));
    page.resize(760, 1400);
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    kirn::Tap(view.btnRecommend);
    // The same sensor is chosen in both rounds, and each choice gives a separate transformation
    // and editor.
    for (int i = 0; i < 2; ++i) {
        kirn::Tap(view.btnAdditionalMeasure);
        // Even a single candidate is offered in the list.
        ASSERT_TRUE(view.layRecommendations->isVisible()) << dialogs.texts.join('|').toStdString();
        // The form behind the list is disabled while a choice is pending.
        EXPECT_FALSE(view.VertScrollBox1->isEnabled());
        // Both sensors of the catalog are offered; the LED tube is left out of additional
        // measures.
        ASSERT_EQ(view.lvItems->Items().Count(), 2);
        EXPECT_EQ(view.lvItems->Items().GetItem(0)->Text(), QStringLiteral("Occupancy sensor"));
        // Only the row's Recommend button picks.
        TVOListViewItem *row = view.lvItems->Items().GetItem(0);
        // Another button of the same row must add nothing, so the number of additional measures is
        // still i: 0 in the first round and 1 in the second.
        view.lvItems->OnButtonClick(view.lvItems, row, button(row, "ButtonRight"));
        EXPECT_EQ(dialog->AssociatedItems().size(), size_t(i)) << dialogs.texts.join("|").toStdString();
        pick(0);
        EXPECT_FALSE(view.layRecommendations->isVisible());
    }
    ASSERT_EQ(dialog->AssociatedItems().size(), 2u);
    EXPECT_EQ(headerOf(dialog->AssociatedItems()[1].get()), QStringLiteral("Additonal Measure: Occupancy sensor"));
    QTest::qWait(30);
    // Adding editors may have scrolled the form, so it is put back to the top for the picture.
    view.VertScrollBox1->verticalScrollBar()->setValue(0);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/item-info-dialog.png")));

    kirn::Tap(view.btnDone);
    // The lines follow the order in which the transformations were added, the exchange first. Each
    // target has the count 1.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(t.value, '$.operation') || '|' || "
                                 "json_extract(t.value, '$.actionV1.targets[0].count') "
                                 "FROM ZAZ_FILE, json_each(FILE_MEASURES, '$.items') m, "
                                 "json_each(m.value, '$.transformations') t")),
        QStringLiteral("exchange|1\nassociated|1\nassociated|1"));
    // All three in the one custom measure.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT json_array_length(FILE_MEASURES, '$.items') FROM ZAZ_FILE")), QStringLiteral("1"));
}

TEST_F(ItemInfoTest, ReplacingWithTheSingleCandidateAsksFirst)
{
    writeCatalog();
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    kirn::Tap(view.btnRecommend);
    // Kept to tell later whether the replacement is still the same transformation or a new one.
    const QString first = dialog->ReplacementItem()->transFormationID;
    // The rounds build on each other. Cancel leaves everything as it is, No adds the candidate as
    // an additional measure, and Yes exchanges the replacement while that additional measure
    // stays, hence 1 in the last two rows.
    const struct {
        QMessageBox::StandardButton answer;
        size_t associated;
        bool sameTransformation;
    } cases[] = { { QMessageBox::Cancel, 0, true }, { QMessageBox::No, 1, true }, { QMessageBox::Yes, 1, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        dialogs.answer = c.answer;
        dialogs.texts.clear();
        kirn::Tap(view.btnRecommend);
        EXPECT_EQ(dialogs.texts,
            QStringList { QStringLiteral("Do you want to replace the current recommendation (Yes)? "
                                         "Or add a new recommendation (No)?") });
        EXPECT_EQ(dialog->AssociatedItems().size(), c.associated);
        EXPECT_EQ(dialog->ReplacementItem()->transFormationID == first, c.sameTransformation);
    }
    // The exchanged replacement keeps one editor with a new header; the old transformation no longer
    // occurs in the area.
    EXPECT_EQ(dialog->ReplacementItem()
                  ->layoutGeneratedContent
                  ->findChildren<QWidget *>(QStringLiteral("headerControl"), Qt::FindDirectChildrenOnly)
                  .size(),
        1);
    EXPECT_EQ(dialog->Engine()->GetOccurence(first, dialog->ReplacementItem()->measureID, kWarehouseID), nullptr);
}

TEST_F(ItemInfoTest, TypedSearchesKeepTheFundingSourceRestriction)
{
    writeCatalog();
    // The program switches the filter on and the file names the selected source; the restriction
    // needs both and is in place before the dialog opens.
    program->SetUseFundingSourceFilteringForExistingItems(true);
    file->SetSelectedFundingSources(QStringLiteral("Utility A"));
    cases.app.SaveAnchor();
    TSubViewFrmItemInfo &view = open({ kWarehouseID });
    kirn::Tap(view.btnAdditionalMeasure);
    // Only the sensor offered under every source is listed, also once a text is typed.
    ASSERT_TRUE(view.layRecommendations->isVisible());
    ASSERT_EQ(view.lvItems->Items().Count(), 1);
    // The text matches both sensors by name. A search that went back to the whole catalog would
    // therefore list two rows here instead of one.
    QTest::keyClicks(view.edtSearch, QStringLiteral("sensor"));
    ASSERT_EQ(view.lvItems->Items().Count(), 1);
    EXPECT_EQ(view.lvItems->Items().GetItem(0)->Text(), QStringLiteral("Occupancy sensor"));
}

} // namespace
} // namespace kirn
