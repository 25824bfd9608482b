// Removal and recovery of areas, items and files on a real store: what is deleted, what is only
// marked, the control and drawing links that go with it, and what counts and lists show after.
#include "app/area_visibility.h"
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "fixtures/log_capture.h"
#include "helpers/guid_text.h"
#include "model/ibf_control_area_item.h"
#include "model/json/drawing_dtos.h"
#include "platform/mapper/statement.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

using ObjectState = JSONModel_AreaItemObjectState;

// These stand for the identifiers the server gave the two areas. They are fixed because the
// drawings text names areas by them, and a link belongs to an area through this value, not through
// its name.
const QUuid kHallID(QStringLiteral("{11111111-0000-4000-8000-000000000001}"));
const QUuid kOfficeID(QStringLiteral("{22222222-0000-4000-8000-000000000002}"));

// A file as it comes from the server and is then worked on, at stage 2:
//   Hall (from the server): Lamp (server), Fan (new on the device)
//   Office (from the server): Switch and Dimmer, two controls that both control Lamp; Pump (server)
//   Store (new on the device): Box (new)
// The drawing links Hall once and Office twice.
class RemovalTest : public testing::Test {
protected:
    // The member initializers below have already built the file, its areas and items when this
    // body runs; what is left is to give them states, links and drawings.
    RemovalTest()
    {
        hall->SetCompareID(kHallID);
        office->SetCompareID(kOfficeID);
        for (TIBF_Area *area : { hall, office })
            SetObjectState(area, ObjectState::iosActive);
        SetObjectState(store, ObjectState::iosNewlyCreated);
        for (TIBF_AreaItem *item : { lamp, switchItem, dimmer, pump })
            SetObjectState(item, ObjectState::iosActive);
        for (TIBF_AreaItem *item : { fan, box })
            SetObjectState(item, ObjectState::iosNewlyCreated);
        // Saved before the links are made, because a link holds the identifier of Lamp and not a
        // pointer to it.
        cases.app.SaveAnchor();
        // Makes two rows in ZAZ_CONTROL_AREA_ITEM, Switch to Lamp and Dimmer to Lamp. The tests
        // count from this 2: it falls to 0 when Lamp or its area goes, and stays 2 when something
        // unrelated goes or the removal fails.
        for (TIBF_AreaItem *control : { switchItem, dimmer }) {
            auto *link = new TIBF_ControlAreaItem;
            link->SetControl(control);
            link->SetAreaItemLinkID(lamp->ID());
            control->ControlledItems().append(link);
        }
        file->SetFileDrawings(drawings());
        // The tests read the database file through connections of their own, so links and drawings
        // must be stored before a test starts counting.
        cases.app.SaveAnchor();
        cases.app.SetCurrentFile(file);
    }

    static QString link(const QUuid &area, const char *name)
    {
        // The position is an array of three parts, a point and then its two components again. The
        // unreadable-drawings test shortens exactly this array.
        return QStringLiteral(R"({"areaCompareID":"%1","name":"%2","position":[[1.0,2.0],1.0,2.0],"scale":[1.0,1.0]})")
            .arg(GuidToText(area), QString::fromLatin1(name));
    }

    static QString drawings()
    {
        // Hall stands between the two Office links, so a removal that took the wrong index or
        // disturbed the order would show. The second drawing has no links and must survive as an
        // empty one.
        return QStringLiteral(R"({"drawings":[{"title":"Site","id":"{00000000-0000-0000-0000-0000000000D1}",)"
                              R"("data":[],"areaLinks":[%1,%2,%3],"targetSize":[800.0,600.0]},)"
                              R"({"title":"Empty","id":"{00000000-0000-0000-0000-0000000000D2}","data":[],)"
                              R"("areaLinks":[],"targetSize":[10.0,10.0]}]})")
            .arg(link(kOfficeID, "Office"), link(kHallID, "Hall"), link(kOfficeID, "Office 2"));
    }

    qint64 rows(const char *table, const QString &where = QString())
    {
        // A fresh connection sees only what was committed, so a count here proves the store and
        // not just the objects in memory.
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement count(check,
            QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)
                + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        count.step();
        return count.columnInt64(0);
    }

