/*
 * Drives the dashboard of the open file: its header, its counts, the buttons to other screens and
 * the list of audit steps and to-dos. On entry the step states are worked out by scripts first,
 * and a short timer then fills the list from those states. A click on a row looks its step up
 * again by the row's tag and either runs a script, which may name something to open, or edits a
 * to-do. Dialogs share one slot, tempSubController, and are freed by a second timer after their
 * own close event, which also refreshes the steps. Step objects, script definitions and the
 * configuration stage are held through plain pointers, so the order in which they are released
 * matters.
 */
#include "screens/case/controller_case_data.h"
#include "app/shown_script_states.h"

#include "app/as_shown_state.h"
#include "app/case_finders.h"
#include "app/controls/alpha_color.h"
#include "app/controls/button_styles.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dashboard_counts.h"
#include "app/dialog_service.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/url_opening.h"
#include "app/vo_application.h"
#include "attachments/document_dialogs.h"
#include "attachments/file_documents.h"
#include "attachments/sub_controller_file_notes.h"
#include "attachments/sub_controller_file_photos.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "model/ibf_to_do.h"
#include "model/ibf_utility.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/json_marshaller.h"
#include "model/json/proposals.h"
#include "model/json/signable_documents.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/veltrin_object_manager.h"
#include "model/vo_settings.h"
#include "proposal/measures_engine.h"
#include "rules/data_accessor.h"
#include "rules/expression_engine.h"
#include "rules/script_event.h"
#include "screens/case/case_data.h"
#include "screens/case/controller_utility_dto.h"
#include "screens/case/side_bar_case_data.h"
#include "screens/case/sub_controller_edit_utility.h"
#include "screens/editors/sub_controller_audit_step_info.h"
#include "screens/editors/sub_controller_date_time.h"
#include "screens/editors/sub_controller_exit_checklist.h"
#include "screens/editors/sub_controller_inspection_state.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_material_list.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace kirn {

namespace {
constexpr TAlphaColor kCompleted = kLightGreen;
constexpr TAlphaColor kDisabledStep = 0x80CCCCCC;
constexpr TAlphaColor kOpenFileToDo = kFrameGrey;
constexpr TAlphaColor kCheckboxGrey = kSilverGrey;
constexpr TAlphaColor kDeleteRed = kDarkRed;

const QString kNoToDoItems = QStringLiteral("There are no todo items in this file.");

// An invisible button still gets its data object, so a caller passes the visibility as a value and
// does not have to leave the row's entry out.
std::unique_ptr<TVOActionButtonInstanceData> actionButton(
    bool visible, const QString &text, const QString &glyph, TAlphaColor glyphColor = kBlack)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = QStringLiteral("C");
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyph = glyph;
    data->ForegroundGlyphColor = glyphColor;
    return data;
}

// The box itself is the background glyph and the tick is the foreground glyph, so an open step
// differs from a completed one only by an empty foreground text.
std::unique_ptr<TVOActionButtonInstanceData> checkbox(bool completed)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = QStringLiteral("Completed");
    data->BackgroundGlyph = QStringLiteral("h");
    data->BackgroundGlyphColor = kCheckboxGrey;
    data->ForegroundGlyph = completed ? QStringLiteral("U") : QString();
    data->ForegroundGlyphColor = kBlack;
    return data;
}

std::unique_ptr<TVOBackgroundInstanceData> background(TAlphaColor color)
{
    auto data = std::make_unique<TVOBackgroundInstanceData>();
    data->Color = color;
    data->SelectedColor = kSelected;
    data->borderColor = kMidGrey;
    data->borderSelectedColor = kFrameGrey;
    data->borderSides = SideBottom;
    return data;
}

void setLabelLook(QLabel *label, TAlphaColor color, int pixelSize, bool bold, bool italic)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    SetFontColor(label, color);
}

// File types without a case here, such as InstallationDataNoTransformations and
// CallbackNoTransformations, give an empty text, which leaves the subtitle of the header blank.
QString fileKindText(TEnumFileType type)
{
    switch (type) {
    case TEnumFileType::SiteAssessmentData:
        return QStringLiteral("Site Assesssment");
    case TEnumFileType::InstallationData:
        return QStringLiteral("Installation");
    case TEnumFileType::VerificationData:
        return QStringLiteral("Inspection");
    case TEnumFileType::MonitorInspection:
        return QStringLiteral("Monitor Inpsection");
    default:
        return QString();
    }
}

QString fileStateText(const TIBF_File *file)
{
    // The done mark is asked first and wins over the file's stored state: a marked file that is
    // still InProgress reads DONE.
    if (IsFileMarkedAsDone(file))
        return QStringLiteral("DONE");
    switch (file->FileState()) {
    case TEnumFileState::New:
        return QStringLiteral(" NEW");
    case TEnumFileState::InProgress:
        return QStringLiteral("IN PROGRESS");
    case TEnumFileState::Done:
        return QStringLiteral("DONE");
    }
    return QString();
}

double secondsSince(const QElapsedTimer &clock)
{
    // Nanoseconds are turned into fractional seconds, so 250,000,000 ns gives 0.25.
    return double(clock.nsecsElapsed()) / 1e9;
}

// The format must take the name as %s first and the seconds as %f second, because asprintf does
// not check the arguments against it.
void logSeconds(const char *format, const QString &name, double seconds)
{
    Log(ltInfo, QString::asprintf(format, name.toUtf8().constData(), seconds));
}

// The first utility of the file with that fuel type, ignoring case.
TIBF_Utility *utilityOfFuelType(TIBF_File *file, const QString &fuelType)
{
    // Both sides are lowered before the comparison, and the file's order decides between several
    // utilities of one fuel type. OpenUtility counts those and tells the person when there is more
    // than one.
    const QString wanted = fuelType.toLower();
    for (TIBF_Utility *utility : file->Utilities()) {
        if (utility->FuelType().toLower() == wanted)
            return utility;
    }
    return nullptr;
}

} // namespace

