// The start-up object on a real store: the settings row made from "config.xml" (or without it),
// the three start-up states and the first screen, and a failure while the row is made.
#include "app/file_state_marks.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/store_folder.h"
#include "load_store.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/vo_settings.h"
#include "platform/mapper/statement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// A credential store that cannot be written.
class BrokenCredentials : public CredentialStore {
public:
    // Returns false and leaves the output string alone, so the write below is the one place where
    // this store raises an error.
    bool read(const QString &, QString &) override { return false; }
    bool write(const QString &, const QString &) override { throw Error(QStringLiteral("keyring locked")); }
};

// Fixture that runs a start-up object on a fresh store folder and records what it does through two
// hooks instead of showing screens. Tests drive startup(), then compare the recorded calls, the
// log and the columns in the database file. The member order matters: the store is constructed
// from folder.setup, so folder has to be declared first, and it is also destroyed after the store.
class StartupObjectTest : public testing::Test {
protected:
    StartupObjectTest()
        : store(folder.setup)
    {
        // objectStore is a global that now points at a member of this fixture, so the destructor
        // sets it back to null before the member is destroyed.
        objectStore = &store;
        // The first entry is the folder where writeConfig puts its file. The second lies in a
        // subfolder that is not created here, so a configuration can only come from the first.
        startup().configLocations = { configFolder.path(), configFolder.filePath(QStringLiteral("none/config.xml")) };
        startup().presentScreen = [this](TStartupScreen screen) { screens.push_back(screen); };
        // The rebuild is only counted here, so a start through this fixture's app leaves the class
        // mappings in memory as they were. The test that needs a real rebuild makes its own
        // TVOApplication.
        startup().rebuildClassMappings = [this] { ++mappingRebuilds; };
    }
    ~StartupObjectTest() override { objectStore = nullptr; }

    TStartupObject &startup() { return app.StartupObject(); }

    // WriteOnly truncates, so each call replaces the previous file, which the table of
    // configurations below relies on. The QFile closes when the function returns, so the text is
    // on disk before a start reads it. A failed ASSERT leaves this helper only, not the test that
    // called it.
    void writeConfig(const QString &text)
    {
        QFile config(QDir(configFolder.path()).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(text.toUtf8());
    }

    // Reads through a second connection to the database file, so it sees what was really written
    // and not what objects in memory hold. The marker text for a missing row keeps that case apart
    // from a row whose column is empty.
    QString stored(const char *column)
    {
        mapper::Database check(folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT %1 FROM VOSETTINGS").arg(QString::fromLatin1(column)));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // A settings row of a user that logged in, with the first synchronisation done or not.
    void storeConfirmedUser(bool firstSyncDone)
    {
        // The sync state is attached before its flag is set, because the flag is reached through
        // GetSyncState(). The final clear makes the start under test read the row from the
        // database instead of meeting this object again.
        auto *settings = new TVOSettings;
        settings->SetAppID(QStringLiteral("{00000000-0000-4000-8000-000000000042}"));
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetSyncState(new TVOSyncState);
        settings->GetSyncState()->SetIsFirstSyncDone(firstSyncDone);
        store.ObjectManager()->Save(settings);
        store.ObjectManager()->Flush();
        store.ClearObjectManager();
    }

    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
    QTemporaryDir configFolder;
    std::vector<TStartupScreen> screens;
    int mappingRebuilds = 0;
};

// Accepts upper-case hexadecimal digits only and needs both braces; the anchors reject any text
// around the identifier.
const QRegularExpression kBracedGuid(
    QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

} // namespace

TEST_F(StartupObjectTest, FirstStartWithoutConfigFileSaysSoAndShowsTheWelcomeScreen)
{
    startup().StartWorkingAction();
    // With no file to read, the COMPANY column carries the error text, so the reason for the
    // failed installation stays in the settings row.
    EXPECT_EQ(stored("COMPANY"), QStringLiteral("Installation Failed: Cannot find KIRN config.xml file"));
    EXPECT_TRUE(kBracedGuid.match(stored("APP_ID")).hasMatch()) << stored("APP_ID").toStdString();
    EXPECT_EQ(stored("KIRNDIR"), configFolder.path());
    // PORTAL_URL likewise holds a text instead of an address, built from the folder that was also
    // taken as KIRNDIR.
    EXPECT_EQ(stored("PORTAL_URL"), QStringLiteral("default KIRN location: ") + configFolder.path());
    EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Welcome }));
    EXPECT_EQ(mappingRebuilds, 0);
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Config file does not exist!")));
}

