/*
 * Checks the operating-hours dialog by filling its dto, presenting it on a page and working its
 * widgets with keys and taps. The fixture makes a file with two schedules current, and the dialog
 * builds its list from that file, so the file has to be in place before a dialog opens. Hours
 * typed into the box select the matching schedule, and a chosen schedule writes its hours into the
 * box. On closing, the outcome is read from the same dto that carried the input, together with
 * flags telling which numbers changed.
 */
#include "screens/editors/sub_controller_operating_schedule.h"

#include "app/controls/veltrin_button.h"
#include "fixtures/case_store.h"
#include "fixtures/tap.h"
#include "model/ibf_operating_schedule.h"
#include "screens/editors/dialog_contrast.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// The current file names "On for 12 hours per day" (4368 h) and "On for 24 hours per day" (8736 h).
class OperatingScheduleDialogTest : public testing::Test {
protected:
    OperatingScheduleDialogTest()
    {
        file = cases.newFile();
        for (const auto &[name, hours] :
            { std::pair { "On for 12 hours per day", 4368.0 }, std::pair { "On for 24 hours per day", 8736.0 } }) {
            auto *schedule = new TIBF_OperatingSchedule;
            schedule->SetName(QString::fromUtf8(name));
            schedule->SetHoursPerYear(hours);
            schedule->Set_File(file);
            file->Operating_Schedules().append(schedule);
        }
        cases.app.SetCurrentFile(file);
        // The style sheet below selects by this object name, so the white background applies to
        // the page and does not pass down to the dialog's widgets.
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(480, 640);
        page.show();
    }
    ~OperatingScheduleDialogTest() override
    {
        // Members are destroyed after this body has run, so without the reset the dialog would
        // still exist while the current file is taken away.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // The dto has to be complete before Present, which shows its values. A further call replaces
    // the dialog, so a view reference from an earlier call must not be used afterwards. The close
    // counter is not reset here.
    TSubViewFrmOperatingSchedule &open(double hours, double peak, const QString &comment = {})
    {
        dialog = std::make_unique<TSubControllerOperatingSchedule>();
        dialog->dto.operatingHoursPerYear = hours;
        dialog->dto.operatingHoursPerYearInPeak = peak;
        dialog->dto.caption = QStringLiteral("LED high bay");
        dialog->dto.comment = comment;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    // Declared ahead of the page and the dialog, so that it is destroyed after both.
    CaseStore cases;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerOperatingSchedule> dialog;
    int closes = 0;
};

TEST_F(OperatingScheduleDialogTest, OpensOnTheScheduleWithTheGivenHours)
{
    // The array hides the fixture's store of the same name within this test. The hours fit the
    // schedule names over 364 days: 12 x 364 = 4368 and 24 x 364 = 8736. 2400 equals neither, so
    // the box falls back to manual entry.
    const struct {
        double hours;
        QString schedule;
        QString edit;
    } cases[] = {
        { 4368, "On for 12 hours per day", "4368" },
        { 8736, "On for 24 hours per day", "8736" },
        { 2400, "Manual Entry", "2400" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hours);
        TSubViewFrmOperatingSchedule &view = open(c.hours, 120);
        EXPECT_EQ(view.cbOperatingSchedules->currentText(), c.schedule);
        EXPECT_EQ(view.edtHoursPerYear->text(), c.edit);
        EXPECT_EQ(view.edtPeakHoursPerYear->text(), QStringLiteral("120"));
        // Manual entry comes first, followed by the two schedules of the file.
        EXPECT_EQ(view.cbOperatingSchedules->count(), 3);
        EXPECT_EQ(view.cbOperatingSchedules->itemText(0), QStringLiteral("Manual Entry"));
    }
}

TEST_F(OperatingScheduleDialogTest, ScreenshotAtTwelveHoursPerDay)
{
    TSubViewFrmOperatingSchedule &view = open(4368, 1200, QStringLiteral("Done applies the value in all areas."));
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Operating Schedule for LED high bay"));
    EXPECT_EQ(view.memComment->toPlainText(), QStringLiteral("Done applies the value in all areas."));
    // Saving a pixmap does not create missing folders, so the path is made first.
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/operating-schedule-dialog.png")));
}

TEST_F(OperatingScheduleDialogTest, ChoosingAScheduleWritesItsHoursAndDoneHandsThemBack)
{
    TSubViewFrmOperatingSchedule &view = open(4368, 300);
    view.cbOperatingSchedules->setFocus();
    // The box stands on the 12-hour schedule at index 1; one step down reaches index 2, the
    // 24-hour one, and the edit follows from 4368 to 8736.
    QTest::keyClick(view.cbOperatingSchedules, Qt::Key_Down);
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("On for 24 hours per day"));
    EXPECT_EQ(view.edtHoursPerYear->text(), QStringLiteral("8736"));

    // Emptying the peak box is a valid entry: 300 went in, and Done hands back 0.
    view.edtPeakHoursPerYear->selectAll();
    QTest::keyClick(view.edtPeakHoursPerYear, Qt::Key_Backspace);
    kirn::Tap(view.btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog->dto.doChange);
    EXPECT_EQ(dialog->dto.operatingHoursPerYear, 8736);
    EXPECT_EQ(dialog->dto.operatingHoursPerYearInPeak, 0);
}

// Done on the numbers as shown hands nothing back; a number the person changed is handed back
// alone, so that the other stays as the item holds it.
TEST_F(OperatingScheduleDialogTest, DoneHandsBackOnlyTheNumbersThePersonChanged)
{
    TSubViewFrmOperatingSchedule &view = open(4368, 300);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog->dto.doChange);
    EXPECT_FALSE(dialog->dto.hoursChanged);
    EXPECT_FALSE(dialog->dto.inPeakChanged);

