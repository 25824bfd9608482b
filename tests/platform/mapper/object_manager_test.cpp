/*
 * Exercises ObjectManager from saving to bulk removal against a real SQLite file holding the
 * tables of testMappings(). Most tests follow one path: save an object graph, flush it, replace
 * the manager so that nothing is remembered, then load, change or remove objects and compare with
 * the stored rows. The fixture's row counts and single-value queries go straight to the database,
 * bypassing the manager. Keys are copied before the manager is replaced, because the objects
 * belong to the one before.
 */
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/object_manager.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"
#include "test_entities.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

using namespace mappertest;

namespace {

// The name must be that of a mapped class, since the result of the lookup is dereferenced without
// a check.
const EntityClass &classNamed(const char *name)
{
    return *testMappings().findClass(QString::fromLatin1(name));
}

class ObjectManagerTest : public testing::Test {
protected:
    ObjectManagerTest()
        : database(folder.filePath(QStringLiteral("store.sdb")))
    {
        // The tables have to exist before the manager is used, so they are built first.
        DatabaseManager(database, testMappings().tables()).buildDatabase();
        manager = std::make_unique<ObjectManager>(database, testMappings());
    }

    // A fresh manager sees only what is stored.
    ObjectManager &reopen()
    {
        manager = std::make_unique<ObjectManager>(database, testMappings());
        return *manager;
    }

    qint64 rows(const QString &table)
    {
        // A table name cannot be bound as a parameter, so it is quoted and placed in the text of
        // the statement.
        Statement count(database, QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(table));
        count.step();
        return count.columnInt64(0);
    }

    SqlValue storedValue(const QString &table, const QString &column, const QUuid &key, const QString &keyColumn)
    {
        Statement query(database,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(quoteName(column), quoteName(table), quoteName(keyColumn)));
        query.bindText(1, keyText(key));
        // A missing row gives a marker text and not NULL, so a test that expects NULL in a column
        // cannot pass merely because the row is gone.
        return query.step() ? query.column(0) : SqlValue(QStringLiteral("<no row>"));
    }

    // SQLite counts these from the opening of the connection, so only the difference between two
    // readings means anything.
    int totalChanges() { return sqlite3_total_changes(database.handle()); }

    // A program, a building and a file with a client record, two areas and three items, saved.
    File *storeFile(const QString &fileId = QStringLiteral("F-1"))
    {
        auto *program = new Program;
        program->name = QStringLiteral("Lighting");
        auto *building = new Building;
        building->name = QStringLiteral("Main street 1");
        auto *file = new File;
        file->fileId = fileId;
        file->program.set(program);
        file->building.set(building);
        auto *client = new ClientInfo;
        client->note = QStringLiteral("call first");
        file->clientInfo.set(client);
        for (int a = 0; a < 2; ++a) {
            auto *area = new Area;
            area->name = QStringLiteral("Area %1").arg(a);
            area->file.set(file);
            file->areas.items.push_back(area);
            // The first area gets two items and the second one. Their values are 1.5 and, for a
            // second item, 3.0, which later tests rely on.
            for (int i = 0; i < (a == 0 ? 2 : 1); ++i) {
                auto *item = new Item;
                item->name = QStringLiteral("Item %1.%2").arg(a).arg(i);
                item->value = 1.5 * (i + 1);
                area->items.items.push_back(item); // back reference left to the store
            }
        }
        // Only the file is handed over; everything else is reached from it through its references
        // and lists. One call therefore stores nine rows: a program, a building, a file, a client
        // record, two areas and three items.
        manager->save(raw(file));
        manager->flush();
        return file;
    }

    // Destruction runs in reverse: the manager goes first, then the connection it uses, then the
    // folder holding the file.
    QTemporaryDir folder;
    Database database;
    std::unique_ptr<ObjectManager> manager;
};

} // namespace