TControllerCaseData::TControllerCaseData(
    TCaseData &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
{
    // The presentation controller receives this object as a plain pointer under the CaseData key,
    // which is how the screen is reached through PresentView.
    presentation.RegisterViewController(TViewEnum::CaseData, this);
}

TControllerCaseData::~TControllerCaseData() = default;

void TControllerCaseData::PrepareView()
{
    // This timer puts the filling of the list off until control is back in the event loop. Callers
    // can therefore start it from inside a row's own click, although FillAuditStepList clears the
    // rows and the step objects. Starting it again while it is pending only restarts the 10 ms, so
    // several requests in a row end in one fill.
    timer = new QTimer(&view);
    timer->setInterval(10);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &view, [this] {
        GuardedCall(QStringLiteral("TControllerCaseData.FillAuditStepList"), [this] { FillAuditStepList(); });
    });
    // The second timer runs whatever handler ArmDeferredClose stored last in deferredClose. It
    // exists so that a dialog is destroyed from a fresh event and not from within the close
    // handler it is still executing.
    deferredCloseTimer = new QTimer(&view);
    deferredCloseTimer->setInterval(10);
    deferredCloseTimer->setSingleShot(true);
    QObject::connect(deferredCloseTimer, &QTimer::timeout, &view, [this] {
        GuardedCall(QStringLiteral("TControllerCaseData.DeferredClose"), [this] { deferredClose(); });
    });
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);

    // Connects a signal to an action that receives the controller, wrapped in GuardedCall under
    // the given place name. The place is kept as a plain pointer until the signal fires, so it
    // must be a string literal or something else that lives as long as the connection. The view is
    // the context object, which ends the connection when the view is destroyed.
    auto wire = [this](auto *sender, auto signal, const char *place, auto action) {
        QObject::connect(sender, signal, &view,
            [this, place, action] { GuardedCall(QString::fromLatin1(place), [this, action] { action(this); }); });
    };
    auto present = [this](TViewEnum target) { m_presentation.PresentView(target); };

    TNavigationHeader *navigation = view.NavigationHeader1;
    navigation->btnLeft->SetBackgroundGlyphColor(kGreen);
    navigation->lblSubSubTitle->setVisible(true);
    wire(navigation->btnLeft, &QAbstractButton::clicked, "TControllerCaseData.DoBack",
        [](TControllerCaseData *self) { self->m_presentation.BackWithWaitMessage(CWaitMessage); });

    struct ViewButton {
        TVeltrinImageButton *button;
        const char *text;
        const char *glyph;
    };
    // Buttons with an empty text here have a separate label next to them in the wiring below, and
    // that label carries the caption and count which FillCounts writes.
    const ViewButton viewButtons[] = { { view.btnCallClient, "Assessment Date", "D" },
        { view.btnClientInfo, "Client Info", "k" }, { view.btnProjectInfo, "Project Info", "r" },
        { view.btnBuildingInfo, "Building Info", "{" }, { view.btnInventory, "", "r" },
        { view.btnOperatingSchedules, "", "D" }, { view.btnDirections, "", "I" }, { view.btnProposals, "", "r" },
        { view.btnReadNotes, "", "L" }, { view.btnDocuments, "", "=" } };
    for (const ViewButton &b : viewButtons) {
        SetupViewButton(b.button);
        b.button->setText(QString::fromLatin1(b.text));
        b.button->SetForegroundGlyph(QString::fromLatin1(b.glyph));
    }

    // Client Info and Project Info open the same view. The useProjectInfo flag tells them apart,
    // so it has to be set before the view is presented.
    wire(view.btnClientInfo, &QAbstractButton::clicked, "TControllerCaseData.DoClientInfo",
        [present](TControllerCaseData *self) {
            self->m_application.useProjectInfo = false;
            present(TViewEnum::ClientInfo);
        });
    wire(view.btnProjectInfo, &QAbstractButton::clicked, "TControllerCaseData.DoProjectInfo",
        [present](TControllerCaseData *self) {
            self->m_application.useProjectInfo = true;
            present(TViewEnum::ClientInfo);
        });
    wire(view.btnBuildingInfo, &QAbstractButton::clicked, "TControllerCaseData.DoBuildingInfo",
        [present](TControllerCaseData *) { present(TViewEnum::BuildingInfo); });
    // The button and the label have unrelated clicked signals, so the cast picks the right one:
    // the button takes the first branch, and the label, which is no QAbstractButton, takes the
    // second.
    for (QObject *sender : { static_cast<QObject *>(view.btnInventory), static_cast<QObject *>(view.lblItems) }) {
        auto action = [present](TControllerCaseData *) { present(TViewEnum::ListViewDisplay); };
        if (auto *button = qobject_cast<QAbstractButton *>(sender))
            wire(button, &QAbstractButton::clicked, "TControllerCaseData.DoInventory", action);
        else
            wire(view.lblItems, &TClickLabel::clicked, "TControllerCaseData.DoInventory", action);
    }
    auto schedules = [present](TControllerCaseData *) { present(TViewEnum::OperatingSchedules); };
    wire(view.btnOperatingSchedules, &QAbstractButton::clicked, "TControllerCaseData.DoOperatingSchedules", schedules);
    wire(view.lblOperatingSchedules, &TClickLabel::clicked, "TControllerCaseData.DoOperatingSchedules", schedules);
    // Directions need an address, so without a file or a client record the click does nothing.
    auto directions = [](TControllerCaseData *self) {
        TIBF_File *file = self->m_application.CurrentFile();
        if (const TIBF_ClientInfo *client = file ? file->ClientInfo() : nullptr)
            OpenGeoCode(client->StreetAddress1(), client->City(), client->Zip(), client->State());
    };
    wire(view.btnDirections, &QAbstractButton::clicked, "TControllerCaseData.DoDirections", directions);
    wire(view.lblDirections, &TClickLabel::clicked, "TControllerCaseData.DoDirections", directions);
    auto proposals = [present](TControllerCaseData *) { present(TViewEnum::EditProposalNew); };
    wire(view.btnProposals, &QAbstractButton::clicked, "TControllerCaseData.DoProposals", proposals);
    wire(view.lblProposals, &TClickLabel::clicked, "TControllerCaseData.DoProposals", proposals);
    // The note target is set before the view is presented, so that the notes screen starts with
    // all notes of the file and not with a target left from elsewhere.
    auto notes = [present](TControllerCaseData *self) {
        self->m_application.currentNoteTarget = TNoteTarget::AllInFileTarget;
        present(TViewEnum::MeasuresAndNotes);
    };
    wire(view.btnReadNotes, &QAbstractButton::clicked, "TControllerCaseData.DoReadNotes", notes);
    wire(view.lblNotes, &TClickLabel::clicked, "TControllerCaseData.DoReadNotes", notes);
    auto documents = [present](TControllerCaseData *) { present(TViewEnum::Attachments); };
    wire(view.btnDocuments, &QAbstractButton::clicked, "TControllerCaseData.DoDocuments", documents);
    wire(view.lblDocuments, &TClickLabel::clicked, "TControllerCaseData.DoDocuments", documents);

    view.btnAddToDoItem->setText(QStringLiteral("New"));
    wire(view.btnAddToDoItem, &QAbstractButton::clicked, "TControllerCaseData.DoAddToDoItem",
        [](TControllerCaseData *self) { self->DoAddToDoItem(); });

    TSideBarCaseData *bar = view.SideBarCaseData1;
    bar->btnOrphanChecklist->setText(QStringLiteral("Drawings"));
    bar->btnOrphanChecklist->SetForegroundGlyph(QStringLiteral("B"));
    bar->btnOrphanChecklist->setVisible(true);
    bar->btnNotesAndMeasures->setText(QStringLiteral("Text Notes"));
    bar->btnPhotoNotes->setText(QStringLiteral("Photo Notes"));
    bar->btnMaterialList->setText(QStringLiteral("Material List"));
    bar->btnMaterialList->SetForegroundGlyph(QStringLiteral("x"));
    bar->btnUploadFile->setText(QStringLiteral("Upload File"));
    bar->btnUploadFile->SetForegroundGlyph(QStringLiteral("s"));
    bar->btnCreateMeasure->setText(QStringLiteral("Checklist"));
    bar->btnCreateMeasure->SetForegroundGlyph(QStringLiteral("-"));
    wire(bar->btnCaseComplete, &QAbstractButton::clicked, "TControllerCaseData.DoCaseComplete",
        [](TControllerCaseData *self) { self->DoCaseComplete(); });
    wire(bar->btnOrphanChecklist, &QAbstractButton::clicked, "TControllerCaseData.DoDrawings",
        [present](TControllerCaseData *) { present(TViewEnum::Drawings); });
    wire(bar->btnNotesAndMeasures, &QAbstractButton::clicked, "TControllerCaseData.DoFileNotes",
        [](TControllerCaseData *self) { self->DoFileNotes(); });
    wire(bar->btnPhotoNotes, &QAbstractButton::clicked, "TControllerCaseData.DoFilePhotos",
        [](TControllerCaseData *self) { self->DoFilePhotos(); });
    wire(bar->btnMaterialList, &QAbstractButton::clicked, "TControllerCaseData.DoMaterialList",
        [](TControllerCaseData *self) {
            // The dialog is given the current file at the moment of the click, not when the button
            // is wired, since another file may be open by then.
            auto dialog = std::make_unique<TSubControllerMaterialList>();
            dialog->dto.currentFile = self->m_application.CurrentFile();
            self->PresentSubDialog(std::move(dialog), [self] { self->DoAllItemsFileNotesClose(); });
        });
    // The check list is opened without an engine: it binds its own to the current file.
    wire(bar->btnCreateMeasure, &QAbstractButton::clicked, "TControllerCaseData.DoCreateMeasure",
        [](TControllerCaseData *self) {
            self->PresentSubDialog(
                std::make_unique<TSubControllerExitCheckList>(), [self] { self->DoAllItemsFileNotesClose(); });
        });
    wire(bar->btnUploadFile, &QAbstractButton::clicked, "TControllerCaseData.DoUploadFile",
        [](TControllerCaseData *self) { self->DoUploadFile(); });
    wire(view.btnCallClient, &QAbstractButton::clicked, "TControllerCaseData.DoAssessmentDate",
        [](TControllerCaseData *self) { self->DoAssessmentDate(); });

    using B = TGenericListViewSetupButton;
    // The button kinds requested here correspond to the keys that AddStepRow and AddToDoRow set on
    // a row and to the names DoAuditStepButtonClick compares. A kind added here needs its data in
    // the first two and a branch in the last.
    TGenericListViewSetup(view.lvAuditSteps, kWhite, kSelected,
        { B::Checkbox, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, true, false);
    view.lvAuditSteps->SetItemHeight(90);
    view.lvAuditSteps->SetItemEditHeight(90);
    view.lvAuditSteps->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TControllerCaseData.DoAuditStepButtonClick"),
                  [&] { DoAuditStepButtonClick(row, object); });
          };
}

