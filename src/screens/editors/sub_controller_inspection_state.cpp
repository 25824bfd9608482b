/*
 * Runs a dialog that sets the inspection state of one target of a transformation and adds notes to
 * its action. CreateFrame finds the transformation and target, either handed in through dto or
 * looked up by identifiers in an engine the dialog creates, and then fills the list and the notes
 * panel. WriteForm carries the form into both objects; it serves once to record what the form
 * shows at opening and again when Done is pressed. DoOk compares against that first record, dates
 * a changed state and commits only when the dialog owns the engine. Null pointers in dto mark a
 * dialog that has nothing to write.
 */
#include "screens/editors/sub_controller_inspection_state.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/global_properties.h"
#include "model/json/notes_models.h"
#include "model/json/transformation.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "screens/editors/dialog_frame_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The width follows the text plus 24 pixels but is at least 64: a text 30 wide would need 54 and
// gets 64, one 80 wide gets 104.
TVeltrinButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    button->setFixedSize(qMax(64, button->fontMetrics().horizontalAdvance(text) + 24), 40);
    return button;
}

// Unreadable properties must not stop the dialog: they are logged and replaced, and CreateFrame
// falls back to its default label. The file is dereferenced unchecked, so it must not be null.
std::unique_ptr<GlobalProperties> globalProperties(const TIBF_File *file)
{
    try {
        return GlobalProperties::CreateFromString(file->GlobalScriptProperties().valueOrDefault());
    } catch (const std::exception &error) {
        Log(ltExcept,
            QStringLiteral("Inspection state: the global script properties are not readable: %1")
                .arg(QString::fromUtf8(error.what())));
        return GlobalProperties::CreateFromString(QString());
    }
}

} // namespace

// The transformation's notes, held by the dialog until Done.
class TSubControllerInspectionState::NotesStore : public TNotesPanelStore {
public:
    // Keeps a reference, so the notes object must outlive the store; the controller declares notes
    // before notesStore, which destroys the store first.
    explicit NotesStore(JSONNotes &notes)
        : m_notes(notes)
    {
    }
    QList<TNotesPanelNote> Notes() const override
    {
        QList<TNotesPanelNote> list;
        for (const auto &note : m_notes.Notes)
            list.append({ note->lastChangedDateTime, note->userName, note->text });
        return list;
    }
    // Changes the notes in memory; the action's text follows when WriteForm serialises them.
    void AddNote(const QString &text) override { m_notes.AddNote(text); }

private:
    JSONNotes &m_notes;
};

