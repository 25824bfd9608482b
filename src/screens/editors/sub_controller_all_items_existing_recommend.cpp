/*
 * Lets the user change the replacements recommended for one item, and writes the changes to the
 * measures engine only when the dialog is done. CreateFrame turns the options held by dto into
 * recommendedItems, shown in the upper list, and fills the lower list with measure candidates
 * followed by catalog hits. Picking and deleting change recommendedItems alone, after which
 * deferTimer refills both lists. DoOk hands the entries to WriteChoices, which deletes the removed
 * options and creates or reuses transformations for the added ones. shownCandidates points into
 * vmAddItem, so FillListview must follow each change of the candidates.
 */
#include "screens/editors/sub_controller_all_items_existing_recommend.h"

#include "app/area_item_lookup.h"
#include "app/case_finders.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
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
#include "model/ibf_file.h"
#include "model/json/measures.h"
#include "model/json/transformation.h"
#include "model/local_database.h"
#include "orm/area_item_text.h"
#include "orm/catalog_item_lookup.h"
#include "proposal/custom_measure.h"
#include "proposal/file_items_and_options.h"
#include "proposal/funding_source_helper.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

using all_items_recommend::TViewModelReplacementTableData;
using Origin = all_items_recommend::TViewModelReplacementTableDataType;

namespace {
constexpr TAlphaColor kMatchTint = 0x9BEEEEEE;
// Limits the catalog part of the list only; the candidates from the measures are all shown and do
// not count towards it.
constexpr int kMaxCatalogRows = 201;

const QString kNotLoaded = QStringLiteral("The selected item could not be loaded from the catalog.");

// The result can be null, and the callers here handle that or pass it on to helpers that do.
TIBF_File *currentFile()
{
    return GApplication ? GApplication->CurrentFile() : nullptr;
}

std::unique_ptr<TVOActionButtonInstanceData> rowButton(bool visible, const QString &text,
    const QString &backgroundGlyph, const QString &foregroundGlyph, TAlphaColor backgroundColor,
    TAlphaColor foregroundColor = kBlack)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

// Sets the background with its bottom border and an empty tag list, which the rows of both lists
// need in the same form.
void setRowLook(TVOListViewItem *row, TAlphaColor color)
{
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = color;
    background->SelectedColor = kSelected;
    background->borderColor = kMidGrey;
    background->borderSelectedColor = kFrameGrey;
    background->borderSides = SideBottom;
    row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
    row->SetData(QStringLiteral("TagObject"), ListValue(std::make_unique<TVOTagInstanceDataList>()));
}

// Area IDs are GUID text whose letter case differs between sources.
TIBF_Area *areaWithID(TIBF_File *file, const QString &areaID)
{
    if (file == nullptr)
        return nullptr;
    for (TIBF_Area *area : file->Areas()) {
        if (AreaCompareIDText(area).compare(areaID, Qt::CaseInsensitive) == 0)
            return area;
    }
    return nullptr;
}

// The hash is compared exactly, and the first item carrying it wins. A null area is accepted, so
// the result of areaWithID can be passed straight in.
TIBF_AreaItem *itemWithHash(TIBF_Area *area, const QString &itemHash)
{
    if (area == nullptr)
        return nullptr;
    for (TIBF_AreaItem *item : area->AreaItems()) {
        if (item->AreaItemHashID() == itemHash)
            return item;
    }
    return nullptr;
}

} // namespace

