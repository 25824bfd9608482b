// Moves between the screens of the main window. Screens never call each other: they ask this
// controller to present a screen, go back or return from a modal screen. It asks the controllers
// involved whether the change may happen, runs their enter and leave hooks in a fixed order, has
// the main controller bring the screen's tab to the front and keeps the back stack. A change can
// also run behind a wait message, split over two timer ticks so the message paints first.
#pragma once

#include "app/screen_switcher.h"
#include "app/view_controller_base_impl.h"
#include "app/view_enum.h"
#include "helpers/nullable.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <any>
#include <functional>
#include <map>
#include <vector>

namespace kirn {

class TPresentationController {
public:
    TPresentationController();
    TPresentationController(const TPresentationController &) = delete;
    TPresentationController &operator=(const TPresentationController &) = delete;
    ~TPresentationController();

    // Frames register their controllers (which they keep owning) while the main window is built.
    // A view registered twice raises.
    void RegisterViewController(TViewEnum view, TViewControllerBaseImpl *controller);
    void InitializeControllers();
    // Raises "View not registered: <ordinal>" for a view without a controller.
    TViewControllerBaseImpl *GetViewController(TViewEnum view) const;
    TViewEnum GetCurrentView() const { return currentView; }
    TViewControllerBaseImpl *GetCurrentController() const { return currentController; }
    // The view a back operation returns to; raises on an empty stack.
    TViewEnum GetPreviousView() const;

    // The change operations answer false when the change was refused (too few stack entries, or
    // a screen's CanGoBackView or CanLeaveView said no); the timed ones answer true once started.
    bool PresentView(TViewEnum view);
    bool PresentViewWithInsert(TViewEnum view, Nullable<TViewEnum> insertBeforeView);
    bool PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep);
    bool PresentViewWithWaitMessage(TViewEnum view, const QString &message);
    bool Home();
    bool Back();
    // Leaves the current screen as going back does (it stores what it shows) without entering
    // another, for a program that ends: no screen starts new work then. False when it refuses.
    bool LeaveForProgramEnd();
    bool BackWithWaitMessage(const QString &message);
    bool BackTwo();
    bool BackViewWithInsert(Nullable<TViewEnum> insertBeforeView);
    bool BackViewWithTwoInserts(Nullable<TViewEnum> insertBeforeView, Nullable<TViewEnum> insertEvenDeeper);
    bool BackViewWithThreeInserts(
        Nullable<TViewEnum> insertBeforeView, Nullable<TViewEnum> insertEvenDeeper, Nullable<TViewEnum> insertDeepest);
    // Returns from a modal screen to the stack's top, which gets returnValue in place of its enter
    // hooks. The screen returned to is the one asked whether it may be left.
    bool BackFromModalView(const std::any &returnValue = {});
    void ClearStack() { viewStack.clear(); }
    void ResetControlMover();

    // The back stack, lowest entry first.
    QList<TViewEnum> ViewStack() const { return QList<TViewEnum>(viewStack.begin(), viewStack.end()); }
    // A change behind a wait message has been asked for and not yet carried out.
    bool IsTimedChangePending() const { return m_waitStep != WaitStep::Idle; }

    // The main controller; set by the application object, not owned.
    ScreenSwitcher *controllerMain = nullptr;

private:
    enum class WaitStep { Idle, LeaveOld, EnterNew };

    bool ChangeToView(TViewEnum view);
    bool CanGoBack(std::size_t entriesNeeded) const;
    bool StartTimedChange(TViewEnum view, bool goBack, const QString &message);
    void OnWaitStepTimer();
    void WaitStepLeaveOld();
    void WaitStepEnterNew();
    void GotoView(TViewEnum view);
    void RunAfterChangeHook(TViewEnum view, const std::function<void()> &hook);
    void PushIfSet(const Nullable<TViewEnum> &view);
    TViewEnum Peek() const;
    TViewEnum Pop();

    // Ordered by view, so that start-up visits the controllers the same way every run.
    std::map<TViewEnum, TViewControllerBaseImpl *> viewControllers;
    TViewControllerBaseImpl *currentController = nullptr;
    TViewEnum currentView = TViewEnum::None;
    std::vector<TViewEnum> viewStack;
    QTimer waitStepTimer;
    TViewControllerBaseImpl *waitStepNextController = nullptr;
    TViewEnum waitStepView = TViewEnum::None;
    TViewEnum waitStepLastView = TViewEnum::None;
    bool waitStepGoBack = false;
    WaitStep m_waitStep = WaitStep::Idle;
};

} // namespace kirn