TEST_F(ObjectManagerTest, SaveGivesAKeyAndAFreshManagerLoadsTheValuesAndReferencesLazily)
{
    File *file = storeFile();
    ASSERT_FALSE(file->id.isNull());
    const QUuid fileKey = file->id;
    const QUuid programKey = file->program.get()->id;

    File *loaded = as<File>(reopen().find(classNamed("File"), fileKey));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fileId, QStringLiteral("F-1"));
    EXPECT_FALSE(loaded->count.has_value());
    // The flags are read before the first get, which would load the target and hide whether find
    // had already fetched it.
    EXPECT_FALSE(loaded->program.loaded);
    EXPECT_FALSE(loaded->areas.loaded);
    EXPECT_EQ(loaded->program.get()->id, programKey);
    EXPECT_EQ(loaded->program.get()->name, QStringLiteral("Lighting"));
    EXPECT_EQ(loaded->clientInfo.get()->note, std::optional<QString>(QStringLiteral("call first")));

    std::vector<Area *> &areas = loaded->areas.get(loaded);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->name, QStringLiteral("Area 0"));
    // The back reference of a list member points at the managed owner.
    EXPECT_EQ(areas[0]->file.get(), loaded);
    std::vector<Item *> &items = areas[0]->items.get(areas[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->value, std::optional<double>(3.0));
    // The item's area was never set when the file was stored, so this reference can only come from
    // its membership in the area's list.
    EXPECT_EQ(items[1]->area.get(), areas[0]);
}

TEST_F(ObjectManagerTest, OneInstancePerClassAndKey)
{
    const QUuid key = storeFile()->id;
    ObjectManager &fresh = reopen();
    void *first = fresh.find(classNamed("File"), key);
    EXPECT_EQ(fresh.find(classNamed("File"), key), first);
    EXPECT_EQ(fresh.list(classNamed("File")).front(), first);
    EXPECT_EQ(fresh.managedInstance(classNamed("File"), key), first);
    // The key belongs to a file, so asking for a program with it finds nothing: a key counts only
    // together with its class.
    EXPECT_EQ(fresh.find(classNamed("Program"), key), nullptr);
    EXPECT_EQ(fresh.find(classNamed("File"), QUuid::createUuid()), nullptr);
}

TEST_F(ObjectManagerTest, FlushWritesOnlyTheRowsThatDiffer)
{
    storeFile(QStringLiteral("F-1"));
    storeFile(QStringLiteral("F-2"));
    ObjectManager &fresh = reopen();
    std::vector<void *> files = fresh.list(classNamed("File"));
    // Walks through all areas and items so that they are loaded too; the flush below then has the
    // full graph to compare.
    for (void *file : files)
        for (Area *area : as<File>(file)->areas.get(as<File>(file)))
            area->items.get(area);

    int before = totalChanges();
    fresh.flush();
    EXPECT_EQ(totalChanges(), before) << "nothing changed, nothing written";

    // Reading the items directly, without get, works only because the loop above has loaded these
    // lists.
    Item *item = as<File>(files[1])->areas.items[0]->items.items[1];
    item->value = 7.25;
    EXPECT_TRUE(fresh.isObjectChanged(raw(item)));
    EXPECT_FALSE(fresh.isObjectChanged(files[0]));
    before = totalChanges();
    fresh.flush();
    // Two files, four areas and six items are loaded, yet exactly one row may be written.
    EXPECT_EQ(totalChanges(), before + 1);
    EXPECT_FALSE(fresh.isObjectChanged(raw(item)));
    EXPECT_EQ(storedValue(QStringLiteral("ITEM"), QStringLiteral("VALUE"), item->id, QStringLiteral("Item_ID")),
        SqlValue(7.25));

    // Changing a value and back again is no change.
    item->name = QStringLiteral("other");
    // The check compares current values with those last read or stored; it does not note that an
    // assignment took place.
    item->name = QStringLiteral("Item 0.1");
    EXPECT_FALSE(fresh.isObjectChanged(raw(item)));
}

