/*
 * Edits the prices, costs and taxes of one proposal item and can work out prices and taxes from
 * percentages. The dto fills the boxes in CreateFrame; the Apply actions then work from box to
 * box, and DoOk alone copies changed boxes into the dto. The text of each amount box at opening is
 * remembered so that DoOk can tell which were edited. The chosen margin target is also kept in the
 * application settings, where the next dialog picks it up.
 */
#include "screens/proposal/sub_controller_proposal_item_cost.h"

#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_number_box.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/money_text.h"
#include "model/vo_settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace kirn {

namespace {

constexpr double kAmountMaximum = 100000000;
// At this limit the margin factor is 10000 / 100 + 1 = 101.
constexpr double kPercentMaximum = 10000;

// The two selectors' choices; their index says which of material and labour a percentage goes to.
const QStringList &applyChoices()
{
    static const QStringList choices { QStringLiteral("Material & Labor"), QStringLiteral("Material Only"),
        QStringLiteral("Labor Only") };
    return choices;
}

// An index of -1, a selector without a choice, matches neither test, so Apply then changes
// nothing.
bool appliesToMaterial(int index) { return index == 0 || index == 1; }
bool appliesToLabor(int index) { return index == 0 || index == 2; }

// Parses the text currently in the box, the same text that DoOk compares.
double boxAmount(const TVeltrinNumberBox *box) { return StringToMoney(box->text()); }

} // namespace

// Shared by the three proposal dialogs. Multiplying before dividing matters in integer arithmetic,
// since 8 / 10 alone would be 0. A width of 1024 gives 8192 / 10 = 819, rounded down.
QSize ProposalDialogSize(const QSize &overlay)
{
    return QSize(overlay.width() * 8 / 10, overlay.height() * 8 / 10);
}

TSubViewFrmProposalItemCost::TSubViewFrmProposalItemCost(QWidget *parent)
    : TProposalDialogFrame(QStringLiteral("TSubViewFrmProposalItemCost"), parent)
{
    edtPriceMaterial = AddNumberRow("edtPriceMaterial", QStringLiteral("Material Price"), kAmountMaximum);
    edtPriceLabor = AddNumberRow("edtPriceLabor", QStringLiteral("Labor Price"), kAmountMaximum);
    edtCostMaterial = AddNumberRow("edtCostMaterial", QStringLiteral("Material Cost"), kAmountMaximum);
    edtCostLabor = AddNumberRow("edtCostLabor", QStringLiteral("Labor Cost"), kAmountMaximum);
    edtTaxMaterial = AddNumberRow("edtTaxMaterial", QStringLiteral("Material Tax"), kAmountMaximum);
    edtTaxInstallation = AddNumberRow("edtTaxInstallation", QStringLiteral("Installation Tax"), kAmountMaximum);

    // "Margin [%]" and "Tax [%]": a percentage, what it applies to, and Apply.
    auto percentRow = [this](const char *boxName, const QString &caption, const char *selectorName,
                          const char *buttonName, TVeltrinNumberBox *&box, QComboBox *&selector,
                          TVeltrinButton *&apply) {
        // The last three parameters are references to pointers, so the assignments below set the
        // members of the view.
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(caption, this);
        label->setMinimumWidth(140);
        box = new TVeltrinNumberBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setRange(0, kPercentMaximum);
        box->setMinimumHeight(32);
        selector = new QComboBox(this);
        selector->setObjectName(QString::fromLatin1(selectorName));
        selector->addItems(applyChoices());
        selector->setMinimumHeight(32);
        apply = new TVeltrinButton(this);
        apply->setObjectName(QString::fromLatin1(buttonName));
        apply->setText(QStringLiteral("Apply"));
        apply->setFixedSize(90, 36);
        row->addWidget(label);
        row->addWidget(box, 1);
        row->addWidget(selector, 1);
        row->addWidget(apply);
        Body()->addLayout(row);
    };
    percentRow("edtPriceMargin", QStringLiteral("Margin [%]"), "cbMarginSelector", "btnApplyMargin", edtPriceMargin,
        cbMarginSelector, btnApplyMargin);
    percentRow("edtTax", QStringLiteral("Tax [%]"), "cbTaxSelector", "btnApplyTax", edtTax, cbTaxSelector, btnApplyTax);
    Body()->addStretch(1);
    AddButtons();
}

TSubControllerProposalItemCost::TSubControllerProposalItemCost(QObject *parent)
    : TSubDialog(parent)
{
}

QSize TSubControllerProposalItemCost::FrameSize(const QSize &overlay) const
{
    return ProposalDialogSize(overlay);
}

