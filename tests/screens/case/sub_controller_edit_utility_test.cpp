// The edit-utility dialog on real widgets, driven by typing: the computation of the missing one of
// annual cost, annual usage and unit cost, Done reading all 28 numbers, the vendor controls of the
// add and edit modes, and a picture of the dialog.
#include "screens/case/sub_controller_edit_utility.h"

#include "app/controls/veltrin_button.h"
#include "fixtures/case_store.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/ibf_program.h"
#include "screens/case/controller_utility_dto.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// The program's electricity vendors form a closed list, its gas vendors an open one.
class EditUtilityDialogTest : public testing::Test {
protected:
    // The value lists go into the program before the file gets it and the file becomes the app's
    // current one, so a dialog opened later finds them in place. The page is shown here because Qt
    // reports a child widget as visible only while its parents are, and the tests ask isVisible()
    // of the dialog's controls.
    EditUtilityDialogTest()
    {
        // The two raw strings join into one JSON text. Electricity and gas get a list and water
        // gets none, which gives the tests a fuel type for each of the three vendor controls.
        program.SetValueListValues(QStringLiteral(
            R"({"items":[{"ValueListTypeName":"ZAZ_VL_FuelProvider_Electricity","Values":["Alpha Power","Beta Energy"]},)"
            R"({"ValueListTypeName":"ZAZ_VL_FuelProvider_Gas","Values":["Gamma Gas"]}]})"));
        // Only gas is named here; electricity, left out, keeps its list closed.
        program.SetValueListOverrideManualEntries(
            QStringLiteral(R"({"items":[{"ValueListTypeName":"ZAZ_VL_FuelProvider_Gas","value":true}]})"));
        file->Set_Program(&program);
        cases.app.SetCurrentFile(file);
        page.setObjectName(QStringLiteral("page"));
        // The selector names the page itself, so the white background does not spread to the
        // widgets inside it.
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(1024, 768);
        page.show();
    }
    // The dialog goes first, while the page and the current file are still there. The app then
    // lets go of the file before the store that made it is destroyed with the other members.
    ~EditUtilityDialogTest() override
    {
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // An existing electricity utility: 1200 a year for 8000 units at 0.15.
    std::unique_ptr<TControllerUtilityDTO> electricity(const QString &vendor = QStringLiteral("Beta Energy"))
    {
        // The three annual numbers agree with each other: 1200 / 0.15 = 8000. The month arrays
        // count from 0, so index 1 is February, and that one cost is what a test looks for in the
        // month fields.
        auto copy = std::make_unique<TControllerUtilityDTO>();
        copy->providerName = vendor;
        copy->fuelType = QStringLiteral("Electricity");
        copy->accountNumber = QStringLiteral("A-17");
        copy->annualCost = 1200;
        copy->annualUsage = 8000;
        copy->unitCost = 0.15;
        copy->unitCostPeak = 0.2;
        copy->fuelUnit = QStringLiteral("kWh");
        copy->jsonData = TJSONUtilityData::CreateEmpty();
        copy->jsonData->date = DateTime::fromParts(2024, 6, 1);
        copy->jsonData->monthlyCosts.values()[1] = 95.5;
        return copy;
    }

    // Opens a new dialog on the copy and returns its view. The test keeps ownership of the copy,
    // since the dialog gets a bare pointer. A dialog left from an earlier call is replaced, so a
    // view reference from that call must not be used any more.
    TSubViewFrmEditUtility &open(TControllerUtilityDTO *copy)
    {
        dialog = std::make_unique<TSubControllerEditUtility>();
        dialog->dto = copy;
        dialog->possibleNewVendors = &vendors;
        // Counts the closes instead of acting on them, so a test can tell a Done that was refused
        // (0) from one that went through (1).
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        // Lets the pending show and layout events run, so that visibility and widths are settled
        // when the test reads them.
        QCoreApplication::processEvents();
        return *dialog->View();
    }

    // Types the text into the field as a user does and finishes the entry with Return.
    static void type(QLineEdit *edit, const QString &text)
    {
        // The old text is removed by keys, not by clear(), because QLineEdit reports textEdited
        // only for changes made by the user. Return then gives editingFinished without moving the
        // focus elsewhere. An empty text therefore means "emptied and finished".
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Outlives the store, whose file refers to it.
    TIBF_Program program;
    // Keeps the messages the dialog would have shown. The texts add up over several presses of
    // Done, so a test that compares the whole list after a second press clears it first.
    RecordingDialogs dialogs;
    // Must stand before the file below: members are initialized in the order they are declared,
    // and the store makes the file.
    CaseStore cases;
    TIBF_File *file = cases.newFile();
    // Each entry is a vendor, "=", and the name of the value list it comes from. The add mode
    // offers these, and the picked entry settles the fuel type.
    QStringList vendors = { QStringLiteral("Alpha Power=ZAZ_VL_FuelProvider_Electricity"),
        QStringLiteral("Gamma Gas=ZAZ_VL_FuelProvider_Gas") };
    QWidget page;
    // Declared after the page, so it would also be destroyed before it.
    std::unique_ptr<TSubControllerEditUtility> dialog;
    // Counts over all dialogs of one test; a test that opens several and expects 1 each time sets
    // it back itself.
    int closes = 0;
};

// Each row fills the three fields, types into one of them and compares all three afterwards, so a
// field that should have been left alone is checked as well.
TEST_F(EditUtilityDialogTest, TheMissingOneOfCostUsageAndUnitCostIsComputedFromTwoNumbers)
{
    enum Field { Cost, Usage, Unit };
    struct Case {
        const char *name;
        QString cost, usage, unit; // as the dialog shows them before typing
        Field typedInto;
        QString typed;
        QString expectCost, expectUsage, expectUnit;
    };
    // The computed values are 1200 / 0.15 = 8000, 1200 / 8000 = 0.15 and 8000 * 0.25 = 2000. A
    // typed "0" counts as missing and is replaced by the computed number, whereas "0.0" and "0.00"
    // stay as typed and lead to no division.
    const Case cases[] = {
        { "usage from cost and unit cost", "1200", "", "", Unit, "0.15", "1200", "8000", "0.15" },
        { "unit cost typed 0 is computed", "1200", "8000", "0.15", Unit, "0", "1200", "8000", "0.15" },
        { "cost from usage and unit cost", "", "8000", "", Unit, "0.25", "2000", "8000", "0.25" },
        { "two empty: nothing", "", "", "", Cost, "1200", "1200", "", "" },
        { "divisor 0.0: nothing", "1200", "", "", Unit, "0.0", "1200", "", "0.0" },
        { "divisor 0.00 as usage: nothing", "1200", "", "", Usage, "0.00", "1200", "0.00", "" },
        { "two points: nothing", "1200", "", "", Unit, "1..2", "1200", "", "1..2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = TControllerUtilityDTO::CreateNew();
        TSubViewFrmEditUtility &view = open(copy.get());
        // setText does not finish an entry as Return does, so the starting texts are in place
        // before the one typed entry that the row is about.
        view.EdtAnnualCost->setText(c.cost);
        view.edtAnnualUsage->setText(c.usage);
        view.EdtUnitCost->setText(c.unit);
        QLineEdit *target = c.typedInto == Cost ? view.EdtAnnualCost
            : c.typedInto == Usage              ? view.edtAnnualUsage
                                                : view.EdtUnitCost;
        type(target, c.typed);
        EXPECT_EQ(view.EdtAnnualCost->text(), c.expectCost);
        EXPECT_EQ(view.edtAnnualUsage->text(), c.expectUsage);
        EXPECT_EQ(view.EdtUnitCost->text(), c.expectUnit);
        // The dialog points to this row's copy, so it has to go before the copy does at the end of
        // the loop body.
        dialog.reset();
    }
    // The first row of the table typed cost first: nothing is computed until both are given.
    auto copy = TControllerUtilityDTO::CreateNew();
    TSubViewFrmEditUtility &view = open(copy.get());
    type(view.EdtAnnualCost, QStringLiteral("1200"));
    EXPECT_EQ(view.edtAnnualUsage->text(), QString());
    type(view.EdtUnitCost, QStringLiteral("0.15"));
    EXPECT_EQ(view.edtAnnualUsage->text(), QStringLiteral("8000"));
}

// The bad number sits in a month while the changed annual cost is a good one. If Done wrote fields
// as it read them, 999 would already be in the copy when the month is refused.
TEST_F(EditUtilityDialogTest, ANumberThatDoesNotReadStopsDoneAndChangesNothing)
{
    auto copy = electricity();
    TSubViewFrmEditUtility &view = open(copy.get());
    type(view.EdtAnnualCost, QStringLiteral("999"));
    type(view.monthUsages[1], QStringLiteral("1..2"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral(
            "Number conversion has failed in \"Feb Usage\". Please check numbers and punctuation.") }));
    EXPECT_EQ(closes, 0);
    // After a refusal the button has to stay usable, because the same dialog is corrected and Done
    // pressed again below.
    EXPECT_TRUE(view.btnDone->isEnabled());
    // Nothing of the failed Done reached the copy, so Cancel leaves it as it came.
    EXPECT_EQ(copy->annualCost, 1200);
    EXPECT_FALSE(copy->isOkNewUtility);

    // Emptied, the optional month holds no number: Done goes through and keeps it as 0.
    dialogs.texts.clear();
    view.monthUsages[1]->clear();
    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts, QStringList());
    EXPECT_EQ(closes, 1);
    // The 999 typed before the refusal was still in its field and is stored now, together with the
    // rest.
    EXPECT_EQ(copy->annualCost, 999);
    EXPECT_EQ(copy->jsonData->monthlyUsages.at(1), 0);
}

TEST_F(EditUtilityDialogTest, DoneWritesEveryFieldIntoTheCopy)
{
    auto copy = electricity();
    TSubViewFrmEditUtility &view = open(copy.get());
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Edit Electricity Vendor"));
    EXPECT_EQ(view.EdtUnitCost->text(), QStringLiteral("0.15"));
    EXPECT_EQ(view.edtFuelUnit->text(), QStringLiteral("kWh"));
    // The unit of an existing utility is locked; in the add mode the same field can be edited.
    EXPECT_FALSE(view.edtFuelUnit->isEnabled());
    EXPECT_EQ(view.monthCosts[1]->text(), QStringLiteral("95.5"));
    EXPECT_EQ(view.edtDate->date(), QDate(2024, 6, 1));
    EXPECT_FALSE(view.edtDate->IsShownEmpty());
    EXPECT_EQ(view.edtDate->text(), QStringLiteral("2024-06-01"));

    // Index 0 is "Alpha Power", the first value of the program's electricity list; the utility
    // came with the second.
    view.cbVendor->setCurrentIndex(0);
    type(view.EdtAccount, QStringLiteral("B-2"));
    type(view.EdtPeakUnitCost, QStringLiteral("0.3"));
    // Every month gets a different number, so a swapped or shifted month would show: December,
    // index 11, must come back as cost 111 and usage 11.5.
    for (int month = 0; month < 12; ++month) {
        type(view.monthCosts[month], QString::number(100 + month));
        type(view.monthUsages[month], QString::number(month) + QStringLiteral(".5"));
    }
    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts, QStringList());
    EXPECT_EQ(closes, 1);
    // Once Done has gone through the button is off, so a second press cannot store and close
    // again.
    EXPECT_FALSE(view.btnDone->isEnabled());
    EXPECT_TRUE(copy->isOkNewUtility);
    EXPECT_EQ(copy->providerName, QStringLiteral("Alpha Power"));
    EXPECT_EQ(copy->accountNumber, QStringLiteral("B-2"));
    EXPECT_EQ(copy->unitCostPeak, 0.3);
    // Neither the account nor the peak unit cost takes part in the computation, so the annual cost
    // is still the one the copy came with.
    EXPECT_EQ(copy->annualCost, 1200);
    EXPECT_EQ(copy->jsonData->monthlyCosts.at(11), 111);
    EXPECT_EQ(copy->jsonData->monthlyUsages.at(11), 11.5);
    EXPECT_EQ(copy->jsonData->date, DateTime::fromParts(2024, 6, 1));
}

