// Base of every screen controller. Only the presentation controller calls these hooks; a screen
// overrides what it needs (most answer CanLeaveView, the home screen refuses CanGoBackView).
#pragma once

#include <any>

namespace kirn {

class TViewControllerBaseImpl {
public:
    virtual ~TViewControllerBaseImpl() = default;

    // Once for every registered controller at start-up.
    virtual void PrepareView() { }
    // On the screen about to be shown, before its tab comes to the front.
    virtual void BeforeEnterView() { }
    // On the screen just shown.
    virtual void AfterEnterView() { }
    virtual void BeforeLeaveView() { }
    virtual void AfterLeaveView() { }
    // Asked before the shown screen is left; false keeps the user on it.
    virtual bool CanLeaveView() { return true; }
    // Asked on the shown screen before every back operation.
    virtual bool CanGoBackView() { return true; }
    // On the screen returned to from a modal screen, in place of its enter hooks. The value (or an
    // empty one) belongs to the modal screen that hands it over.
    virtual void BackFromModalView(const std::any &returnValue) { (void)returnValue; }
};

} // namespace kirn
