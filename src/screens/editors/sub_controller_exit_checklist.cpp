/*
 * Builds and runs a three-tab dialog on the current file: item classes that are absent, records
 * that fail validation, and measures with their state before and after application. CreateFrame
 * picks a measures engine, loads the templates and file items, computes the results and then fills
 * the three lists. Rows are tied to their data by position alone, so a list has to be refilled
 * whenever the data behind it is rebuilt. A row button opens one nested dialog at a time through
 * PresentNested. When that dialog closes, the results are recomputed against the same engine and
 * the nested object is freed a little later by a timer.
 */
#include "screens/editors/sub_controller_exit_checklist.h"

#include "app/case_finders.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/unique_area_items.h"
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
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "orm/area_item_text.h"
#include "proposal/document_items.h"
#include "proposal/file_items_and_options.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"
#include "rules/validation.h"
#include "screens/editors/dialog_frame_rows.h"
#include "screens/editors/exit_checklist_findings.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_measure_info.h"
#include "screens/editors/sub_controller_recommended_info.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kirn {

namespace {

using ItemType = TControllerControllerExitChecklistDTOItemType;
// Limits the rows built by FillListView, not the search: the header still reports how many
// measures matched. With 350 matches, 200 rows are built and the header reads "Showing 200 of 350
// items".
constexpr int kMaxMeasureRows = 200;

const QString kMeasuresUnreadable
    = QStringLiteral("The measures of this file could not be read, so the check list cannot be shown.");

// Gives null when there is no application object, so a caller that reads through the result has to
// test it first, as CalculateMissingDetailData does.
TIBF_File *currentFile()
{
    return GApplication ? GApplication->CurrentFile() : nullptr;
}

// The caller receives sole ownership and moves the data into the row through ListValue. The
// foreground glyph is plain text, which lets FillMissingDetailData pass a number there to show a
// count on the button.
std::unique_ptr<TVOActionButtonInstanceData> rowButton(
    const QString &text, const QString &backgroundGlyph, const QString &foregroundGlyph, TAlphaColor foregroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

// Passing the same colour twice makes a selected row keep its normal fill. FillListView does this
// with white, while the missing-detail list passes a separate selection colour.
std::unique_ptr<TVOBackgroundInstanceData> rowBackground(TAlphaColor color, TAlphaColor selected)
{
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = color;
    background->SelectedColor = selected;
    background->borderColor = kMidGrey;
    background->borderSelectedColor = kFrameGrey;
    background->borderSides = SideBottom;
    return background;
}

// A linear search by id in which the first match wins. The pointer refers into the container
// passed in, so it must not be kept past the next CalculateQualifications, which clears and
// refills both result sets.
const TMeasureQualificationResult *resultOf(const TMeasureQualificationResults &results, const QString &measureID)
{
    for (const TMeasureQualificationResult &result : results) {
        if (result.measureID == measureID)
            return &result;
    }
    return nullptr;
}

// Level 1 says that applicable items exist, level 2 that the precondition holds as well. Level 2
// without level 1 falls through to the last text, the same as neither. preQualificationColor tests
// the same cases, so a change here has to be made there too or text and colour will disagree.
QString preQualificationText(const TMeasureQualificationResult &pre, const Measure &measure)
{
    if (pre.level1Qualified && pre.level2Qualified)
        return QStringLiteral("%1 / Qualified items are present in the file.").arg(measure.uniqueMeasureCode);
    if (pre.level1Qualified)
        return QStringLiteral("%1 / applicable items are present in File but precondition does not match.")
            .arg(measure.uniqueMeasureCode);
    // Both values go into one arg call, which replaces the two markers in a single pass. With
    // chained calls, a measure code that happened to contain "%2" would have the scope inserted
    // into it.
    return QStringLiteral("%1 / there are no matching (%2) items in the File.")
        .arg(measure.uniqueMeasureCode, measure.preConditionScope);
}

TAlphaColor preQualificationColor(const TMeasureQualificationResult &pre)
{
    if (pre.level1Qualified && pre.level2Qualified)
        return 0x80009900;
    return pre.level1Qualified ? kSelected : kBlack;
}

QString postQualificationText(
    const TMeasureQualificationResult &pre, const TMeasureQualificationResult &post, const Measure &measure)
{
    if (post.level1Qualified && post.level2Qualified) {
        // The earlier result matters in this branch alone. A measure with pre levels true/false
        // and post levels true/true reads "Measure is not pre qualified", although its
        // postcondition is met; the other two texts depend on the post levels only.
        if (pre.level1Qualified && pre.level2Qualified)
            return QStringLiteral("%1 / Measure is post qualified.").arg(measure.measureType);
        return QStringLiteral("%1 / Measure is not pre qualified.").arg(measure.measureType);
    }
    if (post.level1Qualified)
        return QStringLiteral("%1 / applicable recommended items are present in File but postcondition does not match.")
            .arg(measure.measureType);
    return QStringLiteral("%1 / there are no matching (%2) recommended items in the File.")
        .arg(measure.measureType, measure.postConditionScope);
}

QLabel *descriptionLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    label->setContentsMargins(10, 6, 10, 6);
    return label;
}

// A coloured strip with a text on it.
Rectangle *descriptionStrip(QWidget *parent, QLabel *&label, const char *name, const QString &text)
{
    auto *strip = new Rectangle(parent);
    strip->SetFill(kFrameGrey);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label is handed back through the reference parameter, which is how the view's
    // description fields get set. Its parent is the strip, so it is deleted along with it.
    label = descriptionLabel(strip, name, text);
    layout->addWidget(label);
    return strip;
}

} // namespace

