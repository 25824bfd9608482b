// The item-cost, incentive and filter dialogs of the proposal screen over a real store, typed into
// and clicked: margin and tax fill prices and taxes from the costs, Done hands back what the boxes
// show, every other way out hands back the opener's values.
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_number_box.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "screens/proposal/sub_controller_proposal_filter.h"
#include "screens/proposal/sub_controller_proposal_incentive.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Drives three proposal dialogs by simulated typing and clicking, each inside a visible host
// window, and compares the dialog's dto after it closes with the one it was given. A test fills
// the dto first, hands the dialog to present(), works the boxes of its View() and leaves by Done,
// Cancel or a tap on the overlay. Results are read from the same dto, so the dialog object has to
// outlive the click that closes it. The file, the settings and the count of closes belong to the
// fixture, which is built anew for each test.
class ProposalDialogsTest : public testing::Test {
protected:
    ProposalDialogsTest()
    {
        // The filter tests add their areas and items to this same file after it has been made
        // current.
        app.SetCurrentFile(file);
        app.SaveAnchor();
        host.resize(1024, 768);
        // Widgets in a hidden window cannot take the keyboard focus, which type() and the commit
        // of a typed number depend on.
        host.show();
    }

    // The dto must be filled before this call, as the dialog shows it from here on. The callback
    // is set before Present() so that no close goes uncounted, and the event loop turns once so
    // that pending show and layout events are done before the first click.
    template <typename Dialog> void present(Dialog &dialog)
    {
        dialog.SetOnClose([this] { ++closes; });
        dialog.Present(&host);
        QCoreApplication::processEvents();
    }

