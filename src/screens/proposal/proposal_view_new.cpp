/*
 * Builds the whole widget tree of the screen in one constructor and then creates the controller
 * that drives it. The small helpers at the top create one control each, and the constructor stores
 * the controls in the public pointers of the view. No signal is connected here and no data is
 * loaded; the constructor only sets layout, fixed texts and what is visible at the start. The
 * controller comes last because it receives the finished view, and it is then registered with the
 * presentation controller.
 */
#include "screens/proposal/proposal_view_new.h"

#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/presentation_controller.h"
#include "screens/proposal/controller_proposal_new.h"
#include "screens/proposal/proposal_grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Hands back the same pointer with its own type, so creating, naming and assigning a widget fit in
// one expression. The name is read as Latin-1.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Number edits of the proposal screen take only digits and the decimal point.
QLineEdit *numberEdit(QWidget *parent, const char *name)
{
    // No key filter: dropping characters turns the typo "1O%" into 1. The text stays as typed and
    // the screen refuses what is not a number when it is applied.
    auto *edit = named(new QLineEdit(parent), name);
    // The hint only chooses the layout of an on-screen keyboard. Text from a hardware keyboard or
    // the clipboard is not checked by it.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setFixedWidth(90);
    return edit;
}

// The width is a minimum, so a longer caption can widen the button, while the height stays at 32.
TVeltrinButton *textButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = named(new TVeltrinButton(parent), name);
    button->setText(text);
    button->setMinimumWidth(90);
    button->setFixedHeight(32);
    return button;
}

// The order of the entries carries meaning: 0 is both parts, 1 material, 2 labor. The item cost
// dialog lists the same choices in the same order and decides by index, so the two lists have to
// change together.
QComboBox *partSelector(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->addItems(
        { QStringLiteral("Material & Labor"), QStringLiteral("Material Only"), QStringLiteral("Labor Only") });
    return combo;
}

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