TSubViewFrmExitChecklist::TSubViewFrmExitChecklist(QWidget *parent)
    : QFrame(parent)
{
    QVBoxLayout *column = SetUpDialogFrame(this, QStringLiteral("TSubViewFrmExitChecklist"), kWhite);
    AddTitleAndDoneRow(this, column, QStringLiteral("Check List"), lblTitle, btnDone);

    tcExitChecklist = new QTabWidget(this);
    tcExitChecklist->setObjectName(QStringLiteral("tcExitChecklist"));
    column->addWidget(tcExitChecklist, 1);

    // The page starts without a parent and is owned by nobody until addTab places it in the tab
    // widget. The other two pages are built the same way.
    TIMissingBuildingObjects = new QWidget;
    auto *first = new QVBoxLayout(TIMissingBuildingObjects);
    first->setContentsMargins(0, 0, 0, 0);
    rectBk1 = descriptionStrip(TIMissingBuildingObjects, lblMissingBuildingObjectsDescription,
        "lblMissingBuildingObjectsDescription", QString());
    first->addWidget(rectBk1);
    sgMissingBuildingObjects = new QTableWidget(0, 1, TIMissingBuildingObjects);
    sgMissingBuildingObjects->setObjectName(QStringLiteral("sgMissingBuildingObjects"));
    sgMissingBuildingObjects->setHorizontalHeaderLabels({ QString() });
    sgMissingBuildingObjects->horizontalHeader()->hide();
    sgMissingBuildingObjects->verticalHeader()->hide();
    sgMissingBuildingObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    first->addWidget(sgMissingBuildingObjects, 1);
    // This title is a starting text: FillMissingBuildingObjects replaces it with one that carries
    // the row count. The second tab is retitled likewise by FillMissingDetailData, while the third
    // keeps its title.
    tcExitChecklist->addTab(TIMissingBuildingObjects, QStringLiteral("Missing Building Objects"));

    TIMissingDetailData = new QWidget;
    auto *second = new QVBoxLayout(TIMissingDetailData);
    second->setContentsMargins(0, 0, 0, 0);
    rectBk2 = descriptionStrip(
        TIMissingDetailData, lblMissingDetailDataDescription, "lblMissingDetailDataDescription", QString());
    second->addWidget(rectBk2);
    lvMissingDetailData = new TVOListView(TIMissingDetailData);
    lvMissingDetailData->setObjectName(QStringLiteral("lvMissingDetailData"));
    second->addWidget(lvMissingDetailData, 1);
    tcExitChecklist->addTab(TIMissingDetailData, QStringLiteral("Missing Detail Data"));

    TIQualificationDetails = new QWidget;
    auto *third = new QVBoxLayout(TIQualificationDetails);
    third->setContentsMargins(0, 0, 0, 0);
    third->setSpacing(4);
    rectSearchHeader = new Rectangle(TIQualificationDetails);
    rectSearchHeader->setFixedHeight(44);
    auto *search = new QHBoxLayout(rectSearchHeader);
    search->setContentsMargins(8, 4, 8, 4);
    btnSearchIcon = new QLabel(QStringLiteral("\u2315"), rectSearchHeader);
    btnSearchIcon->setObjectName(QStringLiteral("btnSearchIcon"));
    search->addWidget(btnSearchIcon);
    edtSearch = new QLineEdit(rectSearchHeader);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    search->addWidget(edtSearch, 1);
    btnClear = new TVeltrinButton(rectSearchHeader);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedSize(32, 32);
    search->addWidget(btnClear);
    chbApplicableMeasuresOnly = new QCheckBox(QStringLiteral("Show only qualified Measures"), rectSearchHeader);
    chbApplicableMeasuresOnly->setObjectName(QStringLiteral("chbApplicableMeasuresOnly"));
    search->addWidget(chbApplicableMeasuresOnly);
    third->addWidget(rectSearchHeader);
    SearchInfoHeader1 = new TSearchInfoHeader(TIQualificationDetails);
    SearchInfoHeader1->setObjectName(QStringLiteral("SearchInfoHeader1"));
    third->addWidget(SearchInfoHeader1);
    lvQualificationDetails = new TVOListView(TIQualificationDetails);
    lvQualificationDetails->setObjectName(QStringLiteral("lvQualificationDetails"));
    third->addWidget(lvQualificationDetails, 1);
    tcExitChecklist->addTab(TIQualificationDetails, QStringLiteral("Qualification Details"));
}

