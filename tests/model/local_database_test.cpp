/*
 * Runs TLocalDatabase against real SQLite files in temporary folders and checks what a start does
 * with the file it finds: create it, update its schema, rebuild it, or set a damaged one aside and
 * begin anew. Further tests cover clearing by kind of table and the choice of folder. Many tests
 * open a store in an inner block, so that it is closed before the file is altered or opened again.
 * Results are read from the log lines that StoreFolder collects, from the files on disk and from
 * the new store's contents.
 */
#include "fixtures/damaged_pages.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/bo_table_hash.h"
#include "model/ivf_organization.h"
#include "model/store_check.h"
#include "model/store_mapping.h"
#include "model/vo_recently_used_area_item.h"
#include "model/vo_settings.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Sorted by name so that the list can be compared directly with modelTables, which sorts its names
// as well.
QStringList storedTables(mapper::Database &database)
{
    QStringList names;
    mapper::Statement query(
        database, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"));
    while (query.step())
        names << query.columnText(0);
    return names;
}

QStringList modelTables()
{
    QStringList names;
    for (const mapper::TableSchema &table : StoreMappings().tables())
        names << table.name;
    names.sort();
    return names;
}

qint64 rowCount(mapper::Database &database, const QString &table)
{
    // A table name cannot be bound as a parameter in SQL, so it is quoted and joined into the
    // text. COUNT(*) yields one row even for an empty table, so a single step is enough.
    mapper::Statement query(database, QStringLiteral("SELECT COUNT(*) FROM ") + mapper::quoteName(table));
    query.step();
    return query.columnInt64(0);
}

} // namespace

// The first start must create every table of the model, and the second, on the same folder, must
// find nothing to create or rebuild. The inner block closes the first store before the second one
// opens the file.
TEST(LocalDatabaseTest, FirstStartCreatesTheDatabaseWithEveryTableAndForeignKeysOn)
{
    StoreFolder folder;
    {
        TLocalDatabase store(folder.setup);
        const QStringList log = folder.takeLog();
        EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB uses filename ") + folder.databaseFile()));
        EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB file does not exist!")));
        EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Create Database")));
        EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("DB Rebuild")));
        EXPECT_EQ(store.FileName(), folder.databaseFile());
        EXPECT_EQ(storedTables(store.SQLiteAdapter()), modelTables());
        EXPECT_TRUE(store.SQLiteAdapter().foreignKeysEnabled());
        EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
        EXPECT_NE(store.ObjectManager(), nullptr);
    }
    TLocalDatabase again(folder.setup);
    const QStringList log = folder.takeLog();
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("DB file does not exist!")));
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("Create Database")));
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("DB Rebuild")));
}

// An empty kirndir, a configuration without kirndir and no configuration file at all must lead to
// the same place: the KIRN folder below the documents folder.
TEST(LocalDatabaseTest, TheDataFolderFollowsTheConfigurationFile)
{
    QTemporaryDir documents;
    struct Case {
        const char *config; // nullptr: no configuration file
        QString expected;
    };
    QTemporaryDir elsewhere;
    const Case cases[] = {
        { "[user]\nkirndir=\n", QDir(documents.path()).filePath(QStringLiteral("KIRN")) },
        { "[user]\nname=someone\n", QDir(documents.path()).filePath(QStringLiteral("KIRN")) },
        { nullptr, QDir(documents.path()).filePath(QStringLiteral("KIRN")) },
    };
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that run later.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path()); // never where the store goes
    for (const Case &test : cases) {
        // Removes what the previous case wrote. Without this the last case, which stands for no
        // file, would read the configuration of the case before it.
        QFile::remove(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        if (test.config) {
            // The file object ends with this block, which closes it and writes its content out
            // before the store reads the configuration.
            QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
            config.open(QIODevice::WriteOnly);
            config.write(test.config);
        }
        LocalDatabaseSetup setup;
        setup.configLocations = { documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
        TLocalDatabase store(setup);
        EXPECT_EQ(store.DataFolder(), test.expected);
        EXPECT_TRUE(QFileInfo::exists(store.FileName()));
    }
    QDir::setCurrent(previous);
    // A KIRN folder here would mean that the data folder had been resolved against the current
    // folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("KIRN"))));
}

TEST(LocalDatabaseTest, AColumnAddedToTheModelIsAddedAtTheNextStartAndTheRowsStay)
{
    StoreFolder folder;
    {
        TLocalDatabase store(folder.setup);
        auto *hash = new TBOTableHash;
        hash->SetTypeName(QStringLiteral("TIBF_File"));
        store.ObjectManager()->Save(hash);
        // The row has to be in the table before the column is dropped behind the manager's back,
        // otherwise the next start would have no old row to keep.
        store.ObjectManager()->Flush();
        // The file as an older model left it: without the Hash column.
        store.SQLiteAdapter().execute(QStringLiteral("ALTER TABLE BOTABLE_HASH DROP COLUMN HASH"));
    }
    // Drops the lines of the first start, so that the log read below tells only of the second.
    folder.takeLog();
    TLocalDatabase store(folder.setup);
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB Rebuild because of the following issues:")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB Schema Action: ")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("-----")));
    EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
    const auto hashes = store.ObjectManager()->FindAll<TBOTableHash>();
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0]->TypeName(), QStringLiteral("TIBF_File"));
    EXPECT_EQ(hashes[0]->Hash(), QStringLiteral(""));
    // An update that succeeds in place makes no backup copy. The literal suffix works only because
    // the setup gives the same stamp on each run.
    EXPECT_FALSE(QFileInfo::exists(folder.databaseFile() + QStringLiteral(".bak-260304_050607")));
}