// Widgets get a parent on creation or through a layout or tab widget, so Qt deletes them with the
// view. Qt also derives the default keyboard focus order from the order of creation, so moving a
// creation line can change how Tab walks through the screen.
TProposalViewNew::TProposalViewNew(QWidget *parent, TPresentationController &presentation, TVOApplication &application,
    ReportServerRestart restartReportServer)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProposalViewNew"));
    auto *layout = new QVBoxLayout(this);
    // Without margins and spacing the header, the band and the tabs touch each other and the
    // window edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NavigationHeader1 = named(new TNavigationHeader(this), "NavigationHeader1");
    layout->addWidget(NavigationHeader1);

    // The proposal band.
    Layout6 = named(new QWidget(this), "Layout6");
    // The 64 pixels of the band less the 4 pixel margins above and below leave 56, enough for the
    // 48 pixel buttons set further down.
    Layout6->setFixedHeight(64);
    auto *bandLayout = new QHBoxLayout(Layout6);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = named(new Rectangle(Layout6), "Rectangle1");
    Rectangle1->SetFill(kWhiteSmoke);
    bandLayout->addWidget(Rectangle1);
    // This layout sits on the rectangle itself, so the buttons and titles are its children and are
    // painted over its fill.
    auto *band = new QHBoxLayout(Rectangle1);
    band->setContentsMargins(12, 4, 12, 4);
    btnPreviousProposal = named(new TVeltrinImageButton(Rectangle1), "btnPreviousProposal");
    btnNextProposal = named(new TVeltrinImageButton(Rectangle1), "btnNextProposal");
    btnDeleteProposal = named(new TVeltrinImageButton(Rectangle1), "btnDeleteProposal");
    btnAddProposal = named(new TVeltrinImageButton(Rectangle1), "btnAddProposal");
    for (TVeltrinImageButton *button : { btnPreviousProposal, btnNextProposal, btnDeleteProposal, btnAddProposal })
        button->setFixedSize(48, 48);
    // Created without a parent; the band takes ownership when the layout is added to it below.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    lblTitle = named(new QLabel(Rectangle1), "lblTitle");
    lblTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    lblSubTitle = named(new QLabel(Rectangle1), "lblSubTitle");
    lblSubTitle->setStyleSheet(QStringLiteral("color: #666666;"));
    titles->addWidget(lblTitle);
    titles->addWidget(lblSubTitle);
    band->addWidget(btnPreviousProposal);
    // The titles are the only stretching entry, so they take the spare width and push the other
    // buttons to the right end.
    band->addLayout(titles, 1);
    band->addWidget(btnNextProposal);
    band->addSpacing(24);
    band->addWidget(btnDeleteProposal);
    band->addWidget(btnAddProposal);
    layout->addWidget(Layout6);

    tcProposalView = named(new QTabWidget(this), "tcProposalView");
    // Only the tab widget stretches, so it receives the height that the header and the band leave.
    layout->addWidget(tcProposalView, 1);

    // "Proposed Item Cost".
    tabProposedItemCost = named(new QWidget, "tabProposedItemCost");
    auto *itemsLayout = new QVBoxLayout(tabProposedItemCost);
    layFilters = named(new QWidget(tabProposedItemCost), "layFilters");
    auto *filters = new QHBoxLayout(layFilters);
    filters->setContentsMargins(0, 0, 0, 0);
    layClassFilter = named(new QWidget(layFilters), "layClassFilter");
    auto *classFilter = new QHBoxLayout(layClassFilter);
    classFilter->setContentsMargins(0, 0, 0, 0);
    edtFilterClassType = named(new QLineEdit(layClassFilter), "edtFilterClassType");
    // Typing is blocked, so the text can change only from code. The placeholder shows for as long
    // as the box is empty.
    edtFilterClassType->setReadOnly(true);
    edtFilterClassType->setPlaceholderText(QStringLiteral("Filter by item class"));
    btnChangeClassTypeFilter = textButton(layClassFilter, "btnChangeClassTypeFilter", QStringLiteral("Classes"));
    classFilter->addWidget(edtFilterClassType, 1);
    classFilter->addWidget(btnChangeClassTypeFilter);
    laySearchFilter = named(new QWidget(layFilters), "laySearchFilter");
    auto *searchFilter = new QHBoxLayout(laySearchFilter);
    searchFilter->setContentsMargins(0, 0, 0, 0);
    edtSearch = named(new QLineEdit(laySearchFilter), "edtSearch");
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    searchFilter->addWidget(edtSearch);
    btnEditPrice = textButton(layFilters, "btnEditPrice", QStringLiteral("Edit Price"));
    filters->addWidget(layClassFilter);
    filters->addWidget(laySearchFilter);
    // The stretch keeps the two filters on the left and moves the price button to the right edge.
    filters->addStretch(1);
    filters->addWidget(btnEditPrice);
    itemsLayout->addWidget(layFilters);

    layPopupPriceEditor = named(new QWidget(tabProposedItemCost), "layPopupPriceEditor");
    // Row 0 holds the allocation. Rows 1 to 3 hold one percentage each: caption in column 0, edit
    // in 1, Apply in 2, and in column 3 the part selector or the incentive amount.
    auto *editor = new QGridLayout(layPopupPriceEditor);
    editor->setContentsMargins(0, 4, 0, 4);
    cbFundingSource = named(new QComboBox(layPopupPriceEditor), "cbFundingSource");
    cbFundingSource->setMinimumWidth(220);
    // The row keeps its caption; the grey prompt inside the empty box goes once an allocation is
    // chosen, and lets taps through to the box.
    editor->addWidget(
        named(new QLabel(QStringLiteral("Allocation"), layPopupPriceEditor), "lblFundingSourceCaption"), 0, 0);
    // The prompt is a label lying on the combo box, not an entry in its list, so it shifts no
    // index. It starts visible; hiding it after a choice is left to other code.
    lblFundingSourcePrompt = named(new QLabel(QStringLiteral("Allocation"), cbFundingSource), "lblFundingSourcePrompt");
    lblFundingSourcePrompt->setStyleSheet(QStringLiteral("color: #888888; background: transparent;"));
    lblFundingSourcePrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *prompt = new QHBoxLayout(cbFundingSource);
    // The right margin of 24 keeps the prompt off the drop-down arrow.
    prompt->setContentsMargins(8, 0, 24, 0);
    prompt->addWidget(lblFundingSourcePrompt);
    // Spans columns 1 and 2, the width of an edit and its Apply button together.
    editor->addWidget(cbFundingSource, 0, 1, 1, 2);
    editor->addWidget(new QLabel(QStringLiteral("Margin [%]"), layPopupPriceEditor), 1, 0);
    edtMargin = numberEdit(layPopupPriceEditor, "edtMargin");
    btnApplyMargin = textButton(layPopupPriceEditor, "btnApplyMargin", QStringLiteral("Apply"));
    cbMarginSelector = partSelector(layPopupPriceEditor, "cbMarginSelector");
    editor->addWidget(edtMargin, 1, 1);
    editor->addWidget(btnApplyMargin, 1, 2);
    editor->addWidget(cbMarginSelector, 1, 3);
    editor->addWidget(new QLabel(QStringLiteral("Tax [%]"), layPopupPriceEditor), 2, 0);
    edtTax = numberEdit(layPopupPriceEditor, "edtTax");
    btnApplyTax = textButton(layPopupPriceEditor, "btnApplyTax", QStringLiteral("Apply"));
    cbTaxSelector = partSelector(layPopupPriceEditor, "cbTaxSelector");
    editor->addWidget(edtTax, 2, 1);
    editor->addWidget(btnApplyTax, 2, 2);
    editor->addWidget(cbTaxSelector, 2, 3);
    editor->addWidget(new QLabel(QStringLiteral("Allocation Incentive [%]"), layPopupPriceEditor), 3, 0);
    edtFundingSourceIncentivePercentage = numberEdit(layPopupPriceEditor, "edtFundingSourceIncentivePercentage");
    btnApplyFundingSourceIncentivePercentage
        = textButton(layPopupPriceEditor, "btnApplyFundingSourceIncentivePercentage", QStringLiteral("Apply"));
    editor->addWidget(edtFundingSourceIncentivePercentage, 3, 1);
    editor->addWidget(btnApplyFundingSourceIncentivePercentage, 3, 2);
    auto *amount = new QHBoxLayout;
    amount->addWidget(new QLabel(QStringLiteral("-> Incentive amount"), layPopupPriceEditor));
    lblFundingSourceIncentiveAmkount = named(new QLabel(layPopupPriceEditor), "lblFundingSourceIncentiveAmkount");
    amount->addWidget(lblFundingSourceIncentiveAmkount);
    amount->addStretch(1);
    editor->addLayout(amount, 3, 3);
    // Column 4 holds nothing and takes the spare width, so the controls stay packed on the left.
    editor->setColumnStretch(4, 1);
    // Hidden explicitly, so showing the tab does not bring the editor up. A hidden widget takes no
    // room in the layout, and the grid moves up into the space.
    layPopupPriceEditor->setVisible(false);
    itemsLayout->addWidget(layPopupPriceEditor);

    // This strip has no layout: its children are placed by coordinates. It therefore needs the
    // fixed height, because without a layout it would report no size of its own and the row could
    // collapse.
    auto *headlines = new QWidget(tabProposedItemCost);
    headlines->setFixedHeight(30);
    cbGrouping = named(new QComboBox(headlines), "cbGrouping");
    cbGrouping->setGeometry(0, 0, 180, 28);
    lblAmbiguous = named(new QLabel(headlines), "lblAmbiguous");
    lblAmbiguous->setStyleSheet(QStringLiteral("color: #CC0000;"));
    // Starts 10 pixels to the right of the grouping box, which ends at 180.
    lblAmbiguous->setGeometry(190, 0, 320, 28);
    lblPrice = named(new QLabel(QStringLiteral("Price"), headlines), "lblPrice");
    lblCost = named(new QLabel(QStringLiteral("Cost"), headlines), "lblCost");
    for (QLabel *headline : { lblPrice, lblCost }) {
        headline->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // The two headlines get a size but no position here, so they sit at the strip's origin
        // until they are moved.
        headline->setFixedSize(60, 28);
    }
    itemsLayout->addWidget(headlines);
    // Material, Labor and Total occur twice, at columns 3, 4 and 6 and again at 7, 8 and 9, so a
    // caption does not identify a column; use the index. Column 0 has an empty caption.
    sgProposedItems = new TProposalGrid(QStringLiteral("sgProposedItems"),
        { QString(), QStringLiteral("Proposed Item"), QStringLiteral("Qty"), QStringLiteral("Material"),
            QStringLiteral("Labor"), QStringLiteral("Tax"), QStringLiteral("Total"), QStringLiteral("Material"),
            QStringLiteral("Labor"), QStringLiteral("Total") },
        tabProposedItemCost);
    itemsLayout->addWidget(sgProposedItems, 1);
    tcProposalView->addTab(tabProposedItemCost, QStringLiteral("Proposed Item Cost"));

    // "Other Cost / Savings".
    tabOtherCostSavings = named(new QWidget, "tabOtherCostSavings");
    auto *otherLayout = new QVBoxLayout(tabOtherCostSavings);
    otherLayout->addWidget(caption(tabOtherCostSavings, QStringLiteral("Costs")));
    // The costs and savings grids have the same three-column shape and the same stretch, so they
    // share the height of the tab equally.
    sgAdditionalCosts = new TProposalGrid(QStringLiteral("sgAdditionalCosts"),
        { QString(), QStringLiteral("Type"), QStringLiteral("Cost") }, tabOtherCostSavings);
    otherLayout->addWidget(sgAdditionalCosts, 1);
    otherLayout->addWidget(caption(tabOtherCostSavings, QStringLiteral("Savings")));
    sgAdditionalSavings = new TProposalGrid(QStringLiteral("sgAdditionalSavings"),
        { QString(), QStringLiteral("Type"), QStringLiteral("Amount") }, tabOtherCostSavings);
    otherLayout->addWidget(sgAdditionalSavings, 1);
    tcProposalView->addTab(tabOtherCostSavings, QStringLiteral("Other Cost / Savings"));

    // "Cost Saving Analysis".
    tabCostSavingAnalysis = named(new QWidget, "tabCostSavingAnalysis");
    auto *analysisLayout = new QVBoxLayout(tabCostSavingAnalysis);
    auto *reportRow = new QHBoxLayout;
    reportRow->addWidget(new QLabel(QStringLiteral("Select a Report from the list"), tabCostSavingAnalysis));
    cbReports = named(new QComboBox(tabCostSavingAnalysis), "cbReports");
    cbReports->setMinimumWidth(280);
    reportRow->addWidget(cbReports);
    reportRow->addStretch(1);
    analysisLayout->addLayout(reportRow);
    layUtilityMissing = named(new QWidget(tabCostSavingAnalysis), "layUtilityMissing");
    auto *missing = new QHBoxLayout(layUtilityMissing);
    missing->setContentsMargins(0, 0, 0, 0);
    auto *missingText = new QLabel(
        QStringLiteral("Utilities used by the proposal are missing in the building information."), layUtilityMissing);
    // A narrow window wraps the sentence rather than cutting it.
    missingText->setWordWrap(true);
    missing->addWidget(missingText, 1);
    btnEditUtilities = textButton(layUtilityMissing, "btnEditUtilities", QStringLiteral("Edit Utilities"));
    btnEditUtilities->setMinimumWidth(140);
    missing->addWidget(btnEditUtilities);
    // The bar starts hidden, and its button and text are hidden with it because they are its
    // children.
    layUtilityMissing->setVisible(false);
    analysisLayout->addWidget(layUtilityMissing);
    layBrowser = named(new QWidget(tabCostSavingAnalysis), "layBrowser");
    // The host stays empty here. Its layout is kept in no member, so later code reaches it through
    // layBrowser->layout(); a widget added there fills the host to its edges.
    auto *browserLayout = new QVBoxLayout(layBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    analysisLayout->addWidget(layBrowser, 1);
    tcProposalView->addTab(tabCostSavingAnalysis, QStringLiteral("Cost Saving Analysis"));

    // Has to stay behind all the widget creation: the pointers in the class have no initial
    // values, so a controller built earlier could read an indeterminate one. The restart function
    // is moved on and must not be used here afterwards.
    m_controller
        = std::make_unique<TControllerProposalNew>(*this, presentation, application, std::move(restartReportServer));
    // Registration passes a plain pointer; the view remains the owner of the controller.
    presentation.RegisterViewController(TViewEnum::EditProposalNew, m_controller.get());
}

// Defined here because the header only forward declares the controller, and unique_ptr needs the
// complete type to delete it. The controller is destroyed before the QWidget base deletes the
// child widgets, so they still exist while its destructor runs.
TProposalViewNew::~TProposalViewNew() = default;

} // namespace kirn
