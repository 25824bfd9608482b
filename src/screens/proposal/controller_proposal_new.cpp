// The proposal screen's hooks, band, navigation, filters, tabs and the full refresh.
#include "screens/proposal/controller_proposal_new.h"
#include "app/shown_script_states.h"

#include "app/controls/button_styles.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/controls/veltrin_web_container.h"
#include "app/dialog_service.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "helpers/comma_text.h"
#include "helpers/format.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/expression.h"
#include "model/json/json_marshaller.h"
#include "model/json/proposals.h"
#include "model/report_helper.h"
#include "model/vo_settings.h"
#include "proposal/file_items_and_options.h"
#include "proposal/funding_source_helper.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "rules/result.h"
#include "screens/proposal/proposal_grid.h"
#include "screens/proposal/sub_controller_proposal_filter.h"
#include "webservices/report_rest_server.h"
#include "webservices/rest_service_model.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <optional>

namespace kirn {

namespace {

// The arrow that leads past the first or last proposal.
constexpr TAlphaColor kNoFurtherProposalGrey = 0xFFBBBBBB;

// StartReportServer shows this text when no port could be had, at most once for each controller
// object, because m_portWarningShown is never reset in this source.
const QString kPortWarning = QStringLiteral(
    "The local webserver for the report generation was not started.\r\nAnother application already uses the local "
    "port.\r\nReport generation will not work until the other application is closed.");

template <typename Receiver, typename Action>
void connectGuarded(Receiver *sender, void (Receiver::*signal)(), QObject *context, const char *place, Action action)
{
    QObject::connect(sender, signal, context, [place, action] { GuardedCall(QString::fromLatin1(place), action); });
}

} // namespace

// restartReportServer may be empty. StartReportServer then treats the port as unavailable and
// returns without a warning, so the rest of the screen works without a report server.
TControllerProposalNew::TControllerProposalNew(TProposalViewNew &view, TPresentationController &presentation,
    TVOApplication &application, ReportServerRestart restartReportServer)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
    , m_restartReportServer(std::move(restartReportServer))
{
}

TControllerProposalNew::~TControllerProposalNew()
{
    // An engine that still exists here means the controller is destroyed while the screen is open,
    // so the clearing that BeforeLeaveView does on a normal exit is done now, while the engine is
    // still alive.
    if (m_application.currentRESTData && m_measureEngine)
        ClearRESTData(m_application.currentRESTData);
    // The hold lasts to the end of the destructor, so the engine is freed under the report lock,
    // as it is in AfterLeaveView.
    ReportLockHolder hold;
    m_measureEngine.reset();
}

// ---- Hooks ------------------------------------------------------------------------------------

void TControllerProposalNew::PrepareView()
{
    TVeltrinImageButton *back = view.NavigationHeader1->btnLeft;
    back->SetBackgroundGlyphColor(kGreen);
    connect(back, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TControllerProposalNew.DoBack"), [this] { DoBack(); }); });
    // The first tab is chosen before SetupTableEvents connects currentChanged, so this does not
    // run DoTabChange.
    view.tcProposalView->setCurrentIndex(0);
    // White text needs the red fill under it: the button's own default draws only a frame.
    view.btnEditUtilities->SetBackgroundColor(kDarkRed);
    view.btnEditUtilities->SetShowFill(true);
    view.btnEditUtilities->SetTextColor(kWhite);
    connect(view.btnEditUtilities, &QAbstractButton::clicked, this, [this] {
        GuardedCall(QStringLiteral("TControllerProposalNew.DoEditUtilities"), [this] { DoEditUtilities(); });
    });

    // The timer is made here but not started: Defer sets the action and starts it. It fires once,
    // 100 ms after the last Defer, so a burst of changes ends in a single run of OnDeferTimer.
    m_deferTimer = new QTimer(this);
    m_deferTimer->setSingleShot(true);
    m_deferTimer->setInterval(100);
    m_deferredAction = DeferredAction::UpdateProposal;
    connect(m_deferTimer, &QTimer::timeout, this,
        [this] { GuardedCall(QStringLiteral("TControllerProposalNew.DeferTimer"), [this] { OnDeferTimer(); }); });

    SetupTableEvents();

    // The shared set-up comes first; styleAction and styleArrow then put each button's own glyphs,
    // colours and sizes over it. In the other order the shared set-up could overwrite them.
    for (TVeltrinImageButton *button :
        { view.btnPreviousProposal, view.btnNextProposal, view.btnDeleteProposal, view.btnAddProposal })
        SetupDetailButtonRight(button);
    // The foreground glyph is drawn at 24 on a background glyph of 32, so a rim of the background
    // colour stays visible around it.
    const auto styleAction = [](TVeltrinImageButton *button, const QString &glyph, TAlphaColor background) {
        button->SetForegroundGlyph(glyph);
        button->SetBackgroundGlyphColor(background);
        button->SetForegroundColor(kWhite);
        button->setText(QString());
        button->SetTextColor(kWhite);
        button->SetForegroundGlyphSize(24);
        button->SetBackgroundGlyphSize(32);
    };
    styleAction(view.btnDeleteProposal, QStringLiteral("$"), kDarkRed);
    styleAction(view.btnAddProposal, QStringLiteral("c"), kGreen);
    // The arrows have an empty background glyph, so the foreground glyph takes the full 32. Black
    // is just the starting colour: UpdateProposalTitle switches each arrow between black and grey
    // as the position changes.
    const auto styleArrow = [](TVeltrinImageButton *button, const QString &glyph) {
        button->SetForegroundGlyph(glyph);
        button->SetBackgroundGlyphColor(kGreen);
        button->SetBackGroundGlyph(QString());
        button->SetForegroundColor(kBlack);
        button->setText(QString());
        button->SetTextColor(kWhite);
        button->SetForegroundGlyphSize(32);
        button->SetBackgroundGlyphSize(32);
    };
    styleArrow(view.btnPreviousProposal, QStringLiteral("F"));
    styleArrow(view.btnNextProposal, QStringLiteral("H"));
    // The lambda keeps the pointer in place, not a copy of the text, and reads it at each click.
    // Pass a string literal, which lives as long as the program; the buffer of a temporary string
    // would be gone by then.
    const auto onClick = [this](QAbstractButton *button, const char *place, void (TControllerProposalNew::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, place, handler] {
            GuardedCall(QString::fromLatin1(place), [this, handler] { (this->*handler)(); });
        });
    };
    onClick(view.btnPreviousProposal, "TControllerProposalNew.DoPreviousProposal",
        &TControllerProposalNew::DoPreviousProposal);
    onClick(view.btnNextProposal, "TControllerProposalNew.DoNextProposal", &TControllerProposalNew::DoNextProposal);
    onClick(
        view.btnDeleteProposal, "TControllerProposalNew.DoDeleteProposal", &TControllerProposalNew::DoDeleteProposal);
    onClick(view.btnAddProposal, "TControllerProposalNew.DoAddProposal", &TControllerProposalNew::DoAddProposal);

    onClick(view.btnApplyMargin, "TControllerProposalNew.DoApplyMargin", &TControllerProposalNew::DoApplyMargin);
    onClick(view.btnApplyTax, "TControllerProposalNew.DoApplyTax", &TControllerProposalNew::DoApplyTax);
    onClick(view.btnApplyFundingSourceIncentivePercentage,
        "TControllerProposalNew.DoApplyFundingSourceIncentivePercentage",
        &TControllerProposalNew::DoApplyFundingSourceIncentivePercentage);
    // This is a starting value given once when the view is prepared, unlike the tax field, which
    // BeforeEnterView fills from the program at each visit.
    view.edtMargin->setText(QStringLiteral("15"));

    onClick(view.btnChangeClassTypeFilter, "TControllerProposalNew.DoChangeClassTypeFilter",
        &TControllerProposalNew::DoChangeClassTypeFilter);
    // A line edit has no clicked signal, so mouse releases on it are caught in eventFilter, which
    // opens the same dialog as the button beside it.
    view.edtFilterClassType->installEventFilter(this);
    onClick(
        view.btnEditPrice, "TControllerProposalNew.DoOnEditPriceClick", &TControllerProposalNew::DoOnEditPriceClick);
    connect(view.edtSearch, &QLineEdit::textChanged, this, [this] {
        GuardedCall(QStringLiteral("TControllerProposalNew.DoOnSearchChange"), [this] { DoOnSearchChange(); });
    });
    // Clearing and filling a combo box changes its index and so emits this signal too.
    // m_fillingLists tells those changes from a choice by the person; code that refills the
    // funding source or report list must set it first and reset it afterwards.
    connect(view.cbFundingSource, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingLists)
            GuardedCall(
                QStringLiteral("TControllerProposalNew.DoFundingSourceChange"), [this] { DoFundingSourceChange(); });
    });
    connect(view.cbReports, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingLists)
            GuardedCall(QStringLiteral("TControllerProposalNew.DoChangeReport"), [this] { DoChangeReport(); });
    });

    // The report browser is made at the first report load (it is the controller's): a program that
    // never opens a report starts no web engine. At start-up nobody is on this screen to be told
    // that the port is taken: entering it tries again and says so.
    StartReportServer(false);

    {
        const QSignalBlocker block(view.cbGrouping);
        view.cbGrouping->setVisible(true);
        view.cbGrouping->clear();
        // The order of these texts matters: the index is cast straight to TProposalDTOGrouping in
        // BeforeEnterView and DoOnGroupingChange. An entry added or moved here needs the same
        // change in that enum.
        view.cbGrouping->addItems({ QStringLiteral("No Grouping"), QStringLiteral("Group By Area") });
        view.cbGrouping->setCurrentIndex(0);
    }
    connect(view.cbGrouping, &QComboBox::currentIndexChanged, this, [this] {
        GuardedCall(QStringLiteral("TControllerProposalNew.DoOnGroupingChange"), [this] { DoOnGroupingChange(); });
    });

    // The application object outlives this controller, so the connection names this as its
    // context: Qt then drops it when the controller is destroyed and the lambda is not called on a
    // dead object.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        GuardedCall(QStringLiteral("TControllerProposalNew.AppEvent"), [this, state] { AppEvent(state); });
    });
}