TSubControllerExitCheckList::TSubControllerExitCheckList(QObject *parent)
    : TSubDialog(parent)
    , deferredCloseTimer(new QTimer(this))
{
    deferredCloseTimer->setSingleShot(true);
    deferredCloseTimer->setInterval(10);
    connect(deferredCloseTimer, &QTimer::timeout, this, [this] { tempSubController.reset(); });
    // Gives the lookup one string per measure made of title, code and type. The spaces keep the
    // end of one part from running into the next: title "Pump" and code "A1" give "Pump A1" and
    // not "PumpA1".
    itemLookup.SetOnItemLookupObjectToString([](const Measure *measure) {
        return measure->title + QLatin1Char(' ') + measure->uniqueMeasureCode + QLatin1Char(' ') + measure->measureType;
    });
}

TSubControllerExitCheckList::~TSubControllerExitCheckList()
{
    // The nested dialog goes first: it may still point into the engine and the rows.
    tempSubController.reset();
    itemLookup.Clear();
}

// The caller has to fill dto before this runs, because the engine is chosen here once and kept for
// the life of the dialog. The order of the calculations matters: the lookup needs the
// qualification lists, and the missing-detail rows need both the file items and the transformation
// items.
QWidget *TSubControllerExitCheckList::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmExitChecklist(overlay);
    view->edtSearch->setPlaceholderText(QStringLiteral("Search Measures"));
    view->SearchInfoHeader1->Rectangle1->SetFill(kFrameGrey);
    view->rectSearchHeader->SetFill(kWhite);
    view->tcExitChecklist->setCurrentWidget(view->TIMissingBuildingObjects);
    view->lblMissingBuildingObjectsDescription->setText(
        QStringLiteral("The following Items were defined in the Program but are missing in the file."));
    view->lblMissingDetailDataDescription->setText(
        QStringLiteral("The following Items failed Program data validation."));
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(
        view->lvQualificationDetails, kWhite, kSelected, { B::ActionButtonLeft, B::ActionButtonRight }, false, false);
    TGenericListViewSetup(view->lvMissingDetailData, kWhite, kSelected,
        { B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    view->lvQualificationDetails->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(
                  QStringLiteral("TSubControllerExitCheckList.DoOnButtonClick"), [&] { DoOnButtonClick(row, object); });
          };
    view->lvMissingDetailData->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TSubControllerExitCheckList.DoMissingDetailDataButtonClick"),
                  [&] { DoMissingDetailDataButtonClick(row, object); });
          };
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerExitCheckList.DoOk"), [this] { DoOk(); }); });

    TIBF_File *file = currentFile();
    // An engine passed in by the opener is borrowed, so changes made through it are made on the
    // opener's own object. Otherwise ownEngine holds the object and measureEngine just points at
    // it, which lets the remaining code use measureEngine without asking who owns it.
    if (dto.measureEngine != nullptr) {
        measureEngine = dto.measureEngine;
    } else {
        ownEngine = std::make_unique<TMeasuresEngine>();
        try {
            ownEngine->SetFile(file);
        } catch (const Error &error) {
            // Nothing can be qualified without the file's measures: say so and close.
            Log(ltExcept,
                QStringLiteral("Exit checklist: the measures of the file are not readable: %1").arg(error.message()));
            ownEngine.reset();
            GDialogService().ShowMessage(kMeasuresUnreadable);
            // Closing waits for the next turn of the event loop because the frame is still being
            // built and has not been returned yet. Returning here leaves the templates and the
            // engine pointer null. That is why the search box and the check box are connected
            // further down: on this path their handlers, which need those objects, are not
            // attached, while Done already works.
            QTimer::singleShot(0, this, [this] { Close(); });
            return view;
        }
        measureEngine = ownEngine.get();
    }

    // testMeasures, qualifiedMeasures and the lookup hold bare pointers to measures reached
    // through this object. It is created once per frame and has to stay alive while any of them is
    // in use.
    measureTemplates = std::make_unique<TMeasureTemplates>();
    measureTemplates->SetFile(file, true);
    fileItems = std::make_unique<TUniqueFileItems>(file, true);
    CalculateQualifications();
    fileTransformationItems = measureEngine->CollectTransformationItemsForFile(false, QString());
    InitializeMeasureLookup();
    // The classes the program looks for do not change while the dialog is open: computed once.
    missingBuildingObjects = kirn::MissingBuildingObjects(measureTemplates->GetProgramClassIdentifiers(), *fileItems);
    CalculateMissingDetailData();

    view->edtSearch->clear();
    FillListView();
    FillMissingBuildingObjects();
    FillMissingDetailData();
    // Connected after the box was cleared and the list filled, so the setup above does not trigger
    // DoChange. From here on the clear button needs no handler of its own: emptying a box that
    // holds text emits textChanged, and that filters again.
    connect(view->edtSearch, &QLineEdit::textChanged, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerExitCheckList.DoChange"), [this] { DoChange(); }); });
    connect(view->btnClear, &QAbstractButton::clicked, view->edtSearch, &QLineEdit::clear);
    connect(view->chbApplicableMeasuresOnly, &QCheckBox::toggled, this, [this] {
        GuardedCall(
            QStringLiteral("TSubControllerExitCheckList.OnChangeShowApplicable"), [this] { OnChangeShowApplicable(); });
    });
    return view;
}