// Sets up what depends on the file's type and on whether it is read-only. AfterEnterView relies on
// the result: isSimplifiedProposal decides in FillCounts whether proposals are read at all.
// DoCaseComplete also calls this again after an undo, so each setting that depends on the
// read-only state is written in both directions.
void TControllerCaseData::BeforeEnterView()
{
    cpToolHeader->Initialize();
    TIBF_File *file = m_application.CurrentFile();
    const bool readOnly = m_application.IsCurrentFileReadOnly();
    TSideBarCaseData *bar = view.SideBarCaseData1;
    view.btnAddToDoItem->setEnabled(!readOnly);
    bar->btnNotesAndMeasures->setEnabled(!readOnly);
    if (readOnly) {
        bar->btnCaseComplete->setText(QStringLiteral("Undo Mark Project as Done"));
        bar->btnCaseComplete->SetForegroundColor(kBlack);
    } else {
        bar->btnCaseComplete->setText(QStringLiteral("Mark Project as Done"));
        bar->btnCaseComplete->SetBackgroundGlyphColor(kWhite);
        bar->btnCaseComplete->SetForegroundColor(kBlack);
    }
    // With no file open the type falls back to SiteAssessmentData, which makes both kind flags
    // false and leaves the proposal display in its full form.
    const TEnumFileType type = file ? file->FileType() : TEnumFileType::SiteAssessmentData;
    IsInstallationFile
        = type == TEnumFileType::InstallationData || type == TEnumFileType::InstallationDataNoTransformations;
    IsCallbackFile = type == TEnumFileType::CallbackNoTransformations;

    ReadFileConfiguration();
    bar->btnCreateMeasure->hide();
    // Each type except SiteAssessmentData gets the simplified form. The label is then fixed to
    // "Report" here, because FillCounts skips UpdateProposals, which would otherwise write it.
    isSimplifiedProposal = type != TEnumFileType::SiteAssessmentData;
    if (isSimplifiedProposal) {
        view.lblProposals->setText(QStringLiteral("Report"));
        setLabelLook(view.lblProposals, kBlack, 15, false, false);
    }
    bar->btnMaterialList->setVisible(IsInstallationFile || IsCallbackFile);
}

// Parses the file's configuration and points configItem at its last stage. The pointer leads into
// fileConfigItems, so the two are always replaced together, and with no file both end up null. A
// configuration that does not parse is replaced by an empty one, so configItem is still set for an
// open file.
void TControllerCaseData::ReadFileConfiguration()
{
    fileConfigItems.reset();
    configItem = nullptr;
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    try {
        fileConfigItems = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    } catch (const Error &error) {
        // No configuration: nothing is written back.
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("Configuration"), error.message());
        fileConfigItems = std::make_unique<JSONModel_FileConfigItems>();
    }
    // GetEnsuredStage supplies a stage even when the configuration holds none, which is why the
    // result can be taken by address without a test.
    configItem = &fileConfigItems->GetEnsuredStage(fileConfigItems->GetLastStageID());
}

void TControllerCaseData::AfterEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    // The order matters from here on: the header and counts need only the file, the evaluation
    // then works out the step states, and the timer comes last because the rows are built from
    // those states.
    FillHeader();
    FillCounts();
    EvaluateAuditStepEnabledCompleted();
    timer->start();
}

// Expects an open file; AfterEnterView has checked it. The client record may be missing, in which
// case the address is made of placeholders and the title is empty.
void TControllerCaseData::FillHeader()
{
    TIBF_File *file = m_application.CurrentFile();
    TNavigationHeader *navigation = view.NavigationHeader1;
    navigation->lblTitle->setText(QStringLiteral("Project Overview:"));
    navigation->lblSubTitle->setText(fileKindText(file->FileType()));
    navigation->lblSubSubTitle->setText(fileStateText(file));
    view.btnBuildingInfo->setText(QStringLiteral("Building Info"));

    const QString lineBreak = QStringLiteral("\r\n");
    const TIBF_ClientInfo *client = file->ClientInfo();
    auto orPlaceholder = [](const QString &value, const char *placeholder) {
        return value.isEmpty() ? QString::fromLatin1(placeholder) : value;
    };
    // The text starts with a line break, and each later line ends with one. Without a client the
    // result is an empty line, then "<Address>", then "<City>, <Zip>". With only the city known,
    // for example Austin, the last line reads "Austin, <Zip>".
    QString address = lineBreak;
    address += orPlaceholder(client ? client->StreetAddress1() : QString(), "<Address>") + lineBreak;
    address += orPlaceholder(client ? client->City() : QString(), "<City>") + QStringLiteral(", ")
        + orPlaceholder(client ? client->Zip() : QString(), "<Zip>") + lineBreak;
    // The optional lines have no placeholder: a phone or project value that is empty leaves its
    // whole line out.
    if (client != nullptr) {
        if (!client->PhoneHome().isEmpty())
            address += QStringLiteral("Phone: ") + client->PhoneHome() + lineBreak;
        const QString project = client->S100(10).valueOrDefault();
        if (!project.isEmpty())
            address += QStringLiteral("Project: ") + project + lineBreak;
        const QString secondProject = client->S100(3).valueOrDefault();
        if (!secondProject.isEmpty())
            address += QStringLiteral("Sec Project: ") + secondProject + lineBreak;
    }
    view.lblTitle->setText(client ? client->Company() : QString());
    for (QLabel *label : { view.lblSubTitle, view.lblSubTitleAllocation }) {
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
    }
    view.lblSubTitle->setText(address);
    const QString allocations = file->SelectedFundingSources().valueOrDefault();
    view.lblSubTitleAllocation->setText(allocations.isEmpty() ? QStringLiteral("No Allocations") : allocations);
}

// Fills the captions that carry counts. Like FillHeader it expects an open file. The proposal
// label is touched only for files in the full form, through UpdateProposals, which also provides
// the total used in the item caption.
void TControllerCaseData::FillCounts()
{
    TIBF_File *file = m_application.CurrentFile();
    // An unset flag counts as not hidden, so the schedules section shows. A file without a program
    // leaves the section's visibility as it was.
    if (const TIBF_Program *program = file->_Program())
        view.layOperatingSchedules->setVisible(!program->IsHideOperatingScheduleFunctionality().valueOr(false));
    view.lblOperatingSchedules->setText(
        QStringLiteral("Operating Schedules (%1)").arg(file->Operating_Schedules().count()));
    const double defaultHours = file->Default_Operating_Schedule().valueOr(0);
    QString defaultText = QStringLiteral("Default not set.");
    // The default schedule is found by its hours per year, not by an ID. With a default of 2000
    // and schedules of 1000 and 2000 hours, the second one's name is shown. The loop does not stop
    // at a match, so of two schedules with equal hours the later one is named.
    for (const TIBF_OperatingSchedule *schedule : file->Operating_Schedules()) {
        if (schedule->HoursPerYear().valueOr(0) == defaultHours)
            defaultText = QStringLiteral("Default: ") + schedule->Name();
    }
    view.lblOperatingScheduleDefault->setText(defaultText);
    view.lblNotes->setText(QStringLiteral("Notes Summary (%1)").arg(GetTotalFileNoteCount(file)));
    view.lblDocuments->setText(QStringLiteral("Documents (%1)").arg(GetSignableDocumentCount(file)));
    const qint32 items = m_application.GetAreaItemRecommendationCount(file);
    if (isSimplifiedProposal) {
        view.lblItems->setText(QStringLiteral("Items (%1)").arg(items));
    } else {
        // UpdateProposals must run before the caption is built, because it sets totalCount. With
        // 12 items and a total of 30 the caption becomes "Items (12/30)".
        UpdateProposals();
        view.lblItems->setText(QStringLiteral("Items (%1/%2)").arg(items).arg(totalCount));
    }
}