// An update finds a loaded row by the rowid it was read with and checks its key as well. A row
// that moved to another rowid since (as a row stored anew does), while another row took its old
// one, is still written by its key, and the row at the old rowid keeps what it holds.
TEST_F(ObjectManagerTest, AnUpdateOfARowThatMovedSinceItWasReadFindsItByItsKey)
{
    const QUuid fileKey = storeFile()->id;
    ObjectManager &fresh = reopen();
    File *file = as<File>(fresh.find(classNamed("File"), fileKey));
    // The areas are loaded by the left part of this expression before the argument reads
    // areas.items[0]. C++17 and later guarantee that order.
    std::vector<Item *> items = file->areas.get(file)[0]->items.get(file->areas.items[0]);
    ASSERT_EQ(items.size(), 2u);
    Item *moved = items[0];
    Item *other = items[1];

    auto rowidOf = [&](const QUuid &key) {
        Statement query(database, QStringLiteral("SELECT rowid FROM ITEM WHERE Item_ID = ?"));
        query.bindText(1, keyText(key));
        return query.step() ? query.columnInt64(0) : -1;
    };
    auto moveRow = [&](const QUuid &key, qint64 rowid) {
        Statement update(database, QStringLiteral("UPDATE ITEM SET rowid = ? WHERE Item_ID = ?"));
        update.bindInt64(1, rowid);
        update.bindText(2, keyText(key));
        update.execute();
    };
    const qint64 readAt = rowidOf(moved->id);
    // The order of these two moves matters because a rowid is unique. If the first item was read
    // at 5, it goes to 1005, and only then can the other item take 5.
    moveRow(moved->id, readAt + 1000);
    moveRow(other->id, readAt);

    const auto storedItemValue = [&](const QUuid &key) {
        return storedValue(QStringLiteral("ITEM"), QStringLiteral("VALUE"), key, QStringLiteral("Item_ID"));
    };
    moved->value = 9.5;
    fresh.flush();
    EXPECT_EQ(storedItemValue(moved->id), SqlValue(9.5));
    // An update that trusted the old rowid alone would have put 9.5 into this row, which now sits
    // there.
    EXPECT_EQ(storedItemValue(other->id), SqlValue(3.0));
    EXPECT_TRUE(fresh.unwrittenChanges().isEmpty())
        << fresh.unwrittenChanges().join(QStringLiteral("; ")).toStdString();

    // Found by its key once, the row is updated there from then on.
    moved->value = 11.0;
    other->value = 4.0;
    fresh.flush();
    EXPECT_EQ(storedItemValue(moved->id), SqlValue(11.0));
    EXPECT_EQ(storedItemValue(other->id), SqlValue(4.0));
    EXPECT_EQ(rowidOf(moved->id), readAt + 1000);
}

// A value worked out from an object is stored at once and counts as no change; the object's other
// changes stay for the flush.
TEST_F(ObjectManagerTest, StoredFieldsAreWrittenAtOnceAndTheOthersWaitForTheFlush)
{
    storeFile(QStringLiteral("F-1"));
    ObjectManager &fresh = reopen();
    void *file = fresh.list(classNamed("File")).front();
    for (Area *area : as<File>(file)->areas.get(as<File>(file)))
        area->items.get(area);
    Item *item = as<File>(file)->areas.items[0]->items.items[1];

    item->value = 7.25;
    // The field is named in lower case here and in capitals further down; both must find the same
    // column.
    fresh.storeFields(raw(item), { QStringLiteral("value") });
    EXPECT_EQ(storedValue(QStringLiteral("ITEM"), QStringLiteral("VALUE"), item->id, QStringLiteral("Item_ID")),
        SqlValue(7.25));
    EXPECT_FALSE(fresh.isObjectChanged(raw(item)));

    item->value = 8.5;
    item->name = QStringLiteral("other");
    fresh.storeFields(raw(item), { QStringLiteral("VALUE") });
    EXPECT_TRUE(fresh.isObjectChanged(raw(item))) << "the name waits for the flush";
    // The stored name is still the old one, so storing the value did not write the rest of the
    // object along with it.
    EXPECT_EQ(storedValue(QStringLiteral("ITEM"), QStringLiteral("NAME"), item->id, QStringLiteral("Item_ID")),
        SqlValue(QStringLiteral("Item 0.1")));
    item->name = QStringLiteral("Item 0.1");
    // With the name restored, nothing differs any more. The value 8.5 must therefore have been
    // taken over as the stored state, though no flush ran.
    EXPECT_FALSE(fresh.isObjectChanged(raw(item)));
}