// Runs at opening and again after a nested dialog closes, so each container is emptied before it
// is refilled. Afterwards the caller must run InitializeMeasureLookup, since the lookup was loaded
// from the former lists.
void TSubControllerExitCheckList::CalculateQualifications()
{
    testMeasures.clear();
    for (TMeasures *library : measureTemplates->measures) {
        for (Measure *measure : Items(library->items))
            testMeasures.append(measure);
    }
    qualifiedMeasures.clear();
    preQualificationResults.clear();
    measureEngine->GetListOfPrequalifiedMeasures(testMeasures, qualifiedMeasures, preQualificationResults);
    // The effects of the measures tested earlier stay in the view item data of the later ones.
    measureEngine->InitializeViewItemData();
    postQualificationResults.clear();
    for (const Measure *measure : std::as_const(testMeasures)) {
        TMeasureQualificationResult result;
        result.measureID = measure->id;
        // The effects have to be calculated before the post check below, which judges the state
        // with this measure applied. As effects add up, the order of testMeasures counts: with A,
        // B and C, the check of B sees the effects of A and B, and that of C sees all three.
        measureEngine->CalculateViewItemDataForMeasureRecursively(measure->id);
        measureEngine->IsMeasurePostQualified(
            *measure, result.level1Qualified, result.level2Qualified, nullptr, nullptr);
        postQualificationResults.push_back(result);
    }
}

