/*
 * Exercises the helper that ties a combo box of operating schedules to an edit field with hours
 * per year. Filling the box picks an entry by hours; afterwards typed hours select an entry, and a
 * chosen entry writes its hours back into the field. The lookups between name and hours are tested
 * on their own too, as are the messages for invalid input. The helper functions are called
 * directly, in the order a user's actions would cause them, on real Qt widgets and a small list of
 * schedules.
 */
#include "app/operating_schedule_ux_helper.h"

#include "fixtures/recording_dialogs.h"
#include "model/ibf_operating_schedule.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kirn {
namespace {

using Helper = TOperatingScheduleUXHelper;

// Office 2080 h, Retail 3000 h, Warehouse without hours, Night 2080 h (same hours as Office).
struct ScheduleList {
    // Owns the schedules, while the list below holds plain pointers to them. Growing this vector
    // moves the unique_ptrs but not the schedules themselves, so the pointers handed out earlier
    // stay valid for as long as this struct lives.
    std::vector<std::unique_ptr<TIBF_OperatingSchedule>> owned;
    Helper::Schedules schedules;

    // Passing false gives an empty list, for tests that add their own schedules.
    explicit ScheduleList(bool officeRetailWarehouseNight = true)
    {
        if (!officeRetailWarehouseNight)
            return;
        add("Office", 2080.0);
        add("Retail", 3000.0);
        add("Warehouse", {});
        add("Night", 2080.0);
    }
    // An empty value for the hours makes a schedule without hours, which is not the same as one
    // with 0 hours.
    void add(const QString &name, Nullable<double> hours)
    {
        owned.push_back(std::make_unique<TIBF_OperatingSchedule>());
        owned.back()->SetName(name);
        owned.back()->SetHoursPerYear(hours);
        schedules << owned.back().get();
    }
};

// The first schedule with equal hours wins, so 2080 selects Office and not Night. Without a match
// the first entry of the box is selected: that is "Manual Entry" where it is offered, and Office
// otherwise. The edit field shows the given hours in either case, so 1234.5 stays in the field
// even while Office is selected.
TEST(OperatingScheduleUXHelperTest, FillingListsTheSchedulesAndSelectsByHours)
{
    const struct {
        Nullable<double> current;
        bool manualEntry;
        QString selected;
        QString edit;
    } cases[] = {
        { 3000.0, true, "Retail", "3000" },
        { 2080.0, false, "Office", "2080" },
        { 1234.5, true, "Manual Entry", "1234.5" },
        { 1234.5, false, "Office", "1234.5" },
        // A schedule without hours is never selected by hours, neither by none nor by 0.
        { {}, true, "Manual Entry", "" },
        { 0.0, true, "Manual Entry", "0" },
        { 0.0, false, "Office", "0" },
    };
    for (const auto &c : cases) {
        ScheduleList list;
        QComboBox combo;
        // Starts with a text so that the case without hours proves that the field is emptied and
        // not merely left alone.
        QLineEdit edit(QStringLiteral("old"));
        Helper::FillComboboxWithOperatingSchedules(&combo, &edit, list.schedules, c.current, c.manualEntry);
        QStringList entries;
        for (int i = 0; i < combo.count(); ++i)
            entries << combo.itemText(i);
        const QStringList names = { "Office", "Retail", "Warehouse", "Night" };
        // "Manual Entry" stands before the schedules, which otherwise keep the order of the list.
        EXPECT_EQ(entries, c.manualEntry ? QStringList { "Manual Entry" } + names : names);
        EXPECT_EQ(combo.currentText(), c.selected);
        EXPECT_EQ(edit.text(), c.edit);
    }

    // Null hours look for a schedule of exactly 0 hours; one without hours is none of those.
    const struct {
        Nullable<double> first;
        Nullable<double> second;
        QString selected;
    } zeroCases[] = {
        { 0.0, {}, "First" },
        { {}, 0.0, "Second" },
        { {}, {}, "Manual Entry" },
        { 8.0, 0.0, "Second" },
        { 8.0, 9.0, "Manual Entry" },
    };
    for (const auto &c : zeroCases) {
        ScheduleList zero(false);
        zero.add("First", c.first);
        zero.add("Second", c.second);
        QComboBox combo;
        // The edit field may be null; the box is then filled and selected without it.
        Helper::FillComboboxWithOperatingSchedules(&combo, nullptr, zero.schedules, {}, true);
        EXPECT_EQ(combo.currentText(), c.selected);
    }
}

// Typed text that is not a number leaves the selection as it was, so "abc", "2,080" and the empty
// text stay on Retail. A number is compared by value, so "3000.0" still finds Retail, and one
// without a match such as 2080.5 falls back to the first entry.
TEST(OperatingScheduleUXHelperTest, TypedHoursSelectAScheduleAndAChosenScheduleWritesItsHours)
{
    const struct {
        QString typed;
        bool manualEntry;
        QString selected; // starting from "Retail"
    } typing[] = {
        { "2080", true, "Office" },
        { "2080.5", true, "Manual Entry" },
        { "2080.5", false, "Office" },
        { "3000.0", true, "Retail" },
        { "0", true, "Manual Entry" },
        { "abc", true, "Retail" },
        { "2,080", true, "Retail" },
        { "", true, "Retail" },
    };
    for (const auto &c : typing) {
        SCOPED_TRACE(c.typed.toStdString());
        ScheduleList list;
        QComboBox combo;
        QLineEdit edit;
        Helper::FillComboboxWithOperatingSchedules(&combo, &edit, list.schedules, 3000.0, c.manualEntry);
        edit.setText(c.typed);
        Helper::OperatingScheduleValueEditorChange(list.schedules, &combo, &edit);
        EXPECT_EQ(combo.currentText(), c.selected);
    }

    const struct {
        QString chosen;
        QString edit; // starting from "1234"
    } choosing[] = {
        { "Retail", "3000" },
        { "Night", "2080" },
        { "Warehouse", "1234" },
        { "Manual Entry", "1234" },
    };
    for (const auto &c : choosing) {
        ScheduleList list;
        QComboBox combo;
        QLineEdit edit;
        // No schedule has 1234 hours, so the box starts on "Manual Entry" and the field holds
        // 1234. That text must survive when the chosen entry has no hours to write.
        Helper::FillComboboxWithOperatingSchedules(&combo, &edit, list.schedules, 1234.0, true);
        combo.setCurrentText(c.chosen);
        Helper::OperatingScheduleComboboxChange(list.schedules, &combo, &edit);
        EXPECT_EQ(edit.text(), c.edit) << c.chosen.toStdString();
    }
    ScheduleList list;
    // A box without entries has no current one, and the field must then keep its text.
    QComboBox empty;
    QLineEdit edit(QStringLiteral("7"));
    Helper::OperatingScheduleComboboxChange(list.schedules, &empty, &edit);
    EXPECT_EQ(edit.text(), "7");
}

// The two lookups treat their output differently on failure: the name is cleared to an empty
// string, while the hours keep the value they had, here -1. Hours are compared without tolerance,
// so 2080.0000001 does not find Office, and names are case-sensitive, so "office" is not found.
TEST(OperatingScheduleUXHelperTest, NamesAndHoursAreLookedUpExactly)
{
    ScheduleList list;
    QString name = QStringLiteral("left over");
    EXPECT_TRUE(Helper::TryGetNameForHoursPerYear(list.schedules, 2080, name));
    EXPECT_EQ(name, "Office");
    EXPECT_FALSE(Helper::TryGetNameForHoursPerYear(list.schedules, 2080.0000001, name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(Helper::GetNameFromHoursPerYear(3000, list.schedules), "Retail");
    EXPECT_EQ(Helper::GetNameFromHoursPerYear(1, list.schedules), "Manual Entry");
    // A schedule without hours matches no hours at all, 0 included.
    name = QStringLiteral("left over");
    EXPECT_FALSE(Helper::TryGetNameForHoursPerYear(list.schedules, 0, name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(Helper::GetNameFromHoursPerYear(0, list.schedules), "Manual Entry");

    double hours = -1;
    EXPECT_TRUE(Helper::TryGetHoursPerYearForName(list.schedules, "Night", hours));
    EXPECT_EQ(hours, 2080);
    hours = -1;
    EXPECT_FALSE(Helper::TryGetHoursPerYearForName(list.schedules, "Warehouse", hours));
    EXPECT_FALSE(Helper::TryGetHoursPerYearForName(list.schedules, "office", hours));
    EXPECT_EQ(hours, -1);

    // The first schedule with a name decides, even when a later one of that name has hours.
    list.add("Warehouse", 500.0);
    EXPECT_FALSE(Helper::TryGetHoursPerYearForName(list.schedules, "Warehouse", hours));
}

// The empty text is told apart from text that is not a number, and a number must be at least 1.
// The limit itself is valid: "1" gives no message while "0.5" does.
TEST(OperatingScheduleUXHelperTest, InvalidHoursAreExplained)
{
    const struct {
        QString value;
        QString message;
    } cases[] = {
        { "", "Hours per Year must not be empty" },
        { "abc", "Hours per Year is not a valid floating point number" },
        { "1,5", "Hours per Year is not a valid floating point number" },
        { "0.5", "Hours per Year must be greater than or equal 1." },
        { "-3", "Hours per Year must be greater than or equal 1." },
        { "1", "" },
        { "8760", "" },
    };
    for (const auto &c : cases) {
        // Has to exist before the call so that it can record the message, and is new for each case
        // so that earlier texts do not count.
        RecordingDialogs dialogs;
        Helper::ShowNotAValidValueMessage(c.value);
        EXPECT_EQ(dialogs.texts, c.message.isEmpty() ? QStringList() : QStringList { c.message })
            << c.value.toStdString();
    }
}

} // namespace
} // namespace kirn
