/*
 * Runs the dialog that shows one area item, or a client or building record, with its notes and
 * recommended measures, and writes the edits back on Done. Prepare finds the object and the
 * measures engine and loads the existing recommendations, then CreateFrame builds the window with
 * one form per item. Recommend and Additional Measure search the catalog and turn the picked row
 * into item text, which feeds both a transformation in the engine and a new form. DoOk writes back
 * what the person changed and, when the item's hash has changed, moves notes and measures from the
 * old hash to the new one.
 */
#include "screens/editors/sub_controller_item_info.h"
#include "app/shown_script_states.h"

#include "app/area_item_lookup.h"
#include "app/area_visibility.h"
#include "app/case_finders.h"
#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/notes_models.h"
#include "model/local_database.h"
#include "model/temporary_value_list_overrides.h"
#include "model/veltrin_object_manager.h"
#include "model/vo_settings.h"
#include "orm/area_item_text.h"
#include "orm/catalog_item_lookup.h"
#include "orm/object_cloner.h"
#include "proposal/custom_measure.h"
#include "proposal/funding_source_helper.h"
#include "proposal/items_and_options.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "screens/editors/default_view_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {
constexpr TAlphaColor kHeaderGreen = kLightGreen;
constexpr TAlphaColor kExplanationRed = kDarkRed;
constexpr TAlphaColor kExplanationGreen = kGreen;
// Upper limit for the candidate list: a search with 500 hits fills rows 0 to 200, and the person
// has to type a narrower text to reach the rest.
constexpr int kMaxCatalogRows = 201;

const QString kDuplicateName
    = QStringLiteral("An item with the same name already exists in the area.\r\nPlease change the name of this item.");
const QString kNotLoaded = QStringLiteral("The selected item could not be loaded from the catalog.");
const QString kNoEngine
    = QStringLiteral("The measures of this file could not be read, so no recommendation can be made here.");

// Looked up on each call instead of being kept, and null when there is no application object.
// GetArea and DoesItemExists test for null; code that runs after Prepare has found its item relies
// on a file being there.
TIBF_File *currentFile()
{
    return GApplication ? GApplication->CurrentFile() : nullptr;
}

// The caption is measured with the button's own font and 24 is added. A caption 130 wide therefore
// gives 154 and beats a design width of 145, while a short one keeps the design width. The text is
// set before the size because the size is worked out from it.
TVeltrinButton *barButton(QWidget *parent, const char *name, const QString &text, int width, int height)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    button->SetShowBorder(true);
    // At least the design's width, and wide enough for the caption in the platform's font.
    button->setFixedSize(qMax(width, button->fontMetrics().horizontalAdvance(text) + 24), height);
    return button;
}

// Data for one button of a candidate row. The colour argument goes to the background glyph and the
// foreground glyph is black. A button with visible false still gets its data, so each row carries
// the same set of named entries.
std::unique_ptr<TVOActionButtonInstanceData> rowButton(bool visible, const QString &text,
    const QString &backgroundGlyph, const QString &foregroundGlyph, TAlphaColor backgroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

// Reads the settings that hide or rename parts of this dialog. With no file or no file state the
// empty text is parsed. Callers use the result without a null check, so a failure must still end
// in an object.
std::unique_ptr<JSONDynamicUIConfiguration> dynamicConfiguration(TIBF_File *file)
{
    const TVOFileState *state = file ? FindFileStateObjectForFile(file) : nullptr;
    try {
        return JSONDynamicUIConfiguration::FromJSONString(state ? ShownDynamicUIConfiguration(*state) : QString());
    } catch (const std::exception &error) {
        Log(ltExcept,
            QStringLiteral("Item info: dynamic user interface configuration not readable: %1")
                .arg(QString::fromUtf8(error.what())));
        // Unreadable settings are logged and replaced by those of an empty text, so the dialog
        // still opens.
        return JSONDynamicUIConfiguration::FromJSONString(QString());
    }
}

void errorMessage(const QString &text)
{
    GDialogService().MessageDialog(text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, {});
}

// Builds an independent item from its text form. The graph owns the item and its parts, so it has
// to be kept for as long as root() is used. It tests false when the text gave no item, and callers
// check that before they change anything.
ObjectGraph itemFromText(const QString &itemText)
{
    return TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(itemText);
}

// Empty for null and for objects that are not area items, because dynamic_cast gives null in both
// cases. Headings can therefore be built without a check.
QString nameOf(const TBOBaseObject *object)
{
    const auto *item = dynamic_cast<const TIBF_AreaItem *>(object);
    return item ? item->Name() : QString();
}

} // namespace

// The file's notes of the edited item, filed under the hash the item had when the dialog opened.
class TSubControllerItemInfo::NotesStore : public TNotesPanelStore {
public:
    NotesStore(TAreaItemNoteHelper &helper, const QString &hash)
        : m_helper(helper)
        , m_hash(hash)
    {
    }
    QList<TNotesPanelNote> Notes() const override
    {
        // The fields are copied out of the helper's notes, so the panel holds no pointers into the
        // helper.
        QList<TNotesPanelNote> notes;
        for (const TAreaItemTextNote *note : m_helper.GetTextNotesForHash(m_hash))
            notes.append({ note->lastChangedDateTime, note->userName, note->text });
        return notes;
    }
    void AddNote(const QString &text) override
    {
        m_helper.AddTextNote(m_hash, text);
        // DoOk reads this flag after the note being typed has been added, to decide whether the
        // notes are written to the file.
        added = true;
    }

    // A note was added in this dialog: the file's notes are written back.
    bool added = false;

private:
    // A reference to the controller's helper, which must live longer than this store.
    TAreaItemNoteHelper &m_helper;
    QString m_hash;
};

// Ties an item to its form, its measure and the item it is recommended for. The item pointer does
// not own: a recommended item is kept alive by ownedItem, which the caller fills afterwards, while
// the edited item and the records belong to the file. The existing item is wrapped the same way,
// with empty IDs and no existingItem.
TSubControllerRecommendationObject::TSubControllerRecommendationObject(TBOBaseObject *item, bool isAssociated,
    const QString &measureID, const QString &transformationID, TIBF_AreaItem *existingItem, TMeasuresEngine *engine)
    : existingItem(existingItem)
    , areaItem(item)
    , isAssociated(isAssociated)
    , measureID(measureID)
    , transFormationID(transformationID)
{
    // The pointer leads into the engine's data, so it must be dropped when the transformation is
    // deleted, as RemoveItemRecommendationInArea does.
    if (engine)
        transformation = engine->GetTransformation(measureID, transformationID);
}

TSubControllerRecommendationObject::~TSubControllerRecommendationObject()
{
    // The form goes before the item it shows.
    generatedViewController.reset();
}

