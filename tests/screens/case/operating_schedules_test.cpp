// The operating schedule screens on a real store: the list's counts and default marks, Make
// Default with the hours carried over to the items (or not), removal of ticked schedules marking
// the file changed, the new-schedule screen's checks and the view/edit screen's stored changes.
#include "screens/case/operating_schedules.h"

#include "app/controls/content_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/search_header.h"
#include "app/controls/sidebar.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "case_screen_fixture.h"
#include "fixtures/stored_columns.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/tap.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "model/vo_settings.h"
#include "screens/case/controller_operating_schedules.h"
#include "screens/case/new_operating_schedule.h"
#include "screens/case/view_edit_operating_schedule.h"

#include <QLabel>
#include <QLineEdit>

namespace kirn {
namespace {

class OperatingSchedulesTest : public CaseScreenFixture {
protected:
    // Two items share the file's default of 8736 hours, one has 4368 and one has none. The tests
    // can thus tell which items follow a changed default. All frames are added before start is
    // called.
    OperatingSchedulesTest()
    {
        file->SetDefault_Operating_Schedule(8736.0);
        TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"));
        TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
        for (const auto &[area, name, hours] : { std::tuple { office, "Desk lamp", 8736.0 },
                 std::tuple { office, "Panel", 4368.0 }, std::tuple { hall, "High bay", 8736.0 } }) {
            TIBF_AreaItem *item = cases.newItem(area, QString::fromUtf8(name));
            item->SetOperating_Schedule(hours);
            // The peak value is the same on every item with hours and differs from the peaks used
            // for schedules, so a change to it by the carry-over would show up in itemHours.
            item->SetOperating_ScheduleInPeak(100.0);
        }
        cases.newItem(hall, QStringLiteral("No hours"));
        app.SaveAnchor();
        list = addFrame<TOperatingSchedules>(TViewEnum::OperatingSchedules);
        newSchedule = addFrame<TNewOperatingSchedule>(TViewEnum::NewOperatingSchedule);
        viewEdit = addFrame<TViewEditOperatingSchedule>(TViewEnum::ViewEditOperatingSchedule);
        start();
    }

    // Both sides of the relation are set, the schedule's file and the file's list. The anchor is
    // then saved so that the schedule is in the store before a test queries it. The peak hours
    // stay unset unless given.
    TIBF_OperatingSchedule *addSchedule(const QString &name, Nullable<double> hours, Nullable<double> peak = {})
    {
        auto *schedule = new TIBF_OperatingSchedule;
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedule->SetHoursPerYearInPeak(peak);
        schedule->Set_File(file);
        file->Operating_Schedules().append(schedule);
        app.SaveAnchor();
        return schedule;
    }

    TVOListView &rows() { return *list->VOListView1; }
    static TVOListItemActionButton *button(TVOListViewItem *row, const char *name)
    {
        return row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }
    // Calls the list's click handler directly instead of sending a mouse event. A button that is
    // hidden can therefore be "clicked" too, which the test of the default marks uses.
    void clickRow(int index, const char *name)
    {
        TVOListViewItem *row = rows().Items().GetItem(index);
        rows().OnButtonClick(&rows(), row, button(row, name));
    }
    QStringList rowTexts()
    {
        QStringList texts;
        for (int i = 0; i < rows().ItemCount(); ++i)
            texts << rows().Items().GetItem(i)->Text();
        return texts;
    }
    // Gives one text such as "Panel=4368.0/100.0" per item, in name order. COALESCE is needed
    // because joining a NULL gives NULL and group_concat skips it, so the item without hours would
    // vanish from the result.
    QString itemHours()
    {
        return stored(
            QStringLiteral("SELECT group_concat(NAME || '=' || COALESCE(OPERATING_SCHEDULE, 'null') || '/' || "
                           "COALESCE(OPERATING_SCHEDULE_IN_PEAK, 'null'), ', ') FROM (SELECT * FROM "
                           "ZAZ_AREA_ITEM ORDER BY NAME)"));
    }