void TSubControllerExitCheckList::InitializeMeasureLookup()
{
    // A copy is sorted, so testMeasures keeps the library order in which the qualification loop
    // runs.
    QList<Measure *> shown = view->chbApplicableMeasuresOnly->isChecked() ? qualifiedMeasures : testMeasures;
    // The comparison goes by character code, so "Zinc" comes before "attic". Being stable, the
    // sort leaves measures with equal titles in the order of their libraries.
    std::stable_sort(shown.begin(), shown.end(),
        [](const Measure *a, const Measure *b) { return a->title.compare(b->title, Qt::CaseSensitive) < 0; });
    itemLookup.SetItems(shown, false);
}

// Rebuilds the rows from three sources in a fixed order: existing items, recommended items, then
// the building and client records. DoMissingDetailDataButtonClick finds a row by its position
// here, so FillMissingDetailData has to follow before the user can tap again.
void TSubControllerExitCheckList::CalculateMissingDetailData()
{
    missingDetailDataObjects.clear();
    TValidation validation;
    for (const auto &group : fileItems->Items) {
        // An empty group has no first item to read below.
        if (group->areaItems.isEmpty())
            continue;
        // One item stands for its whole group: the first is validated and gives the row its name,
        // while the row carries all area items and the total count. A group of 12 items whose
        // first one fails gives one row showing 12.
        TIBF_AreaItem *first = group->areaItems.first();
        if (validation.IsValidProperties(first, false))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = ItemType::itExisting;
        row->name = first->Name();
        row->totalCount = group->totalItemCount;
        row->areaItems = group->areaItems;
        missingDetailDataObjects.push_back(std::move(row));
    }

    const TDeSerializeStringToAreaItem reader(TIBF_AreaItem::staticClassInfo());
    for (const auto &entry : fileTransformationItems->items) {
        const TransformationV1 *transformation
            = measureEngine->GetTransformation(entry->measureID, entry->transformationID);
        if (transformation == nullptr || transformation->actionV1 == nullptr)
            continue;
        // The object built from the text lives for this pass of the loop only. The row therefore
        // keeps the JSON text and the two ids, from which the nested dialog can work, and no
        // pointer to the item.
        const ObjectGraph item = reader.DeSerializeStringToAreaItem(transformation->actionV1->jsonObject);
        if (!item || validation.IsValidProperties(item.root(), true))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = ItemType::itRecommended;
        row->name = entry->title;
        row->measureID = entry->measureID;
        row->transformationID = entry->transformationID;
        row->totalCount = entry->totalCount;
        row->jsonString = transformation->actionV1->jsonObject;
        row->note = transformation->actionV1->note;
        missingDetailDataObjects.push_back(std::move(row));
    }

    TIBF_File *file = currentFile();
    const struct {
        TBOBaseObject *record;
        ItemType type;
        const char *name;
    } records[] = {
        { file ? file->BuildingInfo() : nullptr, ItemType::itBuildingInfo, "Building Info" },
        { file ? file->ClientInfo() : nullptr, ItemType::itClientInfo, "Client Info" },
    };
    for (const auto &record : records) {
        // A missing record counts as valid.
        if (record.record == nullptr || validation.IsValidProperties(record.record, false))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = record.type;
        row->name = QString::fromUtf8(record.name);
        row->totalCount = 1;
        // Points at the record inside the file itself, so the row must not outlive that file. The
        // nested dialog receives this same pointer, not a copy.
        row->otherObject = record.record;
        missingDetailDataObjects.push_back(std::move(row));
    }
}