// Loads the file into a measures engine of its own, which lives only for this call, and takes the
// proposal count and the installation totals from it. A file whose measures cannot be read gets a
// message in place of the count and keeps both totals at zero, so the rest of the dashboard still
// appears.
void TControllerCaseData::UpdateProposals()
{
    TIBF_File *file = m_application.CurrentFile();
    // Nothing of the file shown before may stay on the screen when this file's do not read.
    installedCount = 0;
    totalCount = 0;
    auto engine = std::make_unique<TMeasuresEngine>();
    try {
        engine->SetFile(file);
    } catch (const Error &error) {
        Log(ltExcept,
            QStringLiteral("Case dashboard: the measures of file %1 cannot be read: %2")
                .arg(file->FileID(), error.message()));
        view.lblProposals->setText(QStringLiteral("Proposals cannot be read."));
        setLabelLook(view.lblProposals, kSilverGrey, 14, false, true);
        return;
    }
    const Proposals *proposals = engine->GetProposals();
    // A null proposals object is treated like an empty list, and both lead to the grey "no
    // proposals" text.
    const qsizetype count = proposals ? proposals->items.size() : 0;
    if (count > 0) {
        view.lblProposals->setText(QStringLiteral("Proposals (%1)").arg(count));
        setLabelLook(view.lblProposals, kBlack, 15, true, false);
    } else {
        view.lblProposals->setText(QStringLiteral("This Project has no proposals."));
        setLabelLook(view.lblProposals, kSilverGrey, 14, false, true);
    }
    // The two counters are filled through the argument list, which is why they are members reset
    // at the top and not a return value.
    engine->CollectInstallationProgressForFile(false, QString(), installedCount, totalCount, file->FileType());
}

// Leaving is the point where changes not yet saved are committed, such as a utility edited through
// a step. The hash is updated before the save, so that the save includes it.
void TControllerCaseData::BeforeLeaveView()
{
    if (TIBF_File *file = m_application.CurrentFile()) {
        m_application.UpdateHash(file, false, true);
        m_application.SaveAnchor();
    }
}

void TControllerCaseData::AfterLeaveView()
{
    fileConfigItems.reset();
    configItem = nullptr;
    // The step objects go before programScripts, since their auScript pointers lead into it. With
    // the list of steps empty, a click on a row still shown fails the range check in
    // DoAuditStepButtonClick and is ignored.
    auditStepSortObjects.clear();
    programScripts.reset();
}

// Runs the state routine of each step and then applies the layout the scripts asked for. A program
// with audit scripts uses those definitions; otherwise the file's own to-dos that are marked as
// audit steps are processed. It only updates states: callers refresh the rows afterwards, through
// the timer or by calling FillAuditStepList.
void TControllerCaseData::EvaluateAuditStepEnabledCompleted()
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    QElapsedTimer clock;
    clock.start();
    double total = 0;
    // Logs the time since the previous phase, adds it to the total and restarts the clock, so each
    // figure covers one phase only. Phases of 0.2 s and 0.3 s give a logged total of 0.5 s.
    auto phase = [&](const char *name) {
        const double seconds = secondsSince(clock);
        logSeconds("EvaluateAuditStepEnabledCompleted %s: %f s", QString::fromLatin1(name), seconds);
        total += seconds;
        clock.restart();
    };
    // The states are worked out from the file, not changed by the person looking at it: they are
    // kept for showing only (the store keeps the file as it was), the texts and the properties the
    // scripts share included.
    TVOApplication::WorkingOutStateMark workingOut;
    // All steps share one budget, so that looping steps hold the screen once, not once each.
    const ScriptEvent scriptEvent;
    // A state text that does not read is logged; the step keeps its default state and nothing is
    // written over the text. The engine shows the layout configuration its scripts changed when it
    // goes, before the layout is applied.
    {
        TExpressionEngine engine;
        if (!DynamicConfigurationReads()) {
            // The engine reads the device state's configuration too: the steps keep their states.
        } else if (auto scripts = ProgramAuditScripts(file)) {
            if (FileAuditScriptDatas(file)) {
                // Begin and End enclose the processing of all steps of one file, so a step may
                // only be processed between them.
                engine.BeginAuditScriptProcessing(file);
                phase("Setup");
                for (const auto &step : ProgramSortObjects(file, *scripts)) {
                    // Entries without a script are plain to-dos mixed into the program's steps;
                    // they have no routine to run.
                    if (step->auScript == nullptr)
                        continue;
                    engine.ProcessAuditStepObject(*step->auScript);
                    phase("Process");
                }
                engine.EndAuditScriptProcessing();
            }
        } else {
            engine.BeginAuditScriptProcessing(file);
            phase("Setup");
            for (const auto &step : FileSortObjects(file)) {
                // An unset IsAuditStep is shown as a step but its state routine does not run.
                if (step->item == nullptr || !step->item->IsAuditStep().valueOr(false)
                    || !ToDoStepStateReads(step->item))
                    continue;
                engine.ProcessAuditStepObject(step->item);
                phase("Process");
            }
            engine.EndAuditScriptProcessing();
        }
    }
    // Called after the inner block on purpose: the engine's destruction at its closing brace makes
    // the changed configuration visible, and applying the layout earlier would use the old one.
    ApplyDynamicLayout();
    logSeconds("EvaluateAuditStepEnabledCompleted %s: %f s", QStringLiteral("total"), total);
}

// There are three outcomes. No state object for the file gives null with reads true; a
// configuration that parses is returned with reads true; one that does not parse is logged and
// replaced by the defaults, with reads false. Callers must therefore look at reads to tell
// defaults from stored values, and at the pointer to know whether there is anything to apply.
std::unique_ptr<JSONDynamicUIConfiguration> TControllerCaseData::ReadDynamicConfiguration(bool &reads) const
{
    reads = true;
    const TVOFileState *state = FindFileStateObjectForFile(m_application.CurrentFile());
    if (state == nullptr)
        return nullptr;
    try {
        return JSONDynamicUIConfiguration::FromJSONString(ShownDynamicUIConfiguration(*state));
    } catch (const Error &error) {
        LogBadColumnJson(state->GetClassInfo().name(), state->ID(), QStringLiteral("DynamicUIConfiguration"),
            error.message());
        reads = false;
        return JSONDynamicUIConfiguration::FromJSONString(QString());
    }
}

// Only the flag matters here and the parsed object is dropped. A missing state object counts as
// readable, so the scripts run for a file that has no device state yet.
bool TControllerCaseData::DynamicConfigurationReads() const
{
    bool reads = true;
    ReadDynamicConfiguration(reads);
    return reads;
}