// Here the column exists but with another type, which the update cannot repair by adding a column.
// The old file is then kept as a copy with its row, and the store starts again with all tables and
// no rows.
TEST(LocalDatabaseTest, AChangeTheUpdateCannotApplyLeavesACopyAndAnEmptyValidDatabase)
{
    StoreFolder folder;
    {
        TLocalDatabase store(folder.setup);
        auto *hash = new TBOTableHash;
        hash->SetTypeName(QStringLiteral("TIBF_File"));
        store.ObjectManager()->Save(hash);
        store.ObjectManager()->Flush();
        // A column whose type the model has changed since.
        store.SQLiteAdapter().execute(QStringLiteral("ALTER TABLE BOTABLE_HASH DROP COLUMN HASH"));
        // Dropping the column and adding it again under the same name leaves a table whose column
        // names all match the model, so that only the type differs.
        store.SQLiteAdapter().execute(QStringLiteral("ALTER TABLE BOTABLE_HASH ADD COLUMN HASH INTEGER NULL"));
    }
    folder.takeLog();
    TLocalDatabase store(folder.setup);
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB Schema Error: ")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("-----")));
    const QString copy = folder.databaseFile() + QStringLiteral(".bak-260304_050607");
    EXPECT_TRUE(StoreFolder::contains(log, copy));
    ASSERT_TRUE(QFileInfo::exists(copy));
    {
        // Opens the copy through the mapper and not as a TLocalDatabase, so that counting its rows
        // does not start another schema update.
        mapper::Database saved(copy);
        EXPECT_EQ(rowCount(saved, QStringLiteral("BOTABLE_HASH")), 1);
    }
    EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
    EXPECT_EQ(rowCount(store.SQLiteAdapter(), QStringLiteral("BOTABLE_HASH")), 0);
    EXPECT_EQ(storedTables(store.SQLiteAdapter()), modelTables());
}

// Clears in three steps of growing reach: first the objects outside the kept tables, then one
// class by name, then the settings too. The foreign key check is looked at after the first two,
// since a connection left with it off would accept broken references.
TEST(LocalDatabaseTest, ClearingKeepsSettingsSystemAndHashTablesAndSwitchesForeignKeysBackOn)
{
    StoreFolder folder;
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager *manager = store.ObjectManager();
    auto *settings = new TVOSettings;
    settings->FileStates().append(new TVOFileState);
    settings->SetSyncState(new TVOSyncState);
    manager->Save(settings);
    manager->Save(new TBOTableHash);
    manager->Save(new TVORecentlyUsedAreaItem);
    auto *organization = new TIVF_Organization;
    organization->SetName(QStringLiteral("ACME"));
    manager->Save(organization);
    manager->Flush();
    // Empties the log, so that the line about deleting organizations can only come from the
    // clearing.
    folder.takeLog();

    store.ClearAllNonLibraryObjects();
    EXPECT_TRUE(store.SQLiteAdapter().foreignKeysEnabled());
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Deleting all TIVF_Organization")));
    // Fetches the manager from the store again, so the test does not assume that the one from
    // before the clearing is still in use.
    manager = store.ObjectManager();
    EXPECT_EQ(manager->Count(TVOSettings::staticClassInfo()), 1);
    EXPECT_EQ(manager->Count(TBOTableHash::staticClassInfo()), 1);
    EXPECT_EQ(manager->Count(TVORecentlyUsedAreaItem::staticClassInfo()), 1);
    EXPECT_EQ(manager->Count(TVOFileState::staticClassInfo()), 0);
    EXPECT_EQ(manager->Count(TVOSyncState::staticClassInfo()), 0);
    EXPECT_EQ(manager->Count(TIVF_Organization::staticClassInfo()), 0);
    // The kept settings row no longer points at the removed synchronisation state.
    TVOSettings *kept = manager->FindFirst<TVOSettings>();
    EXPECT_EQ(kept->SyncState(), nullptr);
    EXPECT_EQ(kept->FileStates().count(), 0);
    // Changing the kept row makes the flush write it with foreign keys on. If it still pointed at
    // the deleted synchronisation state, SQLite would refuse the write.
    kept->SetCompany(QStringLiteral("changed"));
    EXPECT_NO_THROW(manager->Flush());

    store.ClearSpecificBOList(TBOTableHash::staticClassInfo());
    EXPECT_EQ(store.ObjectManager()->Count(TBOTableHash::staticClassInfo()), 0);
    EXPECT_TRUE(store.SQLiteAdapter().foreignKeysEnabled());

    // Settings survived ClearAllNonLibraryObjects above, but ClearLibrary removes them as well,
    // leaving a valid schema.
    store.ClearLibrary();
    EXPECT_EQ(store.ObjectManager()->Count(TVOSettings::staticClassInfo()), 0);
    EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
}