// Lays out the window as one column: title, notes, jump box, scrolling forms, candidate list and
// button bar. No signals are connected here; the controller does that in CreateFrame, after it has
// found the item. The forms are added to scrollLayout later.
TSubViewFrmItemInfo::TSubViewFrmItemInfo(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmItemInfo"));
    // The object name in the selector keeps the background and border on this frame. A plain
    // QFrame selector would also reach child widgets derived from QFrame, such as the labels and
    // the scroll area.
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmItemInfo { background: %1; border: 1px solid white; }")
                      .arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleArea = new QWidget(this);
    titleArea->setObjectName(QStringLiteral("Layout1"));
    titleArea->setFixedHeight(70);
    auto *titleColumn = new QVBoxLayout(titleArea);
    titleColumn->setContentsMargins(10, 0, 10, 0);
    titleColumn->setSpacing(0);
    lblTitle = new QLabel(QStringLiteral("Item Info"), titleArea);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    titleColumn->addWidget(lblTitle, 1);
    lblExplanation = new QLabel(titleArea);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setFixedHeight(20);
    SetFontColor(lblExplanation, kCharcoal);
    titleColumn->addWidget(lblExplanation);
    column->addWidget(titleArea);

    notesPanel = new TNotesPanel(this, this);
    column->addWidget(notesPanel);

    auto *jump = new QWidget(this);
    jump->setObjectName(QStringLiteral("Layout2"));
    jump->setFixedHeight(50);
    auto *jumpRow = new QHBoxLayout(jump);
    jumpRow->setContentsMargins(100, 10, 100, 10);
    lblSearchIcon = new QLabel(QStringLiteral("u"), jump);
    lblSearchIcon->setObjectName(QStringLiteral("lblSearchIcon"));
    lblSearchIcon->setFont(IconFont(24));
    jumpRow->addWidget(lblSearchIcon);
    cbInventory = new QComboBox(jump);
    cbInventory->setObjectName(QStringLiteral("cbInventory"));
    jumpRow->addWidget(cbInventory, 1);
    column->addWidget(jump);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    // Lets the content widget follow the width of the scroll area, so the forms fill it instead of
    // keeping their own size hint.
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below takes ownership of it.
    scrollContent = new QWidget;
    scrollContent->setObjectName(QStringLiteral("scrollContent"));
    scrollLayout = new QVBoxLayout(scrollContent);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->setSpacing(0);
    VertScrollBox1->setWidget(scrollContent);
    // The stretch of 1 gives the forms the height left over by the fixed parts. When the candidate
    // list appears, its 365 pixels are taken from here.
    column->addWidget(VertScrollBox1, 1);

    layRecommendations = new QWidget(this);
    layRecommendations->setObjectName(QStringLiteral("layRecommendations"));
    layRecommendations->setFixedHeight(365);
    auto *candidates = new QVBoxLayout(layRecommendations);
    candidates->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(20, 10, 10, 10);
    edtSearch = new QLineEdit(layRecommendations);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search for Recommendations"));
    edtSearch->setClearButtonEnabled(true);
    searchRow->addWidget(edtSearch, 1);
    searchRow->addSpacing(20);
    btnRecommendationCancel
        = barButton(layRecommendations, "btnRecommendationCancel", QStringLiteral("Cancel"), 64, 30);
    searchRow->addWidget(btnRecommendationCancel);
    candidates->addLayout(searchRow);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(20, 0, 20, 0);
    lvItems = new TVOListView(layRecommendations);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    listRow->addWidget(lvItems);
    candidates->addLayout(listRow, 1);
    // Hidden until a search has candidates to choose from. FillListview also tests this state and
    // does nothing while the list is hidden.
    layRecommendations->hide();
    column->addWidget(layRecommendations);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 10, 10, 10);
    btnRecommend = barButton(this, "btnRecommend", QStringLiteral("Recommend"), 114, 40);
    btnAdditionalMeasure = barButton(this, "btnAdditionalMeasure", QStringLiteral("Additional Measure"), 145, 40);
    btnDone = barButton(this, "btnDone", QStringLiteral("Done"), 64, 40);
    bar->addWidget(btnRecommend);
    bar->addSpacing(10);
    bar->addWidget(btnAdditionalMeasure);
    bar->addStretch(1);
    bar->addWidget(btnDone);
    column->addLayout(bar);
}

// The timer is single-shot with 10 ms, so a scroll asked for by ScrollTo happens once, after
// control has gone back to the event loop and the new form could be laid out.
TSubControllerItemInfo::TSubControllerItemInfo(QObject *parent)
    : TSubDialog(parent)
    , noteHelper(std::make_unique<TAreaItemNoteHelper>())
    , scrollboxUpdateTimer(new QTimer(this))
{
    scrollboxUpdateTimer->setInterval(10);
    scrollboxUpdateTimer->setSingleShot(true);
    connect(scrollboxUpdateTimer, &QTimer::timeout, this, [this] {
        GuardedCall(
            QStringLiteral("TSubControllerItemInfo.DoScrollboxUpdateTimer"), [this] { DoScrollboxUpdateTimer(); });
    });
}

TSubControllerItemInfo::~TSubControllerItemInfo()
{
    // The forms go before the frame that holds them and before the recommended items they show.
    for (auto &object : associatedItems)
        object->generatedViewController.reset();
    if (replacementItem)
        replacementItem->generatedViewController.reset();
    if (existingItem)
        existingItem->generatedViewController.reset();
    // The overrides are shared beyond this dialog, so they are emptied when it goes, as Prepare
    // does when it starts. Values set for one item must not show up in the lists of the next.
    temporaryValueListOverrides.Clear();
}

// Finds an area of the current file by its ID text. Returns null without a file or a match;
// Prepare treats that as an item not found for the first area and skips any further area that is
// missing.
TIBF_Area *TSubControllerItemInfo::GetArea(const QString &compareID) const
{
    TIBF_File *file = currentFile();
    if (file == nullptr)
        return nullptr;
    // Area IDs are GUID text whose letter case differs between sources.
    for (TIBF_Area *area : file->Areas()) {
        if (AreaCompareIDText(area).compare(compareID, Qt::CaseInsensitive) == 0)
            return area;
    }
    return nullptr;
}

// Tells whether another item in the area has the same name and the same class. The item itself is
// left out by pointer, and an item that is not visible for the file type and stage does not count.
// A pump and a boiler both called "Unit 1" do not clash, but two boilers do.
bool TSubControllerItemInfo::DoesItemExists(TIBF_AreaItem *item, TIBF_Area *area) const
{
    TIBF_File *file = currentFile();
    if (item == nullptr || area == nullptr || file == nullptr)
        return false;
    for (TIBF_AreaItem *other : area->AreaItems()) {
        if (other != item && other->Name() == item->Name() && other->ClassIdentifier() == item->ClassIdentifier()
            && IsAreaItemVisible(other, file->FileType(), GApplication->GetLastFileStageID()))
            return true;
    }
    return false;
}

// Returns true when work may go on. It runs before a recommendation is made, before a note is
// added and before changed data is stored, and false means the caller must stop. Records have no
// name to check and pass.
bool TSubControllerItemInfo::NameGuard()
{
    if (areaItemObject == nullptr)
        return true;
    if (!DoesItemExists(areaItemObject, areaItemObject->Area()))
        return true;
    errorMessage(kDuplicateName);
    // The dialog stays open after the message, so it has to be usable for the person to correct
    // the name.
    view->setEnabled(true);
    return false;
}

// First step of the dialog, to be run before CreateFrame. It settles which object is edited, binds
// the measures engine, loads recommendations and notes, and registers what is watched for changes.
// It throws when no item matches.
void TSubControllerItemInfo::Prepare()
{
    temporaryValueListOverrides.Clear();
    TIBF_File *file = currentFile();
    // As stored, before anything is worked out to show it.
    shown.Watch(file);
    // A client or building record needs neither notes, funding sources nor recommendations, so
    // preparation ends here. areaItemObject stays null, and the other methods recognise a record
    // by that.
    if (dto.otherObject) {
        shown.Watch(dto.otherObject);
        existingItem = std::make_unique<TSubControllerRecommendationObject>(
            dto.otherObject, false, QString(), QString(), nullptr, dto.measureEngine);
        engine = dto.measureEngine;
        return;
    }
    // The item is found before anything is shown, so a missing one leaves the opener's view as it was.
    TIBF_AreaItem *item = nullptr;
    TIBF_Area *area = nullptr;
    // There are two ways to name the item. Either the opener hands over the item itself with its
    // options, or it gives a hash and a list of areas, and the first item with that hash in the
    // first area is edited.
    if (dto.aiWithOptions) {
        item = dto.aiWithOptions->areaItem;
        area = item ? item->Area() : nullptr;
    } else {
        area = dto.areaIDs.isEmpty() ? nullptr : GetArea(dto.areaIDs.first());
        if (area) {
            for (TIBF_AreaItem *candidate : area->AreaItems()) {
                if (candidate->AreaItemHashID() == dto.areaItemHash) {
                    item = candidate;
                    break;
                }
            }
        }
    }
    if (item == nullptr || area == nullptr)
        throw Error(QStringLiteral("Item info: item not found"));
    // Kept from before any edit. Notes, measures and like items are still filed under this hash
    // when Done is pressed, when the item itself may already have a new one.
    originalHash = item->AreaItemHashID();
    areaItemObject = item;
    // From here on the item's area is used for rules, searches and target counts.
    itemArea = area;
    // An item given with its options has no affected items: only the areas' measures follow it.
    for (const QString &areaID : dto.aiWithOptions ? QStringList() : dto.areaIDs) {
        // Takes at most one item per area. For areas A, B and C that each hold the item, the list
        // has three entries, and the one from A is the edited item itself. UpdateAffectedItems
        // therefore skips that one.
        if (TIBF_Area *affectedArea = GetArea(areaID)) {
            for (TIBF_AreaItem *candidate : affectedArea->AreaItems()) {
                if (candidate->AreaItemHashID() == dto.areaItemHash) {
                    affectedItems.append(candidate);
                    break;
                }
            }
        }
    }

    // The opener's engine is borrowed and not owned. The engine may still be null after this block
    // if the file's measures cannot be read; the item can then be edited, but Recommend and
    // Additional Measure refuse.
    engine = dto.measureEngine;
    if (engine == nullptr) {
        // Openers without an engine of their own (the case dashboard): the dialog binds one to the
        // file and writes it back on Done.
        ownEngine = std::make_unique<TMeasuresEngine>();
        try {
            ownEngine->SetFile(file);
            // Set after SetFile has succeeded, so a half-read engine is never used.
            engine = ownEngine.get();
        } catch (const std::exception &error) {
            Log(ltExcept,
                QStringLiteral("Item info: the file's measures are not readable: %1")
                    .arg(QString::fromUtf8(error.what())));
            ownEngine.reset();
        }
    }
    existingItem
        = std::make_unique<TSubControllerRecommendationObject>(item, false, QString(), QString(), nullptr, engine);
    // Existing recommendations are loaded just for an item given with its options, and they need
    // an engine to read them from.
    if (dto.aiWithOptions && engine) {
        LoadRecommendations();
        // A recommended item as its transformation holds it.
        if (replacementItem)
            shown.Watch(replacementItem->areaItem);
        for (const auto &object : associatedItems)
            shown.Watch(object->areaItem);
    }

    // Needed by the catalog searches, which may be limited to the funding sources chosen for the
    // file.
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    fundingSourceHelper->SetFile(file);
    LoadNotes();
}

