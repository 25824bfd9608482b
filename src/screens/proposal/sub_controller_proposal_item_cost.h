// The cost and price dialog of one proposed item: material and labour prices, costs and taxes,
// with a margin and a tax percentage that fill the prices and taxes from the costs. Done hands the
// six amounts back and keeps the margin selector's choice in the settings; Cancel and a tap on the
// overlay hand back the opener's own amounts.
#pragma once

#include "app/controls/sub_dialog.h"
#include "screens/proposal/proposal_dialog_frame.h"

#include <QHash>
#include <QList>

class QComboBox;

namespace kirn {

struct TSubControllerProposalItemCostDTO {
    QString title;
    double priceMaterial = 0;
    double priceLabor = 0;
    double costMaterial = 0;
    double costLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
};

class TSubViewFrmProposalItemCost : public TProposalDialogFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmProposalItemCost(QWidget *parent);

    TVeltrinNumberBox *edtPriceMaterial;
    TVeltrinNumberBox *edtPriceLabor;
    TVeltrinNumberBox *edtCostMaterial;
    TVeltrinNumberBox *edtCostLabor;
    TVeltrinNumberBox *edtTaxMaterial;
    TVeltrinNumberBox *edtTaxInstallation;
    TVeltrinNumberBox *edtPriceMargin;
    QComboBox *cbMarginSelector;
    TVeltrinButton *btnApplyMargin;
    TVeltrinNumberBox *edtTax;
    QComboBox *cbTaxSelector;
    TVeltrinButton *btnApplyTax;
};

class TSubControllerProposalItemCost : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerProposalItemCost(QObject *parent = nullptr);

    TSubControllerProposalItemCostDTO dto;

    void DoOk() override;
    void DoCancel() override { Close(); }
    void DoApplyMargin();
    void DoApplyTax();
    TSubViewFrmProposalItemCost *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    QSize FrameSize(const QSize &overlay) const override;

private:
    // The cost boxes with the member of the copy each shows.
    QList<std::pair<TVeltrinNumberBox *, double *>> costBoxes();

    TSubViewFrmProposalItemCost *view = nullptr;
    // What each cost box showed when the dialog opened: a box left so keeps the copy's number,
    // which it may show rounded or cannot show at all (a negative cost).
    QHash<const TVeltrinNumberBox *, QString> costsShown;
};

// The proposal dialogs take 80 % of their opener's view.
QSize ProposalDialogSize(const QSize &overlay);

} // namespace kirn