    ObjectState stateOf(const TIBF_AreaItem *item)
    {
        // Reads the state from the object in memory; tests that care about the stored state query
        // HISTORY with json_extract instead.
        return JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault())->itemState;
    }

    // Must stay the first member: the initializers below call it, and members are built in the
    // order of their declaration.
    CaseStore cases;
    TVOApplication &app = cases.app;
    // The 2 is the file's stage, which is why the tests look for the stamps of a removal in stage
    // 2 of a history.
    TIBF_File *file = cases.newFile(TEnumFileType::SiteAssessmentData, 2);
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"));
    TIBF_Area *store = cases.newArea(file, QStringLiteral("Store"));
    TIBF_AreaItem *lamp = cases.newItem(hall, QStringLiteral("Lamp"), 2);
    TIBF_AreaItem *fan = cases.newItem(hall, QStringLiteral("Fan"));
    TIBF_AreaItem *switchItem = cases.newItem(office, QStringLiteral("Switch"));
    TIBF_AreaItem *dimmer = cases.newItem(office, QStringLiteral("Dimmer"));
    TIBF_AreaItem *pump = cases.newItem(office, QStringLiteral("Pump"), 3);
    TIBF_AreaItem *box = cases.newItem(store, QStringLiteral("Box"));
};

} // namespace

TEST_F(RemovalTest, AServerItemIsMarkedDeletedAndLosesEveryControlLink)
{
    ASSERT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 2);
    // All three stamps are taken before the removal, since the test compares each with its value
    // afterwards: Hall and the file must differ, Office must not, although its two controls lose
    // their links.
    const DateTime officeStamp = office->LastModifiedDate();
    const DateTime hallStamp = hall->LastModifiedDate();
    const DateTime fileStamp = file->LastModifiedDate();
    app.RemoveAreaItem(file, lamp);

    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 0);
    EXPECT_EQ(switchItem->ControlledItems().count(), 0);
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("NAME IN ('Switch', 'Dimmer', 'Lamp')")), 3);

    auto history = JSONModel_AreaItemHistoryItems::FromString(lamp->History().value());
    EXPECT_EQ(history->itemState, ObjectState::iosDeleted);
    const JSONModel_AreaItemHistoryStage &stage = history->GetEnsuredStage(2);
    EXPECT_EQ(stage.state, JSONModel_AreaItemHistoryItemState::hisDeleted);
    EXPECT_TRUE(stage.isDeleted);
    EXPECT_EQ(stage.userID, QStringLiteral("U-7"));
    EXPECT_EQ(stage.fullName, QStringLiteral("Ada Inspector"));
    // A default DateTime means that no time was set, so this checks that the stage was stamped at
    // all without depending on the clock.
    EXPECT_NE(stage.lastChanged, DateTime());
    // Stored as committed.
    mapper::Database check(cases.folder.databaseFile());
    mapper::Statement stored(
        check, QStringLiteral("SELECT json_extract(HISTORY, '$.itemState') FROM ZAZ_AREA_ITEM WHERE NAME = 'Lamp'"));
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.columnText(0), QStringLiteral("iosDeleted"));

    // The item's own area and the file are stamped, the other area is not.
    EXPECT_NE(hall->LastModifiedDate(), hallStamp);
    EXPECT_NE(file->LastModifiedDate(), fileStamp);
    EXPECT_EQ(office->LastModifiedDate(), officeStamp);
    // Counts and lists skip it: Fan (1) + Switch (1) + Dimmer (1) + Pump (3) + Box (1).
    EXPECT_EQ(app.GetAreaItemCount(file), 7);
}

TEST_F(RemovalTest, ANewItemIsDeletedFromStoreAndArea)
{
    // Fan was made on the device, so there is nothing to report as deleted and its row can go at
    // once. The links to Lamp in the same area must not go with it.
    app.RemoveAreaItem(file, fan);
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("NAME = 'Fan'")), 0);
    EXPECT_EQ(hall->AreaItems().count(), 1);
    EXPECT_EQ(hall->AreaItems().at(0), lamp);
    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 2);
}

TEST_F(RemovalTest, AServerAreaIsMarkedDeletedWithItsDrawingLinksAndControlLinksGone)
{
    app.RemoveArea(file, hall);
    auto history = JSONModel_AreaHistoryItems::FromString(hall->History().value());
    EXPECT_EQ(history->itemState, ObjectState::iosDeleted);
    EXPECT_EQ(history->GetEnsuredStage(2).state, JSONModel_AreaHistoryItemState::hisDeletedArea);
    EXPECT_TRUE(history->GetEnsuredStage(2).isDeleted);
    // The items stay as they were; the controls in Office no longer point into the area.
    EXPECT_EQ(stateOf(lamp), ObjectState::iosActive);
    // Fan is new on the device, yet its row stays as well: removing a server area only marks the
    // area, and its items are dealt with when it is recovered.
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("NAME IN ('Lamp', 'Fan')")), 2);
    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 0);

    const TDrawingDTOs drawings = TDrawingDTOs::FromJson(file->FileDrawings().value());
    // An ASSERT, because the lines after it index into the drawings and would read past the end if
    // one were lost.
    ASSERT_EQ(drawings.DrawingCount(), 2);
    ASSERT_EQ(drawings.AreaLinks(0).size(), 2);
    EXPECT_EQ(drawings.AreaLinks(0)[0].name, QStringLiteral("Office"));
    EXPECT_EQ(drawings.AreaLinks(0)[1].name, QStringLiteral("Office 2"));
    EXPECT_EQ(drawings.AreaLinks(1).size(), 0);

    // Hall and its items are out of every count: Office 1 + Store 1 areas; 1 + 1 + 3 + 1 items.
    EXPECT_FALSE(IsAreaVisible(hall));
    EXPECT_EQ(app.GetAreaCount(file), 2);
    // Hall's items leave the count through the area alone, as their own states are unchanged: 9
    // less Lamp 2 and Fan 1 is 6.
    EXPECT_EQ(app.GetAreaItemCount(file), 6);
}

