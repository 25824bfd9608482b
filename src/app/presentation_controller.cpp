/*
 * Switches between registered screens and keeps the stack of views to go back to. The shown view
 * is held apart from the stack, whose top is the view Back would show. Direct changes run through
 * ChangeToView, which asks the old screen for leave and calls the hooks of both; changes behind a
 * wait message do the same in two timer steps. The stack is adjusted by the callers of
 * ChangeToView, not by it. Controllers must be registered before their views are presented.
 */
#include "app/presentation_controller.h"

#include "app/guarded_call.h"
#include "helpers/error.h"

namespace kirn {

namespace {

// Milliseconds between the steps of a delayed change; returning to the event loop in between gives
// the wait message a chance to be painted.
constexpr int kWaitStepInterval = 10;

Error stackError()
{
    return Error(QStringLiteral("Unbalanced stack or queue operation"));
}

} // namespace

TPresentationController::TPresentationController()
{
    waitStepTimer.setInterval(kWaitStepInterval);
    // The timer fires once per start, so each step that needs a successor must start it again.
    waitStepTimer.setSingleShot(true);
    QObject::connect(&waitStepTimer, &QTimer::timeout, &waitStepTimer, [this] { OnWaitStepTimer(); });
}

TPresentationController::~TPresentationController() = default;

// Keeps the bare pointer without taking ownership, so the controller has to outlive its use here.
void TPresentationController::RegisterViewController(TViewEnum view, TViewControllerBaseImpl *controller)
{
    if (viewControllers.count(view) != 0)
        throw Error(QStringLiteral("Duplicates not allowed"));
    viewControllers.emplace(view, controller);
}

void TPresentationController::InitializeControllers()
{
    for (const auto &[view, controller] : viewControllers)
        controller->PrepareView();
}

TViewControllerBaseImpl *TPresentationController::GetViewController(TViewEnum view) const
{
    const auto found = viewControllers.find(view);
    if (found == viewControllers.end())
        throw Error(QStringLiteral("View not registered: ") + QString::number(static_cast<int>(view)));
    return found->second;
}

TViewEnum TPresentationController::GetPreviousView() const
{
    return Peek();
}

bool TPresentationController::PresentView(TViewEnum view)
{
    // Read first, because ChangeToView overwrites the current view. It is pushed only after
    // success, so a refused change adds no entry.
    const TViewEnum shownBefore = currentView;
    if (!ChangeToView(view))
        return false;
    viewStack.push_back(shownBefore);
    return true;
}

bool TPresentationController::PresentViewWithInsert(TViewEnum view, Nullable<TViewEnum> insertBeforeView)
{
    if (!PresentView(view))
        return false;
    // The inserted view lies above the view just left. Going from A to B with C inserted, Back
    // shows C first and then A.
    PushIfSet(insertBeforeView);
    return true;
}

// The view being left is not pushed, so Back from the new one skips it. With twoDeep the entry
// below goes as well: with Home and A on the stack and B shown, presenting C leaves Home as the
// next view back.
bool TPresentationController::PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep)
{
    if (twoDeep)
        Pop();
    return ChangeToView(view);
}

bool TPresentationController::PresentViewWithWaitMessage(TViewEnum view, const QString &message)
{
    return StartTimedChange(view, false, message);
}

bool TPresentationController::Home()
{
    // After this, PresentView pushes one entry, the view shown before. One is fewer than Back's
    // two, so Home is where going back ends.
    viewStack.clear();
    return PresentView(TViewEnum::Home);
}

bool TPresentationController::Back()
{
    if (!CanGoBack(2))
        return false;
    // The entry is only looked at here and removed after the change, so a screen that refuses to
    // be left keeps its way back.
    if (!ChangeToView(Peek()))
        return false;
    Pop();
    return true;
}

