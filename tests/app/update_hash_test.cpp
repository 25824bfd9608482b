// Change hashing on a real store: UTC time stamps up the chain item, area, file, the current
// stage's histories, the file state, compare identifiers and the item's property changes.
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kirn;

namespace {

// Every test starts from a store of its own: one file in state New, two areas, and one item of
// count 2 in the Hall area. The constructor commits all this and opens the file, so a test begins
// with nothing pending.
class UpdateHashTest : public testing::Test {
protected:
    UpdateHashTest()
    {
        file->SetFileState(TEnumFileState::New);
        // The edits in the tests are measured against the saved values, so the starting objects
        // have to be committed before the first edit.
        app.SaveAnchor();
        app.SetCurrentFile(file);
    }

    // One value read with its own connection from the database file.
    QString query(const QString &sql)
    {
        // A second connection sees only what has been committed. A test therefore has to call
        // SaveAnchor before it queries, or it reads the values from before its edits.
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement statement(check, sql);
        // Only the first column of the first row is read. The placeholder keeps a missing row
        // apart from a row that holds an empty text.
        if (!statement.step())
            return QStringLiteral("<no row>");
        return statement.columnText(0);
    }

    // The order of these members matters, as C++ builds them from top to bottom: the store first,
    // then the reference into it, the file, its areas, and last the item that needs its area.
    CaseStore cases;
    TVOApplication &app = cases.app;
    TIBF_File *file = cases.newFile(TEnumFileType::SiteAssessmentData, 1);
    TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_Area *otherArea = cases.newArea(file, QStringLiteral("Office"));
    TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Lamp"), 2);
};

} // namespace