TEST_F(ObjectManagerTest, ChangeDetectionCoversEveryKindOfColumn)
{
    struct Case {
        const char *what;
        std::function<void(File *, ObjectManager &)> change;
    };
    // The cases include the narrow ones: a text that differs only in case, and an absent number
    // that becomes 0. Both have to count as changes.
    const Case cases[] = {
        { "text", [](File *file, ObjectManager &) { file->fileId = QStringLiteral("f-1"); } },
        { "nullable none to 0", [](File *file, ObjectManager &) { file->count = 0; } },
        { "reference to another object",
            [](File *file, ObjectManager &manager) {
                auto *program = new Program;
                program->name = QStringLiteral("other");
                manager.save(raw(program));
                file->program.set(program);
            } },
        { "reference emptied without being loaded", [](File *file, ObjectManager &) { file->building.set(nullptr); } },
        { "taken out of the anchor's list",
            [](File *file, ObjectManager &manager) {
                // The file itself is not touched. Membership in this list is kept in a column of
                // the file's row, so clearing the anchor's list makes the file the changed object.
                Anchor *anchor = as<Anchor>(manager.first(classNamed("Anchor")));
                anchor->transferFiles.get(anchor).clear();
                (void)file;
            } },
    };
    File *file = storeFile();
    auto *anchor = new Anchor;
    // The file is put into an anchor's list so that the last case has something to take out.
    anchor->transferFiles.items.push_back(file);
    manager->save(raw(anchor));
    manager->flush();
    const QUuid key = file->id;
    for (const Case &test : cases) {
        // Each case starts from a new manager and none of them flushes, so no case sees the change
        // of another.
        ObjectManager &fresh = reopen();
        File *loaded = as<File>(fresh.find(classNamed("File"), key));
        // Confirms that a freshly loaded file counts as unchanged; otherwise the expectation after
        // the change would prove nothing.
        EXPECT_FALSE(fresh.isObjectChanged(raw(loaded))) << test.what;
        test.change(loaded, fresh);
        EXPECT_TRUE(fresh.isObjectChanged(raw(loaded))) << test.what;
    }
    // A new object is always changed.
    Program program;
    EXPECT_TRUE(manager->isObjectChanged(raw(&program)));
}

TEST_F(ObjectManagerTest, ListsWithAColumnOfTheirOwnFollowMembership)
{
    File *first = storeFile(QStringLiteral("F-1"));
    File *second = storeFile(QStringLiteral("F-2"));
    auto *anchor = new Anchor;
    anchor->transferFiles.items = { first, second };
    manager->save(raw(anchor));
    manager->flush();
    const QUuid anchorKey = anchor->id;

    ObjectManager &fresh = reopen();
    Anchor *loaded = as<Anchor>(fresh.find(classNamed("Anchor"), anchorKey));
    std::vector<File *> &files = loaded->transferFiles.get(loaded);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1]->fileId, QStringLiteral("F-2"));
    const QUuid removedKey = files[0]->id;
    // Only the list is changed, not the file that leaves it. The flush must carry the change over
    // to that file's row.
    files.erase(files.begin());
    fresh.flush();
    EXPECT_TRUE(isNull(storedValue(QStringLiteral("FILE"), QStringLiteral("LIST_Anchor_TransferFiles_ID"), removedKey,
        QStringLiteral("File_ID"))));
    // Leaving the list empties the column but does not delete the file.
    EXPECT_EQ(rows(QStringLiteral("FILE")), 2);
}

TEST_F(ObjectManagerTest, AListThatIsNotLazyComesWithItsOwner)
{
    auto *settings = new Settings;
    settings->fileStates.items = { new FileState, new FileState };
    settings->fileStates.items[1]->done = true;
    manager->save(raw(settings));
    manager->flush();
    Settings *loaded = as<Settings>(reopen().first(classNamed("Settings")));
    // No get has been called, so the list was filled when its owner was loaded.
    ASSERT_TRUE(loaded->fileStates.loaded);
    ASSERT_EQ(loaded->fileStates.items.size(), 2u);
    EXPECT_TRUE(loaded->fileStates.items[1]->done);
}

// Each folder read brings its children, read by the very query that is still reading the folders.
TEST_F(ObjectManagerTest, LoadingARowMayRunTheQueryThatIsReadingIt)
{
    auto *root = new Folder;
    for (int c = 0; c < 3; ++c) {
        auto *child = new Folder;
        child->name = QStringLiteral("child %1").arg(c);
        child->parent.set(root);
        root->children.items.push_back(child);
        for (int g = 0; g < 2; ++g) {
            auto *grandchild = new Folder;
            grandchild->name = QStringLiteral("grandchild %1.%2").arg(c).arg(g);
            grandchild->parent.set(child);
            child->children.items.push_back(grandchild);
        }
    }
    manager->save(raw(root));
    manager->flush();
    const QUuid rootKey = root->id;
    const ListMapping &children = classNamed("Folder").lists.front();

    // The list is loaded by the root's key alone; the new manager has not loaded the root itself.
    const std::vector<void *> loaded = reopen().loadListItems(children, rootKey);
    // If the inner query for the grandchildren disturbed the outer one, children would be missing
    // or repeated here.
    ASSERT_EQ(loaded.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        Folder *child = as<Folder>(loaded[size_t(c)]);
        EXPECT_EQ(child->name, QStringLiteral("child %1").arg(c));
        ASSERT_TRUE(child->children.loaded);
        ASSERT_EQ(child->children.items.size(), 2u);
        EXPECT_EQ(child->children.items[1]->name, QStringLiteral("grandchild %1.1").arg(c));
    }
}