// Returns false only when the current screen refuses to be left; a pending delayed change is
// dropped even then. With no current screen there is nothing to ask and the result is true.
bool TPresentationController::LeaveForProgramEnd()
{
    // A change behind the wait message is given up: no screen is entered once the program ends,
    // and a screen whose leaving the change began is not left a second time.
    const bool leavingBegun = m_waitStep == WaitStep::EnterNew;
    const bool changePending = m_waitStep != WaitStep::Idle;
    m_waitStep = WaitStep::Idle;
    waitStepTimer.stop();
    TViewControllerBaseImpl *left = currentController;
    bool result = true;
    if (left != nullptr && (leavingBegun || left->CanLeaveView())) {
        if (!leavingBegun)
            left->BeforeLeaveView();
        // Cleared before the hook runs, so a repeated call finds no screen to leave.
        currentController = nullptr;
        currentView = TViewEnum::None;
        RunAfterChangeHook(TViewEnum::None, [left] { left->AfterLeaveView(); });
    } else if (left != nullptr) {
        result = false;
    }
    if (changePending && controllerMain != nullptr)
        controllerMain->HideWaitMessage();
    return result;
}

bool TPresentationController::BackWithWaitMessage(const QString &message)
{
    if (!CanGoBack(2))
        return false;
    return StartTimedChange(Peek(), true, message);
}

bool TPresentationController::BackTwo()
{
    // Three entries are needed: the one skipped, the one shown, and the bottom one that stays.
    // With Home and A above the bottom entry and B shown, this drops A and shows Home.
    if (!CanGoBack(3))
        return false;
    Pop();
    if (!ChangeToView(Peek()))
        return false;
    Pop();
    return true;
}

bool TPresentationController::BackViewWithInsert(Nullable<TViewEnum> insertBeforeView)
{
    return BackViewWithThreeInserts(insertBeforeView, {}, {});
}

bool TPresentationController::BackViewWithTwoInserts(
    Nullable<TViewEnum> insertBeforeView, Nullable<TViewEnum> insertEvenDeeper)
{
    return BackViewWithThreeInserts(insertBeforeView, insertEvenDeeper, {});
}

bool TPresentationController::BackViewWithThreeInserts(
    Nullable<TViewEnum> insertBeforeView, Nullable<TViewEnum> insertEvenDeeper, Nullable<TViewEnum> insertDeepest)
{
    if (!CanGoBack(2))
        return false;
    // Pushed deepest first, so insertBeforeView ends on top and is the view shown next. With X, Y
    // and Z passed in that order, X is shown, and Back then leads to Y and Z. With none set this
    // acts like Back.
    PushIfSet(insertDeepest);
    PushIfSet(insertEvenDeeper);
    PushIfSet(insertBeforeView);
    if (!ChangeToView(Peek()))
        return false;
    Pop();
    return true;
}

bool TPresentationController::BackFromModalView(const std::any &returnValue)
{
    const TViewEnum view = Peek();
    TViewControllerBaseImpl *target = GetViewController(view);
    if (!target->CanLeaveView())
        return false;
    TViewControllerBaseImpl *modal = currentController;
    if (modal != nullptr)
        modal->BeforeLeaveView();
    GotoView(view);
    currentController = target;
    currentView = view;
    Pop();
    if (modal != nullptr)
        RunAfterChangeHook(view, [modal] { modal->AfterLeaveView(); });
    // The returning screen gets the modal's result through this hook in place of the
    // BeforeEnterView and AfterEnterView calls of a normal change.
    RunAfterChangeHook(view, [&] { target->BackFromModalView(returnValue); });
    return true;
}

void TPresentationController::ResetControlMover()
{
    if (controllerMain != nullptr)
        controllerMain->ResetControlMover();
}

bool TPresentationController::ChangeToView(TViewEnum view)
{
    // An unregistered view throws here, before any hook has run.
    TViewControllerBaseImpl *target = GetViewController(view);
    TViewControllerBaseImpl *left = currentController;
    if (left != nullptr && !left->CanLeaveView())
        return false;
    if (left != nullptr)
        left->BeforeLeaveView();
    // Runs unguarded and ahead of the switch: if it throws, the error reaches the caller and the
    // old screen is still the current one.
    target->BeforeEnterView();
    GotoView(view);
    // The target's tab is in front: from here on it is the current screen, whatever its hooks do.
    currentController = target;
    currentView = view;
    if (left != nullptr)
        RunAfterChangeHook(view, [left] { left->AfterLeaveView(); });
    RunAfterChangeHook(view, [target] { target->AfterEnterView(); });
    return true;
}