void TControllerCaseData::ApplyDynamicLayout()
{
    bool reads = true;
    const std::unique_ptr<JSONDynamicUIConfiguration> configuration = ReadDynamicConfiguration(reads);
    // Without a device state object the widgets keep the visibility they have. A configuration
    // that could not be read does not end here: its defaults are applied below.
    if (!configuration)
        return;
    const JSONDynamicUIConfiguration &c = *configuration;
    TSideBarCaseData *bar = view.SideBarCaseData1;
    // The flags come in two senses. Names with Enabled are used directly, while those with
    // Disabled or Collapsed are negated, so a new flag has to follow its own name's sense. The
    // photo button is the one that is greyed out; the other widgets here are hidden.
    bar->btnPhotoNotes->setEnabled(c.isEnabledPhotoButton);
    bar->btnNotesAndMeasures->setVisible(!c.isNotesAndMeasuresDisabled);
    bar->btnOrphanChecklist->setVisible(!c.isDrawingsDisabled);
    bar->btnUploadFile->setVisible(c.isFileUploadButtonEnabled);
    view.rectMiddlePart->setVisible(!c.isAdvancedRegionCollapsed);
    view.btnAddToDoItem->setVisible(c.isAddToDoButtonEnabled);
    view.btnProjectInfo->setVisible(c.isProjectInfoButtonEnabled);
    view.btnBuildingInfo->setVisible(!c.isBuildingInfoDisabled);
    view.btnClientInfo->setVisible(!c.isClientInfoDisabled);
    view.btnCallClient->setVisible(!c.isAssessmentDateDisabled);
    view.btnProposals->setVisible(!c.isProposalsDisabled);
    view.btnReadNotes->setVisible(!c.isReadNotesDisabled);
    view.layDirections->setVisible(!c.isDirectionsDisabled);
    view.lblSubTitleAllocation->setVisible(!c.isAllocationListDisabled);
    view.lblSubTitle->setVisible(!c.isClientAddressDisabled);
}

void TControllerCaseData::ShowNoItems(bool none)
{
    view.lblNoAuditStepItems->setText(kNoToDoItems);
    // The text takes the list's place rather than standing below an empty list.
    view.lvAuditSteps->setVisible(!none);
    view.lblNoAuditStepItems->setVisible(none);
}

// Rebuilds the list from nothing. It clears the rows first, then the step objects and then the
// scripts they point into, so that nothing refers to a released object. Program scripts take
// precedence, and the file's own to-dos are used only when the program yields none. It reads
// states but runs no scripts, so EvaluateAuditStepEnabledCompleted has to come before it when the
// states may have changed.
void TControllerCaseData::FillAuditStepList()
{
    TVOListView *list = view.lvAuditSteps;
    list->ClearItems();
    auditStepSortObjects.clear();
    programScripts.reset();
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    // The scripts are kept in a member, unlike the local copy in the evaluation, because the step
    // objects stay alive for later clicks and point into them.
    programScripts = ProgramAuditScripts(file);
    if (programScripts) {
        auditStepSortObjects = ProgramSortObjects(file, *programScripts);
        // When no states are returned an empty array takes their place, and GetEnsuredData then
        // provides an entry for each step. The array is local, so the rows must take their values
        // from it before the function ends.
        auto states = FileAuditScriptDatas(file);
        if (!states)
            states = std::make_unique<JSONAuditScriptDataArray>();
        if (auditStepSortObjects.empty()) {
            ShowNoItems(true);
            return;
        }
        ShowNoItems(false);
        list->BeginUpdate();
        list->SetItemIndex(-1);
        list->ClearItems();
        for (const auto &step : auditStepSortObjects) {
            if (step->auScript != nullptr) {
                // A state is looked up by script ID and order together. A step whose state is
                // missing or not visible gets no row but stays in auditStepSortObjects, so a row's
                // position in the list may differ from its step's position.
                JSONAuditScriptData &data = states->GetEnsuredData(step->auScript->scriptID, step->auScript->order);
                if (data.stateData && data.stateData->isVisible)
                    AddStepRow(*step, *data.stateData, step->auScript->title, data.detailText);
            } else {
                // A to-do among program steps is drawn with fileBasedMode false, which gives an
                // open one a white background where the file-based list uses grey.
                AddToDoRow(*step, false);
            }
        }
        list->EndUpdate();
        return;
    }
    if (file->ToDo().isEmpty()) {
        ShowNoItems(true);
        return;
    }
    ShowNoItems(false);
    list->BeginUpdate();
    // The objects are kept in the member before any row is made, because the rows carry only an
    // index and the click handler needs the objects behind it.
    auditStepSortObjects = FileSortObjects(file);
    for (const auto &step : auditStepSortObjects) {
        if (step->isSimpleTodo) {
            AddToDoRow(*step, true);
            continue;
        }
        const auto state = ToDoStepState(step->item);
        if (state->isVisible)
            AddStepRow(*step, *state, step->item->AuditStepTitle().valueOrDefault(),
                ShownAuditStepDetailText(*step->item));
    }
    list->EndUpdate();
}

// Adds the row of a scripted step. The caller has already decided that the step is visible. The
// tag is the step's index, which DoAuditStepButtonClick uses as a position in
// auditStepSortObjects; with three steps of which the second is hidden, the two rows carry the
// tags 0 and 2.
void TControllerCaseData::AddStepRow(
    const TAuditStepSortObject &step, const JSONAuditStepStateData &state, const QString &title, const QString &detail)
{
    TVOListViewItem *row = view.lvAuditSteps->Items().Add();
    row->SetTag(step.index);
    row->SetText(title);
    row->SetData(QStringLiteral("det1"), detail);
    // A disabled step shows none of its three buttons, whatever their own flags say. The click
    // handler makes the same tests again before it runs anything.
    const bool enabled = state.isEnabled;
    row->SetData(QStringLiteral("ButtonRight"),
        ListValue(actionButton(enabled && state.isInfoButtonVisible, state.infoButtonText, state.infoButtonGlyph)));
    row->SetData(QStringLiteral("ButtonMiddleRight"), ListValue(actionButton(enabled && state.isRightButtonVisible,
                                                          state.rightButtonText, state.rightButtonGlyph)));
    row->SetData(QStringLiteral("ButtonMiddleLeft"),
        ListValue(actionButton(enabled && state.isLeftButtonVisible, state.leftButtonText, state.leftButtonGlyph)));
    // Completion outranks the enabled state: a completed step is green even when it is disabled.
    // An open step is white when enabled and takes the disabled colour otherwise.
    const TAlphaColor color = state.isCompleted ? kCompleted : enabled ? kWhite : kDisabledStep;
    row->SetData(QStringLiteral("Background"), ListValue(background(color)));
    row->SetData(QStringLiteral("Checkbox"), ListValue(checkbox(state.isCompleted)));
}

// Adds the row of a plain to-do with fixed Edit and Delete buttons, which do not depend on any
// script state. They use the same slots as the info and right buttons of a scripted step, so the
// click handler must separate the two kinds before it looks at the button's name.
void TControllerCaseData::AddToDoRow(const TAuditStepSortObject &step, bool fileBasedMode)
{
    TIBF_ToDo *toDo = step.item;
    TVOListViewItem *row = view.lvAuditSteps->Items().Add();
    row->SetTag(step.index);
    row->SetText(QStringLiteral("To Do Item"));
    row->SetData(QStringLiteral("det1"), toDo->Task());
    row->SetData(QStringLiteral("ButtonRight"), ListValue(actionButton(true, QStringLiteral("Edit..."), QStringLiteral("B"))));
    row->SetData(QStringLiteral("ButtonMiddleRight"),
        ListValue(actionButton(true, QStringLiteral("Delete"), QStringLiteral("$"), kDeleteRed)));
    const bool completed = toDo->Completed();
    const TAlphaColor color = completed ? kCompleted : fileBasedMode ? kOpenFileToDo : kWhite;
    row->SetData(QStringLiteral("Background"), ListValue(background(color)));
    row->SetData(QStringLiteral("Checkbox"), ListValue(checkbox(completed)));
}