TEST_F(UpdateHashTest, AnEditedItemStampsOneUtcTimeUpTheChainAndRecordsTheChange)
{
    // A local zone away from UTC, so that a local stamp would show.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "EST5EDT");
    // The C library keeps the zone it has read, so a changed TZ takes effect reliably only after
    // tzset.
    tzset();
    // The destructor puts the zone back however the test ends, also after an exception, so that
    // the tests that follow do not run in this one.
    struct RestoreZone {
        QByteArray zone;
        ~RestoreZone()
        {
            // A null array means that TZ was not set at all. It is then removed again, because an
            // empty TZ is a setting of its own and would not bring the system's zone back.
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
            tzset();
        }
    } restoreZone { zone };
    // The window is the run time of the edit plus one second on each side, which leaves room for a
    // rounded stamp. EST5EDT is four or five hours behind UTC, so a local time taken for UTC falls
    // far outside it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    item->SetName(QStringLiteral("Lamp LED"));
    // The change is recorded before the save. Once the new name is the saved one, there is no
    // difference left to record.
    app.UpdateAreaItemHistoryPropertyChanges(item);
    // The second argument forces the update and the third lets the file state follow. No force is
    // needed here, since the new name is a pending change.
    app.UpdateHash(item, false, true);
    app.SaveAnchor();
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    // The dates are compared as stored text. Equal texts for item, area and file show that one
    // clock reading went up the whole chain, not one reading for each level.
    const QString itemDate = query(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_AREA_ITEM"));
    EXPECT_EQ(query(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_AREA WHERE NAME = 'Hall'")), itemDate);
    EXPECT_EQ(query(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_FILE")), itemDate);
    // The other area is not part of the chain.
    EXPECT_NE(query(QStringLiteral("SELECT LAST_MODIFIED_DATE FROM ZAZ_AREA WHERE NAME = 'Office'")), itemDate);
    // The stamp is the UTC clock time, whatever the local zone.
    const QDateTime stamped = item->LastModifiedDate().toQDateTime(Qt::UTC);
    EXPECT_TRUE(before <= stamped && stamped <= after) << stamped.toString(Qt::ISODateWithMs).toStdString();

    struct Case {
        const char *sql;
        QString expected;
    };
    // The JSON paths count from 0, so stages[0] is the first entry, and its stageID is 1. SQLite
    // gives 1 for a true IS NULL, so the last row says that no history was written for the other
    // area.
    const Case table[] = {
        { "SELECT json_extract(HISTORY, '$.stages[0].stageID') FROM ZAZ_AREA_ITEM", QStringLiteral("1") },
        { "SELECT json_array_length(HISTORY, '$.stages[0].propertyChangeItems') FROM ZAZ_AREA_ITEM",
            QStringLiteral("1") },
        { "SELECT json_extract(HISTORY, '$.stages[0].propertyChangeItems[0].propertyName') FROM ZAZ_AREA_ITEM",
            QStringLiteral("Name") },
        { "SELECT json_extract(HISTORY, '$.stages[0].propertyChangeItems[0].oldPropertyValue') FROM ZAZ_AREA_ITEM",
            QStringLiteral("Lamp") },
        { "SELECT json_extract(HISTORY, '$.stages[0].propertyChangeItems[0].newPropertyValue') FROM ZAZ_AREA_ITEM",
            QStringLiteral("Lamp LED") },
        { "SELECT json_extract(HISTORY, '$.stages[0].propertyChangeItems[0].userID') FROM ZAZ_AREA_ITEM",
            QStringLiteral("U-7") },
        { "SELECT json_extract(HISTORY, '$.stages[0].userID') FROM ZAZ_AREA WHERE NAME = 'Hall'",
            QStringLiteral("U-7") },
        { "SELECT json_extract(HISTORY, '$.stages[0].fullName') FROM ZAZ_FILE", QStringLiteral("Ada Inspector") },
        { "SELECT json_extract(HISTORY, '$.stages[0].stageID') FROM ZAZ_FILE", QStringLiteral("1") },
        { "SELECT HISTORY IS NULL FROM ZAZ_AREA WHERE NAME = 'Office'", QStringLiteral("1") },
    };
    for (const Case &test : table)
        EXPECT_EQ(query(QString::fromLatin1(test.sql)), test.expected) << test.sql;
    // The fixture left the file in state New; the edit moved it on because the third argument was
    // true.
    EXPECT_EQ(file->FileState(), TEnumFileState::InProgress);
}

TEST_F(UpdateHashTest, AnUnchangedObjectCostsNothingUnlessForced)
{
    // The fixture has saved the area and nothing has changed since. The unforced call must leave
    // stamp, history and file state alone, although its third argument would let the state follow.
    const DateTime stamp = area->LastModifiedDate();
    const Nullable<QString> history = area->History();
    app.UpdateHash(area, false, true);
    EXPECT_EQ(area->LastModifiedDate(), stamp);
    EXPECT_EQ(area->History(), history);
    EXPECT_EQ(file->FileState(), TEnumFileState::New);

    app.UpdateHash(area, true, false); // forced, without the file state
    EXPECT_NE(area->LastModifiedDate(), stamp);
    EXPECT_EQ(file->FileState(), TEnumFileState::New);
    // A null object is accepted even when the update is forced; it is enough here that the call
    // returns.
    app.UpdateHash(nullptr, true, true);
}

TEST_F(UpdateHashTest, AnAreaWithoutRealCompareIDGetsOneAndARealOneIsKept)
{
    const QUuid real(QStringLiteral("{5A5A5A5A-0000-4000-8000-000000000001}"));
    otherArea->SetCompareID(real);
    // The null GUID counts as no identifier. That is why the checks below ask both for a value and
    // for one that is not null.
    area->SetCompareID(QUuid());
    app.UpdateHash(area, true, true);
    app.UpdateHash(otherArea, true, true);
    ASSERT_TRUE(area->CompareID().hasValue());
    EXPECT_FALSE(area->CompareID().value().isNull());
    EXPECT_EQ(otherArea->CompareID(), Nullable<QUuid>(real));
    // A newly made area gets its identifier too, also when the file state is to be left alone.
    TIBF_Area *missing = cases.newArea(file, QStringLiteral("Store"));
    app.UpdateHash(missing, true, false);
    EXPECT_TRUE(missing->CompareID().hasValue());
}

TEST_F(UpdateHashTest, AFileWithoutConfigurationGetsStageOneOfItsType)
{
    // The fixture's file is made with 1 as the second argument, this one with 0, which leaves it
    // without a configuration. The forced update has to supply stage 1, take the file type from
    // the file, and enter the history under the same stage number.
    TIBF_File *bare = cases.newFile(TEnumFileType::InstallationData, 0);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    app.UpdateHash(bare, true, false);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    auto configuration = JSONModel_FileConfigItems::FromString(bare->Configuration().value());
    // The size is asserted, not just expected, because first() on an empty list is undefined.
    ASSERT_EQ(configuration->stages.size(), 1);
    EXPECT_EQ(configuration->stages.first()->stageID, 1);
    EXPECT_EQ(configuration->stages.first()->fileType, TEnumFileType::InstallationData);
    auto history = JSONModel_FileHistoryItems::FromString(bare->History().value());
    ASSERT_EQ(history->stages.size(), 1);
    EXPECT_EQ(history->stages.first()->stageID, 1);
    EXPECT_EQ(history->stages.first()->userID, QStringLiteral("U-7"));
    const QDateTime stamped = history->stages.first()->lastChanged.toQDateTime(Qt::UTC);
    EXPECT_TRUE(before <= stamped && stamped <= after) << stamped.toString(Qt::ISODateWithMs).toStdString();
}

// A configuration that does not read is logged and kept as it is; the file still opens and its
// change is still marked for the upload.
TEST_F(UpdateHashTest, AFileWhoseConfigurationDoesNotReadKeepsTheTextAndIsMarkedChanged)
{
    // The last check reads IS_MODIFIED from VOFILE_STATE, so the file needs its row there.
    AddFileToFileStateList(file);
    file->SetConfiguration(QStringLiteral("{broken"));
    // The file is closed first, so that the next call opens it anew with the broken text.
    app.SetCurrentFile(nullptr);
    EXPECT_NO_THROW(app.SetCurrentFile(file));
    // With no stage that can be read, the last stage is 0.
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    // Taking the log here drops the lines written while the file was opened. The count of one
    // below then belongs to UpdateHash alone.
    cases.folder.takeLog();
    EXPECT_NO_THROW(app.UpdateHash(file, true, true));
    EXPECT_EQ(file->Configuration().valueOrDefault(), QStringLiteral("{broken"));
    EXPECT_EQ(file->FileState(), TEnumFileState::InProgress);
    EXPECT_EQ(cases.folder.takeLog().filter(QStringLiteral("Invalid JSON in column Configuration")).size(), 1);
    app.SaveAnchor();
    EXPECT_EQ(query(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QStringLiteral("1"));
}

TEST_F(UpdateHashTest, RepeatedEditsInOneStageKeepTheFirstOldAndTheLatestNewValue)
{
    // The count goes from 2 to 3 and is saved, then from 3 to 7. The second recording finds the
    // entry for ItemCount in stage 1 and changes only its new value, so the result is one entry
    // from 2 to 7, not a second one from 3 to 7.
    item->SetItemCount(3);
    app.UpdateAreaItemHistoryPropertyChanges(item);
    app.SaveAnchor();
    item->SetItemCount(7);
    app.UpdateAreaItemHistoryPropertyChanges(item);
    app.SaveAnchor();
    // After the commit there is nothing left to record.
    app.UpdateAreaItemHistoryPropertyChanges(item);

    auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().value());
    const auto &changes = history->GetEnsuredStage(1).propertyChangeItems;
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first()->propertyName, QStringLiteral("ItemCount"));
    EXPECT_EQ(changes.first()->oldPropertyValue, QStringLiteral("2"));
    EXPECT_EQ(changes.first()->newPropertyValue, QStringLiteral("7"));
}

TEST_F(UpdateHashTest, BookkeepingColumnsAreNeverRecorded)
{
    item->SetHistory(QStringLiteral("{}"));
    item->SetConfiguration(QStringLiteral("{\"stages\":[]}"));
    item->SetAreaItemHashID(QStringLiteral("0123"));
    item->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2020, 1, 1)));
    // The four columns do count as changed. They are left out only when the changes are recorded,
    // so a new bookkeeping column has to be excluded there or it will turn up in the history.
    EXPECT_EQ(app.GetAreaItemChanges(item).size(), 4u);
    app.UpdateAreaItemHistoryPropertyChanges(item);
    auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().value());
    EXPECT_EQ(history->GetEnsuredStage(1).propertyChangeItems.size(), 0);
}
