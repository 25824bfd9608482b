// The proposal screen over a real store, clicked and typed into: the proposal band and its
// navigation, the item grid flat and by area with usage written into the file's measures on
// leaving (read back with SQLite's JSON functions), search and class filters, margin and tax,
// allocations, the report-only mode and an unreadable file.
#include "proposal_screen_case.h"

#include "fixtures/tap.h"

#include "app/controls/navigation_header.h"
#include "app/controls/veltrin_number_box.h"
#include "fixtures/tap.h"
#include "model/ibf_area_item.h"
#include "model/json/proposals.h"
#include "model/json/transformation.h"
#include "proposal/measures_engine.h"
#include "screens/proposal/sub_controller_proposal_filter.h"
#include "screens/proposal/sub_controller_proposal_incentive.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"
#include "webservices/rest_service_model.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace kirn;

namespace {

class ProposalScreenTest : public ProposalScreenFixture {
protected:
    // The stored usage of a transformation of the first proposal's copies, per area target.
    QString storedUsage(const char *transformationID)
    {
        return stored(QStringLiteral(
            "SELECT json_extract(t.value, '$.actionV1.targets[0].usedInProposal') || ',' || "
            "json_extract(t.value, '$.actionV1.targets[1].usedInProposal') "
            "FROM ZAZ_FILE f, json_each(f.FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
            "WHERE json_extract(m.value, '$.usage') = 'Proposal' AND json_extract(t.value, '$.id') = '%1'")
                          .arg(QString::fromLatin1(transformationID)));
    }
    // The allocation incentive percentage stored with a proposal.
    double storedIncentive(const QString &proposalID)
    {
        return stored(QStringLiteral("SELECT json_extract(p.value, '$.fundingSourceIncentivePercentage') "
                                     "FROM ZAZ_FILE f, json_each(f.FILE_PROPOSALS, '$.items') p "
                                     "WHERE json_extract(p.value, '$.id') = '%1'")
                          .arg(proposalID))
            .toDouble();
    }
    QString firstProposalID()
    {
        return stored(QStringLiteral("SELECT json_extract(FILE_PROPOSALS, '$.items[0].id') FROM ZAZ_FILE"));
    }
    // Typed into the allocation incentive box of the price editor, as a finger and keys type it.
    void typeIncentive(const QString &text)
    {
        if (!frame->layPopupPriceEditor->isVisible())
            click(frame->btnEditPrice);
        QLineEdit *box = frame->edtFundingSourceIncentivePercentage;
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    QStringList proposalTitles()
    {
        QStringList titles;
        for (const auto &proposal : controller().measureEngine()->GetProposals()->items)
            titles << proposal->title;
        return titles;
    }
};

TEST_F(ProposalScreenTest, EnteringAFileWithoutProposalsShowsProposalOneWithTheFirstOptionsUsed)
{
    enter();
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 1"));
    EXPECT_EQ(frame->lblSubTitle->text(), QStringLiteral("1 of 1 proposals"));
    EXPECT_FALSE(frame->btnPreviousProposal->isEnabled());
    EXPECT_FALSE(frame->btnNextProposal->isEnabled());
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Proposals"));
    EXPECT_EQ(app.currentProposalIndex, 0);

    // Kitchen counts twice: 4 × 2 + 3 units of each option and of the driver.
    TProposalGrid *grid = frame->sgProposedItems;
    EXPECT_EQ(column(grid, 1), QStringList({ "LED 9W", "(optional) LED 60W Bulb", "   (associated) Driver" }));
    EXPECT_EQ(column(grid, 2), QStringList({ "11", "11", "11" }));
    // Only the first option of each item is used; the driver it brings along is not.
    EXPECT_EQ(column(grid, 0), QStringList({ "U", "", "" }));
    EXPECT_EQ(column(grid, 3), QStringList({ "$80.00", "$40.00", "$15.00" }));
    EXPECT_EQ(column(grid, 6), QStringList({ "$140.00", "$65.00", "$25.00" }));
    EXPECT_EQ(column(grid, 9), QStringList({ "$150.00", "$30.00", "$20.00" }));
    EXPECT_EQ(frame->lblAmbiguous->text(), QString());
    // A zero in a price or cost column is red; other cells of option rows are grey, of the
    // associated row yellow.
    const auto background = [&](int row, int column) {
        return grid->model()->data(grid->model()->index(row, column), Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(background(1, 8).rgb(), QColor(0xCC, 0x00, 0x00).rgb());
    EXPECT_NEAR(background(1, 8).alphaF(), 0.3, 0.01);
    // A tax of 0 is not marked.
    EXPECT_EQ(background(0, 5).rgb(), QColor(0xEE, 0xEE, 0xEE).rgb());
    EXPECT_NEAR(background(0, 5).alphaF(), 0.3, 0.01);
    EXPECT_EQ(background(0, 3).rgb(), QColor(0xEE, 0xEE, 0xEE).rgb());
    EXPECT_EQ(background(2, 3).rgb(), QColor(0xFF, 0xF7, 0xCC).rgb());
    picture(frame, "proposal_screen_item_cost");
}

TEST_F(ProposalScreenTest, OnAPortraitTabletEveryAmountFitsItsColumn)
{
    start();
    host.resize(768, 1024);
    frame->resize(768, 1024);
    QCoreApplication::processEvents();
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(grid->font());
    for (int column = 3; column <= 9; ++column) {
        for (const QString &amount : this->column(grid, column)) {
            SCOPED_TRACE(amount.toStdString());
            // The text and the cell's margins on both sides.
            EXPECT_LE(metrics.horizontalAdvance(amount) + 6, header->sectionSize(column)) << "column " << column;
        }
    }
    // The item's name keeps room for a few words.
    EXPECT_GE(header->sectionSize(1), int(0.15 * grid->viewport()->width()));
    picture(&host, "proposal_screen_portrait");
}

TEST_F(ProposalScreenTest, OnAPortraitTabletATaxThatWidensAnAmountWidensItsColumn)
{
    start();
    host.resize(768, 1024);
    frame->resize(768, 1024);
    QCoreApplication::processEvents();
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    const QHeaderView *header = grid->horizontalHeader();
    const int taxColumnBefore = header->sectionSize(5);
    Tap(frame->btnEditPrice);
    QCoreApplication::processEvents();
    frame->cbTaxSelector->setCurrentIndex(0);
    frame->edtTax->selectAll();
    QTest::keyClicks(frame->edtTax, QStringLiteral("9999"));
    dialogs.answer = QMessageBox::Yes;
    Tap(frame->btnApplyTax);
    QCoreApplication::processEvents();
    // The tax of the first row is now a five-digit amount.
    ASSERT_EQ(cell(grid, 0, 5).size(), QStringLiteral("$11,998.80").size()) << cell(grid, 0, 5).toStdString();
    const QFontMetrics metrics(grid->font());
    for (int column = 3; column <= 9; ++column) {
        for (const QString &amount : this->column(grid, column)) {
            SCOPED_TRACE(amount.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(amount) + 6, header->sectionSize(column)) << "column " << column;
        }
    }
    EXPECT_GT(header->sectionSize(5), taxColumnBefore);
    picture(&host, "proposal_screen_portrait_taxed");
}

TEST_F(ProposalScreenTest, AddingAfterProposalsOneAndThreeGivesTwoWithThePricesOfThree)
{
    enter();
    click(frame->btnAddProposal);
    ASSERT_EQ(proposalTitles(), QStringList({ "Proposal 1", "Proposal 2" }));
    {
        // The second becomes "Proposal 3".
        ReportLockHolder hold;
        controller().measureEngine()->GetProposals()->items.at(1)->title = QStringLiteral("Proposal 3");
    }
    // Its own material price for LED 9W, typed into the item-cost dialog.
    clickCell(frame->sgProposedItems, 0, 3);
    auto *dialog = qobject_cast<TSubControllerProposalItemCost *>(controller().tempSubController());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dto.title, QStringLiteral("LED 9W"));
    EXPECT_DOUBLE_EQ(dialog->dto.priceMaterial, 80);
    EXPECT_DOUBLE_EQ(dialog->dto.costLabor, 50);
    picture(frame, "proposal_screen_item_cost_dialog");
    dialog->View()->edtPriceMaterial->setFocus();
    dialog->View()->edtPriceMaterial->selectAll();
    QTest::keyClicks(dialog->View()->edtPriceMaterial, QStringLiteral("123"));
    click(dialog->View()->btnDone);
    EXPECT_EQ(cell(frame->sgProposedItems, 0, 3), QStringLiteral("$123.00"));
    QTRY_COMPARE(controller().tempSubController(), nullptr);
    click(frame->btnAddProposal);
    EXPECT_EQ(proposalTitles(), QStringList({ "Proposal 1", "Proposal 3", "Proposal 2" }));
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 2"));
    EXPECT_EQ(frame->lblSubTitle->text(), QStringLiteral("3 of 3 proposals"));
    EXPECT_TRUE(frame->btnPreviousProposal->isEnabled());
    EXPECT_FALSE(frame->btnNextProposal->isEnabled());
    EXPECT_EQ(cell(frame->sgProposedItems, 0, 3), QStringLiteral("$123.00"));

    click(frame->btnPreviousProposal);
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 3"));
    EXPECT_EQ(frame->lblSubTitle->text(), QStringLiteral("2 of 3 proposals"));
    click(frame->btnPreviousProposal);
    EXPECT_EQ(frame->lblSubTitle->text(), QStringLiteral("1 of 3 proposals"));
    EXPECT_EQ(cell(frame->sgProposedItems, 0, 3), QStringLiteral("$80.00"));
    EXPECT_FALSE(frame->btnPreviousProposal->isEnabled());
}

// Looking is not editing: a file without proposals shows "Proposal 1", its tabs and its report,
// yet leaving (by going elsewhere, or by the back arrow on a second visit, which works the
// proposal out again) stores no proposal, keeps the measures in their own spelling, the history
// and the time stamp, and marks nothing. A proposal the person adds is stored and marks the file.
TEST_F(ProposalScreenTest, LookingAtTheProposalsWithoutAnEditStoresNothingAndMarksNothing)
{
    const QString row = QStringLiteral("SELECT quote(FILE_PROPOSALS) || quote(FILE_MEASURES) || quote(HISTORY) || "
                                       "quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE");
    FindFileStateObjectForFile(file)->SetIsModified(false);
    app.SaveAnchor();
    const QString before = stored(row);
    for (const bool byBackArrow : { false, true }) {
        SCOPED_TRACE(byBackArrow ? "left by the back arrow" : "left by going elsewhere");
        enter();
        EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 1"));
        QTabBar *tabs = frame->tcProposalView->tabBar();
        for (const int tab : { 1, 2, 0 })
            kirn::Tap(tabs, tabs->tabRect(tab).center());
        if (byBackArrow) {
            click(frame->NavigationHeader1->btnLeft);
            QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
        } else {
            leave();
        }
        app.SaveAnchor();
        EXPECT_EQ(stored(row), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        // The margin choice shown by default is not stored as the device's choice.
        EXPECT_EQ(stored(QStringLiteral("SELECT quote(APPLY_PRICE_METHOD) FROM VOSETTINGS")), QStringLiteral("NULL"));
    }

    enter();
    click(frame->btnAddProposal);
    leave();
    EXPECT_EQ(stored(QStringLiteral("SELECT json_array_length(FILE_PROPOSALS, '$.items') FROM ZAZ_FILE")),
        QStringLiteral("2"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// A view choice is no edit. On a stored proposal whose costs the person typed (LED 9W, and the
// driver it brings along), choosing "Group By Area" and leaving by the back arrow, choosing "No
// Grouping" again first, or looking at the next proposal and coming back, keeps the typed costs,
// the history and the time stamp, and marks nothing.
TEST_F(ProposalScreenTest, AViewChosenAndLeftStoresNothingAndKeepsTheTypedCosts)
{
    enter();
    click(frame->btnAddProposal);
    click(frame->btnPreviousProposal);
    ASSERT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 1"));
    TProposalGrid *grid = frame->sgProposedItems;
    clickCell(grid, 2, 0);
    const auto typeCosts = [&](int row, const QString &material, const QString &labor) {
        clickCell(grid, row, 7);
        auto *dialog = qobject_cast<TSubControllerProposalItemCost *>(controller().tempSubController());
        ASSERT_NE(dialog, nullptr);
        for (const auto &[box, text] : { std::pair { dialog->View()->edtCostMaterial, material },
                 std::pair { dialog->View()->edtCostLabor, labor } }) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        click(dialog->View()->btnDone);
        QTRY_COMPARE(controller().tempSubController(), nullptr);
    };
    typeCosts(0, QStringLiteral("120"), QStringLiteral("55"));
    typeCosts(2, QStringLiteral("20"), QStringLiteral("9"));
    leave();
    // The costs of a transformation of the first proposal's copy.
    const auto storedCosts = [&](const char *transformationID) {
        return stored(QStringLiteral(
            "SELECT json_extract(t.value, '$.actionV1.unitItemCost') || ',' || "
            "json_extract(t.value, '$.actionV1.unitInstallationCost') "
            "FROM ZAZ_FILE f, json_each(f.FILE_MEASURES, '$.items') m, json_each(m.value, '$.transformations') t "
            "WHERE json_extract(m.value, '$.id') = json_extract(f.FILE_PROPOSALS, '$.items[0].measureIDs[0]') "
            "AND json_extract(t.value, '$.id') = '%1'")
                          .arg(QString::fromLatin1(transformationID)));
    };
    ASSERT_EQ(storedCosts("X1"), QStringLiteral("120.0,55.0"));
    ASSERT_EQ(storedCosts("D"), QStringLiteral("20.0,9.0"));
    FindFileStateObjectForFile(file)->SetIsModified(false);
    app.SaveAnchor();
    const QString row = QStringLiteral("SELECT quote(FILE_PROPOSALS) || quote(FILE_MEASURES) || quote(HISTORY) || "
                                       "quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE");
    const QString before = stored(row);

    const struct {
        const char *look;
        std::function<void()> choose;
    } looks[] = {
        { "Group By Area", [&] { frame->cbGrouping->setCurrentIndex(1); } },
        { "Group By Area, then No Grouping",
            [&] {
                frame->cbGrouping->setCurrentIndex(1);
                frame->cbGrouping->setCurrentIndex(0);
            } },
        { "the next proposal, then the first again",
            [&] {
                click(frame->btnNextProposal);
                EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 2"));
                click(frame->btnPreviousProposal);
            } },
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.look);
        enter();
        look.choose();
        EXPECT_EQ(controller().proposalDTOs()->grouping, TProposalDTOGrouping(frame->cbGrouping->currentIndex()));
        click(frame->NavigationHeader1->btnLeft);
        QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
        app.SaveAnchor();
        EXPECT_EQ(stored(row), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        // The next visit starts without grouping.
        frame->cbGrouping->setCurrentIndex(0);
    }
    EXPECT_EQ(storedCosts("X1"), QStringLiteral("120.0,55.0"));
    EXPECT_EQ(storedCosts("D"), QStringLiteral("20.0,9.0"));
}

// Tapping a row of the other costs and savings only to look (its dialog left by Done, the empty
// row's text) and going on to another tab is no edit: the proposal is not worked out again, nothing
// is stored and the file is not marked.
// A title typed in the dialog is stored and marks it.
TEST_F(ProposalScreenTest, TappingAnOtherCostOrSavingsRowToLookMarksNothing)
{
    enter();
    TProposalGrid *items = frame->sgProposedItems;
    clickCell(items, 2, 0);
    for (const int typedRow : { 0, 2 }) {
        clickCell(items, typedRow, 7);
        auto *costs = qobject_cast<TSubControllerProposalItemCost *>(controller().tempSubController());
        ASSERT_NE(costs, nullptr);
        costs->View()->edtCostMaterial->setFocus();
        costs->View()->edtCostMaterial->selectAll();
        QTest::keyClick(costs->View()->edtCostMaterial, Qt::Key_Delete);
        QTest::keyClicks(costs->View()->edtCostMaterial, QStringLiteral("12"));
        click(costs->View()->btnDone);
        QTRY_COMPARE(controller().tempSubController(), nullptr);
    }
    frame->tcProposalView->setCurrentIndex(1);
    for (TProposalGrid *grid : { frame->sgAdditionalCosts, frame->sgAdditionalSavings }) {
        clickCell(grid, 0, 0);
        QTRY_COMPARE(grid->model()->rowCount(), 2);
    }
    leave();
    FindFileStateObjectForFile(file)->SetIsModified(false);
    app.SaveAnchor();
    const QString row = QStringLiteral("SELECT quote(FILE_PROPOSALS) || quote(FILE_MEASURES) || quote(HISTORY) || "
                                       "quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE");
    const QString before = stored(row);
    QTabBar *tabs = frame->tcProposalView->tabBar();
    const auto openAndLeave = [&](TProposalGrid *grid, const QString &title) {
        clickCell(grid, 0, 1);
        auto *dialog = qobject_cast<TSubControllerProposalIncentive *>(controller().tempSubController());
        ASSERT_NE(dialog, nullptr);
        if (!title.isEmpty())
            dialog->View()->edtTitle->setText(title);
        click(dialog->View()->btnDone);
        QTRY_COMPARE(controller().tempSubController(), nullptr);
    };

    for (TProposalGrid *grid : { frame->sgAdditionalSavings, frame->sgAdditionalCosts }) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // Entered again after the visit that added the rows: what that visit changed counts no more.
        enter();
        EXPECT_FALSE(controller().isModified());
        kirn::Tap(tabs, tabs->tabRect(1).center());
        openAndLeave(grid, QString());
        clickCell(grid, 1, 1);
        clickCell(grid, 1, 2);
        // Nothing counts as a change: the tab change neither works the proposal out again nor writes.
        EXPECT_FALSE(controller().isModified());
        const int refreshes = controller().refreshCount();
        kirn::Tap(tabs, tabs->tabRect(0).center());
        EXPECT_EQ(controller().refreshCount(), refreshes);
        kirn::Tap(tabs, tabs->tabRect(1).center());
        click(frame->NavigationHeader1->btnLeft);
        QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
        app.SaveAnchor();
        EXPECT_EQ(stored(row), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    enter();
    kirn::Tap(tabs, tabs->tabRect(1).center());
    openAndLeave(frame->sgAdditionalSavings, QStringLiteral("Rebate"));
    EXPECT_TRUE(controller().isModified());
    kirn::Tap(tabs, tabs->tabRect(0).center());
    leave();
    EXPECT_EQ(
        stored(QStringLiteral("SELECT json_extract(FILE_PROPOSALS, '$.items[0].additionalProposalIncentives[0].title') "
                              "FROM ZAZ_FILE")),
        QStringLiteral("Rebate"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

TEST_F(ProposalScreenTest, DeletingTheOnlyProposalIsRefusedAndAConfirmedDeleteShowsTheFirst)
{
    enter();
    click(frame->btnDeleteProposal);
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Could not delete proposal. There must be at least one proposal"));
    EXPECT_EQ(proposalTitles(), QStringList({ "Proposal 1" }));

    click(frame->btnAddProposal);
    dialogs.answer = QMessageBox::No;
    click(frame->btnDeleteProposal);
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Do you want to delete the current Proposal?"));
    EXPECT_EQ(proposalTitles().size(), 2);
    dialogs.answer = QMessageBox::Yes;
    click(frame->btnDeleteProposal);
    EXPECT_EQ(proposalTitles(), QStringList({ "Proposal 1" }));
    EXPECT_EQ(frame->lblSubTitle->text(), QStringLiteral("1 of 1 proposals"));
    EXPECT_EQ(app.currentProposalID, controller().currentProposal()->id);
}

TEST_F(ProposalScreenTest, AnOptionSwitchedOnIsWrittenIntoTheMeasuresOnLeaving)
{
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    clickCell(grid, 1, 0);
    // The bulb is used instead of LED 9W; the driver stays as it was.
    EXPECT_EQ(column(grid, 0), QStringList({ "", "U", "" }));
    EXPECT_TRUE(controller().isModified());
    leave();
    EXPECT_EQ(storedUsage("X2"), QStringLiteral("1,1"));
    EXPECT_EQ(storedUsage("X1"), QStringLiteral("0,0"));
    EXPECT_EQ(storedUsage("D"), QStringLiteral("0,0"));

    // Entering again shows the stored choice; switching the driver on writes only the driver.
    enter();
    EXPECT_EQ(column(grid, 0), QStringList({ "", "U", "" }));
    clickCell(grid, 2, 0);
    leave();
    EXPECT_EQ(storedUsage("D"), QStringLiteral("1,1"));
    EXPECT_EQ(storedUsage("X2"), QStringLiteral("1,1"));
    EXPECT_EQ(storedUsage("X1"), QStringLiteral("0,0"));
}

TEST_F(ProposalScreenTest, AnOptionUsedInOneAreaOnlyDisablesTheFlatListAndIsEditedByArea)
{
    enter();
    frame->cbGrouping->setCurrentIndex(1);
    TProposalGrid *grid = frame->sgProposedItems;
    EXPECT_EQ(column(grid, 1),
        QStringList({ "Area: Kitchen", "LED 9W", "Driver", "LED 60W Bulb", "Area: Office", "LED 9W", "Driver",
            "LED 60W Bulb" }));
    EXPECT_EQ(column(grid, 2), QStringList({ "", "4", "4", "4", "", "3", "3", "3" }));
    // The office's LED 9W is switched off there only.
    clickCell(grid, 5, 0);
    EXPECT_EQ(column(grid, 0), QStringList({ "", "U", "", "", "", "", "", "" }));
    picture(frame, "proposal_screen_by_area");
    frame->cbGrouping->setCurrentIndex(0);
    EXPECT_EQ(frame->lblAmbiguous->text(), QStringLiteral("Grid disabled. Use Grouped by Area."));
    // Used in the kitchen only: partly used, and only the kitchen's 8 units count.
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("#"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("8"));
    clickCell(grid, 1, 0);
    EXPECT_EQ(cell(grid, 1, 0), QString());
    EXPECT_EQ(controller().tempSubController(), nullptr);
    leave();
    EXPECT_EQ(storedUsage("X1"), QStringLiteral("1,0"));
}

TEST_F(ProposalScreenTest, SearchWordsKeepNamesHoldingEveryWordAndTheClassFilterComesBackQuoted)
{
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    QTest::keyClicks(frame->edtSearch, QStringLiteral("led 60"));
    EXPECT_EQ(column(grid, 1), QStringList({ "(optional) LED 60W Bulb" }));
    frame->edtSearch->clear();
    EXPECT_EQ(grid->model()->rowCount(), 3);

    click(frame->btnChangeClassTypeFilter);
    auto *dialog = qobject_cast<TSubControllerProposalFilter *>(controller().tempSubController());
    ASSERT_NE(dialog, nullptr);
    QListWidget *classes = dialog->View()->lbCheckListBox;
    QStringList offered;
    for (int row = 0; row < classes->count(); ++row)
        offered << classes->item(row)->text();
    EXPECT_EQ(offered, QStringList({ "Lamp", "Wall Lamp" }));
    classes->item(1)->setCheckState(Qt::Checked);
    click(dialog->View()->btnDone);
    EXPECT_EQ(frame->edtFilterClassType->text(), QStringLiteral("\"Wall Lamp\""));
    EXPECT_EQ(controller().currentProposal()->classIdentifierFilter, QStringLiteral("\"Wall Lamp\""));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Area headings stay in the by-area view even when none of their items passes.
    frame->cbGrouping->setCurrentIndex(1);
    EXPECT_EQ(column(grid, 1), QStringList({ "Area: Kitchen", "Area: Office" }));
    QTRY_COMPARE(controller().tempSubController(), nullptr);
}

TEST_F(ProposalScreenTest, MarginAndTaxChangeTheShownRowsOnly)
{
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    click(frame->btnEditPrice);
    EXPECT_TRUE(frame->layPopupPriceEditor->isVisible());
    EXPECT_EQ(frame->btnEditPrice->text(), QStringLiteral("Hide Price"));
    EXPECT_EQ(frame->edtMargin->text(), QStringLiteral("15"));

    // Only LED 9W is shown; the bulb and the driver keep their prices.
    QTest::keyClicks(frame->edtSearch, QStringLiteral("9w"));
    frame->cbMarginSelector->setCurrentIndex(1);
    dialogs.answer = QMessageBox::Yes;
    click(frame->btnApplyMargin);
    EXPECT_EQ(dialogs.texts.last(),
        QStringLiteral("Applying a margin to the proposal will override any margins "
                       "applied to the individual measures. Do you want to continue?"));
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("$115.00"));
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("$60.00"));

    frame->cbTaxSelector->setCurrentIndex(0);
    frame->edtTax->selectAll();
    QTest::keyClicks(frame->edtTax, QStringLiteral("10"));
    click(frame->btnApplyTax);
    TProposalItemCostDTO *led = controller().proposalDTOs()->GetProposalItemCostDTOByRow(0);
    EXPECT_DOUBLE_EQ(led->materialTax, 11.5);
    EXPECT_DOUBLE_EQ(led->installationTax, 6);
    EXPECT_EQ(cell(grid, 0, 5), QStringLiteral("$17.50"));
    picture(frame, "proposal_screen_price_editor");
    frame->edtSearch->clear();
    EXPECT_EQ(column(grid, 3), QStringList({ "$115.00", "$40.00", "$15.00" }));
    EXPECT_EQ(column(grid, 5), QStringList({ "$17.50", "$0.00", "$0.00" }));

    // No means no change; a margin that is not a number asks nothing.
    dialogs.answer = QMessageBox::No;
    frame->edtMargin->setText(QStringLiteral("50"));
    click(frame->btnApplyMargin);
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("$115.00"));
    const qsizetype asked = dialogs.texts.size();
    frame->edtMargin->setText(QStringLiteral("1.2.3"));
    click(frame->btnApplyMargin);
    EXPECT_EQ(dialogs.texts.mid(asked), QStringList({ QStringLiteral("1.2.3 is not a valid floating point number") }));

    // The prices reach the engine with the next engine update: a tab change writes and refreshes.
    frame->tcProposalView->setCurrentIndex(1);
    EXPECT_FALSE(controller().isModified());
    EXPECT_EQ(column(grid, 3), QStringList({ "$115.00", "$40.00", "$15.00" }));
    const TransformationV1 *x1 = nullptr;
    for (Measure *measure : controller().measureEngine()->GetMeasuresForProposal(app.currentProposalID))
        x1 = controller().measureEngine()->GetTransformation(measure->id, QStringLiteral("X1"));
    ASSERT_NE(x1, nullptr);
    EXPECT_DOUBLE_EQ(x1->actionV1->unitItemPrice, 115);
    EXPECT_DOUBLE_EQ(x1->actionV1->unitMaterialTax, 11.5);
    // Maintenance costs stay as they were.
    EXPECT_DOUBLE_EQ(x1->actionV1->unitMaintenanceItemCost, 7);
}

TEST_F(ProposalScreenTest, APercentageThatIsNoNumberStaysAsTypedAndIsRefusedWithAMessage)
{
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    Tap(frame->btnEditPrice);
    const QStringList prices = column(grid, 3);
    // No key is dropped: the letter O typed for a zero stays, and nothing is applied.
    struct Case {
        QLineEdit *edit;
        TVeltrinButton *apply;
        const char *typed;
        QString message;
    };
    const Case cases[] = {
        { frame->edtMargin, frame->btnApplyMargin, "1O%", QStringLiteral("1O% is not a valid floating point number") },
        { frame->edtTax, frame->btnApplyTax, "-5",
            QStringLiteral("-5 is not a valid percentage: it cannot be negative") },
        { frame->edtFundingSourceIncentivePercentage, frame->btnApplyFundingSourceIncentivePercentage, "12x",
            QStringLiteral("12x is not a valid floating point number") },
    };
    dialogs.answer = QMessageBox::Yes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->selectAll();
        QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
        dialogs.texts.clear();
        Tap(c.apply);
        EXPECT_EQ(dialogs.texts, QStringList({ c.message }));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(column(grid, 3), prices);
        if (c.edit == frame->edtMargin)
            picture(frame, "proposal_margin_refused");
    }
    // A margin below zero is a price below cost, which a proposal may offer.
    frame->edtMargin->selectAll();
    QTest::keyClicks(frame->edtMargin, QStringLiteral("-10"));
    frame->cbMarginSelector->setCurrentIndex(1);
    dialogs.texts.clear();
    Tap(frame->btnApplyMargin);
    EXPECT_EQ(dialogs.texts.size(), 1); // the question only
    TProposalItemCostDTO *first = controller().proposalDTOs()->GetProposalItemCostDTOByRow(0);
    EXPECT_DOUBLE_EQ(first->priceMaterial, first->costMaterial * 0.9);
}

TEST_F(ProposalScreenTest, ChoosingAnAllocationPricesItsItemsAndTheIncentiveIsApplied)
{
    // Comma text: a name with a blank is quoted; letter case does not matter.
    file->SetSelectedFundingSources(QStringLiteral("\"state program\""));
    enter();
    EXPECT_EQ(frame->cbFundingSource->count(), 1);
    EXPECT_EQ(frame->cbFundingSource->currentIndex(), -1);
    EXPECT_FALSE(frame->lblFundingSourcePrompt->isHidden());
    frame->cbFundingSource->setCurrentIndex(0);
    TProposalGrid *grid = frame->sgProposedItems;
    // The bulb takes the second source's prices; the others keep theirs.
    EXPECT_EQ(column(grid, 3), QStringList({ "$80.00", "$33.00", "$15.00" }));
    EXPECT_EQ(column(grid, 4), QStringList({ "$60.00", "$22.00", "$10.00" }));
    EXPECT_EQ(frame->edtFundingSourceIncentivePercentage->text(), QStringLiteral("12"));
    EXPECT_TRUE(frame->lblFundingSourcePrompt->isHidden());
    // The row's caption stays when the prompt in the box goes.
    auto *caption = frame->layPopupPriceEditor->findChild<QLabel *>(QStringLiteral("lblFundingSourceCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(caption->text(), QStringLiteral("Allocation"));

    // The incentive's row lies in the price editor, which Edit Price opens.
    Tap(frame->btnEditPrice);
    ASSERT_TRUE(frame->layPopupPriceEditor->isVisible());
    frame->edtFundingSourceIncentivePercentage->setText(QStringLiteral("5"));
    Tap(frame->btnApplyFundingSourceIncentivePercentage);
    EXPECT_DOUBLE_EQ(controller().currentProposal()->fundingSourceIncentivePercentage, 5);
    EXPECT_EQ(controller().currentProposal()->selectedFundingSourceName, QStringLiteral("State Program"));
    // Prices survived the refresh.
    EXPECT_EQ(column(grid, 3), QStringList({ "$80.00", "$33.00", "$15.00" }));
    EXPECT_NE(frame->lblFundingSourceIncentiveAmkount->text(), QString());
}

// A percentage typed into the allocation incentive box and not applied is the person's edit: every
// way that takes the shown proposal away applies it as its Apply does. The proposal holds it, its
// incentive amount is worked out anew, the file is stored and marked. The incentive goes to the
// items' price without installation: LED 9W, the only item used, 80 a unit, 4 × 2 + 3 units, so an
// incentive of p % is 8.80 × p.
TEST_F(ProposalScreenTest, AnIncentiveTypedAndNotAppliedIsAppliedByEveryWayThatTakesTheProposalAway)
{
    // Two proposals, so that there is another one to move to.
    enter();
    click(frame->btnAddProposal);
    leave();
    const QString first = firstProposalID();
    QTabBar *tabs = frame->tcProposalView->tabBar();
    const auto staysOnTheScreen = [this] { EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::EditProposalNew); };
    const struct {
        const char *way;
        const char *typed;
        std::function<void()> take;
        // Another proposal or tab: the screen stays and shows the amount worked out.
        const char *amountShown;
    } ways[] = {
        { "the back arrow", "7.5",
            [&] {
                click(frame->NavigationHeader1->btnLeft);
                QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
            },
            nullptr },
        { "Home", "8", [&] { ASSERT_TRUE(presentation.Home()); }, nullptr },
        { "a tile", "9.25", [&] { ASSERT_TRUE(presentation.PresentView(TViewEnum::BuildingInfo)); }, nullptr },
        // The main window goes back for both.
        { "the back key or the window's close", "10", [&] { ASSERT_TRUE(presentation.Back()); }, nullptr },
        { "the program's end", "11", [&] { ASSERT_TRUE(presentation.LeaveForProgramEnd()); }, nullptr },
        { "the next proposal", "12.5",
            [&] {
                click(frame->btnNextProposal);
                staysOnTheScreen();
                EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Proposal 2"));
            },
            nullptr },
        { "another tab", "20",
            [&] {
                kirn::Tap(tabs, tabs->tabRect(2).center());
                staysOnTheScreen();
            },
            "$176.00" },
        { "Group By Area", "5",
            [&] {
                frame->cbGrouping->setCurrentIndex(1);
                staysOnTheScreen();
            },
            "$44.00" },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        app.currentProposalID = first;
        enter();
        kirn::Tap(tabs, tabs->tabRect(0).center());
        frame->cbGrouping->setCurrentIndex(0);
        typeIncentive(QString::fromLatin1(way.typed));
        way.take();
        QCoreApplication::processEvents();
        if (presentation.GetCurrentView() == TViewEnum::EditProposalNew) {
            EXPECT_DOUBLE_EQ(controller().measureEngine()->GetProposal(first)->fundingSourceIncentivePercentage,
                QString::fromLatin1(way.typed).toDouble());
            if (way.amountShown) {
                EXPECT_EQ(frame->edtFundingSourceIncentivePercentage->text(), QString::fromLatin1(way.typed));
                EXPECT_EQ(frame->lblFundingSourceIncentiveAmkount->text(), QString::fromLatin1(way.amountShown));
            }
            leave();
        }
        EXPECT_DOUBLE_EQ(storedIncentive(first), QString::fromLatin1(way.typed).toDouble());
        EXPECT_TRUE(IsFileMarkedAsChanged(file));
        EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
        if (presentation.GetCurrentView() != TViewEnum::Home) {
            ASSERT_TRUE(presentation.Home());
        }
    }
}

// What the box shows without a percentage typed is no edit: the stored one, the same value typed in
// another spelling, and the allocation's default that a change of allocation suggests (the change of
// allocation itself is stored). A text that is no percentage is not stored: leaving says why, as
// Apply would, and keeps the rest.
TEST_F(ProposalScreenTest, AnIncentiveOnlyShownOrNotReadingIsNotApplied)
{
    file->SetSelectedFundingSources(QStringLiteral("\"state program\""));
    enter();
    typeIncentive(QStringLiteral("4"));
    click(frame->btnApplyFundingSourceIncentivePercentage);
    leave();
    const QString row = QStringLiteral("SELECT quote(FILE_PROPOSALS) || quote(FILE_MEASURES) || quote(HISTORY) || "
                                       "quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE");
    const struct {
        const char *shown;
        std::function<void()> show;
        // Whether the store and its mark stay as they were.
        bool storesNothing;
        QStringList told;
    } cases[] = {
        { "nothing typed", [] {}, true, {} },
        { "the stored value typed as 4.0", [&] { typeIncentive(QStringLiteral("4.0")); }, true, {} },
        { "the allocation's suggestion",
            [&] {
                frame->cbFundingSource->setCurrentIndex(0);
                EXPECT_EQ(frame->edtFundingSourceIncentivePercentage->text(), QStringLiteral("12"));
            },
            false, {} },
        { "a text that is no number", [&] { typeIncentive(QStringLiteral("4,5")); }, true,
            { QStringLiteral("4,5 is not a valid floating point number") } },
        { "a negative percentage", [&] { typeIncentive(QStringLiteral("-4")); }, true,
            { QStringLiteral("-4 is not a valid percentage: it cannot be negative") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        const QString before = stored(row);
        dialogs.texts.clear();
        enter();
        if (!frame->layPopupPriceEditor->isVisible())
            click(frame->btnEditPrice);
        c.show();
        click(frame->NavigationHeader1->btnLeft);
        QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
        EXPECT_EQ(dialogs.texts, c.told);
        EXPECT_DOUBLE_EQ(storedIncentive(firstProposalID()), 4);
        EXPECT_EQ(stored(row) == before, c.storesNothing);
        EXPECT_EQ(IsFileMarkedAsChanged(file), !c.storesNothing);
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(FILE_PROPOSALS, '$.items[0].selectedFundingSourceName') "
                                    "FROM ZAZ_FILE")),
        QStringLiteral("State Program"));
}

TEST_F(ProposalScreenTest, TheEditUtilitiesButtonDrawsItsWhiteTextOnItsRedFill)
{
    enter();
    frame->tcProposalView->setCurrentWidget(frame->tabCostSavingAnalysis);
    frame->layUtilityMissing->setVisible(true);
    QCoreApplication::processEvents();
    const QImage image = frame->btnEditUtilities->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            red += color.red() > 100 && color.green() < 80 && color.blue() < 80 ? 1 : 0;
        }
    }
    // Most of the button is the fill: white text on white would leave only its frame red.
    EXPECT_GT(red, image.width() * image.height() / 2);
    picture(frame->tabCostSavingAnalysis, "proposal_screen_utility_missing");
}

TEST_F(ProposalScreenTest, AnAllocationChangesThePricesAndLeavesTheTaxesUntilTheTaxIsAppliedAgain)
{
    file->SetSelectedFundingSources(QStringLiteral("\"state program\""));
    enter();
    TProposalGrid *grid = frame->sgProposedItems;
    Tap(frame->btnEditPrice);
    frame->cbTaxSelector->setCurrentIndex(0);
    frame->edtTax->selectAll();
    QTest::keyClicks(frame->edtTax, QStringLiteral("10"));
    dialogs.answer = QMessageBox::Yes;
    Tap(frame->btnApplyTax);
    TProposalItemCostDTO *bulb = controller().proposalDTOs()->GetProposalItemCostDTOByRow(1);
    const double bulbTax = bulb->materialTax;

    // The bulb takes the allocation's 33 + 22; its tax stays the amount applied on its old price.
    frame->cbFundingSource->setCurrentIndex(0);
    EXPECT_EQ(column(grid, 3), QStringList({ "$80.00", "$33.00", "$15.00" }));
    EXPECT_DOUBLE_EQ(bulb->materialTax, bulbTax);
    // Applying the tax again taxes the new prices.
    Tap(frame->btnApplyTax);
    EXPECT_NEAR(bulb->materialTax, 3.3, 1e-9);
    EXPECT_NEAR(bulb->installationTax, 2.2, 1e-9);
    EXPECT_EQ(cell(grid, 1, 5), QStringLiteral("$5.50"));
}

TEST_F(ProposalScreenTest, OnlyRuleSetsFlaggedForProposalCalculationRunOnTheItemsAndTheRecommendedItems)
{
    // TotalWatts := 40 + 2 for existing lamps.
    const auto ruleSets = [](bool flagged) {
        return QStringLiteral(R"({"items":[{"evaluateOnProposalCalculation":%1,"evaluateOnFTSiteAssessmentData":true,)"
                              R"("classIdentifier":"Lamp","isExisting":true,"isStoreResultInItem":true,)"
                              R"("_expressions":[{"_operator":"+","resultStoragePropertyName":"TotalWatts",)"
                              R"("_operand1":{"_type":"literal","_literal":"40"},)"
                              R"("_operand2":{"_type":"literal","_literal":"2"}}]}]})")
            .arg(flagged ? QStringLiteral("true") : QStringLiteral("false"));
    };
    const auto recommendedWatts = [this] {
        const TransformationV1 *x1
            = controller().measureEngine()->GetTransformation(QStringLiteral("M1"), QStringLiteral("X1"));
        ObjectGraph graph = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
                                .DeSerializeStringToAreaItem(x1->actionV1->jsonObject);
        return static_cast<TIBF_AreaItem *>(graph.root())->F(2);
    };
    const struct {
        bool flagged;
        Nullable<double> watts;
    } cases[] = { { false, {} }, { true, 42.0 } };
    for (const auto &c : cases) {
        program->SetAreaItemScripts(ruleSets(c.flagged));
        enter();
        EXPECT_EQ(kitchenLamp->F(2), c.watts) << c.flagged;
        EXPECT_EQ(officeLamp->F(2), c.watts) << c.flagged;
        EXPECT_EQ(recommendedWatts(), c.watts) << c.flagged;
        leave();
    }
}

TEST_F(ProposalScreenTest, AFileThatIsNotASiteAssessmentOnlyShowsTheReport)
{
    file->SetFileType(TEnumFileType::ProposalData);
    enter();
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Report"));
    EXPECT_TRUE(frame->Layout6->isHidden());
    EXPECT_TRUE(frame->tcProposalView->tabBar()->isHidden());
    EXPECT_EQ(frame->tcProposalView->currentIndex(), 2);
}

TEST_F(ProposalScreenTest, TheFilesDynamicConfigurationHidesTabsAndRenamesThem)
{
    TVOFileState *state = FindFileStateObjectForFile(file);
    ASSERT_NE(state, nullptr);
    state->SetDynamicUIConfiguration(QStringLiteral(
        R"({"isProposalOtherTabHidden":true,"proposalCostSavingTabText":"Savings Report","isAddDeleteProposalHeaderHidden":true})"));
    enter();
    QTabWidget *tabs = frame->tcProposalView;
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Savings Report"));
    EXPECT_TRUE(frame->Rectangle1->isHidden());
}

TEST_F(ProposalScreenTest, UnreadableMeasuresAreReportedTheScreenGoesBackAndNothingIsWritten)
{
    file->SetFileMeasures(QStringLiteral("{\"items\":[1"));
    app.SaveAnchor();
    enter();
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    ASSERT_FALSE(dialogs.texts.isEmpty());
    EXPECT_TRUE(
        dialogs.texts.first().startsWith(QStringLiteral("The measures or proposals of this file cannot be read")));
    EXPECT_EQ(stored(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE")), QStringLiteral("{\"items\":[1"));
    EXPECT_EQ(app.currentRESTData, nullptr);
}

TEST_F(ProposalScreenTest, WithoutAnOpenFileTheScreenGoesBackAndTheFileShownBeforeIsLeftAlone)
{
    enter();
    leave();
    const QString proposals = stored(QStringLiteral("SELECT FILE_PROPOSALS FROM ZAZ_FILE"));
    app.SetCurrentFile(nullptr);
    enter();
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    EXPECT_EQ(stored(QStringLiteral("SELECT FILE_PROPOSALS FROM ZAZ_FILE")), proposals);
}

} // namespace
