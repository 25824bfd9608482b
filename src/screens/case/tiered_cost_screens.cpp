/*
 * Holds two screens, one that creates a tiered cost for the current utility and one that edits the
 * current tiered cost, each as a frame with its controller. The frames lay out the boxes and
 * register their controllers; the controllers move texts between the boxes and the tier. Both
 * write through writeTier, so names and numbers are treated alike. They differ in when they write:
 * the create screen in DoOk, the edit screen in BeforeLeaveView. In each controller PrepareView
 * has to run before BeforeEnterView, which uses the tool header part made there.
 */
#include "screens/case/tiered_cost_screens.h"

#include "app/controls/content_header.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/sidebar.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/guarded_call.h"
#include "app/nullable_double_text.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/ui_font.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "model/ibf_utility.h"
#include "screens/case/create_form_footer.h"
#include "screens/case/new_operating_schedule.h"
#include "screens/case/screen_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

const QString kUnnamed = QStringLiteral("Unnamed Tiered Cost");

// Writes the three texts into the tier: an empty name is "Unnamed Tiered Cost", a number text
// that is not a number is no number.
void writeTier(TIBF_TieredCost *tier, const QLineEdit *name, const QLineEdit *maxUnits, const QLineEdit *costPerUnit)
{
    // Only a text without any character counts as empty; a name of blanks is kept as typed.
    tier->SetName(name->text().isEmpty() ? kUnnamed : name->text());
    tier->SetMaxUnit(StringToNullableDouble(maxUnits->text()));
    tier->SetCostPerUnit(StringToNullableDouble(costPerUnit->text()));
}

} // namespace

// Lays out the form and then makes the controller, which gets the finished frame by reference.
TNewTieredCost::TNewTieredCost(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NewTieredCost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolHeader1 = AddToolHeaderRow(this, layout);
    QVBoxLayout *form = AddCreateForm(this, layout, QStringLiteral("New Tiered Cost"));
    edtName = AddLabelledEdit(this, form, QStringLiteral("Name"), NewTextEdit(this, QStringLiteral("edtName")));
    edtMaxUnits = AddLabelledEdit(
        this, form, QStringLiteral("Max Units"), NewNumberEdit(this, QStringLiteral("edtMaxUnits"), QString()));
    edtCostPerUnit = AddLabelledEdit(
        this, form, QStringLiteral("Cost Per Unit"), NewNumberEdit(this, QStringLiteral("edtCostPerUnit"), QString()));
    const CreateFormFooter footer = AddCreateFormFooter(this, form, QStringLiteral("This Creates a New Tiered Cost"));
    btnCancel = footer.cancel;
    btnContinue = footer.create;
    lblBuildNumber = footer.buildNumber;

    m_controller = std::make_unique<TControllerNewTieredCost>(*this, presentation, application);
    // The presentation controller gets a plain pointer; the frame keeps the ownership through
    // m_controller.
    presentation.RegisterViewController(TViewEnum::NewTieredCost, m_controller.get());
}

// Defaulted in this file, where the controller's type is complete, as the unique_ptr member needs
// for deleting it.
TNewTieredCost::~TNewTieredCost() = default;

TControllerNewTieredCost::TControllerNewTieredCost(
    TNewTieredCost &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
{
}

TControllerNewTieredCost::~TControllerNewTieredCost() = default;

// Meant to run once per controller: a second call would connect the buttons again, and one click
// would then run DoOk twice and create two tiers.
void TControllerNewTieredCost::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    // The button is also the connection's context object, so the connection ends with the button.
    // The lambda captures the controller itself, which must therefore be alive whenever a click
    // arrives.
    QObject::connect(view.btnCancel, &QAbstractButton::clicked, view.btnCancel,
        [this] { GuardedCall(QStringLiteral("TControllerNewTieredCost.DoBack"), [this] { DoBack(); }); });
    QObject::connect(view.btnContinue, &QAbstractButton::clicked, view.btnContinue,
        [this] { GuardedCall(QStringLiteral("TControllerNewTieredCost.DoOk"), [this] { DoOk(); }); });
}

// Empties the boxes on each entry, because the frame outlives a single use and would otherwise
// offer the texts of the tier created before.
void TControllerNewTieredCost::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.edtName->clear();
    view.edtMaxUnits->clear();
    view.edtCostPerUnit->clear();
}

