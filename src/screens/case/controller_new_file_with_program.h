// The new-file screen: a file made on the device for one of the stored programs, optionally limited
// to some of its funding sources ("Allocations"), with one operating schedule as the building's
// default. Create File stores it with its first configuration and history stages (UTC stamps),
// marks it new and local, makes it the current file and returns to the screen below as a modal
// return; Cancel leaves nothing behind.
#pragma once

#include "app/view_controller_base_impl.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TControllerPartToolHeaderSimple;
class TIBF_File;
class TIBF_Program;
class TNewFileWithProgram;
class TPresentationController;
class TVOApplication;

class TControllerNewFileWithProgram : public TViewControllerBaseImpl {
public:
    TControllerNewFileWithProgram(
        TNewFileWithProgram &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerNewFileWithProgram() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override { return true; }

    TIBF_Program *SelectedProgram() const { return selectedProgram; }

private:
    void DoOk();
    void DoCancel();
    void DoProgramChange();
    void DoRBChange();
    void FillPrograms();
    void AddOperatingSchedule(const QString &name, double hoursPerYear);

    TNewFileWithProgram &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    // The stored programs; they belong to the object manager.
    std::vector<TIBF_Program *> programs;
    TIBF_Program *selectedProgram = nullptr;
    // Owned until it is handed to the store.
    std::unique_ptr<TIBF_File> newFile;
};

} // namespace kirn