TSubViewFrmAllItemsExistingRecommend::TSubViewFrmAllItemsExistingRecommend(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmAllItemsExistingRecommend"));
    // Selecting by object name keeps the background off the child widgets; the name must match the
    // one set above.
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmAllItemsExistingRecommend { background: %1; }")
                      .arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    lblTitle = new QLabel(QStringLiteral("Recommendation for"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    lblTitle->setContentsMargins(10, 0, 0, 0);
    lblTitle->setFixedHeight(50);
    column->addWidget(lblTitle);

    auto *options = new QHBoxLayout;
    options->setContentsMargins(20, 0, 20, 0);
    lvOptions = new TVOListView(this);
    lvOptions->setObjectName(QStringLiteral("lvOptions"));
    // With rows of 80 pixels, as CreateFrame sets them, this shows two options and the top of a
    // third. The candidates below get the remaining height.
    lvOptions->setFixedHeight(183);
    options->addWidget(lvOptions);
    column->addLayout(options);

    auto *search = new QHBoxLayout;
    search->setContentsMargins(20, 10, 20, 10);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search for Recommendations"));
    edtSearch->setClearButtonEnabled(true);
    search->addWidget(edtSearch);
    column->addLayout(search);

    auto *items = new QHBoxLayout;
    items->setContentsMargins(20, 0, 20, 0);
    lvItems = new TVOListView(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    items->addWidget(lvItems);
    column->addLayout(items, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(60);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 10, 20, 10);
    bottomRow->addStretch(1);
    btnDone = new TVeltrinButton(bottom);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->SetBackgroundColor(kLightGrey);
    btnDone->SetShowFill(true);
    btnDone->SetShowBorder(true);
    btnDone->setFixedSize(64, 40);
    bottomRow->addWidget(btnDone);
    column->addWidget(bottom);
}

TSubControllerAllItemsExistingRecommend::TSubControllerAllItemsExistingRecommend(QObject *parent)
    : TSubDialog(parent)
    , deferTimer(new QTimer(this))
    , vmAddItem(std::make_unique<all_items_recommend::TViewModelAddItems>())
{
    // A single shot timer runs the refill from the event loop, after the click handler that
    // started it has returned, because the refill clears the very row that was clicked. Starting
    // it again within the 10 milliseconds restarts it, so quick changes share one refill.
    deferTimer->setInterval(10);
    deferTimer->setSingleShot(true);
    connect(deferTimer, &QTimer::timeout, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerAllItemsExistingRecommend.DoUpdateRecommendations"),
            [this] { DoUpdateRecommendations(); });
    });
}

TSubControllerAllItemsExistingRecommend::~TSubControllerAllItemsExistingRecommend() = default;

// The order matters: the held options are read before the upper list is filled, and the class name
// and the candidates are ready before the lower list is filled.
QWidget *TSubControllerAllItemsExistingRecommend::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmAllItemsExistingRecommend(overlay);
    using B = TGenericListViewSetupButton;
    for (TVOListView *list : { view->lvItems, view->lvOptions }) {
        TGenericListViewSetup(list, kWhite, kSelected,
            { B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
        list->SetItemHeight(80);
        list->SetItemEditHeight(80);
    }
    view->lvItems->OnButtonClick = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TSubControllerAllItemsExistingRecommend.DoItemsButtonClick"),
            [&] { DoItemsButtonClick(row, object); });
    };
    view->lvOptions->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TSubControllerAllItemsExistingRecommend.DoRecommendedButtonClick"),
                  [&] { DoRecommendedButtonClick(row, object); });
          };

    const TExistingAndRecommendedDTO &existing = dto.existingItem;
    // The held options, read now: the opener rebuilds its rows after the dialog has closed.
    if (const TFileItemWithOptions *options = existing.optionItem) {
        // An option item without a similarity group counts as having no options, so the upper list
        // starts empty.
        const qsizetype optionCount = options->similarityGroup ? qsizetype(options->similarityGroup->items.size()) : 0;
        for (qsizetype i = 0; i < optionCount; ++i) {
            auto entry = std::make_unique<TSCRecommendedItem>();
            entry->itemType = TSCRecommendedItemType::ritExisting;
            entry->title = options->similarityGroup->items[size_t(i)]->title;
            entry->count = options->GetInstanceCount(i);
            // The position in the group is what RemoveOption later uses to find this option in
            // each list of optionInstances, so both must keep the order of the options.
            entry->similiarityItemIndex = qint32(i);
            recommendedItems.push_back(std::move(entry));
        }
        // Builds one inner list per instance, holding the area, measure and transformation of each
        // option by value. With two instances of three options, there are two lists of three.
        for (const auto &instance : options->similarityInstances) {
            QList<OptionInArea> inArea;
            for (const auto &item : instance->items)
                inArea.append({ item->areaID, item->responsibleMeasureID, item->transformationID });
            optionInstances.append(inArea);
        }
    }
    FillRecommendationOptions();

    TIBF_File *file = currentFile();
    // The item's class is taken from its occurrence in the first listed area. If the area or the
    // item is not found, aiClassName is not set here.
    TIBF_Area *firstArea
        = existing.occurenceAreas.isEmpty() ? nullptr : areaWithID(file, existing.occurenceAreas.first());
    if (const TIBF_AreaItem *item = itemWithHash(firstArea, existing.itemHash))
        aiClassName = item->ClassIdentifier();

    // The candidates are collected before FillListview, which only filters what is already in the
    // lookup.
    SetupAddItemsSearch(existing.itemHash);
    FillListview();

    view->lblTitle->setText(QStringLiteral("Recommendations for\r\n%1")
                                .arg(existing.optionItem ? existing.optionItem->areaItemTitle : existing.name));
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerAllItemsExistingRecommend.DoOk"), [this] { DoOk(); }); });
    // Typing only filters the collected candidates and searches the catalog again; the measures
    // are not gone through anew.
    connect(view->edtSearch, &QLineEdit::textChanged, this, [this] {
        GuardedCall(
            QStringLiteral("TSubControllerAllItemsExistingRecommend.DoChangeSearch"), [this] { FillListview(); });
    });
    return view;
}

