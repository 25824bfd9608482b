/*
 * Puts one record of the open file, client or project, into a generated editor and brings what the
 * person changed back into the file. Entering picks the record, or an empty draft when the file
 * has none; then the open rules run and the form and notes are built on it. Leaving collects the
 * notes, runs the close rules, hands a filled-in draft to the file and commits. The steps must run
 * in that order, because each one works with the record pointers, the draft and the shown state
 * that the earlier ones set up.
 */
#include "screens/case/controller_client_info.h"

#include "app/as_shown_state.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_image_button.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_project_info.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "rules/expression_engine.h"
#include "screens/case/client_info.h"
#include "screens/case/record_editor.h"
#include "screens/case/record_notes_panel.h"
#include "screens/editors/default_view_controller.h"

#include <optional>

namespace kirn {

TControllerClientInfo::TControllerClientInfo(
    TClientInfo &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
    , m_notesPanel(std::make_unique<TRecordNotesController>(view_.notesPanel, view_.savedNotes))
{
}

TControllerClientInfo::~TControllerClientInfo() = default;

void TControllerClientInfo::PrepareView()
{
    TVeltrinImageButton *back = view.NavigationHeader1->btnLeft;
    back->SetBackgroundGlyphColor(kGreen);
    QObject::connect(back, &QAbstractButton::clicked, back,
        [this] { GuardedCall(QStringLiteral("TControllerClientInfo.DoBack"), [this] { DoBack(); }); });
}

void TControllerClientInfo::BeforeEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    // Both pointers are cleared first, so at most one is set afterwards. Without an open file both
    // stay null, and the later steps return early because Record() gives null.
    clientInfo = nullptr;
    projectInfo = nullptr;
    if (!file)
        return;
    // A file without the record is shown an empty one, which joins the file once it is filled in.
    if (m_application.useProjectInfo) {
        view.NavigationHeader1->lblTitle->setText(QStringLiteral("Project info"));
        projectInfo = newRecord.Ensured(file->ProjectInfo());
    } else {
        view.NavigationHeader1->lblTitle->setText(QStringLiteral("Client info"));
        clientInfo = newRecord.Ensured(file->ClientInfo());
    }
}

TBOBaseObject *TControllerClientInfo::Record() const
{
    // Both sides are cast to the shared base because the conditional needs a single type.
    return projectInfo ? static_cast<TBOBaseObject *>(projectInfo) : static_cast<TBOBaseObject *>(clientInfo);
}

void TControllerClientInfo::AfterEnterView()
{
    TBOBaseObject *record = Record();
    if (!record)
        return;
    TIBF_File *file = m_application.CurrentFile();
    // Before the open rules: what they fill in is no change of the person's.
    shown = std::make_unique<AsShownState>();
    shown->Watch(file);
    {
        // What the rules fill into a record the file does not hold yet is no change of the file.
        std::optional<TVOApplication::WorkingOutStateMark> workingOut;
        // The mark ends with this block, so it covers the open rules but not the building of the
        // form.
        if (newRecord.IsDraft())
            workingOut.emplace();
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemInfoOpen(file, nullptr, record, nullptr, modified);
    }

    generatedViewController
        = std::make_unique<TDefaultViewController>(false, projectInfo ? view.notesPanel->rectNote : nullptr);
    CreateRecordView(*generatedViewController, view.layGeneratedContent, record, m_application.IsCurrentFileReadOnly());
    // Both states are taken once the rules and the form are done, so that later comparisons start
    // from what the person really saw.
    newRecord.TakeShownState();
    shown->TakeAsShown();

    TVOSettings *settings = m_application.Settings();
    m_notesPanel->Begin(projectInfo ? projectInfo->Notes().valueOrDefault() : clientInfo->Notes().valueOrDefault(),
        projectInfo ? settings->LocalProjectInfoNotes().valueOrDefault()
                    : settings->LocalClientInfoNotes().valueOrDefault());
}

void TControllerClientInfo::BeforeLeaveView()
{
    TBOBaseObject *record = Record();
    // A notes panel that was never begun, or was already ended, stops the leaving here, before
    // anything is written.
    if (!record || !m_notesPanel->IsActive())
        return;
    TIBF_File *file = m_application.CurrentFile();
    // This has to come before NotesChanged is asked, or a note typed but not yet added would not
    // count and would be lost.
    m_notesPanel->AddNoteBeingTyped();
    const bool notesAdded = m_notesPanel->NotesChanged();
    // Settled before the close rules run, so that values they fill in cannot make an untouched
    // draft look filled in. One added note is enough to keep a draft.
    const bool newRecordFilledIn = newRecord.IsDraft() && (notesAdded || newRecord.IsFilledIn());
    {
        std::optional<TVOApplication::WorkingOutStateMark> workingOut;
        if (newRecord.IsDraft())
            workingOut.emplace();
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemInfoClose(file, nullptr, record, nullptr, modified);
    }

    TVOSettings *settings = m_application.Settings();
    if (projectInfo) {
        if (notesAdded)
            projectInfo->SetNotes(m_notesPanel->NotesJson());
        if (m_notesPanel->SavedNotesChanged())
            settings->SetLocalProjectInfoNotes(m_notesPanel->SavedNotesJson());
    } else {
        if (notesAdded)
            clientInfo->SetNotes(m_notesPanel->NotesJson());
        if (m_notesPanel->SavedNotesChanged())
            settings->SetLocalClientInfoNotes(m_notesPanel->SavedNotesJson());
    }
    // The file takes the record over from the draft, while clientInfo or projectInfo still points
    // at it; the naming step below relies on that.
    if (newRecordFilledIn) {
        if (projectInfo)
            file->SetProjectInfo(newRecord.Release<TIBF_ProjectInfo>());
        else
            file->SetClientInfo(newRecord.Release<TIBF_ClientInfo>());
    }
    // Whatever the person did not change gets its stored value back before anything is written.
    const bool changed = shown->WriteBack();
    // A client record the person's change writes gets a name when it has none (blanks only are no
    // name either); a look leaves an empty company as it came.
    if (changed && clientInfo && shown->IsChanged(clientInfo) && clientInfo->Company().trimmed().isEmpty())
        clientInfo->SetCompany(QStringLiteral("Unnamed Client"));
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    // The settings are saved even when the record did not change, since the saved notes can change
    // on their own.
    manager->SaveOrUpdate(settings);
    manager->Flush();
    CommitCaseRecordVisit(m_application, changed);
}

void TControllerClientInfo::AfterLeaveView()
{
    // The form goes first because it was built on the record, which may be the draft that is reset
    // below.
    if (generatedViewController) {
        generatedViewController->FreeView();
        generatedViewController.reset();
    }
    clientInfo = nullptr;
    projectInfo = nullptr;
    newRecord.Reset();
    shown.reset();
    m_notesPanel->End();
}

void TControllerClientInfo::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