// Finds the edited item in the engine's flattened list for its area and turns the rows that belong
// to it into recommendation objects. For the rows "item with recommendation, associated,
// associated to existing, next item" it makes one replacement and two additional measures and
// stops at the fourth. The engine must not be null.
void TSubControllerItemInfo::LoadRecommendations()
{
    using Kind = TFlattenedAreaItemsAndOptionsType;
    const auto options
        = engine->CollectItemsAndReplacementOptionsForArea(AreaCompareIDText(itemArea), false, QString(), QString());
    const TFlattenedAreaItemsAndOptionsList rows = engine->FlattenItemsAndReplacementOptionsForArea(*options);
    size_t own = 0;
    // Searches for the item by pointer among the rows of existing items. If the item is not
    // listed, no recommendation is shown.
    while (own < rows.size()
        && !((rows[own]->kind == Kind::isExisting || rows[own]->kind == Kind::isExistingWithRecommendation)
            && rows[own]->itemLink && rows[own]->itemLink->areaItem == areaItemObject))
        ++own;
    if (own == rows.size())
        return;
    const TFlattenedAreaItemsAndOptions &row = *rows[own];
    const auto &ownOptions = row.itemLink->optionalReplacements;
    // The option index comes from the row and is checked against the item's options before use.
    // Without a recommendation, or with an index out of range, there is no replacement.
    if (row.recommendationCount > 0 && row.optionIndex >= 0 && size_t(row.optionIndex) < ownOptions.size()) {
        const TOptionalReplacement &option = *ownOptions[size_t(row.optionIndex)];
        replacementItem = RecommendationFromTransformation(option.responsibleMeasureID, option.transformationID, false);
    }
    // The rows right after the item's own are its additional measures.
    for (size_t i = own + 1; i < rows.size(); ++i) {
        const TFlattenedAreaItemsAndOptions &next = *rows[i];
        const TReplacementValues *values = nullptr;
        const auto &nextOptions = next.itemLink ? next.itemLink->optionalReplacements : ownOptions;
        // An associated item hangs on a replacement option, so it takes two indexes: optionIndex
        // picks the option and associationIndex the item within it. With 0 and 1 it is the second
        // associated item of the first option.
        if (next.kind == Kind::isAssociated) {
            if (next.optionIndex >= 0 && size_t(next.optionIndex) < nextOptions.size()) {
                const auto &associated = nextOptions[size_t(next.optionIndex)]->associatedItems;
                if (next.associationIndex >= 0 && size_t(next.associationIndex) < associated.size())
                    values = associated[size_t(next.associationIndex)].get();
            }
        } else if (next.kind == Kind::isAssociatedToExisting) {
            // A measure tied straight to the existing item has no option in between, so
            // associationIndex points into the option list itself.
            if (next.associationIndex >= 0 && size_t(next.associationIndex) < nextOptions.size())
                values = nextOptions[size_t(next.associationIndex)].get();
        } else {
            // The first row of another kind starts the next item, so the search ends there.
            break;
        }
        // A row whose index did not fit is skipped, and the rows after it are still read.
        if (values == nullptr)
            continue;
        if (auto object
            = RecommendationFromTransformation(values->responsibleMeasureID, values->transformationID, true))
            associatedItems.push_back(std::move(object));
    }
}

// Makes an editable copy from the text stored in a transformation. Returns null when the
// transformation, its action or the item cannot be read, and the callers then show no form for it.
// Edits to the copy reach the transformation later, through WriteRecommendationsBack.
std::unique_ptr<TSubControllerRecommendationObject> TSubControllerItemInfo::RecommendationFromTransformation(
    const QString &measureID, const QString &transformationID, bool isAssociated)
{
    const TransformationV1 *transformation = engine->GetTransformation(measureID, transformationID);
    if (transformation == nullptr || !transformation->actionV1)
        return nullptr;
    ObjectGraph graph = itemFromText(transformation->actionV1->jsonObject);
    if (!graph) {
        // An unreadable recommended item gets no editor; the others are shown.
        Log(ltExcept,
            QStringLiteral("Item info: the recommended item of transformation %1 is not readable")
                .arg(transformationID));
        return nullptr;
    }
    auto object = std::make_unique<TSubControllerRecommendationObject>(
        graph.root(), isAssociated, measureID, transformationID, areaItemObject, engine);
    // The object takes over the graph, which keeps the item behind its areaItem pointer alive.
    object->ownedItem = std::move(graph);
    return object;
}

// Loads two separate things: the file's notes on items, and the library of saved texts from the
// settings. Each has its own error handling, so one that cannot be read does not stop the other.
void TSubControllerItemInfo::LoadNotes()
{
    TIBF_File *file = currentFile();
    // The bare word null, in any letter case, stands for no notes and is replaced by an empty
    // value before parsing.
    if (file->AreaItemNotes().hasValue() && file->AreaItemNotes().value().toLower() == QStringLiteral("null"))
        file->SetAreaItemNotes(Nullable<QString>());
    try {
        noteHelper->FromJson(file->AreaItemNotes().valueOrDefault());
    } catch (const std::exception &error) {
        // Writing back what could not be read would put an empty document over every item's notes.
        Log(ltExcept,
            QStringLiteral("Item info: the file's item notes are not readable: %1")
                .arg(QString::fromUtf8(error.what())));
        // From now on the notes are not written. WriteNotes and MoveNotesAndTransformations both
        // test this flag, and without a store no note can be added to the helper.
        notesReadable = false;
    }
    if (notesReadable)
        notesStore = std::make_unique<NotesStore>(*noteHelper, originalHash);
    TVOSettings *settings = GApplication->Settings();
    try {
        localNotes = JSONLocalNotesWithClassIdentifiers::FromJSONString(
            settings ? settings->LocalNotes().valueOrDefault() : QString());
    } catch (const std::exception &error) {
        Log(ltExcept,
            QStringLiteral("Item info: the saved notes are not readable: %1").arg(QString::fromUtf8(error.what())));
        // The panel then gets a null library, and the dialog opens without saved texts.
        localNotes.reset();
    }
}