TEST_F(RemovalTest, TheDrawingsOfTheGivenFileLoseTheAreaNotThoseOfTheCurrentFile)
{
    TIBF_File *current = cases.newFile();
    // Both files carry the same text with the same area identifiers, so only the file passed to
    // RemoveArea can decide whose link is taken out.
    current->SetFileDrawings(drawings());
    app.SaveAnchor();
    app.SetCurrentFile(current);
    app.RemoveArea(file, hall);

    EXPECT_EQ(TDrawingDTOs::FromJson(file->FileDrawings().value()).AreaLinks(0).size(), 2);
    EXPECT_EQ(current->FileDrawings().value(), drawings());
    // One row still names Hall, that of the current file; 2 would mean nothing was removed from
    // the store, 0 that both files were changed.
    EXPECT_EQ(rows("ZAZ_FILE", QStringLiteral("FILE_DRAWINGS LIKE '%Hall%'")), 1);
}

// A size beyond the range of a single reads as the largest single; nobody changed it, so it goes
// back as it came, never as null: the column still reads after the area's links are taken out.
TEST_F(RemovalTest, DrawingsWithANumberBeyondSinglePrecisionStillReadAfterTheRemoval)
{
    QString text = drawings();
    ASSERT_TRUE(text.contains(QStringLiteral(R"("targetSize":[)")));
    // Replaces the size of both drawings, so the one without links carries the large number
    // through the rewrite too.
    text.replace(QRegularExpression(QStringLiteral(R"("targetSize":\[[^\]]*\])")), QStringLiteral(R"("targetSize":[1e39,1])"));
    file->SetFileDrawings(text);
    app.SaveAnchor();
    app.RemoveArea(file, hall);

    TDrawingDTOs written;
    ASSERT_NO_THROW(written = TDrawingDTOs::FromJson(file->FileDrawings().value())) << file->FileDrawings().value().toStdString();
    ASSERT_EQ(written.DrawingCount(), 2);
    EXPECT_EQ(written.AreaLinks(0).size(), 2);
    // This is the largest single written as a double. In memory 1e39 is clamped to it, while the
    // row checked next must still hold 1e+39.
    EXPECT_EQ(written.drawings[0].targetSize, QSizeF(3.4028234663852886e38, 1));
    EXPECT_EQ(rows("ZAZ_FILE", QStringLiteral(R"(FILE_DRAWINGS LIKE '%"targetSize":[1e+39,1]%')")), 1)
        << file->FileDrawings().value().toStdString();
}

// Drawings that cannot be read must not block the removal: they are logged and kept byte for byte.
class UnreadableDrawingsRemovalTest : public RemovalTest, public testing::WithParamInterface<const char *> { };

TEST_P(UnreadableDrawingsRemovalTest, AreLoggedAndKeptWhileTheAreaIsRemoved)
{
    // The cut at 40 characters ends inside the first drawing's id, so the text is not even JSON.
    // The other case is valid JSON of the wrong shape, which only fails when the point is read.
    QString unreadable = drawings();
    if (QByteArray(GetParam()) == "cut")
        unreadable = unreadable.left(40);
    else // a point array shorter than its components makes the whole text unreadable
        unreadable.replace(QStringLiteral("[[1.0,2.0],1.0,2.0]"), QStringLiteral("[[1.0,2.0],1.0]"));
    file->SetFileDrawings(unreadable);
    app.SaveAnchor();
    LogCapture log;
    app.RemoveArea(file, hall);

    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 0);
    EXPECT_FALSE(IsAreaVisible(hall));
    EXPECT_EQ(rows("ZAZ_AREA", QStringLiteral("json_extract(HISTORY, '$.itemState') = 'iosDeleted'")), 1);
    EXPECT_EQ(file->FileDrawings().value(), unreadable);
    // The text can be put between single quotes as it stands because the drawings contain none.
    EXPECT_EQ(rows("ZAZ_FILE", QStringLiteral("FILE_DRAWINGS = '%1'").arg(unreadable)), 1);
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid JSON in column FileDrawings")));
}

INSTANTIATE_TEST_SUITE_P(Drawings, UnreadableDrawingsRemovalTest, testing::Values("cut", "short point"));