    // The first dialog ends here, and its view with it. The counter stays at 1 from the first
    // Done.
    TSubViewFrmOperatingSchedule &again = open(4368, 300);
    // With the old text selected, the typed 400 replaces 300 instead of being added to it.
    again.edtPeakHoursPerYear->selectAll();
    QTest::keyClicks(again.edtPeakHoursPerYear, QStringLiteral("400"));
    kirn::Tap(again.btnDone);
    // A change to the peak number is enough to set the general flag, so the two single flags are
    // needed to tell which number to take over.
    EXPECT_TRUE(dialog->dto.doChange);
    EXPECT_FALSE(dialog->dto.hoursChanged);
    EXPECT_TRUE(dialog->dto.inPeakChanged);
    EXPECT_EQ(dialog->dto.operatingHoursPerYearInPeak, 400);
}

TEST_F(OperatingScheduleDialogTest, TypedHoursSelectTheScheduleAndOnlyDigitsAreTaken)
{
    TSubViewFrmOperatingSchedule &view = open(2400, 0);
    view.edtHoursPerYear->clear();
    // The letter, the point and the minus sign are dropped while typing, so 8, 7, 3 and 6 remain,
    // and 8736 selects the 24-hour schedule.
    QTest::keyClicks(view.edtHoursPerYear, QStringLiteral("87a3.6-"));
    EXPECT_EQ(view.edtHoursPerYear->text(), QStringLiteral("8736"));
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("On for 24 hours per day"));

    // This leaves 873, which no schedule has, so the box goes back to manual entry.
    QTest::keyClick(view.edtHoursPerYear, Qt::Key_Backspace);
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("Manual Entry"));
    // An empty edit is no number and leaves the box alone.
    view.edtHoursPerYear->selectAll();
    QTest::keyClick(view.edtHoursPerYear, Qt::Key_Backspace);
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("Manual Entry"));
}

// Cancel hands back the input; a tap beside the dialog hands back what is typed, as Done does.
TEST_F(OperatingScheduleDialogTest, CancelKeepsTheInputAndATapBesideWhatIsTyped)
{
    for (const bool byOverlay : { false, true }) {
        SCOPED_TRACE(byOverlay);
        // Reset by hand for each pass, because open() lets the counter run on.
        closes = 0;
        TSubViewFrmOperatingSchedule &view = open(4368, 300);
        // The digit lands behind the existing text, so 4368 becomes 43681.
        QTest::keyClicks(view.edtHoursPerYear, QStringLiteral("1"));
        if (byOverlay)
            kirn::Tap(dialog->Background(), QPoint(2, 2));
        else
            kirn::Tap(view.btnCancel);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(dialog->dto.doChange, byOverlay);
        EXPECT_EQ(dialog->dto.operatingHoursPerYear, byOverlay ? 43681 : 4368);
        EXPECT_EQ(dialog->dto.operatingHoursPerYearInPeak, 300);
    }
}

TEST_F(OperatingScheduleDialogTest, AFileWithoutSchedulesOffersManualEntryAlone)
{
    // Replaces the fixture's file before the dialog opens, so neither of its two schedules is
    // offered.
    cases.app.SetCurrentFile(cases.newFile());
    TSubViewFrmOperatingSchedule &view = open(4368, 0);
    ASSERT_EQ(view.cbOperatingSchedules->count(), 1);
    EXPECT_EQ(view.cbOperatingSchedules->currentText(), QStringLiteral("Manual Entry"));
}

// The inventory's longest comment shows whole, without a scroll bar: at a tablet's width, and in a
// dialog narrower than its longest line, as on a tablet with larger type.
TEST_F(OperatingScheduleDialogTest, OnATabletTheLongestCommentShowsWholeWithoutAScrollBar)
{
    const QString longest
        = QStringLiteral("If you click Done, this recommendation will be set to the new value in all areas.");
    const QString comment
        = QStringLiteral("This recommendation has different operating schedules in different areas.\r\n") + longest;
    // The second width equals the longest line in the page's font. The dialog within the page is
    // narrower than that, so the line has to wrap.
    for (const int width : { 768, QFontMetrics(page.font()).horizontalAdvance(longest) }) {
        SCOPED_TRACE(width);
        page.resize(width, 1024);
        TSubViewFrmOperatingSchedule &view = open(4368, 1200, comment);
        // Lets the pending layout run, since the scroll bars' visibility depends on the final
        // size.
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.memComment->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view.memComment->verticalScrollBar()->isVisible());
        // Both passes would use the same picture name, so the tablet width alone is saved.
        if (width == 768) {
            EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("operating-schedule-dialog")));
        }
    }
}

} // namespace
} // namespace kirn