// ---- The two lists --------------------------------------------------------------------------------

void TSubControllerAllItemsExistingRecommend::SetupAddItemsSearch(const QString &itemHash)
{
    // Drops the old candidates first, so that ExcludedCaptions gives an empty list for the catalog
    // call below. The entries of shownCandidates are stale from here until FillListview rebuilds
    // them, which both callers run next.
    vmAddItem->Clear();
    TIBF_File *file = currentFile();
    const TIBF_AreaItem *existing = FindAreaItemByHash(file, itemHash);
    all_items_recommend::TReplacementCandidates candidates;
    // Without an engine the candidates stay empty, and the lower list offers catalog items alone.
    if (dto.measureEngine)
        candidates = all_items_recommend::CollectReplacementCandidates(*dto.measureEngine, file, itemHash);
    // The catalog is set up before the new candidates are there to be left out of it.
    FilterCatalog(QString(), existing ? existing->ClassIdentifier() : QString());
    vmAddItem->SetCandidates(std::move(candidates));
}

QStringList TSubControllerAllItemsExistingRecommend::ExcludedCaptions() const
{
    QStringList titles;
    // Takes the unfiltered list on purpose: a candidate hidden by the search text must not come
    // back as a catalog row of the same title.
    for (const auto &entry : vmAddItem->addItemSearchLookup.GetUnFilteredList())
        titles.append(entry.object->title);
    return titles;
}

// Runs the application's shared lookup, which can be used again by the next call, so callers
// should copy the results they want to keep. An empty list stands for no application, no file, no
// hits or a failed search.
QList<TBOSearchItem *> TSubControllerAllItemsExistingRecommend::FilterCatalog(
    const QString &text, const QString &classIdentifier)
{
    TAreaItemLookup *lookup = GApplication ? GApplication->areaItemlookup.get() : nullptr;
    TIBF_File *file = currentFile();
    if (lookup == nullptr || file == nullptr)
        return {};
    try {
        lookup->Filter(text, file->_Program(), dto.classModuleName, false, true, classIdentifier, ExcludedCaptions(),
            dto.fundingSourceHelper, dto.selectedFundingSources, false, false);
        return lookup->GetFilteredList();
    } catch (const Error &error) {
        // The index is still loading: the candidates of the measures are listed all the same.
        Log(ltInfo, QStringLiteral("Recommendations: catalog not searched: %1").arg(error.message()));
        // Each keystroke searches again, so the flag limits the message to one per dialog, while
        // the log gets an entry each time.
        if (!unavailableCatalogSaid) {
            unavailableCatalogSaid = true;
            GDialogService().ShowMessage(error.message());
        }
        return {};
    }
}

