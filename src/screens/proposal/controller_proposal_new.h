// The proposal screen's controller: one measures engine bound to the current file for as long as
// the screen is shown; the grids' view model of the shown proposal, the proposal band and its
// navigation, the price editor (allocation, margin, tax, allocation incentive), the additional
// costs and savings, the fixed order of the full refresh, the write-back into the engine under the
// report lock, and the report page written to "tempReport.html" and shown in the report browser.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/controls/veltrin_web_container.h"
#include "app/view_controller_base_impl.h"
#include "helpers/nullable.h"
#include "screens/proposal/proposal_dtos.h"
#include "screens/proposal/proposal_view_new.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace kirn {

class Proposal;
class TFundingSourceHelper;
class TMeasuresEngine;
class TReportHelper;
class TSubDialog;
class TVeltrinWebContainer;
struct TFileItemsAndOptionsForProposal;
struct TGridCell;
struct TSubControllerProposalIncentiveDTO;
struct TSubControllerProposalItemCostDTO;

class TControllerProposalNew : public QObject, public TViewControllerBaseImpl {
    Q_OBJECT
public:
    TControllerProposalNew(TProposalViewNew &view, TPresentationController &presentation, TVOApplication &application,
        ReportServerRestart restartReportServer);
    ~TControllerProposalNew() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    // ---- Screen (band, navigation, refresh) ----
    void DoBack();
    void DoEditUtilities();
    void DoAddProposal();
    void DoDeleteProposal();
    void DoNextProposal();
    void DoPreviousProposal();
    void DoTabChange();
    void DoOnGroupingChange();
    void DoOnSearchChange();
    void DoChangeClassTypeFilter();
    void DoOnEditPriceClick();
    void DoChangeReport();
    // The application became active: while this screen is current the report server restarts.
    bool AppEvent(Qt::ApplicationState state);
    void CompleteProposalUpdate();
    void UpdateProposalTitle();
    void FillReportList();
    void CloseTempSubController();

    // ---- Item costs (view model and grid) ----
    void InitializeViewModelProposedItemCost();
    void FillProposedItemCosts();
    void AddUsage(TProposalItemCostDTO *data);
    void RemoveUsage(TProposalItemCostDTO *data);
    void UpdateUsageFlags(const TProposalItemCostDTO &option, bool value);
    void UpdateAssociatedUsageFlags(const TProposalItemCostDTO &option, bool value);
    TGridCell GridProposedItemCostGetValue(int row, int column) const;
    void GridProposedItemCostCellClick(int row, int column);

    // ---- Allocations and rules ----
    void DoFundingSourceChange();
    void DoApplyFundingSourceIncentivePercentage();
    // Before the shown proposal goes (the screen left by any way, another proposal, tab or
    // grouping): a percentage typed into the allocation incentive box and not applied is applied as
    // its Apply applies it. True when it was applied.
    bool ApplyTypedFundingSourceIncentivePercentage();
    void InitializeViewModelProposedItemPriceFromFundingSource();
    void UpdateMissingCostItemsWithFundingSource();
    void UpdateProposalFundingSourceIncentives();
    void HandleIsEvaluateOnProposalCalculation();

    // ---- Additional costs, margin, tax, dialogs ----
    void InitializeViewModelAdditionalIncentivesAndCosts();
    void FillAdditionalIncentivesAndCosts();
    TGridCell GridAddtionalCostsGetValue(int row, int column) const;
    TGridCell GridAddtionalIncentivesGetValue(int row, int column) const;
    void GridAddtionalCostsCellClick(int row, int column);
    void GridAddtionalIncentivesCellClick(int row, int column);
    void GridAddtionalCostsSetValue(int row, int column, const QString &value);
    void GridAddtionalIncentivesSetValue(int row, int column, const QString &value);
    void DoDeferredUpdateAdditionalCosts();
    void DoApplyMargin();
    void DoApplyTax();

    // ---- Engine update and report ----
    void UpdateMeasureEngine();
    void SaveJSON();
    // The engine's measures and proposals as UpdateFile writes them.
    QString EngineState() const;
    void CalculateCostAndSavings();
    void FillCostAndSavingsWebService();
    void LoadReport();
    void DoDeferredLoadReport();
    // Whether the screen took the document: false while one of its dialogs is open.
    bool DoOnSignableDocumentGenerated();

