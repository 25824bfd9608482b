// The tiered cost screens on a real store: a tier created with empty edits, an edit round trip
// that keeps null numbers, and both screens without a current utility or tier.
#include "screens/case/tiered_cost_screens.h"

#include "app/controls/navigation_header.h"
#include "app/controls/veltrin_button.h"
#include "case_screen_fixture.h"
#include "fixtures/log_capture.h"
#include "fixtures/tap.h"
#include "model/ibf_file.h"
#include "model/ibf_utility.h"

#include <QLineEdit>

namespace kirn {
namespace {

// Drives the create and edit screens for tiered costs by typing and tapping, then compares the
// rows in ZAZ_TIERED_COST with the expected text. The constructor saves a utility under the
// fixture's file and adds both frames before start(), but makes nothing current. Each test
// therefore sets app.currentUtility or app.currentTieredCost itself before entering a screen, or
// leaves them unset to test that case.
class TieredCostScreensTest : public CaseScreenFixture {
protected:
    TieredCostScreensTest()
    {
        utility = new TIBF_Utility;
        utility->SetName(QStringLiteral("Beta Energy"));
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->Set_File(file);
        file->Utilities().append(utility);
        app.SaveAnchor();
        newTier = addFrame<TNewTieredCost>(TViewEnum::NewTieredCost);
        editTier = addFrame<TViewEditTieredCost>(TViewEnum::ViewEditTieredCost);
        start();
    }

    // Gives one "name=max/cost" entry per row. COALESCE is needed because || with a NULL operand
    // yields NULL and group_concat skips NULLs, so a tier without numbers would vanish from the
    // result.
    QString tiers()
    {
        return stored(QStringLiteral("SELECT group_concat(NAME || '=' || COALESCE(MAX_UNIT, 'null') || '/' || "
                                     "COALESCE(COST_PER_UNIT, 'null'), ', ') FROM ZAZ_TIERED_COST"));
    }

    TIBF_Utility *utility = nullptr;
    TNewTieredCost *newTier = nullptr;
    TViewEditTieredCost *editTier = nullptr;
};

TEST_F(TieredCostScreensTest, CreateStoresTheTierAtOnceWithNullForNumbersThatAreNotGiven)
{
    app.currentUtility = utility;
    struct Case {
        const char *name, *maxUnits, *costPerUnit;
    };
    // Empty numbers and texts that are no number, "1..2" and ".", must both end as null, while 500
    // reads back as "500.0" from the database.
    for (const Case &c : { Case { "", "", "" }, Case { "Above 500", "500", "0.125" }, Case { "Odd", "1..2", "." } }) {
        enter(TViewEnum::NewTieredCost);
        // From the second round on, this shows that the name typed for the previous tier is gone.
        EXPECT_EQ(newTier->edtName->text(), QString());
        QTest::keyClicks(newTier->edtName, QString::fromUtf8(c.name));
        QTest::keyClicks(newTier->edtMaxUnits, QString::fromUtf8(c.maxUnits));
        QTest::keyClicks(newTier->edtCostPerUnit, QString::fromUtf8(c.costPerUnit));
        Tap(newTier->btnContinue);
        QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    }
    // The test calls no SaveAnchor() before this read, so the rows must already be stored by
    // Continue.
    EXPECT_EQ(tiers(), QStringLiteral("Unnamed Tiered Cost=null/null, Above 500=500.0/0.125, Odd=null/null"));
    // Cancel creates nothing.
    enter(TViewEnum::NewTieredCost);
    QTest::keyClicks(newTier->edtName, QStringLiteral("Dropped"));
    Tap(newTier->btnCancel);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    // Counts the tiers in memory: the three from the loop, without "Dropped".
    EXPECT_EQ(utility->TieredCosts().count(), 3);
}

TEST_F(TieredCostScreensTest, EditingKeepsNullNumbersAndWritesTheTextsOnLeaving)
{
    auto *tier = new TIBF_TieredCost;
    tier->SetName(QStringLiteral("Base"));
    tier->SetUtility(utility);
    utility->TieredCosts().append(tier);
    app.SaveAnchor();
    app.currentTieredCost = tier;

    enter(TViewEnum::ViewEditTieredCost);
    EXPECT_EQ(editTier->edtName->text(), QStringLiteral("Base"));
    EXPECT_EQ(editTier->edtMaxUnits->text(), QString());
    EXPECT_EQ(editTier->edtCostPerUnit->text(), QString());
    picture(editTier, "tiered-cost-view-edit");
    // Leaving without typing must not turn the empty number fields into 0.
    leave();
    app.SaveAnchor();
    EXPECT_EQ(tiers(), QStringLiteral("Base=null/null"));

    enter(TViewEnum::ViewEditTieredCost);
    // A cleared name is stored as the default name, and the untouched maximum stays null beside
    // the new cost.
    editTier->edtName->clear();
    QTest::keyClicks(editTier->edtCostPerUnit, QStringLiteral("0.09"));
    leave();
    app.SaveAnchor();
    EXPECT_EQ(tiers(), QStringLiteral("Unnamed Tiered Cost=null/0.09"));
}

TEST_F(TieredCostScreensTest, WithoutACurrentUtilityOrTierNothingIsWrittenAndTheReasonIsLogged)
{
    LogCapture log;
    enter(TViewEnum::NewTieredCost);
    QTest::keyClicks(newTier->edtName, QStringLiteral("Lost"));
    Tap(newTier->btnContinue);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    enter(TViewEnum::ViewEditTieredCost);
    EXPECT_EQ(editTier->edtName->text(), QString());
    QTest::keyClicks(editTier->edtName, QStringLiteral("Lost too"));
    leave();
    // Saving first ensures that a tier wrongly left in memory would show up in the count.
    app.SaveAnchor();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_TIERED_COST")), QStringLiteral("0"));
    const QString lines = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("no current utility"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("no current tiered cost"))) << lines.toStdString();
}

} // namespace
} // namespace kirn