    TOperatingSchedules *list = nullptr;
    TNewOperatingSchedule *newSchedule = nullptr;
    TViewEditOperatingSchedule *viewEdit = nullptr;
};

TEST_F(OperatingSchedulesTest, CountsAndTheEmptyTextFollowTheScheduleAndFilterCounts)
{
    struct Case {
        int schedules;
        const char *filter;
        const char *count;
        const char *emptyText; // none: hidden
    };
    // The schedule counts must never fall from one case to the next, as schedules are only added.
    // "4368" occurs in no name, so the filter also looks at the hours. "day 12" finds "On for 12
    // hours per day", so its words are matched separately and in any order.
    const Case cases[] = {
        { 0, "", "0 Items",
            "There are no operating schedules in this file yet. By default it will use Manual Entry (2400 hours per "
            "year)." },
        { 1, "", "1 operating schedule", nullptr },
        { 2, "", "2 operating schedules", nullptr },
        { 3, "", "3 operating schedules", nullptr },
        { 3, "zzz", "Showing 0 of 3 operating schedules", "No items match your criteria." },
        { 3, "4368", "Showing 1 of 3 operating schedules", nullptr },
        { 3, "day 12", "Showing 1 of 3 operating schedules", nullptr },
    };
    const std::pair<const char *, double> named[]
        = { { "On for 12 hours per day", 4368 }, { "On for 24 hours per day", 8736 }, { "Office hours", 2080 } };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.filter);
        // Adds only what is still lacking: one schedule each for the second, third and fourth
        // case, none for the others.
        while (made < c.schedules) {
            addSchedule(QString::fromUtf8(named[made].first), named[made].second);
            ++made;
        }
        enter(TViewEnum::OperatingSchedules);
        list->TSearchHeader1->edtSearch->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(list->TSearchHeader1->lblCount->text(), QString::fromUtf8(c.count));
        EXPECT_EQ(list->lblNoSchedules->isVisible(), c.emptyText != nullptr);
        if (c.emptyText) {
            EXPECT_EQ(list->lblNoSchedules->text(), QString::fromUtf8(c.emptyText));
        }
        // The filter is emptied before leaving so that the next case does not start with a
        // narrowed list.
        list->TSearchHeader1->edtSearch->clear();
        leave();
    }
}

// The mark goes by hours and not by one chosen schedule: with a default of 8736, both schedules of
// 8736 hours carry it. A schedule without hours does not match and can be made the default.
TEST_F(OperatingSchedulesTest, EveryScheduleWithTheDefaultHoursIsMarkedAndCannotBeMadeDefault)
{
    addSchedule(QStringLiteral("Always on"), 8736.0);
    addSchedule(QStringLiteral("Continuous"), 8736.0);
    addSchedule(QStringLiteral("Half day"), 4368.0);
    addSchedule(QStringLiteral("Received without hours"), {});
    enter(TViewEnum::OperatingSchedules);
    EXPECT_EQ(rowTexts(),
        QStringList({ "Always on [Default]", "Continuous [Default]", "Half day", "Received without hours" }));
    const bool makeDefaultShown[] = { false, false, true, true };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        TVOListViewItem *row = rows().Items().GetItem(index);
        EXPECT_EQ(button(row, "ButtonMiddleRight")->InstanceData()->Visible, makeDefaultShown[index]);
        // The row's tag repeats the mark: 1 for a row with the default hours, 0 for the others.
        EXPECT_EQ(row->Tag(), makeDefaultShown[index] ? 0 : 1);
    }
    // Whole hours are shown without decimals, and unset hours leave the text after the colon blank
    // instead of showing 0.
    EXPECT_EQ(
        rows().Items().GetItem(2)->Data(QStringLiteral("det1")).toString(), QStringLiteral("Hours Per Year: 4368"));
    EXPECT_EQ(rows().Items().GetItem(3)->Data(QStringLiteral("det1")).toString(), QStringLiteral("Hours Per Year: "));
    // Make Default on a default row does nothing.
    clickRow(0, "ButtonMiddleRight");
    EXPECT_TRUE(dialogs.texts.isEmpty());
    picture(list, "operating-schedules-screen");
}