// Creates the tier from the boxes, links it with the current utility in both directions, saves and
// goes back. With an empty name, "500" as max units and "0.12" as cost, the utility gets a tier
// "Unnamed Tiered Cost" with 500 and 0.12.
void TControllerNewTieredCost::DoOk()
{
    TIBF_Utility *utility = m_application.currentUtility;
    // Without a utility there is nothing to attach a tier to, so this is checked before one is
    // allocated; the screen is still left.
    if (!utility) {
        Log(ltInfo, QStringLiteral("TControllerNewTieredCost.DoOk: no current utility, no tiered cost created"));
        m_presentation.BackWithWaitMessage(CWaitMessage);
        return;
    }
    auto *tier = new TIBF_TieredCost;
    // Filled before it is appended, so the utility's list does not receive a blank tier. The boxes
    // go by position, max units before cost; as they share one type, the compiler would not notice
    // a swap.
    writeTier(tier, view.edtName, view.edtMaxUnits, view.edtCostPerUnit);
    utility->TieredCosts().append(tier);
    // The link back from the tier to its utility, set separately from the list entry; both are in
    // place before SaveAnchor is called.
    tier->SetUtility(utility);
    m_application.SaveAnchor();
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// Cancel creates nothing. The typed texts stay in the boxes until BeforeEnterView clears them.
void TControllerNewTieredCost::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// Here the cost box stands above the max units box, the other way round than in the create form.
// The controller reaches the boxes by member name, so their order on the screen does not matter to
// it.
TViewEditTieredCost::TViewEditTieredCost(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEditTieredCost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolHeader1 = AddToolHeaderRow(this, layout);
    NavigationHeader1 = AddNavigationHeaderRow(this, layout);
    // The style's spacing between the content header and the form.
    const EditScreenBody body = AddEditScreenBody(this, layout, -1);
    Sidebar1 = body.sidebar;
    ContentHeader1 = body.contentHeader;
    edtName = AddLabelledEdit(this, body.form, QStringLiteral("Name"), NewTextEdit(this, QStringLiteral("edtName")));
    edtCostPerUnit = AddLabelledEdit(this, body.form, QStringLiteral("Cost Per Unit"),
        NewNumberEdit(this, QStringLiteral("edtCostPerUnit"), QString()));
    edtMaxUnits = AddLabelledEdit(
        this, body.form, QStringLiteral("Max Units"), NewNumberEdit(this, QStringLiteral("edtMaxUnits"), QString()));
    // The stretch at the end keeps the boxes together at the top of the form.
    body.form->addStretch(1);

    m_controller = std::make_unique<TControllerViewEditTieredCost>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::ViewEditTieredCost, m_controller.get());
}

TViewEditTieredCost::~TViewEditTieredCost() = default;

TControllerViewEditTieredCost::TControllerViewEditTieredCost(
    TViewEditTieredCost &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
{
}

TControllerViewEditTieredCost::~TControllerViewEditTieredCost() = default;

void TControllerViewEditTieredCost::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    ConnectBackButton(
        view.NavigationHeader1, QStringLiteral("TControllerViewEditTieredCost.DoBack"), [this] { DoBack(); });
    view.ContentHeader1->Setup(QStringLiteral("View/Edit a Tiered Cost"), QString(), QStringLiteral("D"), kFrameGrey);
}

// Fills the boxes from the current tier. Without one they are emptied, so that the texts of a tier
// shown earlier do not remain.
void TControllerViewEditTieredCost::BeforeEnterView()
{
    cpToolHeader->Initialize();
    const TIBF_TieredCost *tier = m_application.currentTieredCost;
    if (!tier)
        Log(ltInfo, QStringLiteral("TControllerViewEditTieredCost.BeforeEnterView: no current tiered cost"));
    view.edtName->setText(tier ? tier->Name() : QString());
    // A number makes a round trip: it is turned into text here and read back by
    // StringToNullableDouble on leaving, even when the user changed nothing. The two functions
    // must therefore agree on the text's format.
    view.edtMaxUnits->setText(tier ? NullableDoubleToString(tier->MaxUnit()) : QString());
    view.edtCostPerUnit->setText(tier ? NullableDoubleToString(tier->CostPerUnit()) : QString());
}

// Writes the boxes back on leaving, without asking whether anything was changed. An emptied name
// box renames the tier to "Unnamed Tiered Cost", and an emptied number box leaves it without that
// number.
void TControllerViewEditTieredCost::BeforeLeaveView()
{
    // The current tier is looked up again rather than remembered from entry, so it must still be
    // the one whose texts are in the boxes.
    TIBF_TieredCost *tier = m_application.currentTieredCost;
    if (!tier) {
        Log(ltInfo,
            QStringLiteral("TControllerViewEditTieredCost.BeforeLeaveView: no current tiered cost, nothing written"));
        return;
    }
    writeTier(tier, view.edtName, view.edtMaxUnits, view.edtCostPerUnit);
}

// Only asks for the way back; the texts are written in BeforeLeaveView, not here.
void TControllerViewEditTieredCost::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