// Finds the step behind a clicked row and starts what the button stands for. Plain to-dos are
// handled first and return. For a scripted step the state is read again from the file, so the
// decision rests on the current state and not on what was drawn. Other objects of the row, such as
// the checkbox, match no name and do nothing.
void TControllerCaseData::DoAuditStepButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (row == nullptr || object == nullptr)
        return;
    const qint64 tag = row->Tag();
    // The tag must be a valid position in the current list. With three steps the tags 0 to 2 pass,
    // and 3 or a negative value is logged and ignored.
    if (tag < 0 || tag >= qint64(auditStepSortObjects.size())) {
        Log(ltExcept, QStringLiteral("DoAuditStepButtonClick: row %1 has no step; the click is ignored").arg(tag));
        return;
    }
    TAuditStepSortObject &step = *auditStepSortObjects[std::size_t(tag)];
    const QString name = object->Name();
    if (step.isSimpleTodo) {
        if (name == QLatin1String("ButtonMiddleRight"))
            ConfirmDeleteToDo(step.item);
        else if (name == QLatin1String("ButtonRight"))
            OpenToDoDialog(step.item, false);
        return;
    }
    TIBF_File *file = m_application.CurrentFile();
    // These two locals own what state points to, one for each kind of step, and so must outlive
    // its last use below.
    std::unique_ptr<JSONAuditStepStateData> ownState;
    std::unique_ptr<JSONAuditScriptDataArray> states;
    const JSONAuditStepStateData *state = nullptr;
    if (step.auScript != nullptr) {
        states = FileAuditScriptDatas(file);
        if (!states)
            states = std::make_unique<JSONAuditScriptDataArray>();
        state = states->GetEnsuredData(step.auScript->scriptID, step.auScript->order).stateData.get();
    } else {
        ownState = ToDoStepState(step.item);
        state = ownState.get();
    }
    // A disabled step reacts to no button. The tests after it also require the button's own
    // visible flag, so a click on a button that has since been hidden has no effect.
    if (state == nullptr || !state->isEnabled)
        return;
    if (name == QLatin1String("ButtonMiddleRight") && state->isRightButtonVisible)
        RunScriptClick(QStringLiteral("HandleAuditScriptOnClicked"), step);
    else if (name == QLatin1String("ButtonMiddleLeft") && state->isLeftButtonVisible)
        RunScriptClick(QStringLiteral("HandleAuditScriptOnClickedLeft"), step);
    else if (name == QLatin1String("ButtonRight") && state->isInfoButtonVisible)
        RunScriptClick(QStringLiteral("HandleAuditScriptOnClickedInfo"), step);
}

// Runs one of the three click routines, chosen by name; any name other than the first two leads to
// the info routine. If the script asks to open something, the refresh is left to that path: a
// dialog's deferred close works the states out again, and so does coming back from another view.
// Otherwise the states are refreshed here at once.
void TControllerCaseData::RunScriptClick(const QString &name, const TAuditStepSortObject &step)
{
    // The step's routine and the states worked out after it are one event of the person.
    const ScriptEvent scriptEvent;
    TIBF_File *file = m_application.CurrentFile();
    QElapsedTimer clock;
    clock.start();
    TDataAccessorOpenAction openAction;
    // The result says whether openAction was filled with something to open, so openAction is used
    // only when it is true.
    bool opens = false;
    if (name == QLatin1String("HandleAuditScriptOnClicked"))
        opens = TExpressionEngine::HandleAuditScriptOnClicked(file, step.item, step.auScript, openAction);
    else if (name == QLatin1String("HandleAuditScriptOnClickedLeft"))
        opens = TExpressionEngine::HandleAuditScriptOnClickedLeft(file, step.item, step.auScript, openAction);
    else
        opens = TExpressionEngine::HandleAuditScriptOnClickedInfo(file, step.item, step.auScript, openAction);
    logSeconds("DoAuditStepButtonClick %s: %f s", name, secondsSince(clock));
    if (opens) {
        HandleOpenAction(openAction, step);
        return;
    }
    EvaluateAuditStepEnabledCompleted();
    // The refill goes through the timer because step refers to an object in auditStepSortObjects,
    // which FillAuditStepList clears while the callers are still on the stack.
    timer->start();
}

// Carries out what a script asked to open. Kinds that lead to a screen first set the application
// fields which that screen reads at its start, and then present it with a wait message. Kinds that
// lead to a dialog call one of the Open methods, which stay on the dashboard. The last group opens
// nothing and only leaves a log entry.
void TControllerCaseData::HandleOpenAction(const TDataAccessorOpenAction &openAction, const TAuditStepSortObject &step)
{
    const auto presentWaiting = [this](TViewEnum target, const char *message) {
        m_presentation.PresentViewWithWaitMessage(target, QString::fromLatin1(message));
    };
    switch (openAction.openItemType) {
    case daotArea:
        // Mode and area name form one request and are both set before the view is presented, since
        // the list view works out its starting point from them.
        m_application.currentListViewStartup.mode = TListViewStartupMode::Area;
        m_application.currentListViewStartup.areaName = openAction.openItemID;
        presentWaiting(TViewEnum::ListViewDisplay, "Navigating to Area. Please wait.");
        break;
    case daotClientInfo:
        m_application.useProjectInfo = false;
        presentWaiting(TViewEnum::ClientInfo, "Navigating to Client Info. Please wait.");
        break;
    case daotBuildingInfo:
        presentWaiting(TViewEnum::BuildingInfo, "Navigating to Building Info. Please wait.");
        break;
    case daotDocuments:
        presentWaiting(TViewEnum::Attachments, "Navigating to Documents. Please wait.");
        break;
    case daotReports:
        m_application.currentProposalViewStartupMode = TProposalViewStartupMode::pvsReport;
        presentWaiting(TViewEnum::EditProposalNew, "Navigating to Proposal Reports. Please wait.");
        break;
    case daotReport:
        // A single report needs its name as well as the mode, whereas the case above sets the mode
        // alone.
        m_application.currentProposalViewStartupMode = TProposalViewStartupMode::pvsSpecificReport;
        m_application.currentProposalViewStartupReport = openAction.openItemName;
        presentWaiting(TViewEnum::EditProposalNew, "Navigating to Proposal Reports. Please wait.");
        break;
    case daotDrawings:
        presentWaiting(TViewEnum::Drawings, "Navigating to Drawings. Please wait.");
        break;
    case daotItemView:
        m_application.useProjectInfo = false;
        presentWaiting(TViewEnum::ListViewDisplay, "Loading Audit Items. Please wait.");
        break;
    case daotDocument:
        OpenNamedDocument(openAction.openItemName);
        break;
    case daotAreaItem:
        OpenAreaItem(openAction.openItemID);
        break;
    case daotInfo:
        OpenStepInformation(step);
        break;
    case daotUtility:
        OpenUtility(openAction.openItemName);
        break;
    case daotInpsectionRating:
        OpenInspectionRating(openAction);
        break;
    case daotProposals:
    case daotProjectInfo:
    case daotNone:
        Log(ltInfo, QStringLiteral("HandleOpenAction: nothing to open for kind %1").arg(int(openAction.openItemType)));
        break;
    }
}

void TControllerCaseData::DoAddToDoItem()
{
    // An open dialog stops the command here and not only in PresentSubDialog: replacing
    // pendingNewToDo would free a new to-do which that dialog may still be editing.
    if (m_application.CurrentFile() == nullptr || tempSubController)
        return;
    // The new to-do belongs to this member until the dialog closes. It is not yet in the file, so
    // cancelling needs no removal.
    pendingNewToDo = std::make_unique<TIBF_ToDo>();
    pendingNewToDo->SetTask(QString());
    pendingNewToDo->SetCompleted(false);
    pendingNewToDo->SetIsAuditStep(false);
    OpenToDoDialog(pendingNewToDo.get(), true);
}

// Opens the dialog for a new or an existing to-do. The dialog works on the object itself through a
// plain pointer, so that object must stay alive until the dialog is freed.
void TControllerCaseData::OpenToDoDialog(TIBF_ToDo *toDo, bool isNew)
{
    auto dialog = std::make_unique<TSubControllerAuditStepInfo>();
    dialog->dto.item = toDo;
    dialog->dto.isNewTodo = isNew;
    // The handler reads the dialog's data through this plain pointer. That works because ownership
    // moves to tempSubController, which keeps the dialog until the deferred close.
    TSubControllerAuditStepInfo *info = dialog.get();
    PresentSubDialog(std::move(dialog), [this, info] { DoSCAuditStepInfoClose(info->dto); });
}