void TSubControllerAllItemsExistingRecommend::FillListview()
{
    TVOListView *list = view->lvItems;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    // These two lists translate a row index back into its source, so they are emptied and rebuilt
    // together with the rows.
    shownCandidates.clear();
    shownCatalogRows.clear();
    const QString text = view->edtSearch->text();
    vmAddItem->addItemSearchLookup.Filter(text);
    for (const auto &entry : vmAddItem->addItemSearchLookup.GetFilteredList())
        shownCandidates.append(entry.object);
    const QList<TBOSearchItem *> catalog = FilterCatalog(text, aiClassName);
    // Copies the results, so that a later pick does not depend on objects held by the lookup.
    for (qsizetype i = 0; i < catalog.size() && i < kMaxCatalogRows; ++i)
        shownCatalogRows.append(*catalog.at(i));

    // The even and odd steps run on across both parts of the list.
    int step = 0;
    // Adds a row in the next stripe. The match tint replaces white only, so a matching candidate
    // on an odd step is grey like its neighbours.
    const auto addRow = [&](const QString &text, bool isMatch, qint32 useCount) {
        TVOListViewItem *row = list->Items().Add();
        row->SetText(text);
        const bool even = step % 2 == 0;
        setRowLook(row, even ? (isMatch ? kMatchTint : kWhite) : kFrameGrey);
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(
                rowButton(true, QStringLiteral("Used"), QStringLiteral("C"), QString::number(useCount), kFrameGrey)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(rowButton(false, QStringLiteral("Replace"), QStringLiteral("C"), QStringLiteral("c"), kGreen)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(false, QStringLiteral("More..."), QString(), QStringLiteral("#"), kGreen)));
        ++step;
    };
    // Candidates come first and catalog rows after them, and DoItemsButtonClick relies on that
    // order to work out what was picked.
    for (const TViewModelReplacementTableData *candidate : std::as_const(shownCandidates))
        addRow(candidate->title, candidate->isMatch, candidate->useCount);
    // Catalog hits carry no use count or match flag, so they show 0 and the plain stripe.
    for (const TBOSearchItem &result : std::as_const(shownCatalogRows))
        addRow(result.objectCaption, false, 0);
    list->EndUpdate();
}

void TSubControllerAllItemsExistingRecommend::FillRecommendationOptions()
{
    TVOListView *list = view->lvOptions;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    for (const auto &entry : recommendedItems) {
        // Removed entries disappear from the list but stay in recommendedItems, because
        // WriteChoices still has to delete them. DoRecommendedButtonClick skips them in the same
        // way when it counts rows.
        if (entry->itemType == TSCRecommendedItemType::ritRemoved)
            continue;
        TVOListViewItem *row = list->Items().Add();
        row->SetText(entry->title);
        setRowLook(row, 0);
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(rowButton(
                false, QStringLiteral("Used"), QStringLiteral("C"), QString::number(entry->count), kFrameGrey)));
        // This is the Delete button that works; the one in ButtonRight below is hidden, and its
        // clicks are ignored.
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(
                rowButton(true, QStringLiteral("Delete"), QStringLiteral("C"), QStringLiteral("$"), kDarkRed, kWhite)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(false, QStringLiteral("Delete"), QStringLiteral("C"), QStringLiteral("$"), kDarkRed)));
    }
    list->EndUpdate();
}

void TSubControllerAllItemsExistingRecommend::DoUpdateRecommendations()
{
    deferTimer->stop();
    // The dialog can have closed between the change and the timeout.
    if (IsClosed())
        return;
    FillRecommendationOptions();
    // Collects the candidates again, which invalidates the pointers of the shown rows, so
    // FillListview has to come last.
    SetupAddItemsSearch(dto.existingItem.itemHash);
    FillListview();
}

// ---- Picking and deleting -------------------------------------------------------------------------

void TSubControllerAllItemsExistingRecommend::DoItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    // The pick button is not drawn; the list still reports a tap where it is.
    if (IsClosed() || row == nullptr || object == nullptr || object->Name() != QStringLiteral("ButtonMiddleRight"))
        return;
    const qsizetype index = row->Index();
    const qsizetype candidates = shownCandidates.size();
    std::unique_ptr<TSCRecommendedItem> entry;
    // Indexes below the number of candidates are candidates, and the rest are catalog rows. With 3
    // candidates, row 2 is the last of them and row 4 is shownCatalogRows[1].
    if (index >= 0 && index < candidates) {
        const TViewModelReplacementTableData &candidate = *shownCandidates.at(index);
        entry = std::make_unique<TSCRecommendedItem>();
        entry->title = candidate.title;
        entry->originType = candidate.itemType;
        entry->measureID = candidate.measureID;
        entry->transformationID = candidate.transformationID;
        // A null ID becomes an empty string, not the text of an all-zero GUID.
        entry->catalogID = candidate.catalogID.isNull() ? QString() : candidate.catalogID.toString(QUuid::WithBraces);
        entry->catalogClassName = candidate.catalogClassName;
        entry->autoItemIndex = candidate.autoItemIndex;
        entry->UnitCost = candidate.UnitCost;
        entry->InstallationCost = candidate.InstallationCost;
        entry->LifetimeYears = candidate.LifetimeYears;
    } else if (index >= candidates && index - candidates < shownCatalogRows.size()) {
        entry = EntryFromCatalog(shownCatalogRows.at(index - candidates));
        // An item that does not load adds no entry and starts no refill, so the lists stay as they
        // were.
        if (!entry) {
            GDialogService().ShowMessage(kNotLoaded);
            return;
        }
    } else {
        return;
    }
    // Marks the entry as new for both sources. Nothing reaches the engine until DoOk, so deleting
    // the entry before then leaves no trace.
    entry->itemType = TSCRecommendedItemType::ritAdded;
    recommendedItems.push_back(std::move(entry));
    deferTimer->start();
}

