// The case dashboard: who and where the open case is, what its file holds, and the file's to-do
// list of audit steps (their states computed by the program's scripts) and simple to-dos. It
// leads to the screens and dialogs that work on the file, acts on what a step's script asks to
// open, and commits the file when it is left.
#pragma once

#include "app/view_controller_base_impl.h"
#include "screens/case/audit_step_sort.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace kirn {

class JSONDynamicUIConfiguration;
class JSONModel_FileConfigItem;
class JSONModel_FileConfigItems;
class TCaseData;
class AsShownState;
class TControllerUtilityDTO;
class TControllerPartToolHeader;
class TPresentationController;
class TSubDialog;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListViewItem;
struct TDataAccessorOpenAction;
struct TSubControllerAuditStepInfoDTO;

class TControllerCaseData : public TViewControllerBaseImpl {
public:
    TControllerCaseData(TCaseData &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerCaseData() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    void UpdateProposals();
    // Runs every applicable step's state routine in order, then applies the dynamic layout.
    void EvaluateAuditStepEnabledCompleted();
    void FillAuditStepList();
    void DoAuditStepButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void HandleOpenAction(const TDataAccessorOpenAction &openAction, const TAuditStepSortObject &step);

    const TAuditStepSortObjects &SortObjects() const { return auditStepSortObjects; }
    // The open sub-dialog; none when no dialog is open or the closed one was freed.
    TSubDialog *OpenDialog() const { return tempSubController.get(); }
    int InstalledCount() const { return installedCount; }
    int TotalCount() const { return totalCount; }

private:
    void AddStepRow(const TAuditStepSortObject &step, const JSONAuditStepStateData &state, const QString &title,
        const QString &detail);
    void AddToDoRow(const TAuditStepSortObject &step, bool fileBasedMode);
    void ShowNoItems(bool none);
    void ApplyDynamicLayout();
    // The device state's layout flags; none without a device state. A text that does not read is
    // logged and gives the flags of no configuration.
    std::unique_ptr<JSONDynamicUIConfiguration> ReadDynamicConfiguration(bool &reads) const;
    bool DynamicConfigurationReads() const;
    void FillHeader();
    void FillCounts();
    void RunScriptClick(const QString &name, const TAuditStepSortObject &step);
    void ConfirmDeleteToDo(TIBF_ToDo *toDo);
    void DeleteToDo(TIBF_ToDo *toDo);
    void DoCaseComplete();
    void DoAddToDoItem();
    void OpenToDoDialog(TIBF_ToDo *toDo, bool isNew);
    void OpenStepInformation(const TAuditStepSortObject &step);
    void DoSCAuditStepInfoClose(const TSubControllerAuditStepInfoDTO &dto);
    void DoAllItemsFileNotesClose();
    void DoFileNotes();
    void DoFilePhotos();
    void DoUploadFile();
    // After the upload dialog: the screen entered anew, or Home when the upload closed the file.
    void DoDeferredUploadFileClose();
    void DoAssessmentDate();
    void ReadFileConfiguration();
    // The item dialog for the area item of that identifier; none: nothing opens.
    void OpenAreaItem(const QString &id);
    // The edit-utility dialog on a working copy of the file's first utility of that fuel type.
    void OpenUtility(const QString &fuelType);
    void DoEditUtilityClose();
    void OpenInspectionRating(const TDataAccessorOpenAction &openAction);
    // The first document of the file whose name equals the name, ignoring case; none: nothing opens.
    void OpenNamedDocument(const QString &name);
    void PresentSubDialog(std::unique_ptr<TSubDialog> dialog, std::function<void()> onClose);
    void DoDeferredCloseTempSubController();
    // Runs the handler from the 10 ms timer, after the closing dialog's own event has returned.
    void ArmDeferredClose(void (TControllerCaseData::*handler)());
    void ShowWaitMessage();
    void HideWaitMessage();

    TCaseData &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    QTimer *timer = nullptr;
    QTimer *deferredCloseTimer = nullptr;
    std::function<void()> deferredClose = [this] { DoDeferredCloseTempSubController(); };
    std::unique_ptr<TSubDialog> tempSubController;
    // The new to-do while its dialog is open; the file takes it over when the dialog confirms it.
    std::unique_ptr<TIBF_ToDo> pendingNewToDo;
    // The working copy the edit-utility dialog changes; freed after the dialog.
    std::unique_ptr<TControllerUtilityDTO> editUtilityDTO;
    // What the edit-utility dialog showed of the file and the utility.
    std::unique_ptr<AsShownState> editUtilityShown;
    bool IsInstallationFile = false;
    bool IsCallbackFile = false;
    bool isSimplifiedProposal = false;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem *configItem = nullptr; // borrowed from fileConfigItems
    qint32 installedCount = 0;
    qint32 totalCount = 0;
    // The program's scripts that the sort objects point at; they live as long as the sort objects.
    std::unique_ptr<JSONAuditScripts> programScripts;
    TAuditStepSortObjects auditStepSortObjects;
};

} // namespace kirn