    // For tests and the benchmark.
    TMeasuresEngine *measureEngine() const { return m_measureEngine.get(); }
    Proposal *currentProposal() const { return m_currentProposal; }
    TProposalDTOs *proposalDTOs() const { return m_proposalDTOs.get(); }
    TSubDialog *tempSubController() const { return m_tempSubController; }
    TVeltrinWebContainer *webCostAndSavings() const { return m_webCostAndSavings; }
    bool isModified() const { return m_isModified; }
    bool isWebservicePortAvailable() const { return m_isWebservicePortAvailable; }
    // How many report pages were loaded into the browser since the screen was prepared.
    int reportLoadCount() const { return m_reportLoadCount; }
    // The item rows are rebuilt when that many full refreshes ran.
    int refreshCount() const { return m_refreshCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class DeferredAction { None, UpdateProposal, UpdateAdditionalCosts, LoadReport };

    void SetupTableEvents();
    // Restarts the report server; when its port is taken, the first failure of the session that
    // may warn shows the port warning.
    void StartReportServer(bool warnWhenTaken = true);
    void ShowPortWarning();
    // Sets the deferral timer's handler and starts it; a pending handler is dropped.
    void Defer(DeferredAction action);
    void OnDeferTimer();
    void ShowProposal(const QString &proposalID);
    // A view choice (a grouping, another proposal): edits made before it reach the engine, then
    // choose() and the full refresh run. What the refresh works out is no change of the person's:
    // it marks nothing, and when nothing was changed before, the engine as the choice shows it is
    // what leaving compares against.
    void ChooseView(const std::function<void()> &choose);
    void FillAllocationList();
    void ApplyDynamicUIConfiguration();
    void ScaleColumnSizes();
    void PositionHeadlineLabels();
    void ShowUtilityMissing();
    void ApplyPercentToShownRows(bool isMargin);
    void PresentDialog(TSubDialog *dialog, std::function<void()> onClose);
    void OpenItemCostDialog(int row);
    void OpenIncentiveDialog(bool isSaving, int row);
    void DoProposalItemCostClose();
    void DoProposalIncentiveClose();
    // Whether the closed dialog holds other values than the row or item it was opened for.
    bool ItemCostsDiffer(const TSubControllerProposalItemCostDTO &d) const;
    bool AdditionalItemDiffers(const TSubControllerProposalIncentiveDTO &d) const;
    void DoProposalFilterClose();
    void AddAdditionalItem(bool isSaving);
    void DeleteAdditionalItem(bool isSaving, int row);
    void SetAdditionalItem(bool isSaving, const QString &itemID, const QString &title, double amount);
    void RedrawPriceColumns();
    void StampProposal();
    double ReadNumber(const QString &text, bool &ok) const;
    // Puts a percentage into the allocation incentive box: the proposal's, or an allocation's
    // default as a suggestion. The person's typing is what differs from it.
    void ShowFundingSourceIncentivePercentage(double percent);
    bool IsFundingSourceIncentivePercentageTyped() const;
    bool applyFundingSourceIncentivePercentage();
    // A percentage typed into the price editor; a text that is not a number (or a negative one
    // where that is not allowed) is refused with a message and gives ok false.
    double ReadPercent(const QString &text, bool mayBeNegative, bool &ok) const;
    QString FormatNumber(double value) const;
    void DoSCSignableDocumentClose();

    TProposalViewNew &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    ReportServerRestart m_restartReportServer;

    std::unique_ptr<TMeasuresEngine> m_measureEngine;
    Proposal *m_currentProposal = nullptr;
    QTimer *m_deferTimer = nullptr;
    DeferredAction m_deferredAction = DeferredAction::None;
    QPointer<TVeltrinWebContainer> m_webCostAndSavings;
    std::unique_ptr<TProposalDTOs> m_proposalDTOs;
    std::unique_ptr<TFileItemsAndOptionsForProposal> m_proposalOptionItems;
    std::unique_ptr<TFundingSourceHelper> m_fundingSourceHelper;
    std::unique_ptr<TReportHelper> m_reportHelper;
    bool m_isModified = false;
    // What the allocation incentive box was last given by the screen.
    double m_fundingSourceIncentiveShown = 0;
    // What the file held before entering worked anything out (a first proposal, proposal copies of
    // the measures), and the engine as the screen last showed it without a change by the person
    // (after entering, and after each view choice made before any change): leaving without a
    // change by the person puts the file's columns back instead of storing what was only worked out.
    Nullable<QString> m_storedMeasures;
    Nullable<QString> m_storedProposals;
    QString m_engineAsShown;
    QPointer<TSubDialog> m_tempSubController;
    // The row an open item-cost dialog edits, and the view model it belongs to.
    TProposalItemCostDTO *m_dialogItemRow = nullptr;
    int m_dialogAreaRow = 0;
    int m_viewModelGeneration = 0;
    int m_dialogGeneration = 0;
    // The item an open incentive dialog edits.
    QString m_dialogItemID;
    bool m_isWebservicePortAvailable = true;
    // Where the report server listens since its last start (0: not listening).
    int m_reportServerPort = 0;
    QByteArray m_reportPageToken;
    bool m_portWarningShown = false;
    bool m_isSimplifiedProposal = false;
    QStringList m_filterItems;
    QStringList m_searchFilterItems;
    bool m_isProposalEditUtilitiesVisible = true;
    bool m_fillingLists = false;
    int m_reportLoadCount = 0;
    int m_refreshCount = 0;
};

} // namespace kirn
