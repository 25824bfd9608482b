// The device's done and changed marks of files, kept in the settings row.
#include "app/area_stages.h"
#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Google Test builds a new fixture for each test, so each one starts with its own store and
// without entries left by another.
class FileStateMarksTest : public testing::Test {
protected:
    // The default state is InProgress, so that a file counts as done only through its mark unless
    // a test asks for another state. The state is set before saving, so the saved file already has
    // it.
    TIBF_File *storedFile(TEnumFileState state = TEnumFileState::InProgress)
    {
        TIBF_File *file = cases.newFile();
        file->SetFileState(state);
        cases.app.SaveAnchor();
        return file;
    }

    // Counts rows in the database and not objects in memory, which shows whether a change was
    // written. Rows without a link to a settings list are left out, so an entry that was only
    // unlinked does not count either.
    qint64 storedStates()
    {
        mapper::Statement count(cases.store.SQLiteAdapter(),
            QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE WHERE LIST_VO_FileState_States_ID IS NOT NULL"));
        count.step();
        return count.columnInt64(0);
    }

    CaseStore cases;
};

} // namespace

// With no entry the file's own state decides: New and InProgress give false, Done gives true. A
// changed mark has nowhere to be kept then, so marking is expected to do nothing and not to create
// an entry on the way.
TEST_F(FileStateMarksTest, AFileWithoutEntryFollowsItsOwnState)
{
    struct Case {
        TEnumFileState state;
        bool done;
    };
    const Case table[] = {
        { TEnumFileState::New, false },
        { TEnumFileState::InProgress, false },
        { TEnumFileState::Done, true },
    };
    for (const Case &test : table) {
        TIBF_File *file = storedFile(test.state);
        EXPECT_EQ(IsFileMarkedAsDone(file), test.done);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        MarkFileAsChanged(file);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        EXPECT_EQ(FindFileStateObjectForFile(file), nullptr);
    }
}

TEST_F(FileStateMarksTest, MarkFileAsDoneMakesExactlyOneCommittedEntry)
{
    TIBF_File *file = storedFile();
    MarkFileAsDone(file);
    // The second call must find the entry of the first one, or the count below would be 2.
    MarkFileAsDone(file);
    ASSERT_EQ(cases.settings().GetFileStates().count(), 1);
    const TVOFileState *state = cases.settings().GetFileStates().at(0);
    EXPECT_TRUE(state->MarkedAsDone());
    // The flag being false and the row counted below together show that the entry was committed
    // and does not merely wait in memory.
    EXPECT_EQ(state->IsNewAndLocal(), Nullable<bool>(false));
    EXPECT_EQ(state->FileOid(), Nullable<QUuid>(file->ID()));
    EXPECT_TRUE(IsFileMarkedAsDone(file));
    EXPECT_EQ(storedStates(), 1);

    // The file's own state is InProgress, so once the mark is gone nothing else makes it done.
    UndoMarkFileAsDone(file);
    EXPECT_FALSE(IsFileMarkedAsDone(file));
}

// Undoing takes back the mark only. The file's own state is not touched, and Done there is enough
// for the answer to stay true.
TEST_F(FileStateMarksTest, UndoingDoneLeavesAFileWhoseOwnStateIsDoneDone)
{
    TIBF_File *file = storedFile(TEnumFileState::Done);
    UndoMarkFileAsDone(file);
    EXPECT_TRUE(IsFileMarkedAsDone(file));
}

TEST_F(FileStateMarksTest, AddingTwiceReturnsTheSameEntry)
{
    TIBF_File *file = storedFile();
    TVOFileState *first = AddFileToFileStateList(file);
    TVOFileState *second = AddFileToFileStateList(file);
    // Compares pointers: the second call must return the very same object, not another one with
    // equal contents.
    EXPECT_EQ(first, second);
    EXPECT_EQ(cases.settings().GetFileStates().count(), 1);
}

TEST_F(FileStateMarksTest, AddingSeveralFilesGivesEachOneEntryKeepsTheExistingOneAndCommitsThem)
{
    TIBF_File *done = storedFile();
    MarkFileAsDone(done);
    TIBF_File *first = storedFile();
    TIBF_File *second = storedFile();
    // The list holds a file that already has an entry and one file twice. "done" keeps index 0,
    // "first" gets 1, "second" gets 2, and the repeated "first" adds nothing, which makes three
    // entries.
    AddFilesToFileStateList({ first, done, second, first });

    const ObjectList<TVOFileState> &states = cases.settings().GetFileStates();
    ASSERT_EQ(states.count(), 3);
    EXPECT_EQ(states.at(0)->FileOid(), Nullable<QUuid>(done->ID()));
    EXPECT_TRUE(states.at(0)->MarkedAsDone());
    // New entries follow in the order of the list and are not marked as done, while the older
    // entry above has kept its mark.
    for (const auto &[index, file] : { std::pair { 1, first }, std::pair { 2, second } }) {
        EXPECT_EQ(states.at(index)->FileOid(), Nullable<QUuid>(file->ID()));
        EXPECT_FALSE(states.at(index)->MarkedAsDone());
        EXPECT_EQ(states.at(index)->IsNewAndLocal(), Nullable<bool>(false));
    }
    EXPECT_EQ(storedStates(), 3);
}