TEST_F(StartupObjectTest, AServerAddressFromTheCommandLineIsStoredAndLoggedOnFirstAndLaterStarts)
{
    writeConfig(QStringLiteral("[user]\nurl=https://portal.example.org\n"));
    // The configuration names another address on purpose: the test passes only if the override
    // wins over a url that was read successfully.
    startup().serverUrlOverride = QStringLiteral("http://127.0.0.1:8600");
    // The welcome screen shows the address as it stands when the screen is presented.
    QStringList shownAddresses;
    // Replaces the fixture's recorder, so screens stays empty in this test. Reading the settings
    // inside the callback proves that the address is already in place when the screen is
    // presented; a check after the start could not tell the order.
    startup().presentScreen = [&](TStartupScreen) { shownAddresses << app.Settings()->PortalURL(); };
    startup().StartWorkingAction();
    EXPECT_EQ(shownAddresses, QStringList { QStringLiteral("http://127.0.0.1:8600") });
    EXPECT_EQ(stored("PORTAL_URL"), QStringLiteral("http://127.0.0.1:8600"));
    // The command line's address feeds all that the configuration's does, the connection probe too.
    EXPECT_EQ(stored("DEFAULT_URL"), QStringLiteral("http://127.0.0.1:8600"));
    EXPECT_TRUE(StoreFolder::contains(
        folder.takeLog(), QStringLiteral("Server address from the command line: http://127.0.0.1:8600")));

    // The same object starts a second time with another override, and the address stored by the
    // first start must give way to the new one.
    startup().ClearForAccountChange();
    startup().serverUrlOverride = QStringLiteral("https://other.example.org");
    startup().StartWorkingAction();
    EXPECT_EQ(stored("PORTAL_URL"), QStringLiteral("https://other.example.org"));
}

TEST_F(StartupObjectTest, ConfigValuesAndTheirDefaults)
{
    struct Case {
        const char *what;
        const char *config;
        qint32 kirnVersion;
        Nullable<bool> vkMode;
        QString kirnDir; // empty: the documents folder
        const char *installerMode;
    };
    // The password in the first row contains a comma, a percent sign and a backslash. It is not
    // compared itself, but the keys after it, such as kirndir and kirnversion, must still be read
    // correctly. The other rows show that an unreadable number and a missing key lead to the same
    // default, 1442, and that an empty kirndir counts as a missing one.
    const Case table[] = {
        { "all given",
            "[user]\nurl=https://portal.example\nname=ada\npwd=p,a%ss\\w\ncompany=Northwind\n"
            "kirndir=/data/kirn\nkirnversion=1500\nwindowsvkmode=1\n"
            "[options]\nisMultiInspectorMode=True\nisMultiInstallerMode=True\n",
            1500, true, QStringLiteral("/data/kirn"), "True" },
        { "version not a number, vk mode 0, empty kirndir", "[user]\nkirnversion=abc\nwindowsvkmode=0\nkirndir=\n",
            1442, false, QString(), "False" },
        { "keys missing", "[user]\n", 1442, false, QString(), "False" },
    };
    for (const Case &test : table) {
        writeConfig(QString::fromLatin1(test.config));
        TStartupConfig config;
        ASSERT_TRUE(startup().TryReadConfigFile(config)) << test.what;
        EXPECT_EQ(config.kirnversion, test.kirnVersion) << test.what;
        // value() needs a mode that is set, so a new row in the table has to name true or false
        // even when its configuration leaves the key out.
        EXPECT_EQ(config.vkmode, test.vkMode.value()) << test.what;
        // An empty kirnDir in the table stands for the fallback, which here is the first
        // configured location.
        EXPECT_EQ(config.kirndir, test.kirnDir.isEmpty() ? configFolder.path() : test.kirnDir) << test.what;
        EXPECT_EQ(config.isMultiInstallerMode, QString::fromLatin1(test.installerMode)) << test.what;
    }
}