TEST_F(ObjectManagerTest, RemovingAFileRemovesWhatItOwnsAndLeavesProgramAndBuilding)
{
    File *kept = storeFile(QStringLiteral("F-keep"));
    const QUuid keptKey = kept->id;
    const QUuid removedKey = storeFile(QStringLiteral("F-remove"))->id;
    auto *anchor = new Anchor;
    manager->save(raw(anchor));
    manager->flush();

    ObjectManager &fresh = reopen();
    Anchor *loadedAnchor = as<Anchor>(fresh.first(classNamed("Anchor")));
    File *file = as<File>(fresh.find(classNamed("File"), removedKey));
    loadedAnchor->transferFiles.get(loadedAnchor).push_back(file);
    Building *building = file->building.get();
    // Loads the building's list so that a second held list contains the file about to be removed.
    building->files.get(building);
    // No flush follows before the rows are counted, so the removal has to reach the database by
    // itself.
    fresh.remove(raw(file));

    EXPECT_EQ(rows(QStringLiteral("FILE")), 1);
    // Two stored files had four areas, six items and two client records between them; half of each
    // remains. Both programs and both buildings stay, as a file only refers to them.
    EXPECT_EQ(rows(QStringLiteral("AREA")), 2);
    EXPECT_EQ(rows(QStringLiteral("ITEM")), 3);
    EXPECT_EQ(rows(QStringLiteral("CLIENT_INFO")), 1);
    EXPECT_EQ(rows(QStringLiteral("PROGRAM")), 2);
    EXPECT_EQ(rows(QStringLiteral("BUILDING")), 2);
    EXPECT_TRUE(loadedAnchor->transferFiles.items.empty());
    // Lists already in memory must drop the removed file too, or they would keep pointing at an
    // object that is no longer stored.
    EXPECT_TRUE(building->files.items.empty());
    EXPECT_EQ(fresh.find(classNamed("File"), removedKey), nullptr);
    EXPECT_NE(fresh.find(classNamed("File"), keptKey), nullptr);
}

TEST_F(ObjectManagerTest, SaveWithIdKeepsTheKeyAndRefusesASecondObjectOfTheSameKey)
{
    const QUuid serverKey = QUuid::fromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"));
    auto *program = new Program;
    program->id = serverKey;
    program->name = QStringLiteral("from server");
    manager->saveWithId(raw(program));
    manager->flush();
    EXPECT_EQ(program->id, serverKey);
    EXPECT_EQ(storedValue(QStringLiteral("PROGRAM"), QStringLiteral("NAME"), serverKey, QStringLiteral("Program_ID")),
        SqlValue(QStringLiteral("from server")));

    Program twin;
    twin.id = serverKey;
    // The key is taken whether it comes with a different object, as here, or with the very object
    // that was saved, as in the next line.
    EXPECT_THROW(manager->saveWithId(raw(&twin)), ObjectAlreadyPersistent);
    EXPECT_THROW(manager->saveWithId(raw(program)), ObjectAlreadyPersistent);
    // The plain save refuses an object that brings its own key.
    Program keyed;
    keyed.id = QUuid::createUuid();
    EXPECT_THROW(manager->save(raw(&keyed)), kirn::Error);
}

TEST_F(ObjectManagerTest, AnObjectReachedTwiceInOneCascadeIsInsertedOnce)
{
    auto *file = new File;
    file->id = QUuid::createUuid();
    file->fileId = QStringLiteral("F-server");
    auto *area = new Area;
    area->id = QUuid::createUuid();
    area->name = QStringLiteral("hall");
    area->file.set(file);
    // The area is reached three times: twice through this list and once more through its item's
    // reference. A second insert would break the uniqueness of its key.
    file->areas.items = { area, area };
    auto *item = new Item;
    item->name = QStringLiteral("lamp");
    item->area.set(area);
    area->items.items = { item };
    manager->saveWithId(raw(file));
    EXPECT_NO_THROW(manager->flush());
    EXPECT_EQ(rows(QStringLiteral("AREA")), 1);
    EXPECT_EQ(rows(QStringLiteral("ITEM")), 1);
    // The item came without a key, unlike the file and the area, so the cascade has to give it
    // one.
    EXPECT_FALSE(item->id.isNull());
}