void TSubControllerExitCheckList::FillListView()
{
    const int total = itemLookup.GetTotalCount();
    const TItemLookupEntries<Measure> &entries = itemLookup.GetFilteredList();
    const int count = static_cast<int>(entries.size());
    // The total is the number of measures loaded into the lookup, so it shrinks when the check box
    // limits them to the qualified ones. With 350 loaded, a search that leaves 120 reads
    // "Displaying 120 of 350", and an empty search reads "Displaying 350 items".
    QString header = count == total
        ? QStringLiteral("Displaying %1 items available for the selected program.").arg(total)
        : QStringLiteral("Displaying %1 of %2 items for the selected program.").arg(count).arg(total);
    // Replaces the header chosen above once the matches exceed the row limit. Here the second
    // number is the matches and not the total: 260 matches out of 350 read "Showing 200 of 260".
    // Exactly 200 matches still fit and keep the normal header.
    if (count > kMaxMeasureRows)
        header = QStringLiteral("Showing %1 of %2 items for the selected program. Enter a more specific search term "
                                "to narrow down filtered results.")
                     .arg(kMaxMeasureRows)
                     .arg(count);
    view->SearchInfoHeader1->lblText->setText(header);

    TVOListView *list = view->lvQualificationDetails;
    list->BeginUpdate();
    // The selection is dropped before the rows go, so the list does not keep an index to a row
    // that no longer exists.
    list->SetItemIndex(-1);
    list->ClearItems();
    // Stands in for a measure without a stored result, so the references in the loop have
    // something to bind to. It is declared outside the loop because those references need it alive
    // for the whole row.
    const TMeasureQualificationResult none;
    // Row i shows filtered entry i with no gaps. DoOnButtonClick turns a row index straight back
    // into an entry, so skipping an entry here would open the wrong measure.
    for (int i = 0; i < count && i < kMaxMeasureRows; ++i) {
        const Measure &measure = *entries.at(i).object;
        const TMeasureQualificationResult *foundPre = resultOf(preQualificationResults, measure.id);
        const TMeasureQualificationResult *foundPost = resultOf(postQualificationResults, measure.id);
        const TMeasureQualificationResult &pre = foundPre ? *foundPre : none;
        const TMeasureQualificationResult &post = foundPost ? *foundPost : none;
        TVOListViewItem *row = list->Items().Add();
        row->SetText(measure.title);
        row->SetData(QStringLiteral("Background"), ListValue(rowBackground(kWhite, kWhite)));
        row->SetData(QStringLiteral("ButtonLeft"),
            ListValue(rowButton(QString(), QString(), QStringLiteral("N"), preQualificationColor(pre))));
        row->SetData(QStringLiteral("det1"), ListValue(preQualificationText(pre, measure)));
        row->SetData(QStringLiteral("det2"), ListValue(postQualificationText(pre, post, measure)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(QStringLiteral("Details"), QStringLiteral("C"), QStringLiteral("q"), kBlack)));
    }
    list->EndUpdate();
}

void TSubControllerExitCheckList::FillMissingBuildingObjects()
{
    QTableWidget *grid = view->sgMissingBuildingObjects;
    // Sets the exact number of rows before they are filled; an empty list leaves a grid without
    // rows and a tab title ending in (0).
    grid->setRowCount(static_cast<int>(missingBuildingObjects.size()));
    for (int i = 0; i < missingBuildingObjects.size(); ++i)
        grid->setItem(i, 0, new QTableWidgetItem(missingBuildingObjects.at(i)));
    grid->horizontalHeader()->setStretchLastSection(true);
    view->tcExitChecklist->setTabText(view->tcExitChecklist->indexOf(view->TIMissingBuildingObjects),
        QStringLiteral("Missing Objects (%1)").arg(missingBuildingObjects.size()));
}

