/*
 * Builds a new case file step by step. Entering the screen loads the stored programs and makes an
 * empty file that the controller owns; the user's choices stay in the widgets until DoOk reads
 * them. DoOk validates the hours first, then completes the file, hands it to the anchor object,
 * makes it current and stamps and saves it. After the hand-over newFile is empty and the rest of
 * DoOk works through a plain pointer. DoCancel destroys the file, which was never attached to the
 * store.
 */
#include "screens/case/controller_new_file_with_program.h"

#include "app/controls/controller_part_tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/operating_schedule_ux_helper.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "helpers/comma_text.h"
#include "helpers/date_time.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "model/ibf_user_extension.h"
#include "model/json/funding_sources.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/new_file_with_program.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <optional>

namespace kirn {

TControllerNewFileWithProgram::TControllerNewFileWithProgram(
    TNewFileWithProgram &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
{
    presentation.RegisterViewController(TViewEnum::NewFileWithProgram, this);
}

TControllerNewFileWithProgram::~TControllerNewFileWithProgram() = default;

void TControllerNewFileWithProgram::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
    QObject::connect(view.btnContinue, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerNewFileWithProgram.DoOk"), [this] { DoOk(); }); });
    QObject::connect(view.btnCancel, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerNewFileWithProgram.DoCancel"), [this] { DoCancel(); }); });
    // The signal also fires when the list is cleared or gets its first entry, not just on a user's
    // choice; FillPrograms therefore blocks it while it fills.
    QObject::connect(view.cbProgram, &QComboBox::currentIndexChanged, &view, [this] {
        GuardedCall(QStringLiteral("TControllerNewFileWithProgram.DoProgramChange"), [this] { DoProgramChange(); });
    });
    // Switching from one button to another emits toggled for both of them, so DoRBChange runs
    // twice per switch. That does no harm because it looks at rbCustom alone and not at the
    // sender.
    for (QRadioButton *button : { view.rb12, view.rb24, view.rbCustom }) {
        QObject::connect(button, &QRadioButton::toggled, &view, [this] {
            GuardedCall(QStringLiteral("TControllerNewFileWithProgram.DoRBChange"), [this] { DoRBChange(); });
        });
    }
    view.lblDescription->setText(QStringLiteral(
        "A program limits your available items to only those that fit the program's requirements.\r\n\r\n"
        "Note: Program cannot be changed after the file is created."));
}

void TControllerNewFileWithProgram::BeforeEnterView()
{
    programs = objectStore->ObjectManager()->FindAll<TIBF_Program>();
    cpToolHeaderSimple->Initialize();
    // The file being made is no change of the file that is open: nothing marks that one.
    const TVOApplication::WorkingOutStateMark makingANewFile;
    // Assigning here destroys a file still held from an earlier entry, so each entry starts with
    // an empty one.
    newFile = std::make_unique<TIBF_File>();
    newFile->SetClientInfo(new TIBF_ClientInfo);
    newFile->SetFileType(TEnumFileType::SiteAssessmentData);
    newFile->SetFileState(TEnumFileState::New);
}

void TControllerNewFileWithProgram::AfterEnterView()
{
    FillPrograms();
    view.rb12->setChecked(true);
    view.edtHoursPerYear->clear();
    // Set directly because setChecked emits nothing when rb12 is already on, and DoRBChange would
    // then not run.
    view.edtHoursPerYear->setEnabled(false);
}

void TControllerNewFileWithProgram::FillPrograms()
{
    // Without the blocker the first addItem would select index 0 and run DoProgramChange on a
    // half-filled list. It lasts to the end of the function, so setCurrentIndex is silent too and
    // DoProgramChange has to be called by hand.
    const QSignalBlocker quiet(view.cbProgram);
    view.cbProgram->clear();
    for (TIBF_Program *program : programs)
        view.cbProgram->addItem(program->Title(), QVariant::fromValue(static_cast<void *>(program)));
    // With no program stored, Continue stays disabled, so the button cannot start DoOk.
    if (programs.empty()) {
        view.cbProgram->setCurrentIndex(-1);
        selectedProgram = nullptr;
        view.lbFundingSources->clear();
        view.btnContinue->setEnabled(false);
        return;
    }
    view.cbProgram->setCurrentIndex(0);
    DoProgramChange();
    view.btnContinue->setEnabled(true);
}

void TControllerNewFileWithProgram::DoProgramChange()
{
    view.lbFundingSources->clear();
    const int index = view.cbProgram->currentIndex();
    // The entry carries a bare pointer to a program owned by the object manager. An index of -1,
    // as after clearing the list, means no program.
    selectedProgram
        = index < 0 ? nullptr : static_cast<TIBF_Program *>(view.cbProgram->itemData(index).value<void *>());
    if (selectedProgram == nullptr || selectedProgram->FundingSources().valueOrDefault().isEmpty())
        return;
    const TFundingSources *sources = m_application.ProgramFundingSources(selectedProgram->ID());
    if (sources == nullptr)
        return;
    for (qsizetype i = 0; i < sources->fundingSources.size(); ++i) {
        auto *entry = new QListWidgetItem(sources->fundingSources.at(i)->name, view.lbFundingSources);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // The check state is what gives the entry its box; DoOk later collects the names of the
        // checked entries.
        entry->setCheckState(Qt::Unchecked);
    }
}

void TControllerNewFileWithProgram::DoRBChange()
{
    view.edtHoursPerYear->setEnabled(view.rbCustom->isChecked());
}

// Links the schedule to the new file from both sides and stores the same hours as the file's
// default. The default is recognised elsewhere by comparing hours, so the two values have to stay
// equal.
void TControllerNewFileWithProgram::AddOperatingSchedule(const QString &name, double hoursPerYear)
{
    auto *schedule = new TIBF_OperatingSchedule;
    schedule->SetName(name);
    schedule->SetHoursPerYear(hoursPerYear);
    schedule->Set_File(newFile.get());
    newFile->Operating_Schedules().append(schedule);
    newFile->SetDefault_Operating_Schedule(hoursPerYear);
}

void TControllerNewFileWithProgram::DoOk()
{
    // Until the new file is the current one, what is set on it marks no other file.
    std::optional<TVOApplication::WorkingOutStateMark> makingANewFile(std::in_place);
    if (view.rb12->isChecked()) {
        // The year counts as 364 days here: 12 x 364 = 4368, and 24 x 364 = 8736 in the next
        // branch.
        AddOperatingSchedule(QStringLiteral("On for 12 hours per day"), 4368);
    } else if (view.rb24->isChecked()) {
        AddOperatingSchedule(QStringLiteral("On for 24 hours per day"), 8736);
    } else {
        double hours = 0;
        // Written as a negation so that NaN is refused along with zero and negative hours.
        // Returning here leaves newFile without a schedule and still owned, so the user can
        // correct the entry and press Continue again.
        if (!TOperatingScheduleUXHelper::TryGetValueFromEdit(view.edtHoursPerYear, hours) || !(hours > 0)) {
            TOperatingScheduleUXHelper::ShowNotAValidValueMessage(view.edtHoursPerYear->text());
            return;
        }
        AddOperatingSchedule(QStringLiteral("Custom"), hours);
    }
    // Kept as a plain pointer because newFile gives up the object further down while the file is
    // still being filled.
    TIBF_File *file = newFile.get();
    file->Set_Program(selectedProgram);
    QStringList chosen;
    if (selectedProgram) {
        for (int i = 0; i < view.lbFundingSources->count(); ++i) {
            if (view.lbFundingSources->item(i)->checkState() == Qt::Checked)
                chosen << view.lbFundingSources->item(i)->text();
        }
    }
    file->SetSelectedFundingSources(chosen.isEmpty() ? QString() : ToCommaText(chosen));

    auto *building = new TIBF_BuildingInfo;
    auto *client = new TIBF_ClientInfo;
    if (selectedProgram) {
        building->SetClassIdentifier(selectedProgram->BuildingInfoClassIDForNewFiles());
        client->SetClassIdentifier(selectedProgram->ClientInfoClassIDForNewFiles());
        const Nullable<QString> buildingExpressions[] = { selectedProgram->SExpressionsBuildingInfoForNewFiles1(),
            selectedProgram->SExpressionsBuildingInfoForNewFiles2(),
            selectedProgram->SExpressionsBuildingInfoForNewFiles3(),
            selectedProgram->SExpressionsBuildingInfoForNewFiles4(),
            selectedProgram->SExpressionsBuildingInfoForNewFiles5() };
        const Nullable<QString> clientExpressions[] = { selectedProgram->SExpressionsClientInfoForNewFiles1(),
            selectedProgram->SExpressionsClientInfoForNewFiles2(),
            selectedProgram->SExpressionsClientInfoForNewFiles3(),
            selectedProgram->SExpressionsClientInfoForNewFiles4(),
            selectedProgram->SExpressionsClientInfoForNewFiles5() };
        // SetSExpressions counts from 1 and the arrays from 0, so slot 1 takes element 0 and slot
        // 5 takes element 4.
        for (int n = 1; n <= 5; ++n) {
            building->SetSExpressions(n, buildingExpressions[n - 1]);
            client->SetSExpressions(n, clientExpressions[n - 1]);
        }
    }
    file->SetBuildingInfo(building);
    file->SetClientInfo(client);

    // Ownership passes to the anchor's list here; from this point newFile is null.
    m_application.StartupObject().anchorObject->TransferFiles().append(newFile.release());
    m_application.SetCurrentFile(file);
    // The mark sits in an optional so that it can end here, after the switch of the current file,
    // instead of at the end of the function.
    makingANewFile.reset();

    // Stamps are UTC, as every reader of the configuration and history takes them.
    const DateTime now = DateTime::currentUtc();
    // Read once, so that configuration, history and modification date carry the same stamp.
    JSONModel_FileConfigItems configuration;
    JSONModel_FileConfigItem &stage = configuration.GetEnsuredStage(1);
    stage.fileType = file->FileType();
    stage.assessmentDateTime = now;
    // The stage is a reference into the configuration object, so the text may be produced only
    // after its fields are set; the history below follows the same order.
    file->SetConfiguration(configuration.ToString());
    JSONModel_FileHistoryItems history;
    JSONModel_FileHistoryItem &historyStage = history.GetEnsuredStage(1);
    historyStage.lastChanged = now;
    historyStage.userID = m_application.GetUserID();
    historyStage.fullName = m_application.GetUserFullname();
    file->SetHistory(history.ToString());
    file->SetLastModifiedDate(now);

    m_application.SaveAnchor();
    AddFileToFileStateList(file)->SetIsNewAndLocal(true);
    // The state entry and its flag are made after the first save, so they need this second one.
    m_application.SaveAnchor();

    // Clearing drops the entries with their program pointers. If one was selected, the signal also
    // runs DoProgramChange with index -1, which empties the funding list.
    view.cbProgram->clear();
    programs.clear();
    selectedProgram = nullptr;
    m_presentation.BackFromModalView();
}

void TControllerNewFileWithProgram::DoCancel()
{
    newFile.reset();
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