void TControllerCaseData::OpenStepInformation(const TAuditStepSortObject &step)
{
    auto dialog = std::make_unique<TSubControllerAuditStepInfo>();
    dialog->dto.isAuditStep = true;
    // A scripted step passes its title and stored HTML and no item, while a file-based step passes
    // its to-do record. If no states are returned, the HTML is left unset and the title still
    // shows.
    if (step.auScript != nullptr) {
        auto states = FileAuditScriptDatas(m_application.CurrentFile());
        if (states)
            dialog->dto.auHtml = states->GetEnsuredData(step.auScript->scriptID, step.auScript->order).html;
        dialog->dto.auTitle = step.auScript->title;
    } else {
        dialog->dto.item = step.item;
    }
    TSubControllerAuditStepInfo *info = dialog.get();
    PresentSubDialog(std::move(dialog), [this, info] { DoSCAuditStepInfoClose(info->dto); });
}

// Takes a confirmed new to-do into the file and starts the usual close. The data belongs to the
// dialog, which is still alive here because it is freed only later. Step information and existing
// to-dos use this handler too; they skip the first part since isNewTodo is not set for them.
void TControllerCaseData::DoSCAuditStepInfoClose(const TSubControllerAuditStepInfoDTO &dto)
{
    TIBF_File *file = m_application.CurrentFile();
    if (dto.isNewTodo && !dto.isDeleteNewToDo && file != nullptr && pendingNewToDo.get() == dto.item) {
        // The dialog committed before the to-do was in the file: link, append and commit it now,
        // so that it is stored at once and not only when the dashboard is left.
        TIBF_ToDo *toDo = pendingNewToDo.release();
        // After the release the file holds the to-do, so the reset of pendingNewToDo in the
        // deferred close finds nothing to free. The backlink is set before the append, so that the
        // to-do already knows its file when it enters the list.
        toDo->SetBacklink(file);
        file->ToDo().append(toDo);
        m_application.MarkCurrentFileAsChanged();
        m_application.SaveAnchor();
    }
    // A cancelled new to-do is freed with the dialog by the deferred close.
    DoAllItemsFileNotesClose();
}

// Asks first, with Cancel as the default answer. The deletion runs from the answer's callback, so
// this method may return before anything is decided, and DeleteToDo checks the file and the to-do
// anew.
void TControllerCaseData::ConfirmDeleteToDo(TIBF_ToDo *toDo)
{
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete this To Do Item?"), QMessageBox::Question,
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, [this, toDo](QMessageBox::StandardButton answer) {
            if (answer == QMessageBox::Ok)
                GuardedCall(QStringLiteral("TControllerCaseData.DeleteToDo"), [this, toDo] { DeleteToDo(toDo); });
        });
}

void TControllerCaseData::DeleteToDo(TIBF_ToDo *toDo)
{
    TIBF_File *file = m_application.CurrentFile();
    // The answer may arrive after the file or its list has changed. The pointer is only compared
    // with the file's entries and not followed, so a to-do that is already gone ends the call
    // here.
    if (file == nullptr || !file->ToDo().contains(toDo))
        return;
    // The rows point at the to-do until the refill.
    view.lvAuditSteps->ClearItems();
    auditStepSortObjects.clear();
    // The to-do leaves the file's list before it is destroyed, so the list does not hold a pointer
    // to a freed object. The store removes a record it manages; one it never held is deleted
    // directly.
    file->ToDo().remove(toDo);
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    if (manager->IsManaged(toDo))
        manager->Remove(toDo);
    else
        delete toDo;
    // The upload sends only changed files: without the mark the deletion would never reach the
    // server.
    m_application.MarkCurrentFileAsChanged();
    m_application.SaveAnchor();
    timer->start();
}

// Serves both captions of the button. A mark set on this device is undone in place, a file that is
// read-only for another reason is left alone, and in the remaining case the confirmation screen
// opens. The undo has to be tested first, because a marked file would otherwise stop at the
// read-only test.
void TControllerCaseData::DoCaseComplete()
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    if (IsFileMarkedAsDone(file) && FindFileStateObjectForFile(file) != nullptr
        && FindFileStateObjectForFile(file)->MarkedAsDone()) {
        UndoMarkFileAsDone(file);
        // No other view is entered after an undo, so the two entry steps are run by hand. They
        // refresh the caption, the enabled buttons, the state text and the step list.
        BeforeEnterView();
        AfterEnterView();
        return;
    }
    if (m_application.IsCurrentFileReadOnly())
        return; // the file's own state is Done: nothing to undo on this device
    m_presentation.PresentView(TViewEnum::CaseComplete);
}

// The title is the client's company name, or empty when there is no file or client record. On
// closing, the steps are worked out again, as notes may matter to a script.
void TControllerCaseData::DoFileNotes()
{
    TIBF_File *file = m_application.CurrentFile();
    auto dialog = std::make_unique<TSubControllerFileNotes>();
    dialog->dto.title = file && file->ClientInfo() ? file->ClientInfo()->Company() : QString();
    PresentSubDialog(std::move(dialog), [this] { DoAllItemsFileNotesClose(); });
}

void TControllerCaseData::DoFilePhotos()
{
    TIBF_File *file = m_application.CurrentFile();
    auto dialog = std::make_unique<TSubControllerFilePhotos>();
    dialog->dto.title = file && file->ClientInfo() ? file->ClientInfo()->Company() : QString();
    // Photos use the same close path as text notes, which refreshes the steps and their rows but
    // not the counts in the captions.
    PresentSubDialog(std::move(dialog), [this] { DoAllItemsFileNotesClose(); });
}

void TControllerCaseData::DoUploadFile()
{
    // The dialog frees itself after its close handler; the screen is refreshed from the timer.
    OpenUploadFileDialog(&view, [this] { ArmDeferredClose(&TControllerCaseData::DoDeferredUploadFileClose); });
}

// Refreshes the dashboard after the upload dialog by running a full leave and entry on the same
// view. That drops the pointers kept from before, such as configItem and the step objects, and
// reads them again. Without a current file there is nothing to show, so the home screen opens.
void TControllerCaseData::DoDeferredUploadFileClose()
{
    deferredCloseTimer->stop();
    tempSubController.reset();
    // The upload reloaded every object: the screen is built anew from the current file.
    if (m_application.CurrentFile() != nullptr) {
        BeforeLeaveView();
        AfterLeaveView();
        BeforeEnterView();
        AfterEnterView();
    } else {
        m_presentation.Home();
    }
}

// Needs the configuration stage as well as the file, because the date shown is taken from
// configItem. The handler reads the configuration again after closing, which replaces configItem,
// so a second opening starts from the stored date.
void TControllerCaseData::DoAssessmentDate()
{
    if (m_application.CurrentFile() == nullptr || configItem == nullptr)
        return;
    auto dialog = std::make_unique<TSubControllerAssessmentDateTime>();
    dialog->dto.assessmentDateTime = configItem->assessmentDateTime;
    PresentSubDialog(std::move(dialog), [this] {
        // The dialog wrote the new date into the file's configuration.
        ReadFileConfiguration();
        DoAllItemsFileNotesClose();
    });
}

// Opens the item dialog for an item named by its ID in text form. An unknown ID and an item
// without an area end in the same log entry as an item of another file, and no dialog opens.
void TControllerCaseData::OpenAreaItem(const QString &id)
{
    TIBF_AreaItem *item = FindAreaItemByID(TextToGuid(id));
    TIBF_Area *area = item != nullptr ? item->Area() : nullptr;
    // The store holds the items of every file; the dialog edits only those of the open one.
    if (area == nullptr || area->_File() != m_application.CurrentFile()) {
        Log(ltInfo, QStringLiteral("HandleOpenAction: the file holds no area item %1").arg(id));
        return;
    }
    auto dialog = std::make_unique<TSubControllerItemInfo>();
    dialog->dto.aiWithOptions = nullptr;
    // The dialog takes a list of areas; here it holds just the one the item belongs to. Together
    // with the item's hash it tells the dialog which entry to show.
    dialog->dto.areaIDs = QStringList { GuidToText(area->CompareID().valueOr(QUuid())) };
    dialog->dto.areaItemHash = item->AreaItemHashID();
    dialog->dto.isAllowRecommendation = false;
    PresentSubDialog(std::move(dialog), [this] { DoAllItemsFileNotesClose(); });
}