TEST_F(StartupObjectTest, FirstStartStoresTheConfigValuesAndNeverLogsThePassword)
{
    // kirnversion and the inspector option are left out, so the table below checks defaults, 1442
    // and False, next to values that were given.
    writeConfig(QStringLiteral("[user]\nurl=https://portal.example\nname=ada\npwd=secret-42\ncompany=Northwind\n"
                               "windowsvkmode=1\n"));
    // Log lines from before the start are taken out here, so that the later checks look at the
    // start alone.
    folder.takeLog();
    startup().StartWorkingAction();
    const struct {
        const char *column;
        QString expected;
    } table[] = {
        { "COMPANY", QStringLiteral("Northwind") },
        { "DEFAULT_URL", QStringLiteral("https://portal.example") },
        { "PORTAL_URL", QStringLiteral("https://portal.example") },
        { "USERNAME", QStringLiteral("ada") },
        { "KIRNVERSION", QStringLiteral("1442") },
        { "IS_MULTI_INSPECTOR_MODE", QStringLiteral("False") },
        { "IS_VKAUTO_SHOW_MODE_ENABLED_ON_WINDOWS", QStringLiteral("1") },
    };
    for (const auto &test : table)
        EXPECT_EQ(stored(test.column), test.expected) << test.column;
    // The password is asked from the settings object and not from a column, so the test does not
    // depend on where it is kept.
    EXPECT_EQ(app.Settings()->Password(), QStringLiteral("secret-42"));
    const QStringList log = folder.takeLog();
    // This check gives the next one its meaning: the user name was logged, so the password is
    // absent from a log that did report the configuration.
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("user: ada")));
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("secret-42")));
    EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Welcome }));
}

TEST_F(StartupObjectTest, AFailureWhileMakingTheRowIsLoggedAndTheWelcomeScreenStillComes)
{
    // The password is what leads to a write to the credential store while the row is made, and
    // that write is the step that throws.
    writeConfig(QStringLiteral("[user]\npwd=secret\n"));
    BrokenCredentials broken;
    InstallCredentialStore(&broken);
    folder.takeLog();
    // InitializeSettings is called directly, without StartWorkingAction. It reports the error by
    // returning false instead of letting it escape, and it presents the welcome screen itself.
    EXPECT_FALSE(startup().InitializeSettings());
    // The fixture's credentials are installed again before the local broken store goes out of
    // scope.
    InstallCredentialStore(&folder.credentials);
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("keyring locked")));
    EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Welcome }));
}

TEST_F(StartupObjectTest, ARowWithoutAppIDGetsOneAtTheNextStart)
{
    // Saves a settings object with nothing set, so the row exists but has no identifier.
    store.ObjectManager()->Save(new TVOSettings);
    store.ObjectManager()->Flush();
    store.ClearObjectManager();
    // Confirms the starting point. A missing row would give the marker text of stored() and stop
    // the test here, so the case is really an empty column in an existing row.
    ASSERT_EQ(stored("APP_ID"), QString());
    startup().StartWorkingAction();
    EXPECT_TRUE(kBracedGuid.match(stored("APP_ID")).hasMatch());
    EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Welcome }));
}

TEST_F(StartupObjectTest, TheFirstScreenFollowsTheUserAndTheFirstSynchronisation)
{
    struct Case {
        bool firstSyncDone;
        TStartupScreen screen;
        int rebuilds;
        bool rehashed;
    };
    // The user is confirmed in both rows, so the first synchronisation alone decides. Without it
    // the start ends on the welcome screen and does no rebuild or rehash; with it the home screen
    // comes after one of each.
    const Case table[] = {
        { false, TStartupScreen::Welcome, 0, false },
        { true, TStartupScreen::Home, 1, true },
    };
    for (const Case &test : table) {
        // The fixture is built once for the whole table, so the library, the start-up object and
        // both recorders are reset by hand. This has to come before the new row is stored, since
        // the row belongs to the pass that follows.
        store.ClearLibrary();
        startup().ClearForAccountChange();
        screens.clear();
        mappingRebuilds = 0;
        storeConfirmedUser(test.firstSyncDone);
        folder.takeLog();
        startup().StartWorkingAction();
        EXPECT_EQ(screens, std::vector<TStartupScreen>({ test.screen })) << test.firstSyncDone;
        EXPECT_EQ(mappingRebuilds, test.rebuilds) << test.firstSyncDone;
        // Compares the two booleans, so the row without a first synchronisation also fails if a
        // rehash is logged.
        EXPECT_EQ(StoreFolder::contains(folder.takeLog(), QStringLiteral("Rehash Files - Start")), test.rehashed);
    }
}