TEST_F(FileStateMarksTest, ChangedMarkIsKeptPerFileAndRemovalTakesOnlyThatEntry)
{
    TIBF_File *changed = storedFile();
    TIBF_File *other = storedFile();
    AddFileToFileStateList(changed);
    AddFileToFileStateList(other);
    MarkFileAsChanged(changed);
    EXPECT_TRUE(IsFileMarkedAsChanged(changed));
    EXPECT_FALSE(IsFileMarkedAsChanged(other));

    TVOFileState *removed = RemoveFileStateObjectForFile(changed);
    ASSERT_NE(removed, nullptr);
    // The removed entry is handed back and can still be read, although the lookup below no longer
    // finds it.
    EXPECT_EQ(removed->FileOid(), Nullable<QUuid>(changed->ID()));
    EXPECT_EQ(FindFileStateObjectForFile(changed), nullptr);
    EXPECT_NE(FindFileStateObjectForFile(other), nullptr);
    // A second removal finds nothing and answers with null instead of failing.
    EXPECT_EQ(RemoveFileStateObjectForFile(changed), nullptr);
}

TEST_F(FileStateMarksTest, ClearingEndsEveryEntry)
{
    MarkFileAsDone(storedFile());
    MarkFileAsDone(storedFile());
    ClearFileStateList();
    // Checks both sides: the list in memory is empty, and no stored row is linked to it any more.
    EXPECT_EQ(cases.settings().GetFileStates().count(), 0);
    EXPECT_EQ(storedStates(), 0);
}

TEST_F(FileStateMarksTest, WithoutSettingsRowThereAreNoEntries)
{
    TIBF_File *file = storedFile(TEnumFileState::Done);
    // Taken away only after the file is saved. From here on there is no list to look in, so
    // finding and removing give null and the file's own state Done decides.
    cases.app.StartupObject().settingsObject = nullptr;
    EXPECT_EQ(FindFileStateObjectForFile(file), nullptr);
    EXPECT_EQ(RemoveFileStateObjectForFile(file), nullptr);
    EXPECT_TRUE(IsFileMarkedAsDone(file));
}

TEST_F(FileStateMarksTest, EveryWriteOfAStageConfigurationOrHistoryMarksItsFileChanged)
{
    // Each writer works on a file that is not the current one, whose changes no setter reports.
    using Writer = std::function<void(TIBF_File *, TIBF_Area *, TIBF_AreaItem *)>;
    struct Case {
        const char *name;
        Writer write;
    };
    TVOApplication &app = cases.app;
    // One row for each way of writing. A new writer that changes a file's stage configuration or
    // history belongs here as well, or nothing checks that it sets the mark.
    const Case table[] = {
        { "item time stamps",
            [&](TIBF_File *, TIBF_Area *, TIBF_AreaItem *item) { app.UpdateHash(item, true, false); } },
        { "area time stamps",
            [&](TIBF_File *, TIBF_Area *area, TIBF_AreaItem *) { app.UpdateHash(area, true, false); } },
        { "file time stamps",
            [&](TIBF_File *file, TIBF_Area *, TIBF_AreaItem *) { app.UpdateHash(file, true, false); } },
        { "item property changes",
            [&](TIBF_File *, TIBF_Area *, TIBF_AreaItem *item) { app.UpdateAreaItemHistoryPropertyChanges(item); } },
        { "item removed", [&](TIBF_File *file, TIBF_Area *, TIBF_AreaItem *item) { app.RemoveAreaItem(file, item); } },
        { "area removed", [&](TIBF_File *file, TIBF_Area *area, TIBF_AreaItem *) { app.RemoveArea(file, area); } },
        { "new area stage", [](TIBF_File *, TIBF_Area *area, TIBF_AreaItem *) { SetupNewAreaStage(area, 1); } },
        { "new item stage", [](TIBF_File *, TIBF_Area *, TIBF_AreaItem *item) { SetupNewAreaItemStage(item, 1); } },
        { "newly created made active",
            [](TIBF_File *file, TIBF_Area *, TIBF_AreaItem *item) {
                // The loop sets the item active, so it is put back to newly created first.
                // Otherwise the call would have no item to change.
                SetObjectState(item, JSONModel_AreaItemObjectState::iosNewlyCreated);
                ChangeAllItemStatesFromNewlyCreatedToActive(file);
            } },
        { "deleted area recovered",
            [&](TIBF_File *file, TIBF_Area *area, TIBF_AreaItem *) {
                // Recovery needs an area that is deleted, while the loop hands over an active one.
                SetObjectState(area, JSONModel_AreaItemObjectState::iosDeleted);
                app.RecoverDeletedArea(file, area);
            } },
    };
    // Every writer runs twice: outside a synchronisation it must set the mark, during one it must
    // not.
    for (const bool synchronizing : { false, true }) {
        for (const Case &test : table) {
            SCOPED_TRACE(std::string(test.name) + (synchronizing ? ", synchronising" : ""));
            // Each run gets a new file, because a mark stays with its file and some writers remove
            // the area or the item.
            TIBF_File *file = storedFile();
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"));
            TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Lamp"));
            SetObjectState(area, JSONModel_AreaItemObjectState::iosActive);
            SetObjectState(item, JSONModel_AreaItemObjectState::iosActive);
            cases.app.SaveAnchor();
            // A changed mark is kept only in an existing entry, so without this line the check
            // would see false for every writer.
            AddFileToFileStateList(file);
            ASSERT_FALSE(IsFileMarkedAsChanged(file));
            cases.app.SetSynchronizing(synchronizing);
            test.write(file, area, item);
            // Switched off again before the next run prepares and saves its own file.
            cases.app.SetSynchronizing(false);
            EXPECT_EQ(IsFileMarkedAsChanged(file), !synchronizing);
        }
    }
}
