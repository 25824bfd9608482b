// The client information screen: edits the open file's client record, or its project record when
// the application's useProjectInfo is set on entering (a file without one is shown an empty record
// that joins it once filled in), in the editor generated from the record's class mapping, with the
// record's notes. The record's open and close rules run around the visit; leaving writes the notes
// and commits.
#pragma once

#include "app/view_controller_base_impl.h"
#include "screens/case/record_editor.h"

#include <QString>

#include <memory>

namespace kirn {

class AsShownState;
class TBOBaseObject;
class TClientInfo;
class TDefaultViewController;
class TIBF_ClientInfo;
class TIBF_ProjectInfo;
class TRecordNotesController;
class TPresentationController;
class TVOApplication;

class TControllerClientInfo : public TViewControllerBaseImpl {
public:
    TControllerClientInfo(TClientInfo &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerClientInfo() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    TRecordNotesController &NotesPanel() { return *m_notesPanel; }
    TDefaultViewController *GeneratedViewController() const { return generatedViewController.get(); }

    TIBF_ClientInfo *clientInfo = nullptr;
    TIBF_ProjectInfo *projectInfo = nullptr;

private:
    void DoBack();
    TBOBaseObject *Record() const;

    TClientInfo &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    // The record shown for a file that holds none yet; it outlives the form made for it.
    NewRecordDraft newRecord;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    std::unique_ptr<TRecordNotesController> m_notesPanel;
    // What the visit showed of the file and its records.
    std::unique_ptr<AsShownState> shown;
};

} // namespace kirn