// The grids hold no cell texts of their own: the model asks these handlers for each cell by row
// and column when it draws or measures. The handlers therefore depend on the view models, and
// AfterLeaveView sets the row counts to 0 before it frees those.
void TControllerProposalNew::SetupTableEvents()
{
    view.sgProposedItems->GridModel()->SetCellHandler(
        [this](int row, int column) { return GridProposedItemCostGetValue(row, column); });
    connect(view.sgProposedItems, &TProposalGrid::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TControllerProposalNew.GridProposedItemCostCellClick"),
            [this, row, column] { GridProposedItemCostCellClick(row, column); });
    });
    view.sgAdditionalCosts->GridModel()->SetCellHandler(
        [this](int row, int column) { return GridAddtionalCostsGetValue(row, column); });
    connect(view.sgAdditionalCosts, &TProposalGrid::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TControllerProposalNew.GridAddtionalCostsCellClick"),
            [this, row, column] { GridAddtionalCostsCellClick(row, column); });
    });
    view.sgAdditionalSavings->GridModel()->SetCellHandler(
        [this](int row, int column) { return GridAddtionalIncentivesGetValue(row, column); });
    connect(view.sgAdditionalSavings, &TProposalGrid::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TControllerProposalNew.GridAddtionalIncentivesCellClick"),
            [this, row, column] { GridAddtionalIncentivesCellClick(row, column); });
    });
    connect(view.tcProposalView, &QTabWidget::currentChanged, this,
        [this] { GuardedCall(QStringLiteral("TControllerProposalNew.DoTabChange"), [this] { DoTabChange(); }); });
}