// Loads the catalog item just to read its costs. The entry keeps the ID and class, by which
// HandleReplaceTransformationCreation loads the item again when the choices are written.
std::unique_ptr<TSCRecommendedItem> TSubControllerAllItemsExistingRecommend::EntryFromCatalog(
    const TBOSearchItem &result) const
{
    ObjectGraph loaded = GetAreaItemObject(*objectStore, result.itemID, result._classIdentifier);
    // The cast gives null both when nothing was loaded and when the object is not an area item, so
    // one test covers both.
    const auto *item = dynamic_cast<const TIBF_AreaItem *>(loaded.root());
    if (item == nullptr) {
        Log(ltExcept,
            QStringLiteral("Recommendations: catalog item %1 of class %2 did not load")
                .arg(result.itemID.toString(), result._classIdentifier));
        return nullptr;
    }
    auto entry = std::make_unique<TSCRecommendedItem>();
    entry->originType = Origin::fromCatalog;
    entry->title = result.objectCaption;
    entry->catalogID = result.itemID.toString(QUuid::WithBraces);
    entry->catalogClassName = result._classIdentifier;
    // A cost that is not set in the catalog is taken as 0.
    entry->UnitCost = item->MaterialCost().valueOr(0);
    entry->InstallationCost = item->LaborCost().valueOr(0);
    return entry;
}

void TSubControllerAllItemsExistingRecommend::DoRecommendedButtonClick(
    TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    // While a change waits for the lists to be refilled, the rows no longer match the entries.
    if (IsClosed() || deferTimer->isActive() || row == nullptr || object == nullptr
        || object->Name() != QStringLiteral("ButtonMiddleRight"))
        return;
    // Counts the entries that have a row, so that it can be compared with the row index.
    qsizetype shown = -1;
    for (auto it = recommendedItems.begin(); it != recommendedItems.end(); ++it) {
        // A removed entry ends the test before the increment and is not counted. With the entries
        // A (removed), B and C, a click on row 1 passes A, gives B the number 0 and finds C at 1.
        if ((*it)->itemType == TSCRecommendedItemType::ritRemoved || ++shown != row->Index())
            continue;
        // An added entry was never written, so it can simply be forgotten. An existing one is kept
        // and marked, since its transformations still have to be deleted on Done.
        if ((*it)->itemType == TSCRecommendedItemType::ritAdded)
            recommendedItems.erase(it);
        else
            (*it)->itemType = TSCRecommendedItemType::ritRemoved;
        deferTimer->start();
        // Leaving at once is required: erase has invalidated the iterator, and only one entry
        // belongs to the row.
        return;
    }
}

// ---- Done -----------------------------------------------------------------------------------------

void TSubControllerAllItemsExistingRecommend::DoOk()
{
    if (IsClosed())
        return;
    // A refill still pending would only rebuild lists that are about to go away.
    deferTimer->stop();
    // The button and the background are disabled before writing, so that a second tap cannot start
    // another round while the first is running.
    if (view)
        view->btnDone->setEnabled(false);
    if (Background())
        Background()->setEnabled(false);
    // Whatever happens, the opener hears that the dialog is done, so that nothing is written twice.
    try {
        WriteChoices();
    } catch (...) {
        Close();
        // The error is passed on after closing, so the caller still gets to handle it.
        throw;
    }
    Close();
}