TEST(LocalDatabaseTest, TableKindsForClearing)
{
    EXPECT_TRUE(TLocalDatabase::IsSysTable(TVORecentlyUsedAreaItem::staticClassInfo()));
    // Settings outlive the general clearing although they are not a system table, so they are kept
    // by a rule of their own and not by IsSysTable.
    EXPECT_FALSE(TLocalDatabase::IsSysTable(TVOSettings::staticClassInfo()));
    EXPECT_FALSE(TLocalDatabase::IsPtlTable(TIVF_Organization::staticClassInfo()));
    EXPECT_FALSE(TLocalDatabase::IsLibraryObjectTable(TIVF_Organization::staticClassInfo()));
}

namespace {

// A store whose file no longer reads as the store: what is left of the file, from its whole bytes
// (and its name, to find its pages).
struct DamagedStoreCase {
    // Shown through SCOPED_TRACE, so that a failure in the shared loop names its case.
    const char *name;
    // Returns the new content and leaves the file alone; the test writes it. It must run while the
    // file is still whole, because the page lookups are given the file name.
    std::function<QByteArray(const QString &fileName, const QByteArray &whole)> damage;
};

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, the same as a file with no bytes, so callers
    // that care about the difference also check that the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // A failed ASSERT in a helper returns from the helper only. The calling test goes on, though
    // it is marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The store is closed when this returns, so callers can read or overwrite the bytes of the file.
void storeSettingsRow(const StoreFolder &folder)
{
    TLocalDatabase store(folder.setup);
    auto *settings = new TVOSettings;
    settings->SetUsername(QStringLiteral("ina.installer"));
    store.ObjectManager()->Save(settings);
    store.ObjectManager()->Flush();
}

} // namespace