TEST_F(ObjectManagerTest, UpdateStoresAnObjectWithAKeyWhetherItsRowExistsOrNot)
{
    const QUuid key = storeFile()->id;
    // After this the manager holds no file with that key, so the detached object meets only a
    // stored row, not a managed instance.
    reopen();
    auto *detached = new File;
    detached->id = key;
    detached->fileId = QStringLiteral("changed elsewhere");
    auto *fresh = new Program;
    fresh->id = QUuid::createUuid();
    fresh->name = QStringLiteral("new with key");
    // One call now covers both situations: the file's key has a row, while the program's key has
    // none yet.
    detached->program.set(fresh);
    manager->update(raw(detached));
    manager->flush();
    EXPECT_EQ(storedValue(QStringLiteral("FILE"), QStringLiteral("FILENUMBER"), key, QStringLiteral("File_ID")),
        SqlValue(QStringLiteral("changed elsewhere")));
    // One program is from the stored file and one is the new one, inserted under the key it
    // brought along.
    EXPECT_EQ(rows(QStringLiteral("PROGRAM")), 2);
    EXPECT_EQ(rows(QStringLiteral("FILE")), 1);
}

TEST_F(ObjectManagerTest, NewObjectsAddedToListsOfManagedOnesAreSavedByTheFlush)
{
    const QUuid key = storeFile()->id;
    ObjectManager &fresh = reopen();
    File *file = as<File>(fresh.find(classNamed("File"), key));
    auto *area = new Area;
    area->name = QStringLiteral("attic");
    // The area is neither passed to save nor given a reference to its file. The flush has to
    // discover it in the list and take the file's key from the list's owner.
    file->areas.get(file).push_back(area);
    fresh.flush();
    EXPECT_EQ(rows(QStringLiteral("AREA")), 3);
    EXPECT_EQ(storedValue(QStringLiteral("AREA"), QStringLiteral("Area_File_ID"), area->id, QStringLiteral("Area_ID")),
        SqlValue(keyText(key)));
}

TEST_F(ObjectManagerTest, AFailingFlushWritesNothingAndCanBeRepeated)
{
    auto *good = new Program;
    good->name = QStringLiteral("good");
    auto *bad = new Program;
    bad->name = QString(); // stored as an empty text, so make the failure a dangling reference instead
    auto *file = new File;
    file->fileId = QStringLiteral("F");
    manager->save(raw(good));
    manager->save(raw(file));
    // A reference by key to a program that is not stored breaks the foreign key.
    testMappings()
        .findClass(QStringLiteral("File"))
        ->references[0]
        .setKey(raw(file), QUuid::createUuid(), manager.get(), classNamed("Program"));
    EXPECT_THROW(manager->flush(), SqliteError);
    // The program named "good" breaks no rule, yet its row must be missing as well, since the
    // flush succeeds or fails as a whole.
    EXPECT_EQ(rows(QStringLiteral("PROGRAM")), 0);
    EXPECT_EQ(rows(QStringLiteral("FILE")), 0);
    // Replaces the key that matches nothing with a real object. That program was never saved on
    // its own; the repeated flush reaches it through the file, which makes two programs in all.
    file->program.set(bad);
    manager->flush();
    EXPECT_EQ(rows(QStringLiteral("PROGRAM")), 2);
    EXPECT_EQ(rows(QStringLiteral("FILE")), 1);
}