QWidget *TSubControllerProposalItemCost::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmProposalItemCost(overlay);
    view->lblTitle->setText(QStringLiteral("Cost and price for %1").arg(dto.title));
    view->edtPriceMaterial->setValue(dto.priceMaterial);
    view->edtPriceLabor->setValue(dto.priceLabor);
    view->edtCostMaterial->setValue(dto.costMaterial);
    view->edtCostLabor->setValue(dto.costLabor);
    view->edtTaxMaterial->setValue(dto.taxMaterial);
    view->edtTaxInstallation->setValue(dto.taxInstallation);
    // Has to follow the setValue calls: what is stored is the text as the box formats it, and DoOk
    // compares against exactly that.
    for (const auto &[box, member] : costBoxes())
        costsShown.insert(box, box->text());
    // Only a suggestion; no price changes until Apply is pressed.
    view->edtPriceMargin->setValue(10);
    const Nullable<qint32> method = GApplication->Settings()->ApplyPriceMethod();
    // An unset method counts as 0, material and labor. Both selectors start from this one setting.
    const int index = method.hasValue() ? method.value() : 0;
    view->cbMarginSelector->setCurrentIndex(index);
    view->cbTaxSelector->setCurrentIndex(index);
    GApplication->SaveAnchor();

    // Ties a button to a member function and runs it through GuardedCall under the given name.
    // With this as the context object, the connection ends when the controller is destroyed.
    auto wire = [this](TVeltrinButton *button, const QString &name, void (TSubControllerProposalItemCost::*action)()) {
        connect(button, &QAbstractButton::clicked, this, [this, name, action] { GuardedCall(name, [this, action] { (this->*action)(); }); });
    };
    wire(view->btnApplyMargin, QStringLiteral("TSubControllerProposalItemCost.DoApplyMargin"),
        &TSubControllerProposalItemCost::DoApplyMargin);
    wire(view->btnApplyTax, QStringLiteral("TSubControllerProposalItemCost.DoApplyTax"),
        &TSubControllerProposalItemCost::DoApplyTax);
    wire(view->btnDone, QStringLiteral("TSubControllerProposalItemCost.DoOk"), &TSubControllerProposalItemCost::DoOk);
    wire(view->btnCancel, QStringLiteral("TSubControllerProposalItemCost.DoCancel"),
        &TSubControllerProposalItemCost::DoCancel);
    return view;
}

// The single pairing of amount boxes with dto fields, used for remembering the texts and for
// writing back. A new amount box needs an entry here, or its edits never reach the dto. The
// percentage boxes are left out because they only feed the Apply actions. The view must exist
// before this is called.
QList<std::pair<TVeltrinNumberBox *, double *>> TSubControllerProposalItemCost::costBoxes()
{
    return { { view->edtPriceMaterial, &dto.priceMaterial }, { view->edtPriceLabor, &dto.priceLabor },
        { view->edtCostMaterial, &dto.costMaterial }, { view->edtCostLabor, &dto.costLabor },
        { view->edtTaxMaterial, &dto.taxMaterial }, { view->edtTaxInstallation, &dto.taxInstallation } };
}

// Sets the price to the cost plus a percentage of the cost: a cost of 200 with 10 gives a factor
// of 1.1 and a price of 220. The tax boxes keep their amounts, so the tax has to be applied again
// after a new margin.
void TSubControllerProposalItemCost::DoApplyMargin()
{
    const int index = view->cbMarginSelector->currentIndex();
    const double factor = boxAmount(view->edtPriceMargin) / 100 + 1;
    if (appliesToMaterial(index))
        view->edtPriceMaterial->setValue(boxAmount(view->edtCostMaterial) * factor);
    if (appliesToLabor(index))
        view->edtPriceLabor->setValue(boxAmount(view->edtCostLabor) * factor);
}

// Takes the tax from the prices now in the boxes, not from the costs: a price of 220 with 5 gives
// 11.
void TSubControllerProposalItemCost::DoApplyTax()
{
    const int index = view->cbTaxSelector->currentIndex();
    const double percent = boxAmount(view->edtTax);
    if (appliesToMaterial(index))
        view->edtTaxMaterial->setValue(boxAmount(view->edtPriceMaterial) * percent / 100);
    if (appliesToLabor(index))
        view->edtTaxInstallation->setValue(boxAmount(view->edtPriceLabor) * percent / 100);
}

void TSubControllerProposalItemCost::DoOk()
{
    if (IsClosed())
        return;
    // A box whose text is unchanged leaves its dto field alone, so digits that the box does not
    // show survive. If 12.3456 is shown as 12.35, Done without an edit keeps 12.3456.
    for (const auto &[box, member] : costBoxes())
        if (costsShown.value(box) != box->text())
            *member = boxAmount(box);
    // Only a margin choice the person changed becomes the device's: the first one shown is no choice.
    TVOSettings *settings = GApplication->Settings();
    // An unset method with the selector still at 0 stays unset, while choosing Labor Only stores
    // 2. The choice in the tax selector is not stored.
    if (settings->ApplyPriceMethod().valueOr(0) != view->cbMarginSelector->currentIndex())
        settings->SetApplyPriceMethod(Nullable<qint32>(view->cbMarginSelector->currentIndex()));
    Close();
}

} // namespace kirn