// Opens the first utility of a fuel type for editing on a working copy. The copy, the record of
// what was shown and the dialog belong together: DoEditUtilityClose needs the first two to store
// only real changes. The test for an open dialog comes before any of them is replaced, as the open
// dialog may still point at the present copy.
void TControllerCaseData::OpenUtility(const QString &fuelType)
{
    TIBF_File *file = m_application.CurrentFile();
    TIBF_Utility *utility = file != nullptr ? utilityOfFuelType(file, fuelType) : nullptr;
    if (tempSubController)
        return; // one dialog at a time: the open one still edits the working copy
    if (utility == nullptr) {
        Log(ltInfo, QStringLiteral("HandleOpenAction: no utility of fuel type %1 to open").arg(fuelType));
        return;
    }
    editUtilityDTO = TControllerUtilityDTO::FromUtility(utility);
    // What the copy writes unchanged (0 for an unset amount, twelve months) is what the dialog shows.
    editUtilityShown = std::make_unique<AsShownState>();
    editUtilityShown->Watch(file);
    editUtilityShown->TakeAsShownFrom([this, utility] { editUtilityDTO->WriteTo(utility); });
    auto dialog = std::make_unique<TSubControllerEditUtility>();
    dialog->dto = editUtilityDTO.get();
    // The script names a fuel type; a building may have more than one meter of it.
    const qsizetype sameFuel = std::count_if(file->Utilities().begin(), file->Utilities().end(),
        [&](const TIBF_Utility *other) { return other->FuelType().compare(fuelType, Qt::CaseInsensitive) == 0; });
    // With two gas meters sameFuel is 2 and the dialog shows the notice; with one it stays empty.
    // The comparison ignores case, as the lookup does, so both count the same records.
    if (sameFuel > 1) {
        dialog->notice = QStringLiteral("This file holds %1 %2 utilities. This is the first; Building Info shows "
                                        "them all.")
                             .arg(sameFuel)
                             .arg(utility->FuelType());
    }
    PresentSubDialog(std::move(dialog), [this] { DoEditUtilityClose(); });
}

void TControllerCaseData::DoEditUtilityClose()
{
    // Done writes what the person changed into the utility shown; Cancel writes nothing. The
    // dashboard commits the change when it is left.
    TIBF_File *file = m_application.CurrentFile();
    // The utility must still be in the current file, since it could have been removed while the
    // dialog was open. The pointer is only looked up in the list before it is written to.
    if (editUtilityDTO && editUtilityShown && editUtilityDTO->isOkNewUtility && file != nullptr
        && file->Utilities().contains(editUtilityDTO->sourceUtility)) {
        editUtilityDTO->WriteTo(editUtilityDTO->sourceUtility);
        // WriteBack reports whether anything differs from what was shown. Pressing Done without a
        // change therefore leaves the file unmarked.
        if (editUtilityShown->WriteBack())
            m_application.MarkCurrentFileAsChanged();
    }
    // Only the record of what was shown goes now. The working copy stays until the deferred close,
    // because the dialog still points at it.
    editUtilityShown.reset();
    DoAllItemsFileNotesClose();
}

void TControllerCaseData::OpenInspectionRating(const TDataAccessorOpenAction &openAction)
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    auto dialog = std::make_unique<TSubControllerInspectionState>();
    // The dialog runs on its own here, so the IDs come from the script's open action: its name,
    // item ID and area ID fields fill the measure, transaction and area fields of the dialog's
    // data.
    dialog->dto.selfSustained = true;
    dialog->dto.suMeaureID = openAction.openItemName;
    dialog->dto.suTransID = openAction.openItemID;
    dialog->dto.suAreaID = openAction.openItemAreaID;
    dialog->dto.isMonitorInspection = file->FileType() == TEnumFileType::MonitorInspection;
    // Closed without the wait message.
    PresentSubDialog(
        std::move(dialog), [this] { ArmDeferredClose(&TControllerCaseData::DoDeferredCloseTempSubController); });
}

// Looks a document up by name, ignoring case, and opens the first match. If no document has that
// name, or the file's documents are not returned, nothing opens.
void TControllerCaseData::OpenNamedDocument(const QString &name)
{
    TIBF_File *file = m_application.CurrentFile();
    if (!file)
        return;
    // The dialog works on its own copy of the document.
    const std::unique_ptr<TSignableDocuments> documents = ReadFileDocuments(*file);
    if (!documents)
        return;
    const QString wanted = name.toLower();
    for (qsizetype i = 0; i < documents->documents.count(); ++i) {
        const TSignableDocument &document = *documents->documents.at(i);
        if (document.name.toLower() == wanted) {
            OpenDocumentDialog(&view, document, false, [this] { DoAllItemsFileNotesClose(); });
            return;
        }
    }
}

// Takes ownership of a dialog, attaches its close handler and shows it. While another dialog is
// open the new one is dropped unseen together with its handler, so callers must not count on the
// handler being called. The handler is attached before Present, so that a dialog which closes at
// once is still cleaned up.
void TControllerCaseData::PresentSubDialog(std::unique_ptr<TSubDialog> dialog, std::function<void()> onClose)
{
    if (tempSubController)
        return; // one dialog at a time
    tempSubController = std::move(dialog);
    // Never freed inside its own event: the handler arms the deferred close.
    tempSubController->SetOnClose([onClose = std::move(onClose)] {
        GuardedCall(QStringLiteral("TControllerCaseData.OnSubDialogClose"), onClose);
    });
    try {
        tempSubController->Present(&view);
    } catch (...) {
        // A dialog that could not be shown (its object is gone) must not block the next one.
        tempSubController.reset();
        throw;
    }
}

// The usual end of a dialog: the wait message goes up now, and the deferred handler takes it down
// after the steps are refreshed. The delay also lets the event loop run before the scripts start.
void TControllerCaseData::DoAllItemsFileNotesClose()
{
    ShowWaitMessage();
    ArmDeferredClose(&TControllerCaseData::DoDeferredCloseTempSubController);
}

// Stores the member function to run and starts the timer. There is one slot, so arming it again
// before the timer fires replaces the earlier handler and restarts the wait.
void TControllerCaseData::ArmDeferredClose(void (TControllerCaseData::*handler)())
{
    deferredClose = [this, handler] { (this->*handler)(); };
    deferredCloseTimer->start();
}

// Frees the closed dialog and then refreshes the steps. The dialog goes first because it holds
// plain pointers to the pending to-do and the utility copy, which are released after it. A to-do
// that was taken into the file has already left pendingNewToDo, so only a cancelled one is freed
// here.
void TControllerCaseData::DoDeferredCloseTempSubController()
{
    deferredCloseTimer->stop();
    tempSubController.reset();
    pendingNewToDo.reset();
    editUtilityDTO.reset();
    editUtilityShown.reset();
    EvaluateAuditStepEnabledCompleted();
    // The list can be filled directly, without the other timer, because this already runs from a
    // timer event and no row's click is in progress.
    FillAuditStepList();
    HideWaitMessage();
}

void TControllerCaseData::ShowWaitMessage()
{
    // The main controller may be absent; the message is then skipped and the closing itself goes
    // on unchanged.
    if (m_presentation.controllerMain != nullptr)
        m_presentation.controllerMain->ShowWaitMessage(CWaitMessage);
}

void TControllerCaseData::HideWaitMessage()
{
    if (m_presentation.controllerMain != nullptr)
        m_presentation.controllerMain->HideWaitMessage();
}

} // namespace kirn