TEST_F(ObjectManagerTest, CriteriaFilterOrderAndCountWithBoundValues)
{
    // The middle name contains a quote and SQL. As a bound value it is ordinary text, and the
    // search for it below must find exactly that program.
    for (const char *name : { "b", "a'; DROP TABLE PROGRAM; --", "c" }) {
        auto *program = new Program;
        program->name = QString::fromLatin1(name);
        manager->save(raw(program));
    }
    manager->flush();
    ObjectManager &fresh = reopen();
    const EntityClass &program = classNamed("Program");
    EXPECT_EQ(fresh.count(program), 3);
    // The names "b" and "c" qualify; the third begins with "a" and sorts before them.
    EXPECT_EQ(fresh.count(program,
                  Criteria().where(QStringLiteral("NAME"), Criteria::Operator::GreaterOrEqual, QStringLiteral("b"))),
        2);
    // The column is NAME, so names in criteria match regardless of case. The second argument asks
    // for descending order, which puts "c" first.
    const auto ordered = fresh.list(program, Criteria().orderBy(QStringLiteral("Name"), true));
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(as<Program>(ordered[0])->name, QStringLiteral("c"));
    EXPECT_EQ(as<Program>(fresh.first(program,
                              Criteria().equal(QStringLiteral("NAME"), QStringLiteral("a'; DROP TABLE PROGRAM; --"))))
                  ->name,
        QStringLiteral("a'; DROP TABLE PROGRAM; --"));
    EXPECT_EQ(fresh.first(program, Criteria().equal(QStringLiteral("NAME"), QStringLiteral("zzz"))), nullptr);
    // A column name becomes part of the statement and cannot be bound, so a text that names no
    // column has to be refused.
    EXPECT_THROW(fresh.list(program, Criteria().equal(QStringLiteral("NAME = NAME OR 1"), qint64(1))), kirn::Error);
}

TEST_F(ObjectManagerTest, RefreshReadsTheStoredRowAgain)
{
    const QUuid key = storeFile()->id;
    ObjectManager &fresh = reopen();
    File *file = as<File>(fresh.find(classNamed("File"), key));
    file->fileId = QStringLiteral("unsaved");
    file->program.set(nullptr);
    // Both unsaved changes, the text and the emptied reference, are overwritten by what the row
    // holds, and the object then counts as unchanged.
    fresh.refresh(raw(file));
    EXPECT_EQ(file->fileId, QStringLiteral("F-1"));
    EXPECT_NE(file->program.get(), nullptr);
    EXPECT_FALSE(fresh.isObjectChanged(raw(file)));
}

TEST_F(ObjectManagerTest, DerivedObjectsAreFoundThroughTheirBaseClass)
{
    auto *organization = new BuildingOrganization;
    organization->name = QStringLiteral("ACME");
    organization->businessType = QStringLiteral("Retail");
    manager->save(raw(organization));
    auto *plain = new Organization;
    plain->name = QStringLiteral("Plain");
    manager->save(raw(plain));
    manager->flush();
    const QUuid key = organization->id;
    ObjectManager &fresh = reopen();
    // The organization is stored in the table of the derived class, so a search through the base
    // class has to look there too and create the derived type.
    auto *found = as<BuildingOrganization>(fresh.find(classNamed("Organization"), key));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->className(), QStringLiteral("BuildingOrganization"));
    EXPECT_EQ(found->businessType, QStringLiteral("Retail"));
    // The base class counts its own row and the derived one, while the list of the derived class
    // below holds only its own.
    EXPECT_EQ(fresh.count(classNamed("Organization")), 2);
    EXPECT_EQ(fresh.list(classNamed("BuildingOrganization")).size(), 1u);
}

TEST_F(ObjectManagerTest, ReferencesArePointedAtManagedInstances)
{
    const QUuid key = storeFile()->id;
    ObjectManager &fresh = reopen();
    File *managed = as<File>(fresh.find(classNamed("File"), key));
    auto *area = new Area;
    File copy;
    copy.id = key;
    // The copy has the key of the managed file but is a different object, so the reference must be
    // switched from one to the other.
    area->file.set(&copy);
    File unknown;
    unknown.id = QUuid::createUuid();
    auto *other = new Area;
    other->file.set(&unknown);
    EXPECT_EQ(fresh.replaceWithManagedInstances(raw(area)), raw(area));
    EXPECT_EQ(area->file.get(), managed);
    fresh.replaceWithManagedInstances(raw(other));
    // No managed file has this key, so the reference stays as it was.
    EXPECT_EQ(other->file.get(), &unknown);
    // Neither area was saved, so the test still owns them and deletes them itself.
    delete area;
    delete other;
}

TEST_F(ObjectManagerTest, TwoThreadsCanSaveAndFlushAtTheSameTime)
{
    // Both threads use the same manager, so a flush in one may meet objects the other has just
    // saved.
    auto work = [this](const QString &prefix) {
        for (int i = 0; i < 50; ++i) {
            auto *program = new Program;
            program->name = prefix + QString::number(i);
            manager->save(raw(program));
            // Flushes after i = 9, 19, 29, 39 and 49. The last one follows the thread's final
            // save, so nothing is left unwritten when the rows are counted.
            if (i % 10 == 9)
                manager->flush();
        }
    };
    std::thread worker(work, QStringLiteral("worker "));
    work(QStringLiteral("main "));
    // The count is only meaningful once the worker has finished, so the thread is joined first.
    worker.join();
    EXPECT_EQ(rows(QStringLiteral("PROGRAM")), 100);
}