TEST_F(OperatingSchedulesTest, MakeDefaultChangesTheFilesDefaultAndCarriesTheHoursOverOnlyOnYes)
{
    addSchedule(QStringLiteral("Always on"), 8736.0);
    addSchedule(QStringLiteral("Half day"), 4368.0, 2000.0);
    enter(TViewEnum::OperatingSchedules);

    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    dialogs.answer = QMessageBox::No;
    clickRow(1, "ButtonMiddleRight");
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0],
        QStringLiteral(
            "The default operating schedule has changed from \r\n8736 hours per year\r\nto\r\n4368 hours per "
            "year\r\n\r\nDo you want to apply this change to all items that used the old operating "
            "schedules hours per year?"));
    // Answering No concerns only the items. The file's default still moves to 4368, and the
    // schedule's peak hours go with it.
    EXPECT_EQ(stored(QStringLiteral("SELECT DEFAULT_OPERATING_SCHEDULE || '/' || DEFAULT_OPERATING_SCHEDULE_IN_PEAK "
                                    "FROM ZAZ_FILE")),
        QStringLiteral("4368.0/2000.0"));
    EXPECT_EQ(itemHours(),
        QStringLiteral("Desk lamp=8736.0/100.0, High bay=8736.0/100.0, No hours=null/null, Panel=4368.0/100.0"));
    // The marks in the list are waited for, while the stored values above are checked directly
    // after the click.
    QTRY_COMPARE(rowTexts(), QStringList({ "Always on", "Half day [Default]" }));

    // Back to 8736 and this time Yes: every item with the old default hours follows.
    dialogs.answer = QMessageBox::Yes;
    clickRow(0, "ButtonMiddleRight");
    // The peak of the file's default becomes null again, because "Always on" has no peak hours.
    // The earlier 2000 must not linger.
    EXPECT_EQ(stored(QStringLiteral("SELECT DEFAULT_OPERATING_SCHEDULE || '/' || "
                                    "COALESCE(DEFAULT_OPERATING_SCHEDULE_IN_PEAK, 'null') FROM ZAZ_FILE")),
        QStringLiteral("8736.0/null"));
    // The old default is now 4368, so only Panel changes. The other two already have 8736 hours,
    // the item without hours stays unset, and the items' peak values of 100 are left alone.
    EXPECT_EQ(itemHours(),
        QStringLiteral("Desk lamp=8736.0/100.0, High bay=8736.0/100.0, No hours=null/null, Panel=8736.0/100.0"));
    QTRY_COMPARE(rowTexts(), QStringList({ "Always on [Default]", "Half day" }));
}

TEST_F(OperatingSchedulesTest, TheQuestionShowsHoursWithAllTheirDigits)
{
    // Eight digits are more than the six that Qt prints for a double by default, which would turn
    // this value into 2080.12.
    addSchedule(QStringLiteral("Odd"), 2080.1234);
    enter(TViewEnum::OperatingSchedules);
    dialogs.answer = QMessageBox::Yes;
    clickRow(0, "ButtonMiddleRight");
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts[0].contains(QStringLiteral("\r\n2080.1234 hours per year")))
        << dialogs.texts[0].toStdString();
    // The two items with the old default of 8736 hours hold the new hours exactly.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_AREA_ITEM WHERE OPERATING_SCHEDULE = 2080.1234")),
        QStringLiteral("2"));
}

