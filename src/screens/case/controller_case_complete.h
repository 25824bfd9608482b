// The case completion screen: asks whether the open file is done and ready for synchronisation
// and, on confirmation, marks it done on this device. Both buttons go back to the dashboard.
#pragma once

#include "app/view_controller_base_impl.h"

#include <memory>

namespace kirn {

class TCaseComplete;
class TControllerPartToolHeaderSimple;
class TPresentationController;
class TVOApplication;

class TControllerCaseComplete : public TViewControllerBaseImpl {
public:
    TControllerCaseComplete(TCaseComplete &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerCaseComplete() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override { return true; }

    void DoOk();
    void DoCancel();

private:
    TCaseComplete &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
};

} // namespace kirn