    void click(QWidget *widget) { kirn::Tap(widget); }
    // Taps three pixels in from the overlay's top left corner instead of at its middle.
    void tapOverlay(QWidget *overlay) { kirn::Tap(overlay, QPoint(3, 3)); }
    // Replaces what the box shows by typing.
    void type(QAbstractSpinBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        // The explicit Delete makes an empty text work too: keyClicks() sends no key for it, so
        // the selection alone would leave the old number standing.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // The first key typed replaces the selection, so the text must not be empty; with an empty one
    // the old text would stay.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void picture(QWidget *widget, const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        widget->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    RecordingDialogs dialogs;
    // Declared ahead of app and file because both are initialised from it, and members are
    // initialised in the order of their declaration.
    CaseStore cases;
    TVOApplication &app = cases.app;
    TIBF_File *file = cases.newFile();
    QWidget host;
    // Counts over all dialogs of one test, so a loop that presents two dialogs ends at 2.
    int closes = 0;
};

TEST_F(ProposalDialogsTest, MarginAndTaxFillPricesAndTaxesFromTheBoxesAsTheyStand)
{
    TSubControllerProposalItemCost dialog;
    // After the title come the prices of material and labour, their costs, then the two taxes. The
    // labour price of 60 is deliberately not 50 plus 15 % (57.5), so a margin wrongly applied to
    // labour would show.
    dialog.dto = { QStringLiteral("LED Panel"), 0, 60, 100, 50, 0, 0 };
    present(dialog);
    TSubViewFrmProposalItemCost *view = dialog.View();
    EXPECT_EQ(view->lblTitle->text(), QStringLiteral("Cost and price for LED Panel"));
    EXPECT_EQ(view->edtPriceMargin->value(), 10);
    EXPECT_EQ(view->cbMarginSelector->itemText(0), QStringLiteral("Material & Labor"));

    // Margin 15 on material only: 100 becomes 115, the labour price stays.
    type(view->edtPriceMargin, QStringLiteral("15"));
    // Index 0 is material and labour, 1 material only, 2 labour only.
    view->cbMarginSelector->setCurrentIndex(1);
    click(view->btnApplyMargin);
    EXPECT_DOUBLE_EQ(view->edtPriceMaterial->value(), 115);
    EXPECT_DOUBLE_EQ(view->edtPriceLabor->value(), 60);

    // Tax 10 on both: taxes of the prices that include the margin.
    type(view->edtTax, QStringLiteral("10"));
    // The taxes come from the prices: 10 % of 115 is 11.5 and 10 % of 60 is 6, where the costs
    // would have given 10 and 5.
    view->cbTaxSelector->setCurrentIndex(0);
    click(view->btnApplyTax);
    EXPECT_DOUBLE_EQ(view->edtTaxMaterial->value(), 11.5);
    EXPECT_DOUBLE_EQ(view->edtTaxInstallation->value(), 6);

    // A labour cost typed and not yet committed counts. A cleared margin box shows its last
    // number again once Apply takes the focus, and that number is the margin applied.
    type(view->edtCostLabor, QStringLiteral("80"));
    type(view->edtPriceMargin, QString());
    // Labour only: 80 plus 15 % is 92, while the cost before the typing, 50, would give 57.5.
    view->cbMarginSelector->setCurrentIndex(2);
    click(view->btnApplyMargin);
    EXPECT_EQ(view->edtPriceMargin->text(), QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(view->edtPriceLabor->value(), 92);
    EXPECT_DOUBLE_EQ(view->edtPriceMaterial->value(), 115);
    // A margin of 0 brings the price back to the cost of 80, which shows that each Apply starts
    // from the cost and not from the previous price of 92.
    type(view->edtPriceMargin, QStringLiteral("0"));
    click(view->btnApplyMargin);
    EXPECT_DOUBLE_EQ(view->edtPriceLabor->value(), 80);
    picture(&host, "proposal_item_cost_dialog");

    click(view->btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_DOUBLE_EQ(dialog.dto.priceMaterial, 115);
    EXPECT_DOUBLE_EQ(dialog.dto.priceLabor, 80);
    EXPECT_DOUBLE_EQ(dialog.dto.costMaterial, 100);
    EXPECT_DOUBLE_EQ(dialog.dto.costLabor, 80);
    EXPECT_DOUBLE_EQ(dialog.dto.taxMaterial, 11.5);
    // Still 10 % of the earlier labour price of 60, although that price is now 80: applying a
    // margin leaves the taxes as they are until tax is applied again.
    EXPECT_DOUBLE_EQ(dialog.dto.taxInstallation, 6);
    EXPECT_EQ(cases.settings().ApplyPriceMethod().valueOrDefault(), 2);
}

TEST_F(ProposalDialogsTest, TheMarginChoiceIsKeptForTheNextDialogAndCancelHandsBackTheInput)
{
    cases.settings().SetApplyPriceMethod(Nullable<qint32>(1));
    // Six different numbers, so that a field handed back in the place of another is noticed.
    const TSubControllerProposalItemCostDTO input { QStringLiteral("Lamp"), 1, 2, 3, 4, 5, 6 };
    for (const bool byOverlay : { false, true }) {
        TSubControllerProposalItemCost dialog;
        dialog.dto = input;
        present(dialog);
        EXPECT_EQ(dialog.View()->cbMarginSelector->currentIndex(), 1);
        EXPECT_EQ(dialog.View()->cbTaxSelector->currentIndex(), 1);
        // Apply and the typed cost give the dialog something to discard: a material price worked
        // out from the cost of 3 cannot stay at 1, and the cost box no longer shows 3.
        click(dialog.View()->btnApplyMargin);
        type(dialog.View()->edtCostMaterial, QStringLiteral("999"));
        if (byOverlay)
            tapOverlay(dialog.Background());
        else
            click(dialog.View()->btnCancel);
        EXPECT_DOUBLE_EQ(dialog.dto.priceMaterial, 1);
        EXPECT_DOUBLE_EQ(dialog.dto.costMaterial, 3);
        EXPECT_DOUBLE_EQ(dialog.dto.taxInstallation, 6);
    }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(cases.settings().ApplyPriceMethod().valueOrDefault(), 1);
}

// Done with nothing typed hands back the costs as they came, whatever the boxes show of them: a
// number of seventeen digits shown rounded to cents, a negative cost the boxes cannot show.
TEST_F(ProposalDialogsTest, DoneWithNothingTypedHandsBackTheCostsAsTheyCame)
{
    // 1e-7 would become 0 when rounded to cents, and 0.30000000000000004 is the double next to
    // 0.3.
    const TSubControllerProposalItemCostDTO input { QStringLiteral("Lamp"), 12.345678901234567, -3.5,
        0.30000000000000004, 1e15, 1e-7, 2 };
    TSubControllerProposalItemCost dialog;
    dialog.dto = input;
    present(dialog);
    click(dialog.View()->btnDone);
    // EXPECT_EQ compares exactly. EXPECT_DOUBLE_EQ accepts a few neighbouring doubles and would
    // let 0.3 pass for 0.30000000000000004.
    EXPECT_EQ(dialog.dto.priceMaterial, input.priceMaterial);
    EXPECT_EQ(dialog.dto.priceLabor, input.priceLabor);
    EXPECT_EQ(dialog.dto.costMaterial, input.costMaterial);
    EXPECT_EQ(dialog.dto.costLabor, input.costLabor);
    EXPECT_EQ(dialog.dto.taxMaterial, input.taxMaterial);
    EXPECT_EQ(dialog.dto.taxInstallation, input.taxInstallation);
}

TEST_F(ProposalDialogsTest, IncentiveDialogHandsBackTitleAndAmountOnDoneOnly)
{
    // The third dto field picks the heading. The cost round leaves by Done and the saving round by
    // Cancel, after the same typing in both.
    for (const bool saving : { false, true }) {
        TSubControllerProposalIncentive dialog;
        dialog.dto = { QStringLiteral("Permit"), 40, saving };
        present(dialog);
        EXPECT_EQ(dialog.View()->lblTitle->text(),
            saving ? QStringLiteral("Additional Saving") : QStringLiteral("Additional Cost"));
        EXPECT_EQ(dialog.View()->edtTitle->text(), QStringLiteral("Permit"));
        EXPECT_DOUBLE_EQ(dialog.View()->edtIncentive->value(), 40);
        type(dialog.View()->edtTitle, QStringLiteral("Disposal fee"));
        type(dialog.View()->edtIncentive, QStringLiteral("250.5"));
        if (saving) {
            click(dialog.View()->btnCancel);
            EXPECT_EQ(dialog.dto.title, QStringLiteral("Permit"));
            EXPECT_DOUBLE_EQ(dialog.dto.cost, 40);
        } else {
            picture(&host, "proposal_incentive_dialog");
            click(dialog.View()->btnDone);
            EXPECT_EQ(dialog.dto.title, QStringLiteral("Disposal fee"));
            EXPECT_DOUBLE_EQ(dialog.dto.cost, 250.5);
        }
    }
    EXPECT_EQ(closes, 2);
}

TEST_F(ProposalDialogsTest, FilterDialogListsEachClassOnceAndHandsBackTheCheckedOnesAsCommaText)
{
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"), 2);
    cases.newItem(hall, QStringLiteral("a"))->SetClassIdentifier(QStringLiteral("Wall Lamp"));
    cases.newItem(hall, QStringLiteral("b"))->SetClassIdentifier(QStringLiteral("led"));
    // Differs from "led" in the hall only in case, so the two make one entry, listed in the
    // spelling of the first.
    cases.newItem(office, QStringLiteral("c"))->SetClassIdentifier(QStringLiteral("LED"));
    cases.newItem(office, QStringLiteral("d"))->SetClassIdentifier(QStringLiteral("Ceiling"));

    TSubControllerProposalFilter dialog;
    // "wall lamp" is matched to the class "Wall Lamp" without regard to case; "Nothing" is a class
    // no item has.
    dialog.dto.filterString = QStringLiteral("\"wall lamp\",Nothing");
    present(dialog);
    QListWidget *list = dialog.View()->lbCheckListBox;
    ASSERT_EQ(list->count(), 3);
    // The order ignores case too; by character code "Wall Lamp" would come before "led".
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Ceiling"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("led"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Wall Lamp"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    picture(&host, "proposal_filter_dialog");
    click(dialog.View()->btnDone);
    // Because a check mark changed, the text is built anew from the checked entries in list order:
    // the file's spelling replaces "wall lamp", "Nothing" drops out, and the name with a space is
    // quoted.
    EXPECT_EQ(dialog.dto.filterString, QStringLiteral("Ceiling,\"Wall Lamp\""));
    EXPECT_EQ(closes, 1);
}

// Done with nothing changed hands the filter back as it came, in its own spelling and with the
// classes the file does not offer (none here): a look changes no filter.
TEST_F(ProposalDialogsTest, FilterDialogLeftByDoneWithNothingChangedHandsBackTheFilterAsItCame)
{
    // An area without items offers no classes, so the list stays empty and neither filter below
    // has an entry to be checked.
    cases.newArea(file, QStringLiteral("Empty"));
    // The second filter has unquoted spaces, a run of three and one after the comma, which
    // splitting and rejoining as comma text would not reproduce.
    for (const char *filter : { "Ceiling", "A long   text, Ceiling" }) {
        SCOPED_TRACE(filter);
        TSubControllerProposalFilter dialog;
        dialog.dto.filterString = QString::fromUtf8(filter);
        present(dialog);
        EXPECT_EQ(dialog.View()->lbCheckListBox->count(), 0);
        click(dialog.View()->btnDone);
        EXPECT_EQ(dialog.dto.filterString, QString::fromUtf8(filter));
    }
}

} // namespace