TEST_F(OperatingSchedulesTest, RemovingTickedSchedulesDeletesThemAndMarksTheFileChanged)
{
    addSchedule(QStringLiteral("A"), 100.0);
    addSchedule(QStringLiteral("B"), 200.0);
    addSchedule(QStringLiteral("C"), 300.0);
    // The mark is cleared and saved first, so that the 1 read at the end can only come from the
    // removal.
    FindFileStateObjectForFile(file)->SetIsModified(false);
    app.SaveAnchor();
    enter(TViewEnum::OperatingSchedules);
    QAbstractButton *remove = list->SideBarAddRemove1->btnRemove;
    EXPECT_FALSE(remove->isEnabled());
    clickRow(0, "Checkbox");
    clickRow(2, "Checkbox");
    EXPECT_TRUE(remove->isEnabled());
    // Unticks the third row and ticks it again, so a schedule whose tick was changed several times
    // is still removed, and only once. A and C go, B stays.
    clickRow(2, "Checkbox");
    clickRow(2, "Checkbox");
    Tap(remove);
    // Removal happens without a question, and the button is disabled again afterwards because no
    // ticked row is left.
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_EQ(rowTexts(), QStringList({ "B" }));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(NAME) FROM ZAZ_OPERATING_SCHEDULE")), QStringLiteral("B"));
    EXPECT_EQ(stored(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QStringLiteral("1"));
}

TEST_F(OperatingSchedulesTest, AFileMarkedDoneKeepsEditAndMakeDefaultButNotAddAndRemove)
{
    addSchedule(QStringLiteral("A"), 100.0);
    MarkFileAsDone(file);
    enter(TViewEnum::OperatingSchedules);
    EXPECT_FALSE(list->SideBarAddRemove1->btnAdd->isEnabled());
    // Ticking a row would normally enable Remove; on a file marked done it must stay disabled.
    clickRow(0, "Checkbox");
    EXPECT_FALSE(list->SideBarAddRemove1->btnRemove->isEnabled());
    EXPECT_TRUE(button(rows().Items().GetItem(0), "ButtonRight")->InstanceData()->Visible);
    // Make Default is shown because 100 hours differ from the file's default of 8736; a row with
    // the default hours would hide it for that reason alone.
    EXPECT_TRUE(button(rows().Items().GetItem(0), "ButtonMiddleRight")->InstanceData()->Visible);
}

TEST_F(OperatingSchedulesTest, ANewScheduleNeedsANewNameAndHoursAndIsCommittedOnCreate)
{
    addSchedule(QStringLiteral("Office hours"), 2080.0);
    enter(TViewEnum::OperatingSchedules);
    Tap(list->SideBarAddRemove1->btnAdd);
    ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::NewOperatingSchedule);

    struct Case {
        const char *name;
        const char *hours;
        const char *error; // in the error panel
        const char *message; // through the dialogs
    };
    // Faults in the name appear in the panel on the screen, faults in the hours through the
    // dialogs. The last two names differ from the stored one only in letter case and pass the name
    // check, so the hours are what is refused.
    const Case cases[] = {
        { "Office hours", "100", "An operating schedule with the same name already exists. Please choose another name.",
            nullptr },
        { "", "100", "The operating schedule name must not be empty. Please enter a name.", nullptr },
        { "office HOURS", "", nullptr, "Hours per Year must not be empty" },
        { "office HOURS", "1..2", nullptr, "Hours per Year is not a valid floating point number" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.hours);
        dialogs.texts.clear();
        // The panel is hidden by hand before each case, so that its visibility below tells only
        // about this click.
        newSchedule->layoutError->hide();
        newSchedule->edtScheduleName->setText(QString::fromUtf8(c.name));
        newSchedule->edtHoursPerYear->setText(QString::fromUtf8(c.hours));
        Tap(newSchedule->btnContinue);
        EXPECT_EQ(newSchedule->layoutError->isVisible(), c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(newSchedule->lblError->text(), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(dialogs.texts, c.message ? QStringList({ QString::fromUtf8(c.message) }) : QStringList());
        EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::NewOperatingSchedule);
    }
    // A name differing in letter case only is a new name; 0 hours are hours.
    newSchedule->edtHoursPerYear->setText(QStringLiteral("0"));
    Tap(newSchedule->btnContinue);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::OperatingSchedules);
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(NAME || '=' || HOURS_PER_YEAR || '/' || "
                                    "COALESCE(HOURS_PER_YEAR_IN_PEAK, 'null'), ', ') FROM ZAZ_OPERATING_SCHEDULE")),
        QStringLiteral("Office hours=2080.0/null, office HOURS=0.0/null"));
    EXPECT_EQ(rowTexts(), QStringList({ "Office hours", "office HOURS" }));
}

// The check runs when the view is left, not only on the Create button: Cancel skips it, but
// PresentView is refused and returns false. The second visit shows that the skip does not outlast
// the visit it was made in.
TEST_F(OperatingSchedulesTest, CancelLeavesWithoutCheckingAndANewVisitChecksAgain)
{
    enter(TViewEnum::NewOperatingSchedule);
    Tap(newSchedule->btnCancel);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    EXPECT_TRUE(dialogs.texts.isEmpty());
    enter(TViewEnum::NewOperatingSchedule);
    EXPECT_FALSE(presentation.PresentView(TViewEnum::Home));
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Hours per Year must not be empty") }));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_OPERATING_SCHEDULE")), QStringLiteral("0"));
}