bool TPresentationController::CanGoBack(std::size_t entriesNeeded) const
{
    if (viewStack.size() < entriesNeeded)
        return false;
    return currentController == nullptr || currentController->CanGoBackView();
}

// True means that the change has begun, not that it is finished. The current screen is asked for
// leave here only; the timer steps do not ask again.
bool TPresentationController::StartTimedChange(TViewEnum view, bool goBack, const QString &message)
{
    TViewControllerBaseImpl *target = GetViewController(view);
    if (currentController != nullptr && !currentController->CanLeaveView())
        return false;
    // Only a forward change has a view to push later; going back removes an entry instead.
    if (!goBack)
        waitStepLastView = currentView;
    waitStepView = view;
    waitStepGoBack = goBack;
    waitStepNextController = target;
    if (controllerMain != nullptr)
        controllerMain->ShowWaitMessage(message);
    m_waitStep = WaitStep::LeaveOld;
    waitStepTimer.start();
    return true;
}

void TPresentationController::OnWaitStepTimer()
{
    const bool done = GuardedCall(QStringLiteral("TPresentationController.waitStepTimer"), [this] {
        if (m_waitStep == WaitStep::LeaveOld)
            WaitStepLeaveOld();
        else if (m_waitStep == WaitStep::EnterNew)
            WaitStepEnterNew();
    });
    if (!done) {
        // A screen hook failed: the change is dropped, and the wait message must not stay up and
        // block the window for good.
        m_waitStep = WaitStep::Idle;
        waitStepTimer.stop();
        if (controllerMain != nullptr)
            controllerMain->HideWaitMessage();
    }
}

void TPresentationController::WaitStepLeaveOld()
{
    if (currentController != nullptr)
        currentController->BeforeLeaveView();
    // From here on LeaveForProgramEnd knows that the old screen's BeforeLeaveView has run and will
    // not call it again.
    m_waitStep = WaitStep::EnterNew;
    waitStepTimer.start();
}

void TPresentationController::WaitStepEnterNew()
{
    // Set before the hooks, so that one of them calling LeaveForProgramEnd does not find a change
    // still pending.
    m_waitStep = WaitStep::Idle;
    TViewControllerBaseImpl *target = waitStepNextController;
    TViewControllerBaseImpl *left = currentController;
    target->BeforeEnterView();
    GotoView(waitStepView);
    currentController = target;
    currentView = waitStepView;
    // Going back removes the entry that was read as the target when the change began; going
    // forward pushes the view remembered then.
    if (waitStepGoBack)
        Pop();
    else
        viewStack.push_back(waitStepLastView);
    if (left != nullptr)
        RunAfterChangeHook(waitStepView, [left] { left->AfterLeaveView(); });
    RunAfterChangeHook(waitStepView, [target] { target->AfterEnterView(); });
    // Reached even when one of the two hooks above fails, since RunAfterChangeHook guards them.
    if (controllerMain != nullptr)
        controllerMain->HideWaitMessage();
}

void TPresentationController::RunAfterChangeHook(TViewEnum view, const std::function<void()> &hook)
{
    // The change has happened; a hook that fails is logged and shown, and must not leave the stack
    // or the current screen half changed.
    GuardedCall(
        QStringLiteral("TPresentationController: after the change to view %1").arg(static_cast<int>(view)), hook);
}

void TPresentationController::GotoView(TViewEnum view)
{
    if (controllerMain != nullptr)
        controllerMain->GotoView(view);
}

void TPresentationController::PushIfSet(const Nullable<TViewEnum> &view)
{
    if (view.hasValue())
        viewStack.push_back(view.value());
}

TViewEnum TPresentationController::Peek() const
{
    if (viewStack.empty())
        throw stackError();
    return viewStack.back();
}

TViewEnum TPresentationController::Pop()
{
    // Peek throws on an empty stack, so pop_back is never called on one.
    const TViewEnum top = Peek();
    viewStack.pop_back();
    return top;
}

} // namespace kirn