void TSubControllerAllItemsExistingRecommend::WriteChoices()
{
    // The methods called below use the engine without testing it and rely on this check.
    if (dto.measureEngine == nullptr)
        return;
    // Existing options were put in first and picks are appended, so deletions are carried out
    // before additions, and additions in the order they were picked.
    for (const auto &entry : recommendedItems) {
        switch (entry->itemType) {
        case TSCRecommendedItemType::ritAdded:
            HandleReplaceTransformationCreation(*entry, dto.existingItem.itemHash);
            break;
        case TSCRecommendedItemType::ritRemoved:
            RemoveOption(*entry);
            break;
        case TSCRecommendedItemType::ritExisting:
            break;
        }
    }
}

// Deletes one option in all instances of the item, going by its position in the group. Measures
// left without transformations go with it.
void TSubControllerAllItemsExistingRecommend::RemoveOption(const TSCRecommendedItem &entry)
{
    TMeasuresEngine &engine = *dto.measureEngine;
    const auto deleteWhenEmpty = [&engine](const QString &measureID) {
        // Looked up by its ID each time: an earlier deletion may have freed it.
        if (const Measure *measure = engine.GetMeasure(measureID); measure && measure->transformations.isEmpty())
            engine.DeleteMeasure(measureID);
    };
    for (const QList<OptionInArea> &inArea : std::as_const(optionInstances)) {
        // An instance may hold fewer options than the group; it then has nothing to delete at this
        // position.
        if (entry.similiarityItemIndex < 0 || entry.similiarityItemIndex >= inArea.size())
            continue;
        const OptionInArea &option = inArea.at(entry.similiarityItemIndex);
        QStringList associated;
        // Takes the one area out of the transformation. The result decides whether the
        // transformation itself is deleted, while the IDs returned in associated are deleted in
        // either case.
        const bool removable
            = engine.RemoveOccurence(option.transformationID, option.measureID, option.areaID, associated);
        if (removable) {
            engine.DeleteTransformation(option.transformationID, option.measureID);
            deleteWhenEmpty(option.measureID);
        }
        for (const QString &id : std::as_const(associated))
            engine.DeleteTransformation(id, option.measureID);
        // The second check catches a measure that only became empty through the loop above. If it
        // held T1 and T2, deleting T1 leaves it in place, and it can go once the associated T2 is
        // deleted too. If the first check already deleted it, the lookup finds nothing.
        if (removable)
            deleteWhenEmpty(option.measureID);
    }
}

