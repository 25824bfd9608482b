// The proposal screen's frame: the navigation header, the proposal band (title, position, previous,
// next, delete and add), and the three tabs "Proposed Item Cost" (filters, price editor, item
// grid), "Other Cost / Savings" (the two additional grids) and "Cost Saving Analysis" (report list,
// missing-utilities bar and the host of the report browser). The frame makes its controller and
// registers it under EditProposalNew.
#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace kirn {

class Rectangle;
class TControllerProposalNew;
class TNavigationHeader;
class TPresentationController;
class TProposalGrid;
class TVOApplication;
class TVeltrinButton;
class TVeltrinImageButton;

// Where the program's report server listens (port 0: the port could not be bound) and the token
// its page's requests carry.
struct ReportServerAddress {
    int port = 0;
    QByteArray pageToken;
};

// Stops and starts the program's report server and says where it listens. Empty when the program
// runs no report server.
using ReportServerRestart = std::function<ReportServerAddress()>;

class TProposalViewNew : public QWidget {
    Q_OBJECT
public:
    TProposalViewNew(QWidget *parent, TPresentationController &presentation, TVOApplication &application,
        ReportServerRestart restartReportServer);
    ~TProposalViewNew() override;

    TControllerProposalNew &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    QWidget *Layout6;
    Rectangle *Rectangle1;
    TVeltrinImageButton *btnPreviousProposal;
    TVeltrinImageButton *btnNextProposal;
    TVeltrinImageButton *btnDeleteProposal;
    TVeltrinImageButton *btnAddProposal;
    QLabel *lblTitle;
    QLabel *lblSubTitle;

    QTabWidget *tcProposalView;
    QWidget *tabProposedItemCost;
    QWidget *tabOtherCostSavings;
    QWidget *tabCostSavingAnalysis;

    QWidget *layFilters;
    QWidget *layClassFilter;
    QLineEdit *edtFilterClassType;
    TVeltrinButton *btnChangeClassTypeFilter;
    QWidget *laySearchFilter;
    QLineEdit *edtSearch;
    TVeltrinButton *btnEditPrice;
    QWidget *layPopupPriceEditor;
    QComboBox *cbFundingSource;
    QLabel *lblFundingSourcePrompt;
    QLineEdit *edtMargin;
    TVeltrinButton *btnApplyMargin;
    QComboBox *cbMarginSelector;
    QLineEdit *edtTax;
    TVeltrinButton *btnApplyTax;
    QComboBox *cbTaxSelector;
    QLineEdit *edtFundingSourceIncentivePercentage;
    TVeltrinButton *btnApplyFundingSourceIncentivePercentage;
    QLabel *lblFundingSourceIncentiveAmkount;
    QLabel *lblPrice;
    QLabel *lblCost;
    QComboBox *cbGrouping;
    QLabel *lblAmbiguous;
    TProposalGrid *sgProposedItems;

    TProposalGrid *sgAdditionalCosts;
    TProposalGrid *sgAdditionalSavings;

    QWidget *layBrowser;
    QWidget *layUtilityMissing;
    TVeltrinButton *btnEditUtilities;
    QComboBox *cbReports;

private:
    std::unique_ptr<TControllerProposalNew> m_controller;
};

} // namespace kirn
