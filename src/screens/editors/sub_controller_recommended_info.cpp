/*
 * Edits the recommended item of a transformation on a scratch copy and hands the outcome back
 * through dto. CreateFrame rebuilds the item from dto.jsonString, runs the opening rules, builds
 * the generated form and then records what is shown. DoOk runs the closing rules and, if the user
 * changed the item, writes its JSON to dto and its costs to the transformation. The recorded state
 * tells the user's changes from those made by opening, so its calls must keep their order: Watch,
 * TakeAsShown, WriteBack, IsChanged. Notes travel separately, from dto.note through NotesStore to
 * the panel and back.
 */
#include "screens/editors/sub_controller_recommended_info.h"
#include "app/shown_script_states.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_area_item.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/notes_models.h"
#include "model/temporary_value_list_overrides.h"
#include "model/vo_settings.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "screens/editors/default_view_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Tells whether the configuration in the file's state switches off adding area names to item
// names. An unreadable configuration is logged and counts as false, so the dialog still opens.
bool areaNameDisabled()
{
    TIBF_File *file = GApplication->CurrentFile();
    const TVOFileState *state = file ? FindFileStateObjectForFile(file) : nullptr;
    try {
        return JSONDynamicUIConfiguration::FromJSONString(state ? ShownDynamicUIConfiguration(*state) : QString())
            ->isAddAreaNameToAreaItemNameDisabled;
    } catch (const std::exception &error) {
        Log(ltExcept,
            QStringLiteral("Recommended item info: dynamic user interface configuration not readable: %1")
                .arg(QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace

// The transformation's own notes, held by the dialog and handed back on Done.
class TSubControllerRecommendedInfo::NotesStore : public TNotesPanelStore {
public:
    explicit NotesStore(JSONNotes &notes)
        : m_notes(notes)
    {
    }
    QList<TNotesPanelNote> Notes() const override
    {
        // The list is built anew on each call, so the panel works on entries of its own and not on
        // the note objects.
        QList<TNotesPanelNote> list;
        for (const auto &note : m_notes.Notes)
            list.append({ note->lastChangedDateTime, note->userName, note->text });
        return list;
    }
    // A text already there in another letter case is not added again.
    void AddNote(const QString &text) override
    {
        m_notes.AddNote(text);
        added = true;
    }

    // A note was added in this dialog: the notes are handed back.
    bool added = false;

private:
    // Held by reference, so the notes must outlive the store; CreateFrame creates them first for
    // that reason.
    JSONNotes &m_notes;
};

TSubViewFrmRecommendedInfo::TSubViewFrmRecommendedInfo(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmRecommendedInfo"));
    setStyleSheet(
        QStringLiteral("QFrame#TSubViewFrmRecommendedInfo { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleArea = new QWidget(this);
    titleArea->setFixedHeight(70);
    auto *titleColumn = new QVBoxLayout(titleArea);
    titleColumn->setContentsMargins(10, 4, 10, 0);
    lblTitle = new QLabel(QStringLiteral("Item Info"), titleArea);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    titleColumn->addWidget(lblTitle, 1);
    lblExplanation = new QLabel(titleArea);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setFixedHeight(20);
    titleColumn->addWidget(lblExplanation);
    column->addWidget(titleArea);

    auto *jump = new QWidget(this);
    jump->setFixedHeight(50);
    auto *jumpRow = new QHBoxLayout(jump);
    jumpRow->setContentsMargins(100, 10, 100, 10);
    // The letter is drawn with the icon font, where it stands for the search symbol; in a text
    // font it would read as a plain "u".
    auto *searchIcon = new QLabel(QStringLiteral("u"), jump);
    searchIcon->setFont(IconFont(24));
    jumpRow->addWidget(searchIcon);
    cbInventory = new QComboBox(jump);
    cbInventory->setObjectName(QStringLiteral("cbInventory"));
    jumpRow->addWidget(cbInventory, 1);
    column->addWidget(jump);

    layNotes = new TNotesPanel(this, this);
    layNotes->setObjectName(QStringLiteral("layNotes"));
    column->addWidget(layNotes);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    // Left empty here. The generated view controller fills it in CreateFrame, once the item is
    // known.
    layoutGeneratedContent = new QWidget;
    layoutGeneratedContent->setObjectName(QStringLiteral("layoutGeneratedContent"));
    auto *content = new QVBoxLayout(layoutGeneratedContent);
    content->setContentsMargins(0, 0, 0, 0);
    VertScrollBox1->setWidget(layoutGeneratedContent);
    column->addWidget(VertScrollBox1, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 10, 10, 10);
    bar->addStretch(1);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->SetBackgroundColor(kLightGrey);
    btnDone->SetShowFill(true);
    btnDone->setFixedSize(64, 40);
    bar->addWidget(btnDone);
    column->addLayout(bar);
}

TSubControllerRecommendedInfo::TSubControllerRecommendedInfo(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerRecommendedInfo::~TSubControllerRecommendedInfo()
{
    // The form goes before the item it shows.
    generatedViewController.reset();
    // Cleared here as well as at the start of CreateFrame, so that overrides do not carry over
    // from one dialog to the next.
    temporaryValueListOverrides.Clear();
}

TIBF_AreaItem *TSubControllerRecommendedInfo::TestAreaItem() const
{
    // The cast is unchecked and relies on the deserializer having been given the TIBF_AreaItem
    // class. An unreadable item leaves a null root, which CreateFrame and DoOk test for.
    return static_cast<TIBF_AreaItem *>(testAreaItem.root());
}

// Looked up afresh on each call rather than kept. Without an engine it gives null, so DoOk tests
// the pointer before it writes costs.
TransformationV1 *TSubControllerRecommendedInfo::Transformation() const
{
    return dto.measureEngine ? dto.measureEngine->GetTransformation(dto.measureID, dto.tranformationID) : nullptr;
}

QWidget *TSubControllerRecommendedInfo::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmRecommendedInfo(overlay);
    dto.isHashChanged = false;
    temporaryValueListOverrides.Clear();
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerRecommendedInfo.DoOk"), [this] { DoOk(); }); });

    // The item is a copy made from text, so editing it leaves the transformation as it is until
    // DoOk hands the result back.
    testAreaItem
        = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(dto.jsonString);
    TIBF_AreaItem *item = TestAreaItem();
    if (item == nullptr) {
        // Nothing to edit: the dialog closes at once and hands everything back as it came.
        Log(ltExcept,
            QStringLiteral("Recommended item info: the item of transformation %1 is not readable")
                .arg(dto.tranformationID));
        // Closing waits for the event loop, because the frame is still being created and has not
        // been returned yet.
        QTimer::singleShot(0, this, [this] { Close(); });
        return view;
    }
    // As the transformation holds it, before the dialog stamps it and the rules fill it in.
    shown.Watch(GApplication->CurrentFile());
    shown.Watch(item);
    GApplication->UpdateHash(item, true, true);
    // Taken before the opening rules run, so DoOk compares the final hash with that of the item as
    // it came in.
    oldHash = item->AreaItemHashID();
    view->lblTitle->setText(QStringLiteral("Recommended Info for\r\n%1").arg(item->Name()));

    TransformationV1 *transformation = Transformation();
    {
        // The rules run before the form is built, so the form starts with the values they fill in.
        // The list of changed properties is not used further.
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoOpen(
            GApplication->CurrentFile(), nullptr, item, dto.existingItem, changed, transformation, dto.measureID);
    }
    generatedViewController
        = std::make_unique<TDefaultViewController>(dto.doNotEvaluateExpressions, view->layNotes->rectNote);
    generatedViewController->SetBusinessObject(item, true, dto.existingItem, transformation, dto.measureID);
    const bool mustBeChanged = item->MustBeChanged().valueOrDefault();
    // Disabling the container also disables the fields that CreateView puts into it afterwards.
    // The notes panel and the jump box lie outside it and stay usable for a read-only item.
    view->layoutGeneratedContent->setEnabled(!GApplication->IsCurrentFileReadOnly() && mustBeChanged);
    try {
        generatedViewController->CreateView(view->layoutGeneratedContent, view->cbInventory, true, true);
    } catch (const std::exception &error) {
        // The message gains the name of the failing step before the error goes on to the caller.
        throw Error(QStringLiteral("Exception in CreateView: ") + QString::fromUtf8(error.what()));
    }
    // There are three outcomes: an item that must be changed gets the red text, a specific one the
    // green text, and one that must be changed while area names are switched off gets no
    // explanation.
    if (mustBeChanged && !areaNameDisabled()) {
        view->lblExplanation->setText(
            QStringLiteral("This is a generic item and MUST be changed. It also must have a unique name."));
        SetFontColor(view->lblExplanation, kDarkRed);
    } else if (!mustBeChanged) {
        view->lblExplanation->setText(QStringLiteral("This Item is specific and cannot be edited (read-only)"));
        SetFontColor(view->lblExplanation, kGreen);
    }

    generatedViewController->RefreshNow();
    // Comes after the refresh, so that values set by the rules or the form count as shown. Taken
    // earlier, they would look like changes of the user.
    shown.TakeAsShown();

    TNotesPanel *panel = view->layNotes;
    // A flattened item shows its original note without buttons. Returning here leaves notes and
    // localNotes unset, so DoOk hands back no note and saves no library.
    if (dto.isFlattened) {
        panel->SetButtonsHidden(true);
        panel->memNote->setPlainText(QStringLiteral("Original Note\r\n") + dto.originalNote);
        return view;
    }
    // The order is fixed by the references: first the notes, then the store that refers to them,
    // then the panel that is given the store.
    notes = JSONNotes::FromJSONString(dto.note);
    notesStore = std::make_unique<NotesStore>(*notes);
    try {
        TVOSettings *settings = GApplication->Settings();
        localNotes = JSONLocalNotesWithClassIdentifiers::FromJSONString(
            settings ? settings->LocalNotes().valueOrDefault() : QString());
    } catch (const std::exception &error) {
        // An unreadable library is neither offered nor written over.
        Log(ltExcept,
            QStringLiteral("Recommended item info: the saved notes are not readable: %1")
                .arg(QString::fromUtf8(error.what())));
    }
    panel->SetLibrary(localNotes.get(), item->ClassIdentifier());
    panel->SetStore(notesStore.get());
    return view;
}

void TSubControllerRecommendedInfo::DoOk()
{
    if (IsClosed())
        return;
    view->layNotes->ReleaseLibraryGrid();
    view->btnDone->setEnabled(false);
    TIBF_AreaItem *item = TestAreaItem();
    if (item) {
        TransformationV1 *transformation = Transformation();
        // The closing rules run before the comparison below, so what they set is in the item when
        // it is written out.
        if (!dto.doNotEvaluateExpressions) {
            TModifiedProperties changed;
            TExpressionEngine::HandleOnItemInfoClose(
                GApplication->CurrentFile(), nullptr, item, dto.existingItem, changed, transformation, dto.measureID);
        }
        // Only what the person changed is handed back; an item only looked at stays in its
        // transformation as it was written, unstamped, and marks nothing.
        shown.WriteBack();
        if (shown.IsChanged(item)) {
            // The hash is renewed before the item is turned into JSON and before it is compared
            // with oldHash.
            GApplication->UpdateHash(item, true, false);
            GApplication->MarkCurrentFileAsChanged();
            dto.jsonString = AreaItemToJSONBase64(item);
            // The transformation keeps unit costs of its own beside the item, so they are copied
            // along. An unset cost is written as the default value: labor 25 with no material cost
            // gives unitInstallationCost 25 and unitItemCost 0. A flattened item leaves these
            // costs alone.
            if (!dto.isFlattened && transformation && transformation->actionV1) {
                transformation->actionV1->unitInstallationCost = item->LaborCost().valueOrDefault();
                transformation->actionV1->unitItemCost = item->MaterialCost().valueOrDefault();
                transformation->actionV1->unitMaintenanceItemCost = item->MaintenanceCostPerYear().valueOrDefault();
            }
            dto.isHashChanged = item->AreaItemHashID() != oldHash;
        }
    }
    // The form is taken down while the item it shows still exists.
    if (generatedViewController) {
        generatedViewController->FreeView();
        generatedViewController.reset();
    }
    // Notes are handled apart from the item, so a new note is handed back even when the item
    // itself was left unchanged.
    if (notes) {
        // A note still being typed is kept, as in the item dialog.
        view->layNotes->AddNoteBeingTyped();
        // Tested after AddNoteBeingTyped, since a note added there through the store sets this
        // flag too.
        if (notesStore->added)
            dto.note = notes->ToJSONString();
    }
    // localNotes is null when the saved notes could not be read, and then nothing is saved over
    // them.
    if (localNotes && view->layNotes->IsLibraryChanged())
        view->layNotes->SaveLibrary();
    view->hide();
    Close();
}

} // namespace kirn