void TSubControllerExitCheckList::FillMissingDetailData()
{
    TVOListView *list = view->lvMissingDetailData;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    for (std::size_t i = 0; i < missingDetailDataObjects.size(); ++i) {
        const TControllerControllerExitChecklistDTO &data = *missingDetailDataObjects[i];
        TVOListViewItem *row = list->Items().Add();
        row->SetText(data.name);
        row->SetData(QStringLiteral("det2"), ListValue());
        // Alternates by position: rows 0 and 2 are white, row 1 is grey.
        row->SetData(
            QStringLiteral("Background"), ListValue(rowBackground(i % 2 == 0 ? kWhite : kFrameGrey, kSelected)));
        // The count is passed as the button's glyph. The click handler answers to
        // ButtonMiddleRight alone, so this button merely displays the number.
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(
                rowButton(QStringLiteral("Items"), QStringLiteral("C"), QString::number(data.totalCount), kBlack)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(rowButton(QStringLiteral("Item Info..."), QStringLiteral("C"), QStringLiteral("#"), kBlack)));
    }
    list->EndUpdate();
    view->tcExitChecklist->setTabText(view->tcExitChecklist->indexOf(view->TIMissingDetailData),
        QStringLiteral("Missing Detail Data (%1)").arg(missingDetailDataObjects.size()));
}

void TSubControllerExitCheckList::DoChange()
{
    itemLookup.Filter(view->edtSearch->text());
    FillListView();
}

void TSubControllerExitCheckList::OnChangeShowApplicable()
{
    // The rows go first, because they refer by index to lookup entries that are about to be
    // cleared.
    TVOListView *list = view->lvQualificationDetails;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    list->EndUpdate();
    itemLookup.Clear();
    InitializeMeasureLookup();
    // Without the blocker, clearing the box would emit textChanged and run DoChange, filling the
    // list once there and again below. The text is dropped so that the box agrees with the freshly
    // loaded, unfiltered lookup.
    const QSignalBlocker quiet(view->edtSearch);
    view->edtSearch->clear();
    FillListView();
}

void TSubControllerExitCheckList::DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    // A nested dialog that is open, or closed and waiting to be freed, also blocks the tap. This
    // keeps PresentNested from replacing, and so destroying, a dialog that is still in use.
    if (IsClosed() || tempSubController || row == nullptr || object == nullptr
        || object->Name() != QStringLiteral("ButtonRight"))
        return;
    const TItemLookupEntries<Measure> &entries = itemLookup.GetFilteredList();
    const int index = row->Index();
    if (index < 0 || index >= entries.size())
        return;
    auto dialog = std::make_unique<TSubControllerMeasureInfo>();
    // The measure travels as JSON text, so the nested dialog works on its own copy and not on the
    // library's object.
    dialog->dto.currentMeasureJSON = ObjectToJsonString(*entries.at(index).object);
    PresentNested(std::move(dialog), [this] { DoItemInfoClose(); });
}