// Exactly one of the three vendor controls may be visible: the combo box for a closed list, the
// editable one for an open list, the plain field for a fuel type without a list. Done must then
// store the vendor unchanged in all rows.
TEST_F(EditUtilityDialogTest, TheVendorControlFollowsTheFuelTypesVendorList)
{
    struct Case {
        const char *fuelType;
        const char *vendor;
        const char *shown; // the control's object name
        // Compared only when cbVendor is the visible control; the -1 of the gas and water rows is
        // not looked at.
        int selected;
        const char *stored; // after Done
    };
    const Case cases[] = {
        { "Electricity", "Beta Energy", "cbVendor", 1, "Beta Energy" },
        // A vendor missing from a closed list shows no selection and survives Done.
        { "Electricity", "Omega Utilities", "cbVendor", -1, "Omega Utilities" },
        { "Gas", "Someone Else", "ceVendor", -1, "Someone Else" },
        { "Water", "City Water", "edtVendor", -1, "City Water" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vendor);
        auto copy = electricity(QString::fromUtf8(c.vendor));
        copy->fuelType = QString::fromUtf8(c.fuelType);
        TSubViewFrmEditUtility &view = open(copy.get());
        // The casts give the list one common element type, which the loop over a braced list
        // needs.
        for (QWidget *control : { static_cast<QWidget *>(view.edtVendor), static_cast<QWidget *>(view.cbVendor),
                 static_cast<QWidget *>(view.ceVendor) })
            EXPECT_EQ(control->isVisible(), control->objectName() == QLatin1String(c.shown))
                << control->objectName().toStdString();
        if (view.cbVendor->isVisible()) {
            EXPECT_EQ(view.cbVendor->currentIndex(), c.selected);
        }
        if (view.ceVendor->isVisible()) {
            EXPECT_EQ(view.ceVendor->currentText(), QString::fromUtf8(c.vendor));
        }
        kirn::Tap(view.btnDone);
        EXPECT_EQ(copy->providerName, QString::fromUtf8(c.stored));
        dialog.reset();
    }
}