// Turns the class filter's line edit into a button: releasing a mouse button over it opens the
// filter dialog. Returning true consumes the release, so the line edit does not handle it as well;
// other events go on unchanged.
bool TControllerProposalNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view.edtFilterClassType && event->type() == QEvent::MouseButtonRelease) {
        GuardedCall(
            QStringLiteral("TControllerProposalNew.DoChangeClassTypeFilter"), [this] { DoChangeClassTypeFilter(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Entering has two halves. This one loads the engine, chooses a proposal and calculates the view
// models; AfterEnterView puts them into the grids and the report. When it gives up,
// m_measureEngine stays null, and the other handlers take a null engine to mean that no proposal
// is shown.
void TControllerProposalNew::BeforeEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Proposals"));
    if (!file) {
        // Proposals belong to an open file; without one there is nothing to show.
        m_measureEngine.reset();
        Log(ltExcept, QStringLiteral("TControllerProposalNew.BeforeEnterView: no file is open"));
        // Going back is queued for the event loop, so the presentation controller finishes
        // entering this view before it is asked to leave it.
        QTimer::singleShot(0, this, [this] { m_presentation.Back(); });
        return;
    }
    // Entering works the screen out from the file (a first proposal, the rules on proposal
    // calculation, prices from the allocation): no change of the person's, so nothing is marked.
    TVOApplication::WorkingOutStateMark workingOut;
    // Both texts are kept as they were before the engine touches the file. BeforeLeaveView puts
    // them back when nothing was changed, so they must be read before a proposal is added or
    // dropped below.
    m_storedMeasures = file->FileMeasures();
    m_storedProposals = file->FileProposals();

    {
        // The new engine is loaded in a local pointer and becomes the member once SetFile has
        // succeeded. A read error thus leaves no half-loaded engine behind for the other handlers
        // to use.
        auto engine = std::make_unique<TMeasuresEngine>();
        try {
            engine->SetFile(file);
        } catch (const JsonReadError &error) {
            // Nothing of the file is shown or written (nor of one shown before): the user is told and
            // taken back.
            m_measureEngine.reset();
            Log(ltExcept, QStringLiteral("TControllerProposalNew.BeforeEnterView: ") + error.message());
            GDialogService().ShowMessage(
                QStringLiteral("The measures or proposals of this file cannot be read. Nothing was changed.\r\n")
                + error.message());
            QTimer::singleShot(0, this, [this] { m_presentation.Back(); });
            return;
        }
        // Swapping the engine, dropping unfit proposals and choosing the current one happen under
        // one hold of the report lock, so code that takes the same lock does not meet a state in
        // between.
        ReportLockHolder hold;
        m_measureEngine = std::move(engine);
        // Proposals holding measures that are not their own copies are dropped.
        Proposals *proposals = m_measureEngine->GetProposals();
        // The loop runs backwards because DeleteProposal shortens the list. With three proposals,
        // deleting index 1 moves the last one from 2 to 1, and that one has already been checked;
        // a forward loop would skip it. The id is copied first, since the proposal it comes from
        // goes away.
        for (qsizetype i = proposals->items.count() - 1; i >= 0; --i) {
            const QString id = proposals->items.at(i)->id;
            if (!m_measureEngine->CheckProposalOnlyContainsProposalMeasures(id))
                m_measureEngine->DeleteProposal(id);
        }
        // The proposal of the last visit is kept if this file still has it. Otherwise the first in
        // the list is taken, and an empty list gets a new "Proposal 1" filled with the first
        // options. From here on there is a current proposal, which the code below relies on
        // without a null check.
        if (!m_measureEngine->GetProposal(m_application.currentProposalID)) {
            if (proposals->items.isEmpty()) {
                m_application.currentProposalID = m_measureEngine->AddProposal(QStringLiteral("Proposal 1"), QString());
                m_measureEngine->UseAllFirstOptionsInProposal(m_application.currentProposalID);
            } else {
                m_application.currentProposalID = proposals->items.first()->id;
            }
        }
    }
    ShowProposal(m_application.currentProposalID);

    m_proposalDTOs = std::make_unique<TProposalDTOs>();
    m_fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    m_fundingSourceHelper->SetFile(file);
    m_reportHelper = std::make_unique<TReportHelper>(
        [this](const QUuid &programID) { return m_application.ProgramReportList(programID); });
    m_reportHelper->SetFile(file);

    {
        // Showing the stored price method is not a choice by the person, so the combo box's
        // signals are blocked. Without settings, or without a stored value, index 0 is shown.
        const QSignalBlocker block(view.cbMarginSelector);
        view.cbMarginSelector->setCurrentIndex(
            m_application.Settings() ? int(m_application.Settings()->ApplyPriceMethod().valueOr(0)) : 0);
    }

    // The tax field: the program's expression when it gives a number, else its fixed tax.
    TIBF_Program *program = file ? file->_Program() : nullptr;
    double tax = program ? program->TaxMaterial().valueOr(0) : 0;
    const QString taxExpression = program ? program->TaxMaterialExpression().valueOrDefault() : QString();
    if (!taxExpression.trimmed().isEmpty()) {
        try {
            auto expression = DocumentFromJsonString<Expression>(taxExpression);
            TExpressionEngine engine;
            engine.SetupFileData(file);
            const TResult result = engine.CalculateExpression(expression.get(), nullptr, nullptr);
            bool ok = false;
            const double value = TextToFloat(ResultToString(result), &ok);
            // The expression wins only when it gives no error and its text reads as a number. With
            // a fixed tax of 7.5, a result of 8.25 puts 8.25 in the field, while an error result
            // or a text such as "n/a" leaves 7.5. An expression that throws is logged and leaves
            // 7.5 too.
            if (result.dataType != rdtError && ok)
                tax = value;
        } catch (const Error &error) {
            Log(ltExcept, QStringLiteral("TControllerProposalNew: tax expression: ") + error.message());
        }
    }
    view.edtTax->setText(FormatNumber(tax));

    m_proposalDTOs->fundingSourceName = m_currentProposal->selectedFundingSourceName;
    FillAllocationList();

    // The rules run first because they may change the engine's data, then the view models are
    // built from it, and the costs and savings are calculated from those. CompleteProposalUpdate
    // keeps the same order; a step added to one usually belongs in the other.
    HandleIsEvaluateOnProposalCalculation();
    InitializeViewModelProposedItemCost();
    m_proposalDTOs->grouping = TProposalDTOGrouping(view.cbGrouping->currentIndex());
    UpdateMissingCostItemsWithFundingSource();
    InitializeViewModelAdditionalIncentivesAndCosts();
    CalculateCostAndSavings();
    UpdateProposalFundingSourceIncentives();

    // The callback holds this controller and works on the open proposal, so it is set on each
    // entry and removed in AfterLeaveView. If the handler fails inside GuardedCall, taken is still
    // false and the document is reported as not taken.
    m_application.SetOnSignableDocumentReceived([this](TVOApplication *) {
        bool taken = false;
        GuardedCall(QStringLiteral("TControllerProposalNew.DoOnSignableDocumentGenerated"),
            [this, &taken] { taken = DoOnSignableDocumentGenerated(); });
        return taken;
    });

    // Files other than site assessments get a report-only screen: the band and the tab bar are
    // hidden and the third tab is fixed as the shown one. Signals are blocked so that choosing the
    // tab does not run DoTabChange halfway through entering.
    m_isSimplifiedProposal = !file || file->FileType() != TEnumFileType::SiteAssessmentData;
    {
        const QSignalBlocker block(view.tcProposalView);
        if (m_isSimplifiedProposal) {
            view.NavigationHeader1->lblTitle->setText(QStringLiteral("Report"));
            view.Layout6->setVisible(false);
            view.tcProposalView->tabBar()->setVisible(false);
            view.tcProposalView->setCurrentIndex(2);
        } else {
            view.NavigationHeader1->lblTitle->setText(QStringLiteral("Proposals"));
            view.Layout6->setVisible(true);
            view.tcProposalView->tabBar()->setVisible(true);
        }
    }

    // The two filters share the width left after 100 pixels are set aside: 900 gives (900 - 100) /
    // 2 = 400 each. A layout that has no size yet gives a negative number, and then the widths are
    // left as they are.
    const int filterWidth = (view.layFilters->width() - 100) / 2;
    if (filterWidth > 0) {
        view.laySearchFilter->setFixedWidth(filterWidth);
        view.layClassFilter->setFixedWidth(filterWidth);
    }
    // This comes after the calculations because a port that has just become available makes
    // StartReportServer publish the shown proposal at once, which needs the finished view models.
    StartReportServer();
}

void TControllerProposalNew::AfterEnterView()
{
    // BeforeEnterView gave up and has already queued the way back, so there is nothing to fill.
    if (!m_measureEngine)
        return;
    TVOApplication::WorkingOutStateMark workingOut;
    FillReportList();
    FillAdditionalIncentivesAndCosts();
    FillCostAndSavingsWebService();
    FillProposedItemCosts();
    UpdateProposalTitle();
    ScaleColumnSizes();
    PositionHeadlineLabels();

    switch (m_application.currentProposalViewStartupMode) {
    case TProposalViewStartupMode::pvsDefault:
        LoadReport();
        break;
    case TProposalViewStartupMode::pvsReport:
        LoadReport();
        view.tcProposalView->setCurrentIndex(2);
        break;
    case TProposalViewStartupMode::pvsSpecificReport: {
        // MatchFixedString compares the whole name without regard to case, so "summary" finds
        // "Summary" but not "Summary 2".
        const int index
            = view.cbReports->findText(m_application.currentProposalViewStartupReport, Qt::MatchFixedString);
        if (index >= 0) {
            // The flag keeps the new index from running DoChangeReport, which would load the
            // report a first time just before the explicit load below.
            m_fillingLists = true;
            view.cbReports->setCurrentIndex(index);
            m_fillingLists = false;
            LoadReport();
            view.tcProposalView->setCurrentIndex(2);
        }
        break;
    }
    }
    ApplyDynamicUIConfiguration();
    // The grids hold what entering worked out (item costs, prices of the allocation); written
    // into the engine as leaving writes them, so that only a change by the person differs.
    UpdateMeasureEngine();
    m_engineAsShown = EngineState();
    // A change of an earlier visit is no change of this one.
    m_isModified = false;
}

// Applies the file state's settings to the tabs and the band. It runs after the start-up tab has
// been chosen, and a file without a state object leaves tabs and band as they are.
void TControllerProposalNew::ApplyDynamicUIConfiguration()
{
    const TVOFileState *state = FindFileStateObjectForFile(m_application.CurrentFile());
    if (!state)
        return;
    std::unique_ptr<JSONDynamicUIConfiguration> configuration;
    try {
        configuration = JSONDynamicUIConfiguration::FromJSONString(ShownDynamicUIConfiguration(*state));
    } catch (const Error &error) {
        // A configuration that cannot be read is logged with its row and column and does not keep
        // the screen from opening.
        LogBadColumnJson(
            state->GetClassInfo().name(), state->ID(), QStringLiteral("DynamicUIConfiguration"), error.message());
        configuration = JSONDynamicUIConfiguration::FromJSONString(QString());
    }
    const JSONDynamicUIConfiguration &c = *configuration;
    m_isProposalEditUtilitiesVisible = !c.isProposalEditUtilitiesHidden;
    QTabWidget *tabs = view.tcProposalView;
    // The tabs are found by their page and not by a fixed number. Hiding a tab keeps its index, so
    // the calls elsewhere that select index 2 still mean the same page. An empty text in the
    // configuration keeps the tab's present label.
    const int other = tabs->indexOf(view.tabOtherCostSavings);
    const int items = tabs->indexOf(view.tabProposedItemCost);
    const int analysis = tabs->indexOf(view.tabCostSavingAnalysis);
    tabs->setTabVisible(other, !c.isProposalOtherTabHidden);
    tabs->setTabVisible(items, !c.isProposalItemCostTabHidden);
    tabs->setTabVisible(analysis, !c.isProposalCostSavingTabHidden);
    view.Rectangle1->setVisible(!c.isAddDeleteProposalHeaderHidden);
    if (!c.proposalCostSavingTabText.isEmpty())
        tabs->setTabText(analysis, c.proposalCostSavingTabText);
    if (!c.proposalOtherTabText.isEmpty())
        tabs->setTabText(other, c.proposalOtherTabText);
    if (!c.proposalItemCostTabText.isEmpty())
        tabs->setTabText(items, c.proposalItemCostTabText);
}

// Shares the grid's visible width out among ten columns: 5, 30 and 5 percent, then seven money
// columns of 8.2 percent each, 97.4 percent together. The rows must be filled before, because
// sizeHintForColumn measures the cells that are there.
void TControllerProposalNew::ScaleColumnSizes()
{
    const double w = view.sgProposedItems->viewport()->width();
    QHeaderView *header = view.sgProposedItems->horizontalHeader();
    header->resizeSection(0, int(0.05 * w));
    header->resizeSection(1, int(0.3 * w));
    header->resizeSection(2, int(0.05 * w));
    // A money column is never narrower than its widest amount: on a narrow screen the item's name
    // gives up the width, down to half its share, and the grid scrolls sideways beyond that.
    int widened = 0;
    const QAbstractItemView *cells = view.sgProposedItems; // where the widest cell's width is public
    for (int column = 3; column <= 9; ++column) {
        const int share = int(0.082 * w);
        const int needed = qMax(cells->sizeHintForColumn(column), header->sectionSizeHint(column));
        header->resizeSection(column, qMax(share, needed));
        widened += qMax(0, needed - share);
    }
    // At a width of 1000 the name starts with 300 and a money column with 82. If two money columns
    // need 100, widened is 36 and the name keeps 264. If all seven need 110, widened is 196, which
    // would leave 104, so the floor of 150 applies.
    header->resizeSection(1, qMax(int(0.15 * w), int(0.3 * w) - widened));
    // The width measured on the item grid serves these two grids as well; their three columns take
    // 99 percent of it.
    for (TProposalGrid *grid : { view.sgAdditionalCosts, view.sgAdditionalSavings }) {
        grid->horizontalHeader()->resizeSection(0, int(0.05 * w));
        grid->horizontalHeader()->resizeSection(1, int(0.7 * w));
        grid->horizontalHeader()->resizeSection(2, int(0.24 * w));
    }
}

// Puts the two headline labels above columns 4 and 8 of the item grid. The positions come from the
// header's present sections, so this has to follow ScaleColumnSizes, and it must run again
// whenever the column widths change.
void TControllerProposalNew::PositionHeadlineLabels()
{
    const QHeaderView *header = view.sgProposedItems->horizontalHeader();
    const int offset = view.sgProposedItems->x() + view.sgProposedItems->viewport()->x();
    view.lblPrice->move(offset + header->sectionViewportPosition(4), view.lblPrice->y());
    view.lblCost->move(offset + header->sectionViewportPosition(8), view.lblCost->y());
}

void TControllerProposalNew::BeforeLeaveView()
{
    if (m_webCostAndSavings)
        m_webCostAndSavings->stop();
    if (!m_measureEngine)
        return;
    // A percentage that was typed but not yet applied is taken over first. After
    // UpdateMeasureEngine it would miss the comparison below, and the person's entry would be lost
    // as if the screen had only been looked at.
    ApplyTypedFundingSourceIncentivePercentage();
    // Only a margin choice the person changed becomes the device's: the first one shown is no choice.
    if (TVOSettings *settings = m_application.Settings();
        settings && settings->ApplyPriceMethod().valueOr(0) != view.cbMarginSelector->currentIndex())
        settings->SetApplyPriceMethod(view.cbMarginSelector->currentIndex());
    UpdateMeasureEngine();
    // m_engineAsShown was taken after the same UpdateMeasureEngine call at the end of entering, so
    // an equal state means that no input changed the data in between. Comparing without that call
    // would miss edits that so far exist only in the view models.
    if (EngineState() == m_engineAsShown) {
        // Only looked at: what entering worked out is not stored, nor stamped, nor marked; the next
        // visit works it out again.
        TVOApplication::WorkingOutStateMark workingOut;
        if (TIBF_File *file = m_application.CurrentFile()) {
            file->SetFileMeasures(m_storedMeasures);
            file->SetFileProposals(m_storedProposals);
        }
        m_application.SaveAnchor();
    } else {
        SaveJSON();
    }
    // The published data is cleared while the engine is still there; AfterLeaveView frees the
    // engine afterwards.
    ClearRESTData(m_application.currentRESTData);
}

void TControllerProposalNew::AfterLeaveView()
{
    // An action still waiting must not fire once the view models below are gone. OnDeferTimer also
    // returns when there is no engine, but a quick return to this screen would give it one again.
    m_deferTimer->stop();
    m_deferredAction = DeferredAction::None;
    m_fillingLists = true;
    view.cbFundingSource->clear();
    m_fillingLists = false;
    // The rows go before the view models, because the cell handlers read those models as long as
    // the grids have rows to draw.
    view.sgProposedItems->GridModel()->SetRowCount(0);
    view.sgAdditionalCosts->GridModel()->SetRowCount(0);
    view.sgAdditionalSavings->GridModel()->SetRowCount(0);
    m_proposalDTOs.reset();
    m_proposalOptionItems.reset();
    m_fundingSourceHelper.reset();
    m_reportHelper.reset();
    m_application.SetOnSignableDocumentReceived({});
    {
        ReportLockHolder hold;
        m_measureEngine.reset();
    }
    // This pointer refers to a proposal inside the engine that was just freed, so it must not
    // outlive it.
    m_currentProposal = nullptr;
}

// ---- Report server ------------------------------------------------------------------------------

void TControllerProposalNew::StartReportServer(bool warnWhenTaken)
{
    if (!m_restartReportServer) {
        m_isWebservicePortAvailable = false;
        return;
    }
    // The old state is read before the restart overwrites it; the change from taken to free is
    // what triggers the publishing further down.
    const bool wasAvailable = m_isWebservicePortAvailable;
    const ReportServerAddress address = m_restartReportServer();
    m_reportServerPort = address.port;
    m_reportPageToken = address.pageToken;
    // Port 0 is how the restart function says that the server is not listening.
    m_isWebservicePortAvailable = m_reportServerPort != 0;
    // Report pages address the server on its usual port; it may listen on another one.
    if (m_webCostAndSavings)
        m_webCostAndSavings->ConnectLocalServer(
            TReportRESTServer::kReportPort, m_reportServerPort, http::kPageTokenHeader, m_reportPageToken);
    if (m_isWebservicePortAvailable) {
        // A port that was taken before is free now: the shown proposal was never published, so
        // the page would find nothing until the next full refresh.
        if (!wasAvailable)
            FillCostAndSavingsWebService();
        return;
    }
    // Every opening of the screen or of a report tries again; the user is told once a session.
    if (warnWhenTaken && !m_portWarningShown) {
        // The flag is set before the dialog opens, so a further call that arrives while the dialog
        // is up, for example from AppEvent, does not open a second one.
        m_portWarningShown = true;
        ShowPortWarning();
    }
}

void TControllerProposalNew::ShowPortWarning()
{
    GDialogService().MessageDialog(kPortWarning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, {});
}

// Coming back to the program is a good moment to try the port again, since the person may just
// have closed the application that held it. This happens only while the proposal screen is the
// current view and has an engine. The result tells whether the state was an activation.
bool TControllerProposalNew::AppEvent(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return false;
    if (m_presentation.GetCurrentView() == TViewEnum::EditProposalNew && m_measureEngine)
        StartReportServer();
    return true;
}

// ---- Deferral -----------------------------------------------------------------------------------

void TControllerProposalNew::Defer(DeferredAction action)
{
    // A new handler replaces a pending one: its action is dropped and the 100 ms start again.
    m_deferredAction = action;
    m_deferTimer->start();
}

void TControllerProposalNew::OnDeferTimer()
{
    m_deferTimer->stop();
    const DeferredAction action = m_deferredAction;
    // The screen may have been left since the action was deferred.
    if (!m_measureEngine)
        return;
    switch (action) {
    case DeferredAction::None:
        break;
    // The lighter refresh: it fills from the totals already calculated, without running the rules
    // or rebuilding the view models as CompleteProposalUpdate does.
    case DeferredAction::UpdateProposal:
        FillAdditionalIncentivesAndCosts();
        FillCostAndSavingsWebService();
        DoDeferredLoadReport();
        break;
    case DeferredAction::UpdateAdditionalCosts:
        DoDeferredUpdateAdditionalCosts();
        break;
    case DeferredAction::LoadReport:
        DoDeferredLoadReport();
        break;
    }
}

// ---- Band and navigation ------------------------------------------------------------------------

void TControllerProposalNew::ShowProposal(const QString &proposalID)
{
    // Switches only the current proposal and its filter; nothing is recalculated or redrawn in the
    // grids, so callers follow it with the full refresh. An id the engine does not know leaves
    // m_currentProposal null, the index at -1 and the filter empty.
    m_application.currentProposalID = proposalID;
    m_currentProposal = m_measureEngine->GetProposal(proposalID);
    // The pop-ups of this proposal read its group by position.
    m_application.currentProposalIndex = -1;
    const Proposals *proposals = m_measureEngine->GetProposals();
    for (qsizetype i = 0; i < proposals->items.count(); ++i) {
        if (proposals->items.at(i) == m_currentProposal)
            m_application.currentProposalIndex = qint32(i);
    }
    const QString filter = m_currentProposal ? m_currentProposal->classIdentifierFilter : QString();
    view.edtFilterClassType->setText(filter);
    m_filterItems = FromCommaText(filter);
    if (m_proposalDTOs)
        m_proposalDTOs->SetFilters(m_filterItems, m_searchFilterItems);
}

void TControllerProposalNew::UpdateProposalTitle()
{
    const Proposals *proposals = m_measureEngine->GetProposals();
    // n is the position counted from 1 and stays 0 when the current proposal is not in the list.
    // The second of three reads "2 of 3 proposals" with both arrows enabled; a single proposal has
    // n and m both 1, so both arrows are disabled.
    int n = 0;
    for (qsizetype i = 0; i < proposals->items.count(); ++i) {
        if (proposals->items.at(i) == m_currentProposal)
            n = int(i) + 1;
    }
    const int m = int(proposals->items.count());
    view.lblTitle->setText(m_currentProposal ? m_currentProposal->title : QString());
    view.lblSubTitle->setText(Format(QStringLiteral("%d of %d proposals"), { n, m }));
    view.btnPreviousProposal->setEnabled(n != 1);
    view.btnNextProposal->setEnabled(n != m);
    // A disabled arrow is drawn grey, so the first and last proposal read as such.
    view.btnPreviousProposal->SetForegroundColor(n != 1 ? kBlack : kNoFurtherProposalGrey);
    view.btnNextProposal->SetForegroundColor(n != m ? kBlack : kNoFurtherProposalGrey);
}

void TControllerProposalNew::DoAddProposal()
{
    // The inputs for the proposal still shown are written into the engine before ShowProposal
    // changes the current one; afterwards they would no longer belong to it.
    ApplyTypedFundingSourceIncentivePercentage();
    UpdateMeasureEngine();
    {
        ReportLockHolder hold;
        const Proposals *proposals = m_measureEngine->GetProposals();
        int number = 1;
        const auto taken = [&](const QString &title) {
            for (const auto &proposal : proposals->items) {
                if (proposal->title == title)
                    return true;
            }
            return false;
        };
        // Takes the lowest number whose title is free: with "Proposal 1" and "Proposal 3" present,
        // the new one becomes "Proposal 2". Counting the proposals instead would give a second
        // "Proposal 3".
        while (taken(Format(QStringLiteral("Proposal %d"), { number })))
            ++number;
        // The id must be read before AddProposal lengthens the list. Costs and prices are copied
        // from the proposal that was last in the list, which need not be the one shown.
        const QString previousLast = proposals->items.isEmpty() ? QString() : proposals->items.last()->id;
        const QString id = m_measureEngine->AddProposal(Format(QStringLiteral("Proposal %d"), { number }), QString());
        m_measureEngine->UseAllFirstOptionsInProposal(id);
        ShowProposal(id);
        // More than one proposal now means that there was one before, so previousLast holds a real
        // id.
        if (m_measureEngine->GetProposals()->items.count() > 1) {
            m_measureEngine->CopyProposalCostAndPricing(previousLast, id);
            m_measureEngine->UpdateFile();
        }
    }
    if (m_measureEngine->GetProposals()->items.count() > 1)
        m_application.SaveAnchor();
    CompleteProposalUpdate();
}

void TControllerProposalNew::DoDeleteProposal()
{
    // One proposal has to remain: the delete handler below takes the first of the list without
    // checking that there is one.
    if (m_measureEngine->GetProposals()->items.count() <= 1) {
        GDialogService().ShowMessage(QStringLiteral("Could not delete proposal. There must be at least one proposal"));
        return;
    }
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete the current Proposal?"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [this](QMessageBox::StandardButton button) {
            // The answer comes through a callback, and the screen may have been left by then;
            // without an engine there is nothing to delete from.
            if (button != QMessageBox::Yes || !m_measureEngine)
                return;
            GuardedCall(QStringLiteral("TControllerProposalNew.DoDeleteProposal"), [this] {
                {
                    // Deleting the current proposal leaves m_currentProposal pointing at a removed
                    // object until ShowProposal sets it anew, so both steps share one hold of the
                    // lock.
                    ReportLockHolder hold;
                    m_measureEngine->DeleteProposal(m_application.currentProposalID);
                    ShowProposal(m_measureEngine->GetProposals()->items.first()->id);
                }
                UpdateMeasureEngine();
                CompleteProposalUpdate();
            });
        });
}

void TControllerProposalNew::DoNextProposal()
{
    const Proposals *proposals = m_measureEngine->GetProposals();
    // The bound i + 1 keeps the last proposal out, so there is no step past the end. The id of the
    // next one is copied into the lambda because ChooseView first writes to the engine, and a
    // reference into the list might not survive that.
    for (qsizetype i = 0; i + 1 < proposals->items.count(); ++i) {
        if (proposals->items.at(i)->id == m_application.currentProposalID) {
            const QString next = proposals->items.at(i + 1)->id;
            ChooseView([this, next] { ShowProposal(next); });
            return;
        }
    }
}

void TControllerProposalNew::DoPreviousProposal()
{
    const Proposals *proposals = m_measureEngine->GetProposals();
    for (qsizetype i = 1; i < proposals->items.count(); ++i) {
        if (proposals->items.at(i)->id == m_application.currentProposalID) {
            const QString previous = proposals->items.at(i - 1)->id;
            ChooseView([this, previous] { ShowProposal(previous); });
            return;
        }
    }
}

// Runs a change of what is shown without letting it count as a change of the data. Pending inputs
// are written first, then the state is compared with the one last shown. If they differ,
// m_engineAsShown is left alone, so BeforeLeaveView still sees the person's earlier change and
// saves it.
void TControllerProposalNew::ChooseView(const std::function<void()> &choose)
{
    ApplyTypedFundingSourceIncentivePercentage();
    UpdateMeasureEngine();
    const bool onlyLooked = EngineState() == m_engineAsShown;
    // The mark is wanted only when nothing was changed, yet it must last through choose and the
    // refresh to the end of the function. An optional allows both, where a mark made inside the if
    // block would end with that block.
    std::optional<TVOApplication::WorkingOutStateMark> workingOut;
    if (onlyLooked)
        workingOut.emplace();
    choose();
    CompleteProposalUpdate();
    if (onlyLooked) {
        // The rows of the new view written back as leaving writes them, so that only a change by
        // the person differs.
        UpdateMeasureEngine();
        m_engineAsShown = EngineState();
    }
}

void TControllerProposalNew::DoBack()
{
    // The report server is the program's and keeps listening; it is restarted before each load.
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerProposalNew::DoEditUtilities()
{
    m_presentation.PresentView(TViewEnum::BuildingInfo);
}

void TControllerProposalNew::DoTabChange()
{
    if (!m_measureEngine)
        return;
    // Read before the percentage is applied, because the refresh that this causes resets
    // m_isModified. The beep at the end tells the person that pending changes were worked in; a
    // percentage alone, with no other change, does not beep.
    const bool modified = m_isModified;
    // Applying a typed percentage refreshes the proposal with the changes before it.
    if (!ApplyTypedFundingSourceIncentivePercentage() && modified) {
        UpdateMeasureEngine();
        CompleteProposalUpdate();
    }
    if (modified)
        QApplication::beep();
}

void TControllerProposalNew::DoOnGroupingChange()
{
    if (!m_measureEngine)
        return;
    // Grouping alters only the arrangement of the rows, so it goes through ChooseView and does not
    // make the file count as changed.
    ChooseView([this] { m_proposalDTOs->grouping = TProposalDTOGrouping(view.cbGrouping->currentIndex()); });
}

void TControllerProposalNew::DoOnSearchChange()
{
    // The text is split at spaces into lower-case words, and repeated spaces give no empty ones:
    // "LED  Tube" becomes "led" and "tube". The words are kept even when no proposal is shown.
    // Otherwise just the item grid is filled again, without recalculating.
    m_searchFilterItems.clear();
    for (const QString &word : view.edtSearch->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_searchFilterItems << word.toLower();
    if (!m_proposalDTOs)
        return;
    m_proposalDTOs->SetFilters(m_filterItems, m_searchFilterItems);
    FillProposedItemCosts();
}

void TControllerProposalNew::DoOnEditPriceClick()
{
    const bool show = !view.layPopupPriceEditor->isVisible();
    view.layPopupPriceEditor->setVisible(show);
    view.btnEditPrice->setText(show ? QStringLiteral("Hide Price") : QStringLiteral("Edit Price"));
}

void TControllerProposalNew::DoChangeReport()
{
    LoadReport();
}

void TControllerProposalNew::FillReportList()
{
    // Choosing the first report here loads nothing: the flag holds back DoChangeReport, and
    // AfterEnterView decides by the start-up mode which report is loaded.
    m_fillingLists = true;
    view.cbReports->clear();
    view.cbReports->addItems(m_reportHelper->GetReportNames());
    if (view.cbReports->count() > 0)
        view.cbReports->setCurrentIndex(0);
    m_fillingLists = false;
}

void TControllerProposalNew::DoChangeClassTypeFilter()
{
    // The button and the click on the line edit both lead here, and a dialog that is still open or
    // waiting to be freed blocks a second one.
    if (!m_measureEngine || m_tempSubController)
        return;
    auto *dialog = new TSubControllerProposalFilter(this);
    dialog->dto.filterString = view.edtFilterClassType->text();
    PresentDialog(dialog, [this] { DoProposalFilterClose(); });
}

void TControllerProposalNew::PresentDialog(TSubDialog *dialog, std::function<void()> onClose)
{
    // The dialog is recorded before it is presented, so the check for an open dialog already works
    // while it is being shown. CloseTempSubController later clears the record.
    m_tempSubController = dialog;
    dialog->SetOnClose([this, onClose = std::move(onClose)] {
        GuardedCall(QStringLiteral("TControllerProposalNew.DialogClose"), onClose);
    });
    dialog->Present(&view);
}

void TControllerProposalNew::CloseTempSubController()
{
    // Freed from the event loop, never inside the dialog's own event.
    QPointer<TSubDialog> dialog = m_tempSubController;
    // The QPointer becomes null if the dialog is destroyed before the timer fires, so it is not
    // deleted twice. The member is cleared only if it still refers to this dialog; one opened in
    // the meantime stays recorded.
    QTimer::singleShot(1, this, [this, dialog] {
        if (dialog)
            dialog->deleteLater();
        if (m_tempSubController == dialog)
            m_tempSubController = nullptr;
    });
}

// ---- The full refresh ---------------------------------------------------------------------------

void TControllerProposalNew::CompleteProposalUpdate()
{
    // Calculation comes first and display second: the rules, the item rows, the missing cost items
    // and the totals, then the grids. FillCostAndSavingsWebService must come before LoadReport,
    // because the report page reads the proposal that it publishes.
    HandleIsEvaluateOnProposalCalculation();
    InitializeViewModelProposedItemCost();
    UpdateMissingCostItemsWithFundingSource();
    InitializeViewModelAdditionalIncentivesAndCosts();
    CalculateCostAndSavings();
    FillAdditionalIncentivesAndCosts();
    FillCostAndSavingsWebService();
    LoadReport();
    FillProposedItemCosts();
    UpdateProposalTitle();
    UpdateProposalFundingSourceIncentives();
    // What was entered is now part of the calculated figures, so a following tab change has
    // nothing left to apply.
    m_isModified = false;
    ++m_refreshCount;
}

// ---- Numbers ------------------------------------------------------------------------------------

double TControllerProposalNew::ReadNumber(const QString &text, bool &ok) const
{
    // Blanks around the number are accepted. Callers must look at ok before using the result,
    // since a text that is no number still returns a value.
    return TextToFloat(text.trimmed(), &ok);
}

QString TControllerProposalNew::FormatNumber(double value) const
{
    return FloatToText(value);
}

void TControllerProposalNew::StampProposal()
{
    // The time of the last change is written under the report lock, like the other changes to the
    // engine's proposals in this source. Without a current proposal nothing is stamped.
    ReportLockHolder hold;
    if (m_currentProposal)
        m_measureEngine->UpdateLastChanged(m_currentProposal->id);
}

} // namespace kirn
