/*
 * Builds the pop-up's widgets and runs its visit from entry to leaving. The view's constructor
 * creates the controls first, then the controller that refers to them, and registers it with the
 * presentation controller. On each entry the controller places the pop-over and makes a fresh
 * editor from the current file's transformation groups. That editor is the shared state: it exists
 * only between a successful entry and leaving, and DoOk writes back to the file only while it is
 * there. Both buttons end in the same step back.
 */
#include "screens/proposal/pop_override_control_energy_reduction.h"

#include "app/controls/callout_panel.h"
#include "app/controls/palette.h"
#include "app/controls/popover_position.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "screens/proposal/energy_reduction_editor_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr int kPopoverWidth = 600;
constexpr int kPopoverHeight = 680;

} // namespace

TPopOverrideControlEnergyReduction::TPopOverrideControlEnergyReduction(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TPopOverrideControlEnergyReduction"));
    // A parent without a layout gets a margin-free one, so this view fills it. A parent that
    // already has a layout is left alone, and placing the view is then up to the caller.
    if (parent != nullptr && parent->layout() == nullptr) {
        auto *fill = new QVBoxLayout(parent);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    lblTitle = new QLabel(QStringLiteral("Total Energy Reduction via Controls"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPointSize(16);
    font.setBold(true);
    lblTitle->setFont(font);
    column->addWidget(lblTitle);
    Text2 = new QLabel(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setWordWrap(true);
    column->addWidget(Text2);
    layEnergyReductionEntries = new QWidget(this);
    layEnergyReductionEntries->setObjectName(QStringLiteral("layEnergyReductionEntries"));
    new QVBoxLayout(layEnergyReductionEntries);
    layEnergyReductionEntries->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(layEnergyReductionEntries, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnCancel = new TVeltrinButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnCancel->setFixedSize(100, 40);
    btnUpdateAndContinue = new TVeltrinButton(this);
    btnUpdateAndContinue->setObjectName(QStringLiteral("btnUpdateAndContinue"));
    // The button draws its text as it is: a single ampersand.
    btnUpdateAndContinue->setText(QStringLiteral("Update & Continue"));
    btnUpdateAndContinue->setFixedSize(180, 40);
    row->addWidget(btnCancel);
    row->addSpacing(10);
    row->addWidget(btnUpdateAndContinue);
    column->addLayout(row);
    // Comes after every widget is made, because the controller works on the view's public
    // pointers. The registration receives a raw pointer; the view stays the owner.
    m_controller = std::make_unique<TControllerPopOverrideControlEnergyReduction>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::PopOverrideControlEnergyReduction, m_controller.get());
}

TPopOverrideControlEnergyReduction::~TPopOverrideControlEnergyReduction() = default;

TControllerPopOverrideControlEnergyReduction::TControllerPopOverrideControlEnergyReduction(
    TPopOverrideControlEnergyReduction &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
{
}

// Defined here because the header only forward-declares the editor helper, and the unique_ptr
// needs the complete type to delete it.
TControllerPopOverrideControlEnergyReduction::~TControllerPopOverrideControlEnergyReduction() = default;

void TControllerPopOverrideControlEnergyReduction::PrepareView()
{
    // Each call adds another pair of connections, so a second call would make one click run DoOk
    // or DoCancel twice.
    QObject::connect(view.btnUpdateAndContinue, &QAbstractButton::clicked, &view, [this] {
        GuardedCall(QStringLiteral("TControllerPopOverrideControlEnergyReduction.DoOk"), [this] { DoOk(); });
    });
    QObject::connect(view.btnCancel, &QAbstractButton::clicked, &view, [this] {
        GuardedCall(QStringLiteral("TControllerPopOverrideControlEnergyReduction.DoCancel"), [this] { DoCancel(); });
    });
    view.Text2->setText(QStringLiteral(
        "The presence of controls in the inventory reduces total energy use by a percentage, based on how many "
        "controllable items are in each control's area.\r\n\r\nThe default values below are calculated "
        "automatically. You may optionally override them with custom values."));
}

void TControllerPopOverrideControlEnergyReduction::BeforeEnterView()
{
    // Without a callout panel that has a parent, only the placing is skipped; the editor is still
    // built below.
    if (auto *popover = qobject_cast<TCalloutPanel *>(m_application.popover);
        popover != nullptr && popover->parentWidget() != nullptr) {
        const QSize form = popover->parentWidget()->size();
        // Centres the pop-over on its parent. A 1024 x 768 parent gives x = 512 - 300 = 212 and y
        // = 384 - 340 = 44; a parent lower than 680 gives a negative y.
        m_application.popoverTargetPosition
            = QPointF(form.width() / 2.0 - kPopoverWidth / 2.0, form.height() / 2.0 - kPopoverHeight / 2.0);
        TPopOverInfo info;
        info.size = QSize(kPopoverWidth, kPopoverHeight);
        info.hideCallout = true;
        PositionPopover(*popover, info, m_application.popoverTargetPosition);
    }
    // Dropped before the new editor is made, so two editors never share the container widget. It
    // also leaves no editor when there is no current file.
    m_editor.reset();
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    // If reading fails the assignment never happens, so m_editor stays null and DoOk cannot
    // overwrite the groups that could not be read. Errors of other types pass on to the caller.
    try {
        // Nothing fills the proposal's control energy table yet: the lines are the stored overrides.
        m_editor = std::make_unique<TEnergyReductionEditorHelper>(view.layEnergyReductionEntries,
            file->TransformationGroups(), m_application.currentProposalIndex, TControlEnergyTable());
    } catch (const JsonReadError &error) {
        GDialogService().ShowMessage(
            QStringLiteral("The transformation groups of this file cannot be read. They are left unchanged.\r\n")
            + error.message());
        // Leaving from inside the entry would change views while this one is being entered.
        QTimer::singleShot(0, &view, [this] { m_presentation.Back(); });
    }
}

void TControllerPopOverrideControlEnergyReduction::AfterLeaveView()
{
    m_editor.reset();
}

void TControllerPopOverrideControlEnergyReduction::DoOk()
{
    // The file is looked up again here, not kept from the entry. A missing editor, a read-only one
    // or no file means nothing is stored, yet the pop-up still closes.
    TIBF_File *file = m_application.CurrentFile();
    if (m_editor != nullptr && !m_editor->IsReadOnly() && file != nullptr) {
        // The groups are set first, so the hash update and the saved anchor that follow work on
        // the changed file.
        file->SetTransformationGroups(m_editor->GetEnergyReductionJSON());
        m_application.UpdateHash(file, false, false);
        m_application.SaveAnchor();
    }
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// Stores nothing; the edits are lost when AfterLeaveView drops the editor.
void TControllerPopOverrideControlEnergyReduction::DoCancel()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