void TSubControllerExitCheckList::DoMissingDetailDataButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (IsClosed() || tempSubController || row == nullptr || object == nullptr
        || object->Name() != QStringLiteral("ButtonMiddleRight"))
        return;
    // The row whose button was tapped, whether or not the tap selected it first.
    const int index = row->Index();
    if (index < 0 || index >= static_cast<int>(missingDetailDataObjects.size()))
        return;
    const TControllerControllerExitChecklistDTO &data = *missingDetailDataObjects[static_cast<std::size_t>(index)];
    if (data.itemType == ItemType::itRecommended) {
        auto dialog = std::make_unique<TSubControllerRecommendedInfo>();
        dialog->dto.measureID = data.measureID;
        dialog->dto.tranformationID = data.transformationID;
        dialog->dto.jsonString = data.jsonString;
        dialog->dto.note = data.note;
        dialog->dto.isFlattened = false;
        dialog->dto.doNotEvaluateExpressions = true;
        // Its cost edits belong in this dialog's engine.
        dialog->dto.measureEngine = measureEngine;
        // Taken before the move, which leaves the unique_ptr empty. The callback can still read
        // the nested dto through it because tempSubController owns the dialog until the timer
        // fires, well after the callback has run.
        TSubControllerRecommendedInfo *nested = dialog.get();
        PresentNested(std::move(dialog), [this, nested] { DoRecommendedItemInfoClose(nested->dto); });
        return;
    }
    auto dialog = std::make_unique<TSubControllerItemInfo>();
    dialog->dto.isAllowRecommendation = false;
    // Without the engine its Recommend and Done could not reach the file's measures.
    dialog->dto.measureEngine = measureEngine;
    if (data.itemType == ItemType::itExisting) {
        // The group is described by the id text of each item's area plus the hash of its first
        // item, not by pointers to the items.
        for (const TIBF_AreaItem *item : data.areaItems)
            dialog->dto.areaIDs.append(AreaCompareIDText(item->Area()));
        dialog->dto.areaItemHash = data.areaItems.isEmpty() ? QString() : data.areaItems.first()->AreaItemHashID();
    } else {
        dialog->dto.otherObject = data.otherObject;
    }
    PresentNested(std::move(dialog), [this] { DoItemInfoClose(); });
}

void TSubControllerExitCheckList::PresentNested(std::unique_ptr<TSubDialog> dialog, std::function<void()> onClose)
{
    // Stored before Present, so the row handlers already see a nested dialog while it is being
    // shown. Both callers have checked that the slot is empty.
    tempSubController = std::move(dialog);
    tempSubController->SetOnClose([onClose = std::move(onClose)] {
        GuardedCall(QStringLiteral("TSubControllerExitCheckList.OnNestedClose"), onClose);
    });
    try {
        tempSubController->Present(view);
    } catch (...) {
        // A dialog that could not be shown has to leave the slot, or the row buttons would stay
        // blocked. The error then goes on to the caller.
        tempSubController.reset();
        throw;
    }
}

void TSubControllerExitCheckList::DoItemInfoClose()
{
    // The nested dialog may have changed item data, so the groups are built afresh before the rows
    // derived from them. The transformation items are not collected again here;
    // DoRecommendedItemInfoClose does that before calling this.
    fileItems = std::make_unique<TUniqueFileItems>(currentFile(), true);
    CalculateMissingDetailData();
    FillMissingDetailData();
    CalculateQualifications();
    InitializeMeasureLookup();
    // The box still shows its text: the list shows what it says.
    itemLookup.Filter(view->edtSearch->text());
    FillListView();
    CloseTempSubController();
}

void TSubControllerExitCheckList::DoRecommendedItemInfoClose(const TSubControllerRecommendedInfoDTO &nested)
{
    // Looked up again by its ids instead of through a pointer kept from when the dialog opened. If
    // it is gone, nothing is written and the lists are still refreshed.
    TransformationV1 *transformation = measureEngine->GetTransformation(nested.measureID, nested.tranformationID);
    if (transformation != nullptr && transformation->actionV1 != nullptr) {
        transformation->actionV1->jsonObject = nested.jsonString;
        transformation->actionV1->note = nested.note;
        // Follows the two assignments so that the engine passes on the new text and note; the file
        // is marked as changed and the anchor saved after that.
        measureEngine->UpdateFile();
        GApplication->MarkCurrentFileAsChanged();
        GApplication->SaveAnchor();
    }
    // Collected again after the write and before DoItemInfoClose, whose missing-detail rows are
    // built from this collection. The nested reference remains valid throughout, since closing
    // merely starts the timer.
    fileTransformationItems = measureEngine->CollectTransformationItemsForFile(false, QString());
    DoItemInfoClose();
}

void TSubControllerExitCheckList::CloseTempSubController()
{
    // The nested dialog is still inside its own close event: it is freed a moment later.
    deferredCloseTimer->start();
}

} // namespace kirn