// Each kind of damage must end the same way: the damaged bytes kept unchanged under a new name,
// and an empty, valid store with every table in their place. All cases run twice, once with the
// check started ahead and once with the opening doing it alone.
TEST(LocalDatabaseTest, AStoreThatDoesNotReadIsKeptAsItIsBesideANewOne)
{
    // Builds a damage function for one table. It keeps only the pointer to the name, which is fine
    // for the string literals passed below.
    const auto zeroed = [](const char *name) {
        return [name](const QString &fileName, const QByteArray &whole) {
            return WithPageZeroed(whole, RootPageOf(fileName, QString::fromLatin1(name)));
        };
    };
    const DamagedStoreCase cases[] = {
        { "cut in half", [](const QString &, const QByteArray &whole) { return whole.left(whole.size() / 2); } },
        { "64 KB of it", [](const QString &, const QByteArray &whole) { return whole.left(65536); } },
        { "a text file",
            [](const QString &, const QByteArray &) { return QByteArrayLiteral("Notes of the site visit\n"); } },
        { "a header and nothing else", [](const QString &, const QByteArray &whole) { return whole.left(100); } },
        { "no byte left", [](const QString &, const QByteArray &) { return QByteArray(); } },
        // Pages that SQLite reads only when a statement needs them: the opening must look.
        { "the settings row's page zeroed", zeroed("VOSETTINGS") },
        { "the files' page zeroed", zeroed("ZAZ_FILE") },
        { "the area items' page zeroed", zeroed("ZAZ_AREA_ITEM") },
        { "an index page of the area items zeroed",
            [](const QString &fileName, const QByteArray &whole) {
                // An index has a root page of its own, so this damage leaves the table's rows
                // intact and shows only to a check that also reads the indexes.
                return WithPageZeroed(
                    whole, RootPageOf(fileName, FirstIndexOf(fileName, QStringLiteral("ZAZ_AREA_ITEM"))));
            } },
    };
    // The program checks the store while its window is built; an opening alone checks it itself.
    for (const bool checkedAhead : { false, true })
        for (const DamagedStoreCase &damaged : cases) {
            SCOPED_TRACE(damaged.name);
            SCOPED_TRACE(checkedAhead ? "checked ahead" : "checked at the opening");
            StoreFolder folder;
            storeSettingsRow(folder);
            const QByteArray whole = readAll(folder.databaseFile());
            // With more than 131072 bytes, half the file is at least 65536 bytes, so both
            // shortened cases really cut something off and differ from each other.
            ASSERT_GT(whole.size(), 2 * 65536) << "a store of every table is larger than what the cases keep";
            const QByteArray left = damaged.damage(folder.databaseFile(), whole);
            // Guards against a case that changes nothing, which would test a whole store without
            // anyone noticing.
            ASSERT_NE(left, whole);
            writeAll(folder.databaseFile(), left);
            folder.takeLog();
            if (checkedAhead)
                StartStoreCheckAhead(TLocalDatabase::FileNameOf(folder.setup));

            TLocalDatabase store(folder.setup);
            // Findings can be taken once. Nothing left here means the opening used them; without a
            // check started ahead there is nothing to take in the first place.
            EXPECT_EQ(TakeStoreCheckAhead(folder.databaseFile()), std::nullopt) << "the opening took the findings";
            const QString aside = folder.databaseFile() + QStringLiteral(".damaged-260304_050607");
            EXPECT_EQ(store.DamagedCopy(), aside);
            // Needed beside the comparison of bytes: in the case with no byte left, a missing copy
            // would also read as empty and pass.
            EXPECT_TRUE(QFileInfo::exists(aside));
            EXPECT_EQ(readAll(aside), left) << "the damaged file is kept untouched";
            const QStringList log = folder.takeLog();
            EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("DB kept aside as ") + aside));
            // What the start found is not said as damage met while the program worked.
            EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("damage was met while the program worked")));
            EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
            EXPECT_EQ(storedTables(store.SQLiteAdapter()), modelTables());
            EXPECT_EQ(store.ObjectManager()->FindFirst<TVOSettings>(), nullptr) << "the new store starts empty";
            // A mark left behind would send the new store aside at its next opening.
            EXPECT_FALSE(QFileInfo::exists(mapper::damageMarkOf(folder.databaseFile())));
        }
}

// The damage is gone from the file by the next opening, so only the mark written beside it can
// tell that the store is not to be relied on. The mark must set the store aside once and then
// disappear.
TEST(LocalDatabaseTest, DamageMetWhileTheProgramWorkedSetsTheStoreAsideAtTheNextOpening)
{
    StoreFolder folder;
    storeSettingsRow(folder);
    const QString fileName = folder.databaseFile();
    const QByteArray whole = readAll(fileName);
    // The damage shows to a statement while the program works; by the next opening the page reads
    // again, as an index that no longer matches its table passes SQLite's check of every page.
    writeAll(fileName, WithPageZeroed(whole, RootPageOf(fileName, QStringLiteral("VOSETTINGS"))));
    {
        // The zeroed page goes unnoticed when the database is opened and fails when the SELECT
        // needs it. That error leaves the mark. The block ends the connection before the file is
        // written again.
        mapper::Database working(fileName);
        EXPECT_THROW(
            {
                mapper::Statement read(working, QStringLiteral("SELECT * FROM VOSETTINGS"));
                read.step();
            },
            mapper::SqliteError);
    }
    ASSERT_TRUE(QFileInfo::exists(mapper::damageMarkOf(fileName)));
    // Puts back the original bytes, so a check of the pages finds nothing wrong and the mark is
    // the only reason left for setting the store aside.
    writeAll(fileName, whole);
    folder.takeLog();

    TLocalDatabase store(folder.setup);
    const QString aside = fileName + QStringLiteral(".damaged-260304_050607");
    EXPECT_EQ(store.DamagedCopy(), aside);
    EXPECT_EQ(readAll(aside), whole);
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("damage was met while the program worked")));
    EXPECT_FALSE(QFileInfo::exists(mapper::damageMarkOf(fileName))) << "the new store is not sent aside in its turn";
    EXPECT_EQ(store.ObjectManager()->FindFirst<TVOSettings>(), nullptr);

    // Another opening of the new store reports no damaged copy, which shows that the mark was used
    // up.
    TLocalDatabase again(folder.setup);
    EXPECT_EQ(again.DamagedCopy(), QString());
}