TEST_F(ObjectManagerTest, RemoveAllRemovesEveryObjectWithWhatItOwnsInOneGo)
{
    storeFile(QStringLiteral("F-1"));
    storeFile(QStringLiteral("F-2"));
    storeFile(QStringLiteral("F-3"));
    ObjectManager &fresh = reopen();
    std::vector<void *> files = fresh.list(classNamed("File"));
    ASSERT_EQ(files.size(), 3u);
    // An object the manager does not hold may stand among the others; the call has to pass over it
    // and still remove the rest.
    Program unmanaged;
    fresh.removeAll({ files[0], files[2], raw(&unmanaged) });
    EXPECT_EQ(rows(QStringLiteral("FILE")), 1);
    EXPECT_EQ(rows(QStringLiteral("AREA")), 2);
    EXPECT_EQ(rows(QStringLiteral("ITEM")), 3);
    EXPECT_EQ(rows(QStringLiteral("CLIENT_INFO")), 1);
    // The first and third files were removed, so the one left must be the second, with its own two
    // areas and three items.
    EXPECT_EQ(as<File>(fresh.list(classNamed("File")).front())->fileId, QStringLiteral("F-2"));
}

// Emptying classes by their tables leaves the store as removing every object of them does: what
// they own goes (areas, items, client records, a folder's whole tree), what they only refer to
// stays (programs, buildings).
TEST_F(ObjectManagerTest, RemoveAllStoredEmptiesTheClassesAndWhatTheyOwnLikeRemovingEachObject)
{
    struct Outcome {
        qint64 files, areas, items, clients, programs, buildings, folders;
        bool operator==(const Outcome &) const = default;
    };
    auto fill = [this] {
        for (const char *id : { "F-1", "F-2", "F-3" })
            storeFile(QString::fromLatin1(id));
        auto *anchor = new Anchor;
        for (void *file : manager->list(classNamed("File")))
            anchor->transferFiles.items.push_back(as<File>(file));
        manager->save(raw(anchor));
        auto *root = new Folder;
        Folder *parent = root;
        // Builds a chain in which every folder holds the next: the root and four descendants, five
        // folders in all. Removing what a folder owns must therefore go down several levels.
        for (int depth = 0; depth < 4; ++depth) {
            auto *child = new Folder;
            child->parent.set(parent);
            parent->children.items.push_back(child);
            parent = child;
        }
        manager->save(raw(root));
        manager->flush();
    };
    auto outcome = [this] {
        return Outcome { rows(QStringLiteral("FILE")), rows(QStringLiteral("AREA")), rows(QStringLiteral("ITEM")),
            rows(QStringLiteral("CLIENT_INFO")), rows(QStringLiteral("PROGRAM")), rows(QStringLiteral("BUILDING")),
            rows(QStringLiteral("FOLDER")) };
    };

    fill();
    ObjectManager &byObject = reopen();
    std::vector<void *> objects = byObject.list(classNamed("File"));
    // The list holds parents together with their own descendants, so a folder may already be gone
    // with its parent when its turn comes.
    for (void *folder : byObject.list(classNamed("Folder")))
        objects.push_back(folder);
    byObject.removeAll(objects);
    const Outcome expected = outcome();
    // Three files were stored, each with its own program and building, and those are all that
    // remains.
    EXPECT_EQ(expected, (Outcome { 0, 0, 0, 0, 3, 3, 0 }));

    fill();
    ObjectManager &byTable = reopen();
    byTable.list(classNamed("File")); // held objects are let go of
    // Only the two classes are named; areas, items and client records have to go because files own
    // them.
    byTable.removeAllStored({ &classNamed("File"), &classNamed("Folder") });
    // The three programs and three buildings left by the first round are still there, so the
    // second filling brings each to six. The other counts match those of the removal object by
    // object.
    EXPECT_EQ(outcome(), (Outcome { 0, 0, 0, 0, 6, 6, 0 }));
    // The files were loaded before their tables were emptied, so the manager must not offer those
    // instances any longer.
    EXPECT_TRUE(byTable.list(classNamed("File")).empty());
}