TEST_F(RemovalTest, AStoreThatRefusesAWriteLeavesTheControlLinksUncut)
{
    // The area's own row is written after the control links were cut.
    mapper::Database other(cases.folder.databaseFile());
    // The trigger is part of the database's schema, not of this connection, so it also stops the
    // application's own update of the area and makes the removal fail halfway.
    other.execute(
        QStringLiteral("CREATE TRIGGER refuse_area_update BEFORE UPDATE ON ZAZ_AREA BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END"));
    EXPECT_THROW(app.RemoveArea(file, hall), Error);
    other.execute(QStringLiteral("DROP TRIGGER refuse_area_update"));

    // All three counts are those from before the call: the links cut earlier in the same removal
    // have to be rolled back with the refused write.
    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 2);
    EXPECT_EQ(rows("ZAZ_AREA", QStringLiteral("json_extract(HISTORY, '$.itemState') = 'iosDeleted'")), 0);
    EXPECT_EQ(rows("ZAZ_FILE", QStringLiteral("FILE_DRAWINGS LIKE '%Hall%'")), 1);
}

TEST_F(RemovalTest, ANewAreaIsDeletedWithItsItems)
{
    app.RemoveArea(file, store);
    EXPECT_EQ(rows("ZAZ_AREA", QStringLiteral("NAME = 'Store'")), 0);
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("NAME = 'Box'")), 0);
    EXPECT_EQ(file->Areas().count(), 2);
    // Counted over the whole table, so Hall and Office are shown to be untouched.
    EXPECT_EQ(rows("ZAZ_AREA"), 2);
}

TEST_F(RemovalTest, RecoveringADeletedAreaBringsItBackEmpty)
{
    // Recovery starts from a removed area. The removal leaves the items' states alone, so the
    // iosDeleted found on them below comes from the recovery.
    app.RemoveArea(file, office);
    app.RecoverDeletedArea(file, office);

    auto history = JSONModel_AreaHistoryItems::FromString(office->History().value());
    EXPECT_EQ(history->itemState, ObjectState::iosActive);
    EXPECT_EQ(history->GetEnsuredStage(2).state, JSONModel_AreaHistoryItemState::hisRecoveredArea);
    EXPECT_FALSE(history->GetEnsuredStage(2).isDeleted);
    EXPECT_TRUE(IsAreaVisible(office));
    for (TIBF_AreaItem *item : { switchItem, dimmer, pump })
        EXPECT_EQ(stateOf(item), ObjectState::iosDeleted) << item->Name().toStdString();
    EXPECT_EQ(app.GetAreaItemCount(file), 2 + 1 + 1); // Lamp, Fan, Box
}

TEST_F(RemovalTest, RecoveringDeletesTheAreasNewItemsAndMarksTheOthers)
{
    TIBF_AreaItem *added = cases.newItem(office, QStringLiteral("Added"));
    SetObjectState(added, ObjectState::iosNewlyCreated);
    app.SaveAnchor();
    app.RemoveArea(file, office);
    app.RecoverDeletedArea(file, office);
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("NAME = 'Added'")), 0);
    EXPECT_EQ(office->AreaItems().count(), 3);
    // The three are Switch, Dimmer and Pump; the count runs over the whole table, so it also shows
    // that no item of another area was marked.
    EXPECT_EQ(rows("ZAZ_AREA_ITEM", QStringLiteral("json_extract(HISTORY, '$.itemState') = 'iosDeleted'")), 3);
}

TEST_F(RemovalTest, RemovingAFileDeletesItsRowsAndItsStateEntry)
{
    // Gives the file its entry in VOFILE_STATE; without it the later check for 0 rows would pass
    // with nothing removed.
    MarkFileAsDone(file);
    // Has no areas or items, so the other tables must come out empty while ZAZ_FILE keeps one row.
    TIBF_File *other = cases.newFile();
    app.SaveAnchor();
    ASSERT_EQ(rows("VOFILE_STATE"), 1);
    app.RemoveFile(file);
    EXPECT_EQ(rows("ZAZ_FILE"), 1);
    EXPECT_EQ(rows("ZAZ_AREA"), 0);
    EXPECT_EQ(rows("ZAZ_AREA_ITEM"), 0);
    EXPECT_EQ(rows("ZAZ_CONTROL_AREA_ITEM"), 0);
    EXPECT_EQ(rows("VOFILE_STATE"), 0);
    EXPECT_EQ(cases.settings().GetFileStates().count(), 0);
    EXPECT_EQ(app.StartupObject().anchorObject->TransferFiles().count(), 1);
    EXPECT_EQ(app.StartupObject().anchorObject->TransferFiles().at(0), other);
    // The constructor made this file the current one, so the removal has to clear that pointer or
    // it would refer to a file that is gone.
    EXPECT_EQ(app.CurrentFile(), nullptr);
}