// Covers damage reported while the store is open and in use. The same TLocalDatabase object must
// move its file aside and carry on with a new one, so all checks after the call go through the
// object opened before it.
TEST(LocalDatabaseTest, AStoreFoundDamagedAfterItsOpeningIsSetAsideForANewOne)
{
    StoreFolder folder;
    storeSettingsRow(folder);
    TLocalDatabase store(folder.setup);
    ASSERT_NE(store.ObjectManager()->FindFirst<TVOSettings>(), nullptr);
    const QByteArray whole = readAll(folder.databaseFile());

    store.SetDamagedAsideAndStartNew(QStringLiteral("SQLite error 11: database disk image is malformed"));
    // Only the beginning of the name is compared, and the full path is then taken from DamagedCopy
    // to read the bytes.
    EXPECT_TRUE(store.DamagedCopy().startsWith(folder.databaseFile() + QStringLiteral(".damaged-")))
        << store.DamagedCopy().toStdString();
    EXPECT_EQ(readAll(store.DamagedCopy()), whole);
    EXPECT_TRUE(store.DatabaseManager().validateDatabase().isValid());
    EXPECT_EQ(store.ObjectManager()->FindFirst<TVOSettings>(), nullptr);
    EXPECT_EQ(storedTables(store.SQLiteAdapter()), modelTables());
}

TEST(LocalDatabaseTest, AStoreThatAnEarlierVersionKeptInTheWorkingFolderIsNamedAndLeftAsItIs)
{
    QTemporaryDir working;
    QDir(working.path()).mkpath(QStringLiteral("KIRN"));
    const QString earlier = QDir(working.path()).filePath(QStringLiteral("KIRN/KIRN.sdb"));
    // This text is no database at all. The store has only to notice that the file is there, and
    // the comparison further down would show any attempt to open it for writing or to replace it.
    writeAll(earlier, QByteArrayLiteral("an earlier store"));
    {
        // The block gives this part a data folder of its own, separate from the one used for the
        // last case below.
        StoreFolder folder;
        folder.setup.workingFolder = working.path();
        {
            TLocalDatabase store(folder.setup);
            EXPECT_EQ(store.StoreInWorkingFolder(), earlier);
        }
        // Said once: the next opening finds its own store.
        TLocalDatabase again(folder.setup);
        EXPECT_EQ(again.StoreInWorkingFolder(), QString());
    }
    EXPECT_EQ(readAll(earlier), QByteArrayLiteral("an earlier store"));

    // Started from the data root itself: the store it finds there is its own.
    StoreFolder folder;
    // The working folder and the data root are now the same, so the path searched for an earlier
    // store is that of the current one, which must not be reported.
    folder.setup.workingFolder = folder.documentsFolder();
    TLocalDatabase store(folder.setup);
    EXPECT_EQ(store.StoreInWorkingFolder(), QString());
}

// The counterpart to the damage tests: a whole store must come through both ways of checking with
// its settings row still there and no damaged copy in the folder.
TEST(LocalDatabaseTest, AWholeStoreIsNotKeptAside)
{
    StoreFolder folder;
    {
        TLocalDatabase store(folder.setup);
        auto *settings = new TVOSettings;
        settings->SetUsername(QStringLiteral("ina.installer"));
        store.ObjectManager()->Save(settings);
        store.ObjectManager()->Flush();
    }
    for (const bool checkedAhead : { false, true }) {
        SCOPED_TRACE(checkedAhead ? "checked ahead" : "checked at the opening");
        // The first pass opens without a check ahead and the second starts one; both work on the
        // same file, so the second also shows that the first left it whole.
        if (checkedAhead)
            StartStoreCheckAhead(TLocalDatabase::FileNameOf(folder.setup));
        TLocalDatabase store(folder.setup);
        EXPECT_EQ(TakeStoreCheckAhead(folder.databaseFile()), std::nullopt) << "the opening took the findings";
        EXPECT_EQ(store.DamagedCopy(), QString());
        ASSERT_NE(store.ObjectManager()->FindFirst<TVOSettings>(), nullptr);
        EXPECT_EQ(QDir(folder.dataFolder()).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files), QStringList());
    }
}
