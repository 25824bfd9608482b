/*
 * Runs a visit to the current file's building record: its generated fields, its utilities and its
 * notes. Entering starts the watch in shown, loads the utilities and the record and begins the
 * notes panel; leaving writes the working copies back in a fixed order and commits. A file without
 * a building record is edited through a draft in newBuildingInfo, which joins the file only if the
 * person filled it in or added a note. Rules run on the record at both ends of the visit, so shown
 * is used to keep their effects apart from the person's changes.
 */
#include "screens/case/controller_building_info.h"
#include "app/shown_script_states.h"

#include "app/as_shown_state.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_image_button.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/list_view.h"
#include "helpers/log.h"
#include "model/ibf_building_info.h"
#include "model/ibf_file.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "rules/expression_engine.h"
#include "screens/case/building_info.h"
#include "screens/case/record_editor.h"
#include "screens/case/record_notes_panel.h"
#include "screens/case/sub_controller_edit_utility.h"
#include "screens/editors/default_view_controller.h"

#include <optional>

namespace kirn {

TControllerBuildinginfo::TControllerBuildinginfo(
    TBuildingInfo &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
    , m_notesPanel(std::make_unique<TRecordNotesController>(view_.notesPanel, view_.savedNotes))
{
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TControllerBuildinginfo::~TControllerBuildinginfo() = default;

void TControllerBuildinginfo::PrepareView()
{
    TVeltrinImageButton *back = view.NavigationHeader1->btnLeft;
    back->SetBackgroundGlyphColor(kGreen);
    QObject::connect(back, &QAbstractButton::clicked, back,
        [this] { GuardedCall(QStringLiteral("TControllerBuildinginfo.DoBack"), [this] { DoBack(); }); });

    TVeltrinImageButton *add = view.btnAddUtility;
    add->setText(QString());
    add->SetTextColor(kWhite);
    add->SetBackgroundColor(kWhite);
    add->SetBackgroundGlyphColor(kWhite);
    add->SetBackgroundGlyphSize(48);
    add->SetMiddleGlyph(QStringLiteral("C"));
    add->SetMiddleGlyphSize(32);
    add->SetMiddleGlyphColor(kGreen);
    add->SetForegroundGlyph(QStringLiteral("c"));
    add->SetForegroundGlyphSize(32);
    add->SetForegroundColor(kWhite);
    QObject::connect(add, &QAbstractButton::clicked, add, [this] {
        GuardedCall(QStringLiteral("TControllerBuildinginfo.DoOnAddUtility"), [this] { DoOnAddUtility(); });
    });

    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(
        view.lvUtilities, kWhite, kSelected, { B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    view.lvUtilities->OnButtonClick = [this](
                                          TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TControllerBuildinginfo.DoOnButtonClick"), [&] { DoOnButtonClick(row, object); });
    };
    SetFontColor(view.lblUtilityBills, kLightBlue);
}

void TControllerBuildinginfo::BeforeEnterView()
{
    utilityDTOs.clear();
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Building Info"));

    // Hidden first, so that a missing file state, an empty or "null" configuration and one that
    // fails to parse all leave the button hidden. Only a parsed configuration can show it.
    view.btnAddUtility->hide();
    const TVOFileState *state = FindFileStateObjectForFile(file);
    const QString configuration = state ? ShownDynamicUIConfiguration(*state) : QString();
    if (state && !configuration.isEmpty() && configuration != QLatin1String("null")) {
        try {
            view.btnAddUtility->setVisible(
                JSONDynamicUIConfiguration::FromJSONString(configuration)->isBtnAddUtilityVisible);
        } catch (const Error &error) {
            Log(ltExcept, QStringLiteral("TControllerBuildinginfo.BeforeEnterView: ") + error.message());
        }
    }
}

void TControllerBuildinginfo::AfterEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    if (!file)
        return;
    // Before anything is worked out for showing: the open rules, the working copies.
    shown = std::make_unique<AsShownState>();
    shown->Watch(file);
    LoadUtilityInfo();
    LoadBuildinginfo();
    // Taken after the open rules have run in LoadBuildinginfo, so that values they put into a
    // draft count as shown and not as filled in by the person.
    newBuildingInfo.TakeShownState();
    // The copies are written into their records only on leaving: what they write unchanged (0 for
    // an unset amount, twelve months) is what the screen showed.
    shown->TakeAsShownFrom([this] { SaveUtilityInfo(); });
    m_notesPanel->Begin(EnsuredBuildingInfo()->Notes().valueOrDefault(),
        m_application.Settings()->LocalBuildingInfoNotes().valueOrDefault());
}

bool TControllerBuildinginfo::EditsANewRecord() const
{
    // The rules fill in a record the file does not hold yet: it is stored only once the person
    // fills it in, so what they set meanwhile is no change of the file.
    return !m_application.CurrentFile()->BuildingInfo();
}

// Gives the file's own record if there is one and the draft otherwise, so callers need not tell
// them apart. A current file must be open; AfterEnterView and BeforeLeaveView check that before
// anything here is called.
TIBF_BuildingInfo *TControllerBuildinginfo::EnsuredBuildingInfo()
{
    return newBuildingInfo.Ensured(m_application.CurrentFile()->BuildingInfo());
}

void TControllerBuildinginfo::LoadBuildinginfo()
{
    // The optional leaves the mark out when the file already holds the record. Once set, it lasts
    // to the end of the method and so covers both the open rules and the building of the view.
    std::optional<TVOApplication::WorkingOutStateMark> workingOut;
    if (EditsANewRecord())
        workingOut.emplace();
    TIBF_BuildingInfo *building = EnsuredBuildingInfo();
    TModifiedProperties modified;
    TExpressionEngine::HandleOnItemInfoOpen(m_application.CurrentFile(), nullptr, building, nullptr, modified);
    generatedViewController = std::make_unique<TDefaultViewController>(false, view.notesPanel->rectNote);
    CreateRecordView(
        *generatedViewController, view.layGeneratedContent, building, m_application.IsCurrentFileReadOnly());
}

// Runs the close rules on the record; despite its name it commits nothing, which is left to the
// end of BeforeLeaveView.
void TControllerBuildinginfo::SaveBuildinginfo()
{
    std::optional<TVOApplication::WorkingOutStateMark> workingOut;
    if (EditsANewRecord())
        workingOut.emplace();
    TModifiedProperties modified;
    TExpressionEngine::HandleOnItemInfoClose(
        m_application.CurrentFile(), nullptr, EnsuredBuildingInfo(), nullptr, modified);
}

void TControllerBuildinginfo::BeforeLeaveView()
{
    // The notes panel is begun last in AfterEnterView, so an inactive panel means that the entry
    // did not complete and there is nothing to save; shown, dereferenced below, may then be null.
    if (!m_application.CurrentFile() || !m_notesPanel->IsActive())
        return;
    ReleaseEditUtility();
    SaveUtilityInfo();
    // Must come before NotesChanged, so that a note still in the input field counts as added.
    m_notesPanel->AddNoteBeingTyped();
    const bool notesAdded = m_notesPanel->NotesChanged();
    // Decided before SaveBuildinginfo, because the close rules may set values in the draft and
    // would make an untouched one look filled in. A draft with a new note but no filled field is
    // still stored.
    const bool newRecordFilledIn = newBuildingInfo.IsDraft() && (notesAdded || newBuildingInfo.IsFilledIn());
    SaveBuildinginfo();
    if (notesAdded)
        EnsuredBuildingInfo()->SetNotes(m_notesPanel->NotesJson());
    // Hands the draft over to the file after the rules and the notes have been applied to it. A
    // draft not handed over is dropped by the Reset in AfterLeaveView.
    if (newRecordFilledIn)
        m_application.CurrentFile()->SetBuildingInfo(newBuildingInfo.Release<TIBF_BuildingInfo>());
    // Whatever the person did not change gets its stored value back before anything is written.
    const bool changed = shown->WriteBack();
    // The saved notes belong to the settings, not to the case file, so they are stored whether or
    // not the record changed; changed only informs the commit of the visit.
    TVOSettings *settings = m_application.Settings();
    if (m_notesPanel->SavedNotesChanged())
        settings->SetLocalBuildingInfoNotes(m_notesPanel->SavedNotesJson());
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
    CommitCaseRecordVisit(m_application, changed);
}

void TControllerBuildinginfo::AfterLeaveView()
{
    // Repeated here because BeforeLeaveView can return before its own call.
    ReleaseEditUtility();
    if (generatedViewController) {
        // The generated view was built on the building record, so it goes before
        // newBuildingInfo.Reset, which may free the draft it shows.
        generatedViewController->FreeView();
        generatedViewController.reset();
    }
    newBuildingInfo.Reset();
    shown.reset();
    utilityDTOs.clear();
    buildingInfoFlags.reset();
    m_notesPanel->End();
}

void TControllerBuildinginfo::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