// A schedule looked at and left stays as it came: hours that are unset (shown "0") stay unset,
// hours that do not print exactly stay as stored, a name with a line break keeps it, and the file
// stays unmarked.
TEST_F(OperatingSchedulesTest, ViewEditLookedAtAndLeftStoresNothing)
{
    addSchedule(QStringLiteral("Unset hours"), Nullable<double>());
    // Printed in short form this would be "0.3", which reads back as a different double. Writing
    // the shown text back would therefore change the stored value.
    addSchedule(QStringLiteral("Night\r\nshift"), 0.30000000000000004);
    // The snapshot and the mark are taken after the schedules are added, so that adding them does
    // not count as a change.
    const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
    const bool marked = IsFileMarkedAsChanged(file);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        enter(TViewEnum::OperatingSchedules);
        ASSERT_EQ(rows().ItemCount(), 2) << rowTexts().join(QLatin1Char('|')).toStdString();
        clickRow(row, "ButtonRight");
        ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::ViewEditOperatingSchedule);
        // Leaves by the header's back button, the same way the next test saves its edits, so the
        // unchanged values go through the normal path.
        kirn::Tap(viewEdit->NavigationHeader1->btnLeft);
        QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::OperatingSchedules);
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
        EXPECT_EQ(IsFileMarkedAsChanged(file), marked);
        EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
        leave();
    }
}

// The file is marked done first, so this also shows that such a file still accepts edits to its
// schedules. The schedule has the file's default hours, so changing them changes the default and
// leads to the question.
TEST_F(OperatingSchedulesTest, ViewEditStoresNameAndHoursAndOffersToCarryTheHoursOver)
{
    addSchedule(QStringLiteral("Always on"), 8736.0);
    MarkFileAsDone(file);
    enter(TViewEnum::OperatingSchedules);
    clickRow(0, "ButtonRight");
    ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::ViewEditOperatingSchedule);
    EXPECT_EQ(viewEdit->ContentHeader1->lblTitle->text(), QStringLiteral("View/Edit an Operating Schedule"));
    EXPECT_EQ(viewEdit->edtScheduleName->text(), QStringLiteral("Always on"));
    EXPECT_EQ(viewEdit->edtHoursPerYear->text(), QStringLiteral("8736"));
    picture(viewEdit, "operating-schedule-view-edit");

    // Hours that are not a number keep the screen.
    viewEdit->edtHoursPerYear->setText(QStringLiteral("8.7.3"));
    EXPECT_FALSE(presentation.PresentView(TViewEnum::Home));
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Hours per Year is not a valid floating point number") }));

    dialogs.texts.clear();
    dialogs.answer = QMessageBox::Yes;
    // An empty name is accepted here, while the new-schedule screen refuses one.
    viewEdit->edtScheduleName->clear();
    viewEdit->edtHoursPerYear->setText(QStringLiteral("6000"));
    kirn::Tap(viewEdit->NavigationHeader1->btnLeft);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::OperatingSchedules);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts[0].startsWith(
        QStringLiteral("The default operating schedule has changed from \r\n8736 hours per year\r\nto\r\n6000")));
    // The brackets make the empty name visible. A NULL name would turn the whole joined text into
    // NULL, so the result also shows that an empty text was stored.
    EXPECT_EQ(stored(QStringLiteral("SELECT '[' || NAME || ']=' || HOURS_PER_YEAR FROM ZAZ_OPERATING_SCHEDULE")),
        QStringLiteral("[]=6000.0"));
    // Only the two items with the old 8736 hours move to 6000. Panel keeps its own 4368, and the
    // peak values stay as they were.
    EXPECT_EQ(itemHours(),
        QStringLiteral("Desk lamp=6000.0/100.0, High bay=6000.0/100.0, No hours=null/null, Panel=4368.0/100.0"));
}

} // namespace
} // namespace kirn