TEST_F(StartupObjectTest, AMissingAnchorIsMadeAnew)
{
    // Only a settings row is stored, with no anchor, although the user counts as synchronised.
    storeConfirmedUser(true);
    startup().StartWorkingAction();
    ASSERT_NE(startup().anchorObject, nullptr);
    EXPECT_EQ(startup().anchorObject->TransferFiles().count(), 0);
    mapper::Database check(folder.databaseFile());
    // Counting rows through a separate connection shows that the new anchor was written to the
    // database, not just created in memory, and that there is exactly one.
    mapper::Statement count(check, QStringLiteral("SELECT COUNT(*) FROM ZAZ_USER_EXTENSION"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt64(0), 1);
    EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Home }));
}

TEST_F(StartupObjectTest, TheProgramsStartRebuildsTheClassMappingsBeforeItRehashesTheFiles)
{
    // No mappings in memory, as in a program that has just started.
    RebuildClassMappings(*store.ObjectManager());
    // Stored after the rebuild above, so the mapping is in the database but not yet in memory. A
    // start that rehashed first would leave the lamp's mapped value out of the hash. The mapping
    // names S100_1, the field that SetS100(1, ...) fills below.
    StoreMappingModule(
        *store.ObjectManager(), QStringLiteral("Lighting"), { { "Lamp", QString(), { { "S100_1", "Lamp type" } } } });
    // A finished first synchronisation is needed, because the start rebuilds and rehashes only on
    // the way to the home screen.
    storeConfirmedUser(true);
    // The graph is linked by hand from anchor to file, area and item, with the back references of
    // the area and the lamp set as well. Only the anchor is passed to Save; the others are reached
    // through its lists.
    auto *anchor = new TIBF_UserExtension;
    auto *file = new TIBF_File;
    auto *area = new TIBF_Area;
    area->SetName(QStringLiteral("Lobby"));
    area->SetCompareID(QUuid::fromString(QStringLiteral("{0000000A-0000-4000-8000-00000000000A}")));
    area->Set_File(file);
    file->Areas().append(area);
    auto *lamp = new TIBF_AreaItem;
    lamp->SetClassIdentifier(QStringLiteral("Lamp"));
    lamp->SetName(QStringLiteral("Lamp 1"));
    lamp->SetS100(1, QStringLiteral("LED"));
    // Received from a server that hashes otherwise.
    lamp->SetAreaItemHashID(QStringLiteral("SERVER-HASH"));
    lamp->SetArea(area);
    area->AreaItems().append(lamp);
    anchor->TransferFiles().append(file);
    store.ObjectManager()->Save(anchor);
    store.ObjectManager()->Flush();
    store.ClearObjectManager();

    // The start-up object as the program makes it: nothing assigned to its mapping rebuild.
    TVOApplication program;
    program.StartupObject().configLocations = startup().configLocations;
    program.StartupObject().presentScreen = [](TStartupScreen) {};
    program.StartupObject().StartWorkingAction();

    // The lamp's mapped value, class and name: what the program hashes once it knows the mapping.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("LEDLampLamp 1"), QCryptographicHash::Md5).toHex().toUpper());
    mapper::Database check(folder.databaseFile());
    mapper::Statement hash(check, QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM"));
    ASSERT_TRUE(hash.step());
    EXPECT_EQ(hash.columnText(0), expected);
    EXPECT_NE(hash.columnText(0), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(StartOnAGeneratedStoreTest, TwoStartsInARowChangeNoHashAndMarkNoFile)
{
    QTemporaryDir documents;
    // The first number is the count of files, which is why four marks are expected below.
    const QString storeFile = WriteLoadStore(documents.path(), { 4, 30, 12 });
    // Opens a new connection for each query, so every result comes from the database file as it is
    // at that moment. The values are joined with commas, so one comparison covers both their
    // content and their order.
    const auto column = [&](const QString &sql) {
        mapper::Database check(storeFile);
        mapper::Statement query(check, sql);
        QStringList values;
        while (query.step())
            values << query.columnText(0);
        return values.join(QLatin1Char(','));
    };
    const QString hashes = QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM ORDER BY ZAZ_AreaItem_ID");
    // quote() writes a NULL as the word NULL, so a mark or date that is unset cannot be mistaken
    // for an empty text. The fixed order makes two results comparable.
    const QString marks = QStringLiteral("SELECT quote(IS_MODIFIED) FROM VOFILE_STATE ORDER BY FILE_OID");
    const QString stamps = QStringLiteral("SELECT quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE ORDER BY ZAZ_File_ID");
    // Taken once before the loop, so both starts are measured against the untouched store. A
    // change made by the first start cannot become the reference for the second.
    const QString hashesBefore = column(hashes);
    const QString stampsBefore = column(stamps);
    ASSERT_EQ(column(marks), QStringLiteral("0,0,0,0"));
    ASSERT_FALSE(hashesBefore.contains(QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        LocalDatabaseSetup setup;
        setup.configLocations = { documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
        // Each pass opens the store anew, as a restarted program would, so the second start meets
        // whatever the first one wrote.
        TLocalDatabase store(setup);
        objectStore = &store;
        std::vector<TStartupScreen> screens;
        {
            // The program lives in an inner block, so it is gone before objectStore is cleared,
            // while screens outlives it because the callback holds a reference to it.
            TVOApplication program;
            program.StartupObject().configLocations = setup.configLocations;
            program.StartupObject().presentScreen = [&](TStartupScreen screen) { screens.push_back(screen); };
            program.StartupObject().StartWorkingAction();
        }
        objectStore = nullptr;
        EXPECT_EQ(screens, std::vector<TStartupScreen>({ TStartupScreen::Home }));
        EXPECT_EQ(column(hashes), hashesBefore);
        EXPECT_EQ(column(marks), QStringLiteral("0,0,0,0"));
        EXPECT_EQ(column(stamps), stampsBefore);
    }
}

TEST(StartOnAGeneratedStoreTest, TwoStatesOfOneFileBecomeOneThatKeepsTheChangedMark)
{
    // As two programs on one store left it: the second state of a file holds the mark of an edit.
    QTemporaryDir documents;
    const QString storeFile = WriteLoadStore(documents.path(), { 4, 6, 3 });
    const auto rows = [&](const QString &sql) {
        mapper::Database check(storeFile);
        mapper::Statement query(check, sql);
        QStringList values;
        while (query.step())
            values << query.columnText(0);
        return values;
    };
    // Takes the second file in the order of FILE_OID. The last check uses the same order, so its
    // mark is expected in second place.
    const QString changedFile = rows(QStringLiteral("SELECT FILE_OID FROM VOFILE_STATE ORDER BY FILE_OID")).value(1);
    {
        // This connection is confined to a block, so it is closed before the program opens the
        // store.
        mapper::Database store(storeFile);
        QStringList columns;
        // The second result column of table_info, index 1, is the column name. Reading the names
        // from the schema keeps the copy complete when the table gains a column.
        mapper::Statement info(store, QStringLiteral("PRAGMA table_info(VOFILE_STATE)"));
        while (info.step())
            columns << info.columnText(1);
        // These two columns get new values in the INSERT, an identifier of its own and a set mark,
        // so they must not appear in the copied list as well.
        columns.removeAll(QStringLiteral("VOFileState_ID"));
        columns.removeAll(QStringLiteral("IS_MODIFIED"));
        const QString copied = columns.join(QStringLiteral(", "));
        // The placeholder %1 stands in the text twice, and arg() fills both, so the target and
        // source columns match in number and order.
        mapper::Statement copy(store,
            QStringLiteral("INSERT INTO VOFILE_STATE (VOFileState_ID, IS_MODIFIED, %1) SELECT "
                           "'{FFFFFFFD-0000-4000-8000-00000000000D}', 1, %1 FROM VOFILE_STATE WHERE FILE_OID = ?")
                .arg(copied));
        copy.bindText(1, changedFile);
        copy.step();
    }
    // Four states from the generated store and the one copy.
    ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")), QStringList { QStringLiteral("5") });

    LocalDatabaseSetup setup;
    setup.configLocations = { documents.path(), QString() };
    setup.applicationTitle = QStringLiteral("KIRN");
    {
        TLocalDatabase store(setup);
        objectStore = &store;
        TVOApplication program;
        program.StartupObject().configLocations = setup.configLocations;
        program.StartupObject().presentScreen = [](TStartupScreen) {};
        program.StartupObject().StartWorkingAction();
        // Looked up while the store is still open, so the mark is checked as the program sees it;
        // the queries after the block check what was written.
        TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(QUuid::fromString(changedFile));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(IsFileMarkedAsChanged(file)) << "the edit is sent with the next synchronisation";
        objectStore = nullptr;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")), QStringList { QStringLiteral("4") });
    // The total alone could also be four if another file had lost its state. Four distinct files
    // among four rows means one state for each.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(DISTINCT FILE_OID) FROM VOFILE_STATE")), QStringList { QStringLiteral("4") });
    const QString marks = QStringLiteral("SELECT quote(IS_MODIFIED) FROM VOFILE_STATE ORDER BY FILE_OID");
    EXPECT_EQ(rows(marks),
        QStringList({ QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0") }));
}