// Follows one new utility from the empty dialog through a refused Done to a stored one, on the
// same view.
TEST_F(EditUtilityDialogTest, AddingStartsWithoutAVendorAndTakesTheFuelTypeFromThePickedOne)
{
    auto copy = TControllerUtilityDTO::CreateNew();
    TSubViewFrmEditUtility &view = open(copy.get());
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Add New Vendor"));
    EXPECT_TRUE(view.cbVendor->isVisible());
    EXPECT_EQ(view.cbVendor->count(), 2);
    // Nothing is preselected, since a selection would already settle the fuel type before the user
    // chose.
    EXPECT_EQ(view.cbVendor->currentIndex(), -1);
    EXPECT_EQ(view.cbVendor->currentText(), QString());
    EXPECT_TRUE(view.edtFuelUnit->isEnabled());
    // The box has a date even while it shows none: its text is blank but date() gives today. Code
    // that needs to know whether a date was entered must ask IsShownEmpty().
    EXPECT_TRUE(view.edtDate->IsShownEmpty());
    EXPECT_EQ(view.edtDate->text().trimmed(), QString());
    EXPECT_EQ(view.edtDate->date(), QDate::currentDate());
    // Months and the peak unit cost start as "0", while the annual cost starts empty: an empty
    // field is what marks a number as missing for the computation.
    EXPECT_EQ(view.monthUsages[11]->text(), QStringLiteral("0"));
    EXPECT_EQ(view.EdtPeakUnitCost->text(), QStringLiteral("0"));
    EXPECT_EQ(view.EdtAnnualCost->text(), QString());

    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    dialog->Background()->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/edit-utility-dialog-add.png"));

    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts.value(0),
        QStringLiteral("Number conversion has failed in \"Unit Cost\". Please check numbers and punctuation."));

    view.cbVendor->setCurrentIndex(0);
    // The fuel type reaches the copy as soon as a vendor is picked, before Done; the title follows
    // it.
    EXPECT_EQ(copy->fuelType, QStringLiteral("Electricity"));
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Add Electricity Vendor"));
    type(view.EdtAnnualCost, QStringLiteral("100"));
    type(view.EdtUnitCost, QStringLiteral("0.5"));
    type(view.edtFuelUnit, QStringLiteral("kWh"));
    // 100 / 0.5 = 200, filled in without the usage being typed.
    EXPECT_EQ(view.edtAnnualUsage->text(), QStringLiteral("200"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(copy->isOkNewUtility);
    EXPECT_EQ(copy->providerName, QStringLiteral("Alpha Power"));
    EXPECT_EQ(copy->annualUsage, 200);
    EXPECT_EQ(copy->fuelUnit, QStringLiteral("kWh"));
    // The box was shown empty and left so: no date, not the day the dialog opened.
    EXPECT_TRUE(copy->jsonData->date.isZero());
}

// Done with the date box left as it was shown keeps the copy's date: no date stays no date (not
// the day the dialog opened) and a stored date keeps the time it was stored with.
TEST_F(EditUtilityDialogTest, ADateBoxLeftAsShownKeepsTheCopysDate)
{
    // The second date carries 13:45:30.250, which a box showing only year, month and day cannot
    // display. Equality after Done thus proves that the stored value was kept and not rebuilt from
    // the box.
    for (const DateTime &date : { DateTime(), DateTime::fromParts(2024, 1, 15, 13, 45, 30, 250) }) {
        SCOPED_TRACE(date.toIsoText().toStdString());
        auto copy = electricity();
        copy->jsonData->date = date;
        TSubViewFrmEditUtility &view = open(copy.get());
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(copy->jsonData->date, date);
        dialog.reset();
        // The counter belongs to the fixture, so without this the second date would count 2
        // closes.
        closes = 0;
    }
}

TEST_F(EditUtilityDialogTest, TheEmptyDateShowsItsDateOnceTouchedAndDoneStoresWhatIsShown)
{
    auto copy = electricity();
    copy->jsonData->date = DateTime();
    TSubViewFrmEditUtility &view = open(copy.get());
    EXPECT_EQ(view.edtDate->text().trimmed(), QString());
    view.edtDate->setFocus();
    // One arrow key is enough to count as touching the box. Which date it then shows is left open;
    // the test asks only that the text is a valid one.
    QTest::keyClick(view.edtDate, Qt::Key_Up);
    EXPECT_FALSE(view.edtDate->IsShownEmpty());
    const QDate shown = QDate::fromString(view.edtDate->text(), QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(shown.isValid()) << view.edtDate->text().toStdString();
    // Dates before the opening day can be picked once the box is touched.
    view.edtDate->setDate(QDate(2020, 2, 29));
    EXPECT_EQ(view.edtDate->date(), QDate(2020, 2, 29));
    kirn::Tap(view.btnDone);
    // Once touched, the box decides: the copy had no date and now gets the shown day without a
    // time of its own.
    EXPECT_EQ(copy->jsonData->date, DateTime::fromParts(2020, 2, 29));
}

TEST_F(EditUtilityDialogTest, ColumnsOfARowShareItsWidthEqually)
{
    auto copy = electricity();
    TSubViewFrmEditUtility &view = open(copy.get());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    dialog->Background()->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/edit-utility-dialog.png"));
    EXPECT_EQ(view.EdtAccount->width(), view.EdtUnitCost->width());
    EXPECT_EQ(view.EdtUnitCost->width(), view.EdtPeakUnitCost->width());
    // A month field takes a quarter of its row. The tolerance of 1 below allows for the pixels
    // left over when a row's width does not divide evenly.
    const int quarter = view.monthCosts[0]->width();
    for (QLineEdit *edit : { view.monthUsages[0], view.monthCosts[1], view.monthUsages[1], view.monthCosts[11] })
        EXPECT_NEAR(edit->width(), quarter, 1);
    // The unit cost takes about half a row, with 10 pixels allowed for the gaps: if a quarter were
    // 200 wide, it would have to be wider than 390.
    EXPECT_GT(view.EdtUnitCost->width(), 2 * quarter - 10);
    // Wider overlay, wider columns, still equal.
    page.resize(1400, 900);
    // The new size reaches the dialog's layout through events, so the widths are read only after
    // these have run.
    QCoreApplication::processEvents();
    EXPECT_GT(view.monthCosts[0]->width(), quarter);
    EXPECT_NEAR(view.monthUsages[1]->width(), view.monthCosts[0]->width(), 1);
}

TEST_F(EditUtilityDialogTest, WhatIsTypedStaysAsTypedAndDoneRefusesWhatIsNoNumberNamingItsField)
{
    // No key is dropped on the way in: a typo stays visible instead of becoming another number.
    struct Case {
        const char *typed;
        QString message;
    };
    // "1e9999" is written like a number but is far beyond the range of a double, and is refused
    // like the typo. "-5" does read as a number, so it gets a message of its own.
    const Case cases[] = {
        { "12x00",
            QStringLiteral("Number conversion has failed in \"Annual Usage\". Please check numbers and "
                           "punctuation.") },
        { "1e9999",
            QStringLiteral("Number conversion has failed in \"Annual Usage\". Please check numbers and "
                           "punctuation.") },
        { "-5", QStringLiteral("\"Annual Usage\" cannot be negative.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto copy = electricity();
        TSubViewFrmEditUtility &view = open(copy.get());
        // The fixture's messages last over all rows; cleared here, the list holds just this row's
        // refusal.
        dialogs.texts.clear();
        type(view.edtAnnualUsage, QString::fromLatin1(c.typed));
        EXPECT_EQ(view.edtAnnualUsage->text(), QString::fromLatin1(c.typed));
        Tap(view.btnDone);
        EXPECT_EQ(dialogs.texts, QStringList({ c.message }));
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(view.edtAnnualUsage->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(copy->annualUsage, 8000);
        // The view compares the characters, where == on two char pointers would compare addresses.
        // One picture of a refused number is enough, so only this row takes it.
        if (QByteArrayView(c.typed) == "12x00") {
            QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
            dialog->Background()->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/edit-utility-refused-number.png"));
        }
        dialog.reset();
    }
}

// With the cost alone there is only one of the two numbers the computation needs, so usage and
// unit cost are both empty at Done. The message names the unit cost, as the usage may stay empty.
TEST_F(EditUtilityDialogTest, DoneWithoutTheRequiredUnitCostNamesTheUnitCost)
{
    auto copy = TControllerUtilityDTO::CreateNew();
    TSubViewFrmEditUtility &view = open(copy.get());
    view.cbVendor->setCurrentIndex(0);
    type(view.EdtAnnualCost, QStringLiteral("1200"));
    Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral(
            "Number conversion has failed in \"Unit Cost\". Please check numbers and punctuation.") }));
    EXPECT_EQ(closes, 0);
    // Given the unit cost, the usage follows and Done goes through.
    type(view.EdtUnitCost, QStringLiteral("0.15"));
    Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // 1200 / 0.15 = 8000: a computed usage is stored just like a typed one.
    EXPECT_EQ(copy->annualUsage, 8000);
}

TEST_F(EditUtilityDialogTest, OptionalNumbersLeftEmptyAreStoredAsZeroAndDoneGoesThrough)
{
    // Only the unit cost is required; every other number may stay empty.
    auto copy = TControllerUtilityDTO::CreateNew();
    // The 7s are there to be overwritten: had Done skipped empty fields, they would still be in
    // the copy, and a plain 0 could not show that.
    copy->annualCost = 7;
    copy->unitCostPeak = 7;
    TSubViewFrmEditUtility &view = open(copy.get());
    view.cbVendor->setCurrentIndex(0);
    type(view.EdtUnitCost, QStringLiteral("0.15"));
    type(view.EdtPeakUnitCost, QString());
    // A lone blank counts as empty, not as a number that does not read.
    type(view.monthCosts[0], QStringLiteral(" "));
    type(view.monthUsages[11], QString());
    // The unit cost alone computes nothing, so both fields are still empty when Done reads them.
    EXPECT_EQ(view.EdtAnnualCost->text(), QString());
    EXPECT_EQ(view.edtAnnualUsage->text(), QString());
    Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts, QStringList());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(copy->isOkNewUtility);
    EXPECT_EQ(copy->unitCost, 0.15);
    EXPECT_EQ(copy->annualCost, 0);
    EXPECT_EQ(copy->annualUsage, 0);
    EXPECT_EQ(copy->unitCostPeak, 0);
    EXPECT_EQ(copy->jsonData->monthlyCosts.values()[0], 0);
    EXPECT_EQ(copy->jsonData->monthlyUsages.values()[11], 0);
}

} // namespace
} // namespace kirn