// Each case settles which measure and transformation stand for the pick, and the shared end then
// sets areas and costs and saves. A case that returns early skips that end, and the remaining
// entries are still handled.
void TSubControllerAllItemsExistingRecommend::HandleReplaceTransformationCreation(
    const TSCRecommendedItem &entry, const QString &itemHash)
{
    TMeasuresEngine &engine = *dto.measureEngine;
    QString measureID;
    QString transformationID;
    switch (entry.originType) {
    case Origin::fromCatalog: {
        ObjectGraph loaded = GetAreaItemObject(*objectStore, QUuid(entry.catalogID), entry.catalogClassName);
        auto *item = dynamic_cast<TIBF_AreaItem *>(loaded.root());
        if (item == nullptr) {
            Log(ltExcept,
                QStringLiteral("Recommendations: catalog item %1 of class %2 did not load; \"%3\" is not recommended")
                    .arg(entry.catalogID, entry.catalogClassName, entry.title));
            return;
        }
        // The hash is updated before the item is turned into text, so the text is made from the
        // item in its final state.
        GApplication->UpdateHash(item, true, false);
        const QString itemText = SerializeAreaItemToString(item);
        measureID = GetOrUseCustomMeasure(engine)->id;
        transformationID = engine.AppendExchangeItem(itemHash, itemText, measureID);
        break;
    }
    // The transformation already exists, so no exchange item is appended; only its area counts,
    // costs and lifetime are updated.
    case Origin::fromExistingMeasureWithSameHash:
        measureID = entry.measureID;
        transformationID = entry.transformationID;
        break;
    case Origin::fromExistingMeasureAutoItem: {
        const Measure *measure = engine.GetMeasure(entry.measureID);
        // The entry holds just an ID and an index, so both are checked against the measure as it
        // is now.
        if (measure == nullptr || entry.autoItemIndex < 0 || entry.autoItemIndex >= measure->automaticAreaItems.count())
            return;
        measureID = entry.measureID;
        const QString itemText = measure->automaticAreaItems.at(entry.autoItemIndex)->jsonObject;
        transformationID = engine.AppendExchangeItem(itemHash, itemText, measureID);
        break;
    }
    case Origin::fromProgramMeasureAutoItem: {
        // Points into templates, so it may be used only inside this block, while that object is
        // alive.
        const Measure *found = nullptr;
        TMeasureTemplates templates;
        templates.SetFile(currentFile(), false);
        for (const TMeasures *library : std::as_const(templates.measures)) {
            for (const auto &measure : library->items) {
                // The loops run to the end, but the test for found keeps the first measure with
                // that ID.
                if (!found && measure->id == entry.measureID)
                    found = measure.get();
            }
        }
        // A template no longer in the program's library: the pick does nothing.
        if (found == nullptr || entry.autoItemIndex < 0 || entry.autoItemIndex >= found->automaticAreaItems.count())
            return;
        measureID = engine.AddMeasure(*found, false);
        // From here on the engine's own measure is used, looked up by the ID that AddMeasure
        // returned. The lower bound of the index was tested above, so only the upper one is tested
        // again.
        const Measure *copy = engine.GetMeasure(measureID);
        if (copy == nullptr || entry.autoItemIndex >= copy->automaticAreaItems.count())
            return;
        const QString itemText = copy->automaticAreaItems.at(entry.autoItemIndex)->jsonObject;
        transformationID = engine.AppendExchangeItem(itemHash, itemText, measureID);
        break;
    }
    case Origin::fromUsedInOtherMeasure: {
        measureID = GetOrUseCustomMeasure(engine)->id;
        const TransformationV1 *used = engine.GetTransformation(entry.measureID, entry.transformationID);
        if (used == nullptr || !used->actionV1)
            return;
        // Reuses the text of the other item's replacement for a new transformation in the custom
        // measure; the transformation it came from is left as it is.
        const QString itemText = used->actionV1->jsonObject;
        transformationID = engine.AppendExchangeItem(itemHash, itemText, measureID);
        break;
    }
    }
    // Areas and costs are addressed by transformation and measure ID, so they can be set only
    // after the case above has supplied both.
    TargetEveryArea(transformationID, measureID, itemHash);
    SetCosts(entry, transformationID, measureID);
    GApplication->SaveAnchor();
}

void TSubControllerAllItemsExistingRecommend::TargetEveryArea(
    const QString &transformationID, const QString &measureID, const QString &itemHash)
{
    // Asks for as many replacements in each area as there are items now: an area holding 3 of them
    // gets a target of 3.
    for (const QString &areaID : std::as_const(dto.existingItem.occurenceAreas))
        dto.measureEngine->AppendAreaTargetCount(
            transformationID, measureID, areaID, ExistingCountInArea(areaID, itemHash));
}

void TSubControllerAllItemsExistingRecommend::SetCosts(
    const TSCRecommendedItem &entry, const QString &transformationID, const QString &measureID)
{
    TMeasuresEngine &engine = *dto.measureEngine;
    // Only the unit and installation costs come from the entry; the other figures are passed as 0.
    engine.UpdateItemCosts(
        transformationID, entry.UnitCost, entry.InstallationCost, 0, 0, 0, 0, 0, 0, 0, measureID, QString());
    engine.UpdateItemLifetime(transformationID, entry.LifetimeYears, measureID);
    // Called after both updates, so that costs and lifetime reach the file together.
    engine.UpdateFile();
}

// Gives the target count for one area, never less than 1. No file, no such area or no such item
// also gives 1.
qint32 TSubControllerAllItemsExistingRecommend::ExistingCountInArea(
    const QString &areaID, const QString &itemHash) const
{
    TIBF_File *file = currentFile();
    if (file == nullptr)
        return 1;
    for (TIBF_Area *area : file->Areas()) {
        if (AreaCompareIDText(area).compare(areaID, Qt::CaseInsensitive) != 0)
            continue;
        // A count that is not set reads as 0 and is raised to 1, while a count of 5 stays 5. If
        // the item is not in this area, the loop goes on and ends at the fallback below.
        if (const TIBF_AreaItem *item = itemWithHash(area, itemHash))
            return std::max<qint32>(1, item->ItemCount().valueOr(0));
    }
    return 1;
}

} // namespace kirn