TSubViewFrmInspectionState::TSubViewFrmInspectionState(QWidget *parent)
    : QFrame(parent)
{
    QVBoxLayout *column = SetUpDialogFrame(this, QStringLiteral("TSubViewFrmInspectionState"), kFrameGrey);
    lblTitle = NewDialogTitle(this, QString());
    lblTitle->setWordWrap(true);
    column->addWidget(lblTitle);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    column->addWidget(lblState);
    lbStates = new QListWidget(this);
    lbStates->setObjectName(QStringLiteral("lbStates"));
    // The stretch factor gives the list the spare height of the dialog.
    column->addWidget(lbStates, 1);
    lblAddNote = new QLabel(QStringLiteral("Would you like to add a Note?"), this);
    lblAddNote->setObjectName(QStringLiteral("lblAddNote"));
    column->addWidget(lblAddNote);
    notesPanel = new TNotesPanel(this, this);
    column->addWidget(notesPanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDone = dialogButton(this, "btnDone", QStringLiteral("Done"));
    btnCancel = dialogButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
}

TSubControllerInspectionState::TSubControllerInspectionState(QObject *parent)
    : TSubDialog(parent)
{
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
TSubControllerInspectionState::~TSubControllerInspectionState() = default;

// Clearing both pointers first makes DoOk take its early exit if Done is pressed before the dialog
// is gone. The close waits for the event loop because CreateFrame calls this while it still has to
// return the frame; with this as context, the call is dropped if the controller is destroyed
// earlier.
void TSubControllerInspectionState::CloseWithMessage(const QString &message)
{
    dto.trans = nullptr;
    dto.target = nullptr;
    GDialogService().ShowMessage(message);
    QTimer::singleShot(0, this, [this] { Close(); });
}

QWidget *TSubControllerInspectionState::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmInspectionState(overlay);
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerInspectionState.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerInspectionState.DoCancel"), [this] { DoCancel(); }); });
    // A typed note needs no button of its own here, since DoOk collects it through
    // AddNoteBeingTyped.
    view->notesPanel->btnAddSavedNote->hide();
    view->notesPanel->btnSaveLastNote->hide();

    TIBF_File *file = GApplication->CurrentFile();
    if (dto.selfSustained) {
        // Kept as a member because dto.trans is obtained from this engine and DoOk commits through
        // it.
        measureEngine = std::make_unique<TMeasuresEngine>();
        try {
            measureEngine->SetFile(file);
        } catch (const std::exception &error) {
            Log(ltExcept,
                QStringLiteral("Inspection state: the file's measures are not readable: %1")
                    .arg(QString::fromUtf8(error.what())));
            measureEngine.reset();
            CloseWithMessage(QStringLiteral("The measures of this file could not be read."));
            return view;
        }
        dto.trans = measureEngine->GetTransformation(dto.suMeaureID, dto.suTransID);
        // Drops any target passed in, so that a failed search ends in the message below. The first
        // target with a matching area wins.
        dto.target = nullptr;
        if (dto.trans && dto.trans->actionV1) {
            for (const auto &target : dto.trans->actionV1->targets) {
                if (target->areaCompareID == dto.suAreaID) {
                    dto.target = target.get();
                    break;
                }
            }
        }
    }
    if (dto.trans == nullptr || dto.target == nullptr || !dto.trans->actionV1) {
        CloseWithMessage(QStringLiteral("The inspected item could not be found."));
        return view;
    }
    // Both objects are watched before WriteForm first touches them, so that their stored values
    // are known.
    shown.Watch(dto.target);
    shown.Watch(dto.trans->actionV1.get());

    const auto properties = globalProperties(file);
    const GlobalProperty *labelProperty = properties->FindGlobalProperty(QStringLiteral("KIRN_LV_CheckboxLabel"));
    const QString label = labelProperty ? labelProperty->value : QStringLiteral("Inspection");
    // Without this property the list stays empty, its current row is -1 and WriteForm leaves the
    // stored state alone.
    if (const GlobalProperty *list = properties->FindGlobalProperty(QStringLiteral("KIRN_LV_CheckboxList"))) {
        // The list has one state per line. "Open\r\nClosed" splits into "Open\r" and "Closed", and
        // the loop takes off the carriage return, which would otherwise break the comparison with
        // the stored state.
        QStringList states = list->value.split(QLatin1Char('\n'));
        for (QString &state : states) {
            if (state.endsWith(QLatin1Char('\r')))
                state.chop(1);
        }
        // Row 0 is blank and stands for no state, so the search below starts at row 1.
        view->lbStates->addItem(QString());
        view->lbStates->addItems(states);
        for (int row = 0; row < view->lbStates->count(); ++row)
            view->lbStates->item(row)->setSizeHint(QSize(0, 40));
        const QString stored
            = dto.isMonitorInspection ? dto.target->monitorInspectionState : dto.target->inspectionState;
        // An empty stored state, or one the list lacks, selects the blank row. Letter case is
        // ignored: a stored "closed" selects "Closed".
        int selected = 0;
        for (int row = 1; row < view->lbStates->count(); ++row) {
            if (view->lbStates->item(row)->text().compare(stored, Qt::CaseInsensitive) == 0) {
                selected = row;
                break;
            }
        }
        view->lbStates->setCurrentRow(selected);
    }
    // The item is rebuilt from the action's JSON just to get its name for the title; without an
    // item the name stays empty.
    const ObjectGraph item = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
                                 .DeSerializeStringToAreaItem(dto.trans->actionV1->jsonObject);
    const QString name = item ? static_cast<TIBF_AreaItem *>(item.root())->Name() : QString();
    view->lblTitle->setText(label + QStringLiteral(" for ") + name);
    view->lblState->setText(label);

    notes = JSONNotes::FromJSONString(dto.trans->actionV1->note);
    notesStore = std::make_unique<NotesStore>(*notes);
    view->notesPanel->SetStore(notesStore.get());
    // Has to come last: WriteForm reads the list's selection and the notes, so both must be filled
    // by now.
    shown.TakeAsShownFrom([this] { WriteForm(); });
    return view;
}

void TSubControllerInspectionState::WriteForm()
{
    dto.trans->actionV1->note = notes->ToJSONString();
    if (view->lbStates->currentRow() >= 0) {
        const QString state = view->lbStates->currentItem()->text();
        (dto.isMonitorInspection ? dto.target->monitorInspectionState : dto.target->inspectionState) = state;
    }
}

// The order matters: the typed note joins the notes before WriteForm serialises them, and
// unchanged values are sorted out before the date is decided.
void TSubControllerInspectionState::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    if (dto.trans == nullptr || dto.target == nullptr) {
        Close();
        return;
    }
    // A note still being typed counts; the notes are kept also when no state can be chosen.
    view->notesPanel->AddNoteBeingTyped();
    WriteForm();
    // Only a state chosen or a note added is written; the time of the inspection is that of a
    // state chosen now.
    shown.WriteBack();
    // A new note alters the action and not the target, so a note alone leaves the inspection date
    // as it was.
    if (view->lbStates->currentRow() >= 0 && shown.IsChanged(dto.target)) {
        const QString when = DateTime::currentLocal().toShortText();
        (dto.isMonitorInspection ? dto.target->monitorInspectionDate : dto.target->inspectionDate) = when;
    }
    if (measureEngine) {
        // No opener holds this engine: the dialog commits what it wrote.
        measureEngine->UpdateFile();
        GApplication->SaveAnchor();
    }
    Close();
}

// Closes without calling WriteForm, so notes added in the panel are dropped with the dialog's own
// notes object.
void TSubControllerInspectionState::DoCancel()
{
    if (IsClosed())
        return;
    Close();
}

} // namespace kirn
