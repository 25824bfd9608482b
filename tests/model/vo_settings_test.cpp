/*
 * Checks how the settings row and the rows it owns are laid out in SQLite, saved and read back.
 * The schema test compares the real table columns with expected lists, and another test looks at a
 * new object without any store. The remaining two save through one TLocalDatabase, let it go out
 * of scope and open a second one on the same folder, so what they read comes from storage and not
 * from objects still in memory. The folder also holds the credential store, which is why the
 * password can outlive the first database.
 */
#include "fixtures/change_recorder.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/store_mapping.h"
#include "model/vo_settings.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// One column as SQLite reports it; the defaulted comparison lets whole tables be compared as
// vectors, order included.
struct ColumnRow {
    QString name;
    QString type;
    bool notNull;
    friend bool operator==(const ColumnRow &, const ColumnRow &) = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print readable
// rows when a comparison fails.
void PrintTo(const ColumnRow &row, std::ostream *out)
{
    *out << row.name.toStdString() << ' ' << row.type.toStdString() << (row.notNull ? " NOT NULL" : " NULL");
}

// Reads the columns of a table in their declared order. A table that does not exist gives no rows,
// so a wrong name shows up as an empty vector.
std::vector<ColumnRow> tableInfo(mapper::Database &database, const QString &table)
{
    std::vector<ColumnRow> rows;
    mapper::Statement info(database, QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"));
    // Parameters are counted from 1, result columns from 0.
    info.bindText(1, table);
    while (info.step())
        rows.push_back({ info.columnText(0), info.columnText(1), info.columnInt64(2) != 0 });
    return rows;
}

} // namespace

TEST(VOSettingsTest, TheSettingsTablesHaveTheColumnsOfTheirMembers)
{
    StoreFolder folder;
    TLocalDatabase store(folder.setup);
    // The order is part of the check: the key comes first, then the values, then the references.
    // NOT NULL is false for members that may be missing, such as CAMERA_INDEX, and for both
    // reference columns.
    const std::vector<ColumnRow> settings = {
        { "KIRNSettings_ID", "GUID", true },
        { "PASSWORD", "VARCHAR(100)", true },
        { "PORTAL_URL", "VARCHAR(100)", true },
        { "KIRNDIR", "VARCHAR(100)", true },
        { "KIRNVERSION", "INTEGER", true },
        { "IS_MULTI_INSPECTOR_MODE", "VARCHAR(100)", true },
        { "IS_MULTI_INSTALLER_MODE", "VARCHAR(100)", true },
        { "USERNAME", "VARCHAR(100)", true },
        { "IS_PICKLIST_LIBRARY_DOWNLOADED", "BIT", true },
        { "CURRENT_PICKLIST_LIBRARY_CLASS", "VARCHAR(100)", true },
        { "IS_LODOWNLOAD_COMPLETED", "BIT", true },
        { "IS_ANCHOR_DOWNLOAD_COMPLETED", "BIT", true },
        { "UPDATE_LIBRARY_REQUESTED", "BIT", true },
        { "LIBRARY_VERSION", "VARCHAR(100)", true },
        { "IS_PORTAL_VERSION_KNOWN", "BIT", true },
        { "COMPANY", "VARCHAR(100)", true },
        { "IS_USER_AND_PASSWORD_CORRECT", "BIT", true },
        { "LAST_SYNC", "DATETIME", true },
        { "PORTAL_OID", "GUID", false },
        { "USAGE_COUNTER", "INTEGER", true },
        { "DEFAULT_URL", "VARCHAR(100)", true },
        { "APP_ID", "VARCHAR(100)", false },
        { "CAMERA_INDEX", "INTEGER", false },
        { "USER_ID", "VARCHAR(100)", false },
        { "FULL_NAME", "VARCHAR(100)", false },
        { "APPLY_PRICE_METHOD", "INTEGER", false },
        { "LAST_SYNC_LOG", "VARCHAR(100)", false },
        { "IS_VKAUTO_SHOW_MODE_ENABLED_ON_WINDOWS", "BIT", false },
        { "SITE_ASSESSMENT_DAYS_FROM_NOW", "INTEGER", false },
        { "LOCAL_NOTES", "VARCHAR(100)", false },
        { "LOCAL_PROJECT_INFO_NOTES", "VARCHAR(100)", false },
        { "LOCAL_BUILDING_INFO_NOTES", "VARCHAR(100)", false },
        { "LOCAL_CLIENT_INFO_NOTES", "VARCHAR(100)", false },
        { "ZAZ_SyncState_ID", "GUID", false },
        { "ZAZ_UserData_ID", "GUID", false },
    };
    EXPECT_EQ(tableInfo(store.SQLiteAdapter(), QStringLiteral("VOSETTINGS")), settings);
    // The last column belongs to the list in the settings class. It links a file state to its
    // owner and is nullable, so a state can be stored without one.
    const std::vector<ColumnRow> fileState = {
        { "VOFileState_ID", "GUID", true },
        { "FILE_OID", "GUID", false },
        { "MARKED_AS_DONE", "BIT", true },
        { "IS_NEW_AND_LOCAL", "BIT", false },
        { "INSTALLATION_CHECK_LIST_STATE", "VARCHAR(100)", false },
        { "IS_MODIFIED", "BIT", false },
        { "DYNAMIC_UICONFIGURATION", "VARCHAR(100)", false },
        { "SERVER_VERSION", "VARCHAR(100)", false },
        { "IS_CHANGED_ON_BOTH_SIDES", "BIT", false },
        { "SERVER_VERSION_AT_CONFLICT", "VARCHAR(100)", false },
        { "NOT_MERGED_REASON", "VARCHAR(100)", false },
        { "LIST_VO_FileState_States_ID", "GUID", false },
    };
    EXPECT_EQ(tableInfo(store.SQLiteAdapter(), QStringLiteral("VOFILE_STATE")), fileState);
    const auto userData = tableInfo(store.SQLiteAdapter(), QStringLiteral("VOUSER_DATA"));
    // Stops the test here on a different size, since index 16 below is the last valid one.
    ASSERT_EQ(userData.size(), 17u);
    EXPECT_EQ(userData[1], (ColumnRow { "FULL_NAME", "VARCHAR(100)", true }));
    EXPECT_EQ(userData[2], (ColumnRow { "ORGANIZATION_ID", "VARCHAR(100)", true }));
    // No underscore separates ID from UPDATED, because a run of capitals is not split.
    EXPECT_EQ(userData[16], (ColumnRow { "IS_EXTERNAL_SYSTEM_USER_IDUPDATED", "BIT", false }));
}

TEST(VOSettingsTest, ANewRowHasItsDefaultsAndSettersReportNothing)
{
    TVOSettings settings;
    // Two nullable numbers start with a value and not empty: 0 for the camera and 2 for the days.
    EXPECT_EQ(settings.CameraIndex(), Nullable<qint32>(0));
    EXPECT_EQ(settings.SiteAssessmentDaysFromNow(), Nullable<qint32>(2));
    EXPECT_EQ(settings.FileStates().count(), 0);
    EXPECT_EQ(settings.SyncState(), nullptr);
    EXPECT_EQ(settings.UserData(), nullptr);
    // Attached to the live object before the setters run, so a change reported by any of the three
    // would be recorded.
    ChangeRecorder recorder(settings);
    settings.SetPortalURL(QStringLiteral("https://example.org"));
    settings.SetIsUserAndPasswordCorrect(true);
    settings.SetAppID(QStringLiteral("{A}"));
    EXPECT_TRUE(recorder.take().empty());
}

TEST(VOSettingsTest, ThePasswordLivesInTheCredentialStoreAndTheColumnStaysEmpty)
{
    StoreFolder folder;
    QUuid key;
    {
        TLocalDatabase store(folder.setup);
        auto *settings = new TVOSettings;
        // Without an App ID there is no credential name yet, but the object still gives the
        // password back.
        settings->SetPassword(QStringLiteral("before the id"));
        EXPECT_EQ(settings->Password(), QStringLiteral("before the id"));
        // The App ID is part of the credential name, so it is set before the password that has to
        // be kept.
        settings->SetAppID(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
        settings->SetPassword(QStringLiteral("s3cret, with comma"));
        store.ObjectManager()->Save(settings);
        store.ObjectManager()->Flush();
        key = settings->ID();
        mapper::Statement column(store.SQLiteAdapter(), QStringLiteral("SELECT PASSWORD FROM VOSETTINGS"));
        ASSERT_TRUE(column.step());
        // The column is NOT NULL, so the row holds an empty text in place of the password.
        EXPECT_EQ(column.columnText(0), QStringLiteral(""));
    }
    QString secret;
    // Reads the credential directly, without a settings object, to show the name it is kept under:
    // password/ followed by the App ID.
    folder.credentials.read(QStringLiteral("password/{00000000-0000-4000-8000-000000000001}"), secret);
    EXPECT_EQ(secret, QStringLiteral("s3cret, with comma"));
    TLocalDatabase store(folder.setup);
    EXPECT_EQ(store.ObjectManager()->Find<TVOSettings>(key)->Password(), QStringLiteral("s3cret, with comma"));
}

TEST(VOSettingsTest, FileStatesComeWithTheRowAndTheReferencesOnFirstRead)
{
    StoreFolder folder;
    QUuid key;
    {
        TLocalDatabase store(folder.setup);
        auto *settings = new TVOSettings;
        auto *state = new TVOFileState;
        state->SetMarkedAsDone(true);
        state->SetFileOid(QUuid::fromString(QStringLiteral("{11111111-0000-4000-8000-000000000000}")));
        settings->FileStates().append(state);
        // A second state with nothing but defaults makes the list longer than one, so the check of
        // the first item also covers the order.
        settings->FileStates().append(new TVOFileState);
        auto *userData = new TVOUserData;
        userData->SetFullName(QStringLiteral("Ada Lovelace"));
        settings->SetUserData(userData);
        settings->SetSyncState(new TVOSyncState);
        settings->SetLastSync(DateTime::fromParts(2026, 1, 2, 3, 4, 5, 678));
        // Only the settings object is passed to Save; the states, user data and sync state are
        // stored because they hang on it.
        store.ObjectManager()->Save(settings);
        store.ObjectManager()->Flush();
        key = settings->ID();
    }
    TLocalDatabase store(folder.setup);
    TVOSettings *settings = store.ObjectManager()->Find<TVOSettings>(key);
    ASSERT_NE(settings, nullptr);
    // Asked before any item is touched, since this has to show that finding the row already filled
    // the list.
    EXPECT_TRUE(settings->FileStates().isLoaded());
    ASSERT_EQ(settings->FileStates().loadedItems().size(), 2);
    EXPECT_TRUE(settings->FileStates().at(0)->MarkedAsDone());
    // The 678 milliseconds must survive the DATETIME column too.
    EXPECT_EQ(settings->LastSync(), DateTime::fromParts(2026, 1, 2, 3, 4, 5, 678));
    EXPECT_EQ(settings->CameraIndex(), Nullable<qint32>(0));
    EXPECT_EQ(settings->UserData()->FullName(), QStringLiteral("Ada Lovelace"));
    EXPECT_NE(settings->SyncState(), nullptr);
    // Checked after both references were read, so loading them must not count as a change.
    EXPECT_FALSE(store.ObjectManager()->IsObjectChanged(settings));

    // Removing the row removes what it owns.
    store.ObjectManager()->Remove(settings);
    // The owned rows are gone without a Flush in between, and the counts go by class, so the
    // states, user data and sync state are each checked.
    EXPECT_EQ(store.ObjectManager()->Count(TVOFileState::staticClassInfo()), 0);
    EXPECT_EQ(store.ObjectManager()->Count(TVOUserData::staticClassInfo()), 0);
    EXPECT_EQ(store.ObjectManager()->Count(TVOSyncState::staticClassInfo()), 0);
}