// Second step, after Prepare. It builds the window inside the overlay, creates a form for the
// edited object and for each loaded recommendation, and connects the buttons. The starting state
// for change detection is taken last, when the forms are filled.
QWidget *TSubControllerItemInfo::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmItemInfo(overlay);
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(
        view->lvItems, kWhite, kSelected, { B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    view->lvItems->SetItemHeight(80);
    view->lvItems->SetItemEditHeight(80);
    view->lvItems->OnButtonClick = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(
            QStringLiteral("TSubControllerItemInfo.DoItemsButtonClick"), [&] { DoItemsButtonClick(row, object); });
    };
    // Each change of the search text runs the catalog search again.
    connect(view->edtSearch, &QLineEdit::textChanged, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerItemInfo.DoChangeSearch"), [this] { FillListview(); }); });

    TNotesPanel *notes = view->notesPanel;
    if (areaItemObject) {
        view->lblTitle->setText(QStringLiteral("Item info for ") + areaItemObject->Name());
        notes->SetLibrary(localNotes.get(), areaItemObject->ClassIdentifier());
        notes->SetStore(notesStore.get());
        // The panel is given the same name check that guards the recommend buttons.
        notes->SetGuard([this] { return NameGuard(); });
        // A new note goes into the file's notes at once, without waiting for Done, and the rules
        // then run with an empty property name, since no single property was edited.
        notes->SetOnNoteAdded([this] {
            GApplication->UpdateHash(areaItemObject, true, true);
            WriteNotes();
            TModifiedProperties changed;
            TExpressionEngine::HandleOnItemInfoPropertyChange(
                currentFile(), itemArea, areaItemObject, areaItemObject, QString(), changed);
        });
    } else {
        view->lblTitle->setText(dynamic_cast<TIBF_BuildingInfo *>(dto.otherObject) ? QStringLiteral("Building info")
                                                                                   : QStringLiteral("Client info"));
        // A record has no notes of its own here, so the panel's buttons are hidden.
        notes->SetButtonsHidden(true);
    }

    if (areaItemObject) {
        CreateControllerAndLayoutForItem(
            *existingItem, QStringLiteral("Existing Item: ") + areaItemObject->Name(), false, true);
        existingItem->layoutGeneratedContent->setEnabled(!dto.isReadOnly);
        // The recommended forms follow the existing item in the scroll area, the replacement first
        // and then the additional measures. They get no note area, because the notes belong to the
        // existing item.
        if (replacementItem)
            CreateControllerAndLayoutForItem(*replacementItem,
                QStringLiteral("Recommended Measure: ") + nameOf(replacementItem->areaItem), true, false);
        for (const auto &object : associatedItems)
            CreateControllerAndLayoutForItem(
                *object, QStringLiteral("Additonal Measure: ") + nameOf(object->areaItem), true, false);
    } else {
        CreateControllerAndLayoutForItem(*existingItem, view->lblTitle->text(), false, false);
    }
    // Comes after the first forms and sets the flag that makes later ones go above the spare room.
    AddExtraSpace();

    connect(view->btnRecommendationCancel, &QAbstractButton::clicked, this, [this] {
        GuardedCall(
            QStringLiteral("TSubControllerItemInfo.DoClickRecommendationCancel"), [this] { ShowCandidates(false); });
    });
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerItemInfo.DoOk"), [this] { DoOk(); }); });
    connect(view->btnRecommend, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerItemInfo.DoReplace"), [this] { DoReplace(); }); });
    connect(view->btnAdditionalMeasure, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerItemInfo.DoAssociate"), [this] { DoAssociate(); }); });
    SetupButtons();
    SetupExplanation();
    // Must stay after the forms have been created. Values that the rules filled in while opening
    // would otherwise count as changes made by the person.
    TakeAsShown();

    if (areaItemObject && !notesReadable)
        GDialogService().ShowMessage(QStringLiteral("The notes of this file could not be read; they are shown as none "
                                                    "and are left as they are."));
    return view;
}

// Shows or hides the two recommend buttons and sets their captions from the file's settings. An
// empty caption in the settings falls back to the built-in one.
void TSubControllerItemInfo::SetupButtons()
{
    if (areaItemObject == nullptr) {
        // Records have no recommendations.
        view->btnRecommend->hide();
        view->btnAdditionalMeasure->hide();
        return;
    }
    const auto configuration = dynamicConfiguration(currentFile());
    view->btnRecommend->setVisible(!configuration->isItemInfoRecommendButtonDisabled);
    view->btnAdditionalMeasure->setVisible(!configuration->isItemInfoAdditionalRecommendationButtonDisabled);
    view->btnRecommend->setText(configuration->recommendationMeasureButtonText.isEmpty()
            ? QStringLiteral("Recommend")
            : configuration->recommendationMeasureButtonText);
    view->btnAdditionalMeasure->setText(configuration->additionalMeasureButtonText.isEmpty()
            ? QStringLiteral("Additional Measure")
            : configuration->additionalMeasureButtonText);
    for (TVeltrinButton *button : { view->btnRecommend, view->btnAdditionalMeasure })
        button->SetBackgroundColor(kSilverGrey);
}

// Tells the person whether the item can be edited. A generic item gets the red text unless the
// settings switch off adding the area name, in which case the line stays empty. Other items get
// the green read-only text, and records get none.
void TSubControllerItemInfo::SetupExplanation()
{
    if (areaItemObject == nullptr)
        return;
    if (areaItemObject->MustBeChanged().valueOrDefault()) {
        if (!dynamicConfiguration(currentFile())->isAddAreaNameToAreaItemNameDisabled) {
            view->lblExplanation->setText(
                QStringLiteral("This is a generic item and MUST be changed. It also must have a unique name."));
            SetFontColor(view->lblExplanation, kExplanationRed);
        }
    } else {
        view->lblExplanation->setText(QStringLiteral("This Item is specific and cannot be edited (read-only)"));
        SetFontColor(view->lblExplanation, kExplanationGreen);
    }
}

// Builds the heading strip of a form and appends it to the parent's layout if it has one. The
// strip is 44 high with margins of 5, which leaves 34 for the green box. It has to be added before
// the form so that it stands on top.
QWidget *TSubControllerItemInfo::AddTitleToGeneratedLayout(const QString &title, QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("headerControl"));
    strip->setFixedHeight(44);
    auto *stack = new QVBoxLayout(strip);
    stack->setContentsMargins(5, 5, 5, 5);
    auto *background = new Rectangle(strip);
    background->SetFill(kHeaderGreen);
    background->SetCornerRadius(5);
    stack->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(10, 0, 10, 0);
    auto *text = new QLabel(title, background);
    text->setObjectName(QStringLiteral("headerText"));
    row->addWidget(text);
    if (parent->layout())
        parent->layout()->addWidget(strip);
    return strip;
}

void TSubControllerItemInfo::AddExtraSpace()
{
    // Room below the last editor, so that it can be scrolled to the top.
    view->scrollLayout->addSpacing(550);
    view->scrollLayout->addStretch(1);
    // The spacing and the stretch are two layout entries. CreateControllerAndLayoutForItem
    // subtracts them when this flag is set, so nothing else may be added after them.
    extraSpaceAdded = true;
}

// Adds a heading and a form for one item to the scroll area and returns the heading, which the
// caller can scroll to. With one form present the layout counts three entries, form, spacing and
// stretch, so the next form goes in at 3 - 2 = 1, right below the first.
QWidget *TSubControllerItemInfo::CreateControllerAndLayoutForItem(
    TSubControllerRecommendationObject &object, const QString &text, bool isForRecommendedItem, bool withNotes)
{
    auto *layout = new QWidget(view->scrollContent);
    layout->setObjectName(QStringLiteral("layoutGeneratedContent"));
    auto *stack = new QVBoxLayout(layout);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // New editors go above the room at the end.
    view->scrollLayout->insertWidget(
        extraSpaceAdded ? view->scrollLayout->count() - 2 : view->scrollLayout->count(), layout);
    object.layoutGeneratedContent = layout;
    object.headerControl = AddTitleToGeneratedLayout(text, layout);

    object.generatedViewController = std::make_unique<TDefaultViewController>(
        dto.doNotEvaluateExpressions, withNotes ? view->notesPanel->rectNote : nullptr);
    auto *item = dynamic_cast<TIBF_AreaItem *>(object.areaItem);
    // The opening rules run before the object is given to the form, so the form is built with the
    // values they fill in. A recommended item is passed without an area, because it is not part of
    // one yet.
    if (!dto.doNotEvaluateExpressions) {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoOpen(currentFile(), item && !isForRecommendedItem ? item->Area() : nullptr,
            object.areaItem, object.existingItem, changed, object.transformation, object.measureID);
    }
    object.generatedViewController->SetBusinessObject(
        object.areaItem, isForRecommendedItem, object.existingItem, nullptr, QString());
    // A form can be edited when the file is writable and the item is marked as one that must be
    // changed. A client or building record is not an area item, so for it the file's state alone
    // decides.
    const bool enabled
        = !GApplication->IsCurrentFileReadOnly() && (item == nullptr || item->MustBeChanged().valueOrDefault());
    layout->setEnabled(enabled);
    try {
        // The group box jumps within the edited object's form; the recommended items' forms are
        // below it.
        object.generatedViewController->CreateView(
            layout, &object == existingItem.get() ? view->cbInventory : nullptr, !enabled, false);
    } catch (const std::exception &error) {
        // Thrown again with a prefix, so the message shows that the failure came from building the
        // form.
        throw Error(QStringLiteral("Exception in CreateView: ") + QString::fromUtf8(error.what()));
    }
    return object.headerControl;
}

// Puts a new form into the place of an old one after ExchangeReplacement has removed it. The
// content widget is reused, so the recommendation keeps its position above the additional
// measures. In contrast to a first form, no opening rules are run here; the transformation and
// measure are handed to the form instead.
QWidget *TSubControllerItemInfo::ExchangeControllerAndLayoutForRecommendationObject(
    TSubControllerRecommendationObject &object, const QString &text)
{
    QWidget *header = AddTitleToGeneratedLayout(text, object.layoutGeneratedContent);
    object.headerControl = header;
    object.generatedViewController = std::make_unique<TDefaultViewController>(dto.doNotEvaluateExpressions, nullptr);
    object.generatedViewController->SetBusinessObject(
        object.areaItem, true, object.existingItem, object.transformation, object.measureID);
    auto *item = dynamic_cast<TIBF_AreaItem *>(object.areaItem);
    const bool enabled
        = !GApplication->IsCurrentFileReadOnly() && (item == nullptr || item->MustBeChanged().valueOrDefault());
    object.layoutGeneratedContent->setEnabled(enabled);
    try {
        object.generatedViewController->CreateView(object.layoutGeneratedContent, nullptr, !enabled, false);
    } catch (const std::exception &error) {
        throw Error(QStringLiteral("Exception in CreateView: ") + QString::fromUtf8(error.what()));
    }
    return header;
}

// Remembers the heading and starts the timer, since a form just created has no final position yet.
// A second call within the 10 ms restarts the timer, and the later heading wins.
void TSubControllerItemInfo::ScrollTo(QWidget *header)
{
    scrollboxControl = header;
    scrollboxUpdateTimer->start();
}

void TSubControllerItemInfo::DoScrollboxUpdateTimer()
{
    scrollboxUpdateTimer->stop();
    if (scrollboxControl == nullptr || view == nullptr)
        return;
    // Finishes any pending layout first; otherwise the position read below could be the one from
    // before the new form was inserted.
    view->scrollContent->layout()->activate();
    // The heading's position is taken relative to the whole scrolled content, which is the scale
    // the scroll bar uses. A heading 800 pixels down sets the bar to 800, within the limits of its
    // range.
    const int y = scrollboxControl->mapTo(view->scrollContent, QPoint(0, 0)).y();
    view->VertScrollBox1->verticalScrollBar()->setValue(y);
}

// ---- Recommend and Additional Measure -------------------------------------------------------------

bool TSubControllerItemInfo::RefuseWithoutEngine()
{
    if (engine != nullptr)
        return false;
    // Returning true tells the caller to stop. The reason is shown here, so callers add no message
    // of their own.
    GDialogService().ShowMessage(kNoEngine);
    return true;
}

// Handles Recommend. The item needs an engine, a unique name and complete data before a search is
// made. No hit gives a message, a single hit is used without showing the list, and two or more
// open the candidate list.
void TSubControllerItemInfo::DoReplace()
{
    if (areaItemObject == nullptr || RefuseWithoutEngine() || !NameGuard())
        return;
    if (!TExpressionEngine::HandleOnIsCompleteQuery(currentFile(), itemArea, areaItemObject, nullptr)) {
        GDialogService().ShowMessage(
            QStringLiteral("The recommendation cannot be made. Please enter the missing data for the existing item."));
        return;
    }
    // Kept for the searches typed later, which look for the same class.
    aiClassName = areaItemObject->ClassIdentifier();
    // Tells the list and its click handler that a replacement is being chosen. DoAssociate sets it
    // to false.
    replaceOnly = true;
    SetupAddItemsSearch(true);
    const int count = CandidateCount();
    if (count == 0) {
        GDialogService().ShowMessage(QStringLiteral("There are no recommendations for this item"));
    } else if (count == 1) {
        // Copied, because the lookup's list holds pointers and later searches fill that list
        // again.
        const TBOSearchItem first = *GApplication->areaItemlookup->GetFilteredList().first();
        if (replacementItem)
            AskReplaceQuestion(first);
        else if (const QString itemText = LoadCatalogItemText(first, nullptr, QString()); itemText.isEmpty())
            GDialogService().ShowMessage(kNotLoaded);
        else
            NewReplacement(itemText);
    } else {
        ShowCandidates(true);
        FillListview();
    }
}

// Handles Additional Measure. Unlike DoReplace it does not ask whether the item's data is
// complete, and it opens the list even for a single candidate, so the person always picks the
// measure.
void TSubControllerItemInfo::DoAssociate()
{
    if (areaItemObject == nullptr || RefuseWithoutEngine() || !NameGuard())
        return;
    aiClassName = areaItemObject->ClassIdentifier();
    replaceOnly = false;
    SetupAddItemsSearch(false);
    if (CandidateCount() > 0) {
        ShowCandidates(true);
        FillListview();
    } else {
        GDialogService().ShowMessage(QStringLiteral("There are no additional measures for this item"));
    }
}

// While the candidates are shown the forms are disabled, so the item cannot change while a measure
// is being chosen for it.
void TSubControllerItemInfo::ShowCandidates(bool shown)
{
    view->layRecommendations->setVisible(shown);
    view->VertScrollBox1->setEnabled(!shown);
}

namespace {

// What a catalog search is limited by. A null fundingSources means no restriction; otherwise it
// points at the controller's helper and does not own it.
struct CatalogFilter {
    TIBF_Program *program = nullptr;
    const FundingSourceItems *fundingSources = nullptr;
    QString selectedFundingSources;
};

// Both the first search and every typed one keep the funding-source restriction of the file.
CatalogFilter catalogFilterOf(TIBF_File *file, const TFundingSourceHelper *helper)
{
    CatalogFilter filter;
    filter.program = file ? file->_Program() : nullptr;
    // Either the program asks for the restriction or the file type requires it. Both tests need a
    // file, so the file can be used without a further check once this is true.
    const bool restricted
        = (filter.program && filter.program->UseFundingSourceFilteringForExistingItems().valueOrDefault())
        || (file && file->FileType() == TEnumFileType::SiteAssessmentDataNoTransformations);
    if (restricted) {
        filter.fundingSources = helper;
        filter.selectedFundingSources = file->SelectedFundingSources().valueOrDefault();
    }
    return filter;
}

} // namespace

// Makes the first search, with an empty text, to learn whether there are candidates at all. Its
// result stays in the application's shared lookup, where CandidateCount, DoReplace and the click
// handler read it.
void TSubControllerItemInfo::SetupAddItemsSearch(bool replace)
{
    TAreaItemLookup &lookup = *GApplication->areaItemlookup;
    TIBF_File *file = currentFile();
    // The class is taken from the item the file holds under this hash. When none is found, the
    // class remembered by the caller is used.
    TIBF_AreaItem *found = FindAreaItemByHash(file, areaItemObject->AreaItemHashID());
    const CatalogFilter filter = catalogFilterOf(file, fundingSourceHelper.get());
    // Clears what an earlier search left in the shared lookup.
    lookup.ClearFilter();
    // The module name narrows just the search for additional measures. The last two arguments are
    // opposites: one search is for replacements, the other for additional measures.
    lookup.Filter(QString(), filter.program, replace ? QString() : dto.classModuleName, false, true,
        found ? found->ClassIdentifier() : aiClassName, {}, filter.fundingSources, filter.selectedFundingSources,
        replace, !replace);
}

// Counts the hits of the latest search, without the limit that applies to the rows shown.
int TSubControllerItemInfo::CandidateCount() const
{
    return int(GApplication->areaItemlookup->GetFilteredList().size());
}

// Searches again with the typed text and rebuilds the rows. Rows are added in the order of the
// lookup's list, so row n stands for result n, and DoItemsButtonClick depends on that.
void TSubControllerItemInfo::FillListview()
{
    // isHidden is true only after an explicit hide, whereas isVisible would also be false while a
    // parent is not on screen.
    if (view->layRecommendations->isHidden())
        return;
    TAreaItemLookup &lookup = *GApplication->areaItemlookup;
    TIBF_File *file = currentFile();
    const CatalogFilter filter = catalogFilterOf(file, fundingSourceHelper.get());
    TVOListView *list = view->lvItems;
    list->BeginUpdate();
    // The selection is dropped before the rows are removed, so it does not refer to a row that is
    // gone.
    list->SetItemIndex(-1);
    list->ClearItems();
    lookup.Filter(view->edtSearch->text(), filter.program, replaceOnly ? QString() : dto.classModuleName, false, true,
        aiClassName, {}, filter.fundingSources, filter.selectedFundingSources, replaceOnly, !replaceOnly);
    const QList<TBOSearchItem *> &results = lookup.GetFilteredList();
    for (qsizetype i = 0; i < results.size() && i < kMaxCatalogRows; ++i) {
        TVOListViewItem *row = list->Items().Add();
        row->SetText(results.at(i)->objectCaption);
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = kWhite;
        background->SelectedColor = kSelected;
        background->borderColor = kMidGrey;
        background->borderSelectedColor = kFrameGrey;
        background->borderSides = SideBottom;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        row->SetData(QStringLiteral("TagObject"), ListValue(std::make_unique<TVOTagInstanceDataList>()));
        // Of the three buttons, just the middle right one is visible, and it is also the one the
        // click handler answers to.
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(rowButton(false, QStringLiteral("Used"), QStringLiteral("C"), QStringLiteral("0"), kFrameGrey)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(rowButton(true, QStringLiteral("Recommend"), QStringLiteral("C"), QStringLiteral("c"), kGreen)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(false, QStringLiteral("More..."), QString(), QStringLiteral("#"), kGreen)));
    }
    list->EndUpdate();
}

// Turns a click on a row's Recommend button into a recommendation. Clicks on other parts of the
// row, or after the dialog has closed, are ignored. With a replacement already present the person
// is asked first; otherwise the item is loaded and added at once.
void TSubControllerItemInfo::DoItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (IsClosed() || row == nullptr || object == nullptr || object->Name() != QStringLiteral("ButtonMiddleRight"))
        return;
    const QList<TBOSearchItem *> &results = GApplication->areaItemlookup->GetFilteredList();
    const int index = row->Index();
    // The row index is checked against the current results, since the list and the shared lookup
    // are two separate things.
    if (index < 0 || index >= results.size())
        return;
    // A copy, because the question dialog keeps the result until it is answered.
    const TBOSearchItem result = *results.at(index);
    ShowCandidates(false);
    if (replaceOnly && replacementItem) {
        AskReplaceQuestion(result);
        return;
    }
    const QString itemText = LoadCatalogItemText(result, nullptr, QString());
    if (itemText.isEmpty()) {
        GDialogService().ShowMessage(kNotLoaded);
        return;
    }
    if (replaceOnly)
        NewReplacement(itemText);
    else
        NewAdditionalMeasure(itemText);
}

// Loads a catalog item from the store, lets the rules adjust it and returns it as text. The loaded
// object is released on return, so the text is all that lives on. An empty text means the item did
// not load, and callers must test for it before they change anything.
QString TSubControllerItemInfo::LoadCatalogItemText(
    const TBOSearchItem &result, const TransformationV1 *transformation, const QString &measureID)
{
    ObjectGraph loaded = GetAreaItemObject(*objectStore, result.itemID, result._classIdentifier);
    auto *item = dynamic_cast<TIBF_AreaItem *>(loaded.root());
    if (item == nullptr) {
        Log(ltExcept,
            QStringLiteral("Item info: catalog item %1 of class %2 did not load")
                .arg(result.itemID.toString(), result._classIdentifier));
        return QString();
    }
    GApplication->UpdateHash(item, true, false);
    QString itemText = SerializeAreaItemToString(item);
    ProcessHandleOnAddItemChanged(itemText, transformation, measureID);
    return itemText;
}

// Runs the rules for an added item on a temporary copy. The text is replaced and true returned if
// a rule changed something. Otherwise, or when the text cannot be read, it stays exactly as it
// was.
bool TSubControllerItemInfo::ProcessHandleOnAddItemChanged(
    QString &itemText, const TransformationV1 *transformation, const QString &measureID)
{
    ObjectGraph temp = itemFromText(itemText);
    if (!temp)
        return false;
    TModifiedProperties changed;
    TExpressionEngine::HandleOnItemAdd(
        currentFile(), itemArea, temp.root(), areaItemObject, changed, transformation, measureID);
    if (changed.isEmpty())
        return false;
    itemText = AreaItemToJSONBase64(temp.root());
    return true;
}

// Asks what to do when a recommendation already exists. Yes exchanges it, No adds the item as an
// additional measure, and Cancel changes nothing. The answer arrives in a callback, so the result
// and the IDs are captured by value.
void TSubControllerItemInfo::AskReplaceQuestion(const TBOSearchItem &result)
{
    const TransformationV1 *transformation = replacementItem ? replacementItem->transformation : nullptr;
    const QString measureID = replacementItem ? replacementItem->measureID : QString();
    // Set while the question is open and cleared first thing in the callback, whatever the answer
    // is.
    SetWaitingForAnswer(true);
    GDialogService().MessageDialog(
        QStringLiteral("Do you want to replace the current recommendation (Yes)? Or add a new recommendation (No)?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton,
        [this, result, transformation, measureID](QMessageBox::StandardButton answer) {
            GuardedCall(QStringLiteral("TSubControllerItemInfo.DoReplaceAnswer"), [&] {
                SetWaitingForAnswer(false);
                if (answer != QMessageBox::Yes && answer != QMessageBox::No)
                    return;
                const bool replace = answer == QMessageBox::Yes;
                // The new item is loaded before anything is removed, so a row that does not load
                // leaves the current recommendation as it was.
                const QString itemText
                    = LoadCatalogItemText(result, replace ? transformation : nullptr, replace ? measureID : QString());
                if (itemText.isEmpty()) {
                    GDialogService().ShowMessage(kNotLoaded);
                    return;
                }
                if (replace)
                    ExchangeReplacement(itemText);
                else
                    NewAdditionalMeasure(itemText);
            });
        });
}

// Called before a transformation is appended, because the engine files it under the item's hash.
// With a hash from before the latest edits, the measure would not be found under the item as it is
// now.
void TSubControllerItemInfo::StampForRecommendation()
{
    // A recommendation follows the item by its hash: the hash of what the item holds now.
    GApplication->UpdateHash(areaItemObject, true, true);
}

// Makes the first replacement for the item. The text is read before anything is stamped or
// created, so an unreadable one leaves the dialog as it was.
void TSubControllerItemInfo::NewReplacement(const QString &itemText)
{
    ObjectGraph graph = itemFromText(itemText);
    if (!graph) {
        GDialogService().ShowMessage(kNotLoaded);
        return;
    }
    StampForRecommendation();
    TBOBaseObject *item = graph.root();
    replacementItem = std::make_unique<TSubControllerRecommendationObject>(
        item, false, QString(), QString(), areaItemObject, engine);
    // Moving the graph hands over ownership; the item pointer taken before stays in use for the
    // hash and the heading below.
    replacementItem->ownedItem = std::move(graph);
    GApplication->UpdateHash(item, false, true);
    // Comes before the form is created, because the opening rules are given the transformation and
    // measure ID that this call fills in.
    HandleReplaceTransformationCreationRecommendationObject(*replacementItem);
    ScrollTo(CreateControllerAndLayoutForItem(
        *replacementItem, QStringLiteral("Recommended Measure: ") + nameOf(item), true, false));
}

// Adds a further measure beside the item, filed in the file's custom measure with a target count
// of 1 for this area. The engine gets the same text the form's item was read from, so both start
// out equal. Unlike a replacement, it leaves the existing item's form editable.
void TSubControllerItemInfo::NewAdditionalMeasure(const QString &itemText)
{
    ObjectGraph graph = itemFromText(itemText);
    if (!graph) {
        GDialogService().ShowMessage(kNotLoaded);
        return;
    }
    StampForRecommendation();
    const QString measureID = GetOrUseCustomMeasure(*engine)->id;
    const QString transformationID
        = engine->AppendAssociateItemToExistingItem(areaItemObject->AreaItemHashID(), itemText, measureID);
    engine->AppendAreaTargetCount(transformationID, measureID, AreaCompareIDText(itemArea), 1);
    TBOBaseObject *item = graph.root();
    auto object = std::make_unique<TSubControllerRecommendationObject>(
        item, true, measureID, transformationID, areaItemObject, engine);
    object->ownedItem = std::move(graph);
    associatedItems.push_back(std::move(object));
    ScrollTo(CreateControllerAndLayoutForItem(
        *associatedItems.back(), QStringLiteral("Additonal Measure: ") + nameOf(item), true, false));
}

// Replaces the item of the present recommendation and keeps its object and its place in the
// window. The new text is read first, then the old transformation, form and heading go, and last
// the new item is put in and filed. replacementItem must exist.
void TSubControllerItemInfo::ExchangeReplacement(const QString &itemText)
{
    ObjectGraph graph = itemFromText(itemText);
    if (!graph) {
        GDialogService().ShowMessage(kNotLoaded);
        return;
    }
    StampForRecommendation();
    TSubControllerRecommendationObject &object = *replacementItem;
    RemoveItemRecommendationInArea(object);
    // The old form leaves before the item it shows.
    object.generatedViewController->FreeView();
    object.generatedViewController.reset();
    delete object.headerControl;
    object.headerControl = nullptr;
    object.areaItem = graph.root();
    // Assigning the new graph releases the old item, which is why the form showing it had to be
    // removed above.
    object.ownedItem = std::move(graph);
    GApplication->UpdateHash(object.areaItem, false, true);
    HandleReplaceTransformationCreationRecommendationObject(object);
    ScrollTo(ExchangeControllerAndLayoutForRecommendationObject(
        object, QStringLiteral("Recommended Measure: ") + nameOf(object.areaItem)));
}

// Files the item as a replacement in the custom measure and stores the resulting IDs in the
// object. The object must hold an area item and an existing item. The existing item's hash is
// updated first, since the engine links the transformation to it.
void TSubControllerItemInfo::HandleReplaceTransformationCreationRecommendationObject(
    TSubControllerRecommendationObject &object)
{
    auto *item = static_cast<TIBF_AreaItem *>(object.areaItem);
    const QString itemText = SerializeAreaItemToString(item);
    const QString measureID = GetOrUseCustomMeasure(*engine)->id;
    GApplication->UpdateHash(object.existingItem, false, true);
    const QString transformationID
        = engine->AppendExchangeItem(object.existingItem->AreaItemHashID(), itemText, measureID);
    object.measureID = measureID;
    object.transFormationID = transformationID;
    // Fetched again, because the pointer held before is null for a new object and was cleared when
    // an old transformation was removed.
    object.transformation = engine->GetTransformation(measureID, transformationID);
    // A replacement counts at least once: an existing item with no count or a count of 0 gives 1,
    // and one with a count of 4 gives 4.
    const int count = std::max(1, int(object.existingItem->ItemCount().valueOrDefault()));
    engine->AppendAreaTargetCount(transformationID, measureID, AreaCompareIDText(object.existingItem->Area()), count);
    engine->UpdateItemCosts(transformationID, item->MaterialCost().valueOrDefault(), item->LaborCost().valueOrDefault(),
        0, 0, 0, 0, 0, 0, 0, measureID, QString());
    engine->UpdateFile();
    // Once a replacement exists, the existing item is not edited here any more.
    existingItem->layoutGeneratedContent->setEnabled(false);
}

// Takes the recommendation out of this area. The engine says whether the transformation itself can
// go and which others have become removable. If the measure held one transformation and that is
// deleted, its count is 0 and the measure goes too; with a second one left it stays.
void TSubControllerItemInfo::RemoveItemRecommendationInArea(TSubControllerRecommendationObject &object)
{
    const QString areaID = AreaCompareIDText(object.existingItem->Area());
    QStringList removable;
    if (engine->RemoveOccurence(object.transFormationID, object.measureID, areaID, removable))
        engine->DeleteTransformation(object.transFormationID, object.measureID);
    for (const QString &transformationID : std::as_const(removable))
        engine->DeleteTransformation(transformationID, object.measureID);
    if (const Measure *measure = engine->GetMeasure(object.measureID); measure && measure->transformations.count() == 0)
        engine->DeleteMeasure(object.measureID);
    // The pointer may lead to a transformation just deleted, so it is cleared until a new one is
    // filed.
    object.transformation = nullptr;
}

// ---- Done ----------------------------------------------------------------------------------------

void TSubControllerItemInfo::WriteNotes()
{
    // Notes that could not be read are left untouched in the file.
    if (notesReadable)
        currentFile()->SetAreaItemNotes(noteHelper->ToJson());
}

// Sets the starting point that later tells typed changes from values the program filled in. Each
// form is refreshed first, so that what the rules computed is already part of it.
void TSubControllerItemInfo::TakeAsShown()
{
    // What the rules fill in when a form opens is shown, not typed.
    for (TSubControllerRecommendationObject *object : { existingItem.get(), replacementItem.get() }) {
        if (object && object->generatedViewController)
            object->generatedViewController->RefreshNow();
    }
    for (const auto &object : associatedItems) {
        if (object->generatedViewController)
            object->generatedViewController->RefreshNow();
    }
    shown.TakeAsShown();
}

// Writes the measures into the file. Without an engine there is nothing to write.
void TSubControllerItemInfo::CommitEngine()
{
    if (engine)
        engine->UpdateFile();
}

// Runs the closing rules for the existing item, then for the replacement and the additional
// measures, the latter two with their transformation and measure. Nothing runs when the opener has
// switched the rules off.
void TSubControllerItemInfo::RunCloseRules()
{
    if (dto.doNotEvaluateExpressions)
        return;
    TIBF_File *file = currentFile();
    {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoClose(file, itemArea, areaItemObject, nullptr, changed);
    }
    if (replacementItem && replacementItem->areaItem) {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoClose(file, itemArea, replacementItem->areaItem, nullptr, changed,
            replacementItem->transformation, replacementItem->measureID);
    }
    for (const auto &object : associatedItems) {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoClose(
            file, itemArea, object->areaItem, nullptr, changed, object->transformation, object->measureID);
    }
}

// Copies edits made to the recommended items back into their transformations, both the three unit
// costs and the item text. Must run before the engine is written to the file, or the file would
// get the old texts.
void TSubControllerItemInfo::WriteRecommendationsBack()
{
    if (engine == nullptr)
        return;
    auto writeBack = [this](TSubControllerRecommendationObject &object) {
        auto *item = dynamic_cast<TIBF_AreaItem *>(object.areaItem);
        // A recommended item nobody changed stays in its transformation as it was written.
        if (item == nullptr || !shown.IsChanged(item))
            return;
        // Done before the item is turned into text, so that the stored text is taken from the
        // updated item.
        GApplication->UpdateHash(item, true, false);
        TransformationV1 *transformation = engine->GetTransformation(object.measureID, object.transFormationID);
        if (transformation == nullptr || !transformation->actionV1)
            return;
        transformation->actionV1->unitInstallationCost = item->LaborCost().valueOrDefault();
        transformation->actionV1->unitItemCost = item->MaterialCost().valueOrDefault();
        transformation->actionV1->unitMaintenanceItemCost = item->MaintenanceCostPerYear().valueOrDefault();
        transformation->actionV1->jsonObject = AreaItemToJSONBase64(item);
    };
    if (replacementItem)
        writeBack(*replacementItem);
    for (auto &object : associatedItems)
        writeBack(*object);
}

// Handles Done. The order is: notes, closing rules, the check for changes, the name check,
// history, recommendations, engine, and then the new hash. That hash decides whether the dialog
// closes, moves notes and measures along, or first asks about the other areas.
void TSubControllerItemInfo::DoOk()
{
    if (IsClosed() || view == nullptr)
        return;
    // A record has no notes, measures or hash to follow. Its closing rules run, the changes are
    // written back and the window closes.
    if (areaItemObject == nullptr) {
        if (!dto.doNotEvaluateExpressions) {
            TModifiedProperties changed;
            TExpressionEngine::HandleOnItemInfoClose(currentFile(), nullptr, dto.otherObject, nullptr, changed);
        }
        view->btnDone->setEnabled(false);
        shown.WriteBack();
        GApplication->SaveAnchor();
        view->hide();
        Close();
        return;
    }
    // A note still being typed is the person's, like a note added.
    view->notesPanel->AddNoteBeingTyped();
    // Must follow the call above, which can add a note and so set this flag.
    if (notesStore && notesStore->added)
        WriteNotes();
    RunCloseRules();
    // Only what the person changed stays; without it Done was a look: nothing is stamped, written
    // into a history or marked, and the measures stay as the engine read them.
    if (!shown.WriteBack()) {
        view->btnDone->setEnabled(false);
        // A saved text deleted in the library stays deleted; the library is the device's, not the file's.
        if (view->notesPanel->IsLibraryChanged())
            view->notesPanel->SaveLibrary();
        view->notesPanel->ReleaseLibraryGrid();
        GApplication->SaveAnchor();
        view->hide();
        Close();
        return;
    }
    // Checked once there is a change to store. An unchanged item closes above without it, even
    // when another item has the same name, and on a clash the dialog stays open.
    if (!NameGuard())
        return;
    if (view->notesPanel->IsLibraryChanged())
        view->notesPanel->SaveLibrary();
    GApplication->UpdateAreaItemHistoryPropertyChanges(areaItemObject);
    WriteRecommendationsBack();
    CommitEngine();

    // The new hash is what the comparisons below work with; originalHash still holds the old one.
    GApplication->UpdateHash(areaItemObject, true, true);
    if (dto.aiWithOptions) {
        // Nothing moves before the question is answered, so that the name given then is the one
        // notes and measures follow.
        if (dto.aiWithOptions->itemHash == areaItemObject->AreaItemHashID()) {
            Closing(true);
            return;
        }
        // If no item in the file still has the old hash, there is nobody to ask about, and notes
        // and measures simply move to the new hash.
        if (GetFileSimilarAreaItemsByHash(currentFile(), originalHash).isEmpty()) {
            MoveNotesAndTransformations(false);
            Closing(true);
            return;
        }
        AskChangeInAllAreas();
        return;
    }
    if (originalHash == areaItemObject->AreaItemHashID()) {
        Closing(true);
        return;
    }
    const QList<TIBF_AreaItem *> like = GetFileSimilarAreaItemsByHash(currentFile(), originalHash);
    // The edited item already has its new hash and is no longer counted under the old one, so one
    // is added for it: three others make 4.
    const qsizetype likeCount = like.size() + 1;
    if (likeCount > 1 && likeCount != affectedItems.size() - 1) {
        AskChangeInAllAreas();
        return;
    }
    UpdateAffectedItems(affectedItems, false);
    Closing(true);
}

// Asks whether like items elsewhere should change too. The window is disabled meanwhile, so the
// item cannot be edited between the question and the answer. DoConfirmChange finishes the work
// that Done began.
void TSubControllerItemInfo::AskChangeInAllAreas()
{
    view->setEnabled(false);
    SetWaitingForAnswer(true);
    GDialogService().MessageDialog(QStringLiteral("Do you want to make this change in all areas?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
        [this](QMessageBox::StandardButton answer) {
            GuardedCall(QStringLiteral("TSubControllerItemInfo.DoConfirmChange"),
                [&] { DoConfirmChange(answer == QMessageBox::Yes); });
        });
}

// Yes brings the items that still have the old hash in line with the edited one. No keeps the
// change to the affected items and, unless the settings forbid it, makes the name distinct:
// "Boiler" in the area "Basement" becomes "Boiler in Basement". Both answers close the dialog.
void TSubControllerItemInfo::DoConfirmChange(bool yes)
{
    SetWaitingForAnswer(false);
    if (yes) {
        QList<TIBF_AreaItem *> like = GetFileSimilarAreaItemsByHash(currentFile(), originalHash);
        // The edited item is added to the like items. UpdateAffectedItems does not copy it onto
        // itself.
        like.append(areaItemObject);
        UpdateAffectedItems(like, true);
    } else {
        TIBF_Area *area = areaItemObject->Area();
        if (area && !dynamicConfiguration(currentFile())->isAddAreaNameToAreaItemNameDisabled) {
            areaItemObject->SetName(QStringLiteral("%1 in %2").arg(areaItemObject->Name(), area->Name()));
            // The new name is part of the item's content: the hash the others follow is the one after it.
            GApplication->UpdateHash(areaItemObject, true, true);
        }
        UpdateAffectedItems(affectedItems, false);
    }
    // The application's current area may be another one than the item's. It is updated here, while
    // Closing takes care of the item's own area.
    if (GApplication->currentArea && GApplication->currentArea != itemArea)
        GApplication->UpdateHash(GApplication->currentArea, false, true);
    Closing(true);
}

// Makes another item equal to the edited one, apart from the named properties and its area. The
// hash is updated at the end, when the content is complete.
void TSubControllerItemInfo::BringInLine(TIBF_AreaItem *target)
{
    TIBF_Area *area = target->Area();
    // A like item keeps what is its own in its area: how many it counts (the measures count with
    // it there) and its history.
    QStringList exceptions { QStringLiteral("Notes"), QStringLiteral("ItemCount"), QStringLiteral("History") };
    ObjectGraph created;
    TObjectCloner::CopyContent(areaItemObject, target, &exceptions, created);
    // Set again after the copy, so the target stays in its own area instead of taking over the
    // source's.
    target->SetArea(area);
    // Parts the target lacked belong to the store from now on.
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (std::unique_ptr<TBOBaseObject> &part : created.takeAll())
        manager->SaveOrUpdate(part.release());
    GApplication->UpdateHash(target, true, true);
}

// Copies the edited item onto the others first and moves notes and measures afterwards. The list
// may be empty, as for an item given with its options; then only the notes and measures move.
void TSubControllerItemInfo::UpdateAffectedItems(const QList<TIBF_AreaItem *> &items, bool everywhere)
{
    for (TIBF_AreaItem *target : items) {
        if (target != areaItemObject)
            BringInLine(target);
    }
    MoveNotesAndTransformations(everywhere);
}

// Files notes and measures under the item's present hash. The caller must have updated that hash
// before, because it is read here as the new key. With everywhere set, transformations in the
// whole file follow; otherwise just those of the areas the dialog was opened for.
void TSubControllerItemInfo::MoveNotesAndTransformations(bool everywhere)
{
    const QString newHash = areaItemObject->AreaItemHashID();
    if (notesReadable) {
        noteHelper->ChangeNotesHash(originalHash, newHash);
        WriteNotes();
    }
    if (engine == nullptr)
        return;
    if (everywhere)
        engine->ChangeHashInAllTransformations(originalHash, newHash);
    else if (originalHash != newHash)
        engine->ChangeHashInSpecificTransformations(originalHash, newHash, dto.areaIDs);
}

// Last step for an edited item; it must not be reached for a record, since it uses areaItemObject.
// Hashes are updated from the inside out, first the area and then the file. The measures are
// written next, the mark is set, and the save comes last so that it covers them all.
void TSubControllerItemInfo::Closing(bool markChanged)
{
    // Keeps a second click from starting Done again while the dialog is being closed.
    view->btnDone->setEnabled(false);
    view->notesPanel->ReleaseLibraryGrid();
    if (TIBF_Area *area = areaItemObject->Area())
        GApplication->UpdateHash(area, false, true);
    GApplication->UpdateHash(currentFile(), false, true);
    // The hash moves above happened in the engine after its first write-back.
    CommitEngine();
    // Marked before the commit, so that the mark is stored with it.
    if (markChanged)
        GApplication->MarkCurrentFileAsChanged();
    GApplication->SaveAnchor();
    view->hide();
    Close();
}

} // namespace kirn
